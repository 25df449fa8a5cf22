#pragma once

// Every sound id the game passes to the sound engine, by what it means. The banks in
// "Data/Audio/" give each one its sound. The kinds of music notification, and the flags that
// ask for them, are the sound engine's own (sound::Notification, sound::kAllMusicNotifications).

#include "platform/sound/sound.h"

#include <cstdint>

namespace Framework
{

// The one sound game object; gameplay sound goes to it without a callback.
constexpr sound::GameObjectId SoundGameObject = 100;
constexpr const char* SoundGameObjectName = "Human";
constexpr uint32_t SoundListenerMask = 1;

// State groups and their states (global).
constexpr uint32_t MusicLayerStateGroup = 0xc49b97a3;
constexpr uint32_t MusicLayer1State = 0xc49b97e1;
constexpr uint32_t MusicLayer2State = 0xc49b97e2;
constexpr uint32_t MusicLayer3State = 0xc49b97e3;
constexpr uint32_t MusicVerseFinishedState = 0xcb753d5e;

constexpr uint32_t AudioPauseStateGroup = 0x1307811b;
constexpr uint32_t AudioNormalState = 0xa5a51926;
constexpr uint32_t AudioPausedState = 0x91a9578f;
constexpr uint32_t AudioMutedState = 0xada2bc24;

// Switch groups and their values (held by the sound game object).
constexpr uint32_t NoteLayerSwitch = 0x97dbcdd7;
constexpr uint32_t NoteLayer1Switch = 0xc49b97e1;
constexpr uint32_t NoteLayer2Switch = 0xc49b97e2;
constexpr uint32_t NoteLayer3Switch = 0xc49b97e3;

constexpr uint32_t NotePitchSwitch = 0xb3bb4f02;
constexpr uint32_t PitchBand1Switch = 0x143f9e1e;  // contact y > 125, the highest note
constexpr uint32_t PitchBand2Switch = 0x143f9e1f;  // y > 43
constexpr uint32_t PitchBand3Switch = 0x143f9e18;  // y > -41
constexpr uint32_t PitchBand4Switch = 0x143f9e19;  // y > -125
constexpr uint32_t PitchBand5Switch = 0x143f9e1a;  // below, the lowest note

constexpr uint32_t NoteBlockSwitch = 0xa077fd88;
constexpr uint32_t SplitterBlockSwitch = 0x185a7a55;
constexpr uint32_t PlainBlockSwitch = 0x185a7a56;

// Game parameters, 0 to 1.
constexpr uint32_t MainVolumeParameter = 0x8ffebe43;
constexpr uint32_t MusicVolumeParameter = 0x8bdd39ec;
constexpr uint32_t EffectsVolumeParameter = 0x40cfb424;

// Music events, by the level music id of the "AudioGroup" key.
constexpr uint32_t Verse1PlayEvent = 0x1e5f061c;
constexpr uint32_t Verse1StopEvent = 0x6634460e;
constexpr uint32_t Verse1NoteEvent = 0xd955de53;
constexpr uint32_t Verse2PlayEvent = 0x6ccb43e5;
constexpr uint32_t Verse2StopEvent = 0xaa80767f;
constexpr uint32_t Verse2NoteEvent = 0xdd8a0050;
constexpr uint32_t Verse3PlayEvent = 0xafe53b14;
constexpr uint32_t Verse3StopEvent = 0x6cc1c5aa;
constexpr uint32_t Verse3NoteEvent = 0x950c8c37;
constexpr uint32_t Verse4PlayEvent = 0xbf72c44b;
constexpr uint32_t Verse4StopEvent = 0x09e0c241;
constexpr uint32_t Verse4NoteEvent = 0xe1f688da;
constexpr uint32_t StartupMusicPlayEvent = 0xf5087962;  // music 90, also the start-up music
constexpr uint32_t StartupMusicStopEvent = 0xb1f9cb88;
constexpr uint32_t InterludeMusicPlayEvent = 0x992fb800;  // music 100
constexpr uint32_t InterludeMusicStopEvent = 0xa41a89c6;

struct LevelMusicEvent
{
    int32_t musicId;
    uint32_t playEvent;
    uint32_t stopEvent;
    uint32_t noteEvent;  // 0: not set
};

constexpr LevelMusicEvent LevelMusicEvents[] = {
    {1, Verse1PlayEvent, Verse1StopEvent, Verse1NoteEvent}, {3, Verse2PlayEvent, Verse2StopEvent, Verse2NoteEvent},
    {4, Verse3PlayEvent, Verse3StopEvent, Verse3NoteEvent}, {5, Verse4PlayEvent, Verse4StopEvent, Verse4NoteEvent},
    {90, StartupMusicPlayEvent, StartupMusicStopEvent, 0},  {100, InterludeMusicPlayEvent, InterludeMusicStopEvent, 0},
};

// Other events.
constexpr uint32_t MainMenuNoteEvent = 0xfefdc692;    // a block hit in level "MainMenu"
constexpr uint32_t TitleStingEvent = 0x1651fe63;      // a level load, posted with the music callback
constexpr uint32_t LayerStepEvent = 0x78d5e564;       // the Next and Back buttons
constexpr uint32_t ClickEvent = 0xd3825c02;           // button, reset button, pop-up, volume bar
constexpr uint32_t HoverEvent = 0x7248eb64;           // the mouse enters the ball, a button or a volume bar
constexpr uint32_t WallHitEvent = 0x398592d7;         // the ball hits "Wall" or "Barrier"
constexpr uint32_t ChargeHit1Event = 0x963a5cdc;      // first charge-block hit since the last discharge
constexpr uint32_t ChargeHit2Event = 0x963a5cdf;      // second
constexpr uint32_t ChargeHit3Event = 0x963a5cde;      // third and later
constexpr uint32_t ChargeMaxEvent = 0x1f47dc08;       // the charge reaches its maximum
constexpr uint32_t BlockHoverEvent = 0xbe194ca8;      // the mouse enters a block and its arrows appear
constexpr uint32_t BlockGrabStartEvent = 0x0a365034;  // a block's move or rotation starts
constexpr uint32_t BlockGrabEndEvent = 0x6ca21cda;    // and ends

// Triggers: a sting at the next bar of the music.
constexpr uint32_t BallDropTrigger = 0xf841a96d;
constexpr uint32_t LayerDoneTrigger = 0x96710a1d;
constexpr uint32_t LevelDoneTrigger = 0x32e0d1e4;

}  // namespace Framework
