/*
 * Records the notes the balls play, loops them in time with the music, and saves, loads and
 * replays whole verses. RecordNote sounds a note and appends it to currentVerse;
 * BuildLayerPlayback turns a layer's notes into a list of actions, which Update runs each frame.
 * StartMusic and PlayVerse both replace what currentVerse holds, so they post its stop event
 * first. OnMessage ties recording and the music states to the game: a ball drop begins a layer
 * afresh, and a finished layer starts to loop.
 */
#include "audio/verse_recorder.h"

#include "audio/audio_engine.h"
#include "audio/sound_ids.h"
#include "core/diagnostics.h"
#include "core/engine.h"
#include "core/file_path.h"
#include "core/game_object.h"
#include "core/host.h"
#include "core/level_names.h"
#include "core/message.h"
#include "core/message_board.h"
#include "core/object_factory.h"
#include "core/resource_manager.h"
#include "gameplay/level_manager.h"
#include "menus/button_actions.h"
#include "menus/menu_system.h"
#include "platform/os/os.h"
#include "platform/sound/sound.h"
#include "render/sprite.h"

#include <fstream>
#include <locale>
#include <sstream>

namespace Framework
{

namespace
{

constexpr const char* SlotVerseNames[VerseRecorder::SavedSlotCount] = {FirstVerseLevel, SecondVerseLevel,
                                                                       ThirdVerseLevel, FourthVerseLevel};
constexpr int32_t SplitterBlockKind = 3;
constexpr float MillisecondsPerSecond = 1000.0f;

constexpr float PitchBandFloors[] = {125.0f, 43.0f, -41.0f, -125.0f};
constexpr uint32_t PitchBands[] = {PitchBand1Switch, PitchBand2Switch, PitchBand3Switch, PitchBand4Switch,
                                   PitchBand5Switch};

// The closing screen of the auto-play.
constexpr int32_t AutoPlayVerseCount = 4;
constexpr const char* ThanksForPlayingArchetype = "TextThanksForPlaying";
constexpr float ClosingFadeSeconds = 2.0f;
constexpr Vec2 ClosingButtonRest{-400.0f, -250.0f};
// The auto-play starts each verse as the music player's buttons do, with its title.
constexpr MenuAction PlayVerseAt[AutoPlayVerseCount] = {&PlayVerse1, &PlayVerse2, &PlayVerse3, &PlayVerse4};

// Play layers 1 to 3 have a music state (and a note layer switch of the same value); other
// Spaces have none.
uint32_t LayerStateOf(Space layer)
{
    switch (layer)
    {
    case SpaceLayer1:
        return MusicLayer1State;
    case SpaceLayer2:
        return MusicLayer2State;
    case SpaceLayer3:
        return MusicLayer3State;
    default:
        return 0;
    }
}

// A state of 0 means the Space has no music layer; the group then keeps the state it has.
void SetMusicLayerState(uint32_t state)
{
    if (state != 0)
        sound::SetState(MusicLayerStateGroup, state);
}

// The slot of "Segment0" to "Segment3" (followed by `suffix`), or -1.
int SlotOf(const std::string& name, const std::string& suffix)
{
    for (int slot = 0; slot < VerseRecorder::SavedSlotCount; ++slot)
        if (name == SlotVerseNames[slot] + suffix)
            return slot;
    return -1;
}

float Clamped(float volume)
{
    if (!(volume > 0.0f))  // below 0, or not a number
        return 0.0f;
    return volume > 1.0f ? 1.0f : volume;
}

// The field keeps the clamped value, so it agrees with what the sound engine was told: 1.4 is
// stored and sent as 1.
void SetVolume(float& field, uint32_t parameter, float volume)
{
    field = Clamped(volume);
    sound::SetGameParameter(parameter, field, sound::kAllGameObjects, 0, sound::Curve::Linear);
}

Space CurrentLayer() { return LEVEL_MANAGER ? LEVEL_MANAGER->currentLayer : SpaceBackground; }

}  // namespace

// Tests the floors from the highest down and takes the first that y exceeds. For y = 100 the test
// against 125 fails and the one against 43 passes, which gives band 2. The tests are strict, so y
// = 43 belongs to band 3, and y = -125 passes none and gets the last band.
uint32_t PitchBandOf(float y)
{
    for (size_t band = 0; band < std::size(PitchBandFloors); ++band)
        if (y > PitchBandFloors[band])
            return PitchBands[band];
    return PitchBands[std::size(PitchBandFloors)];
}

void VerseRecorder::StartMusic(int32_t id)
{
    savedVersePlaying = false;
    autoPlay = false;
    // Must come before currentVerse is cleared or refilled, as it still holds the stop event of
    // the music now playing.
    PostSoundEvent(currentVerse.stopEvent);
    // Notes and loops are thrown away only when the music being left had a positive id.
    if (musicId.load(std::memory_order_relaxed) > 0)
    {
        currentVerse.Clear();
        for (ActionList& playback : layerPlayback)
            playback.Clear();
    }
    for (const LevelMusicEvent& music : LevelMusicEvents)
    {
        if (music.musicId != id)
            continue;
        currentVerse.playEvent = music.playEvent;
        currentVerse.stopEvent = music.stopEvent;
        // Music 90 and 100 have no note event, so the one in currentVerse stays as it is, which is
        // 0 after the Clear above.
        if (music.noteEvent != 0)
            currentVerse.noteEvent = music.noteEvent;
    }
    // Stored before the play event is posted, because the callback drops notifications until it
    // sees a positive id.
    musicId.store(id, std::memory_order_relaxed);
    if (id > 0)
        PostMusicEvent(currentVerse.playEvent);
    sound::SetState(MusicLayerStateGroup, MusicLayer1State);
}

void VerseRecorder::OnMessage(Message* message)
{
    const Space layer = CurrentLayer();
    switch (message->id)
    {
    case MessageIdBallDrop:
        // The drop counts as the note before the first, so the first note's delay runs from here.
        lastNoteTime = GetHost().milliseconds();
        previousNoteTime = 0;
        if (IsSpace(layer))
        {
            // A new drop records this layer again from nothing and silences its old loop. The
            // other layers keep looping.
            currentVerse.notes[layer].clear();
            layerPlayback[layer].Clear();
        }
        SetMusicLayerState(LayerStateOf(layer));
        break;
    case MessageIdLayerFinished:
        BuildLayerPlayback(layer);
        // The music moves on to the layer that comes next: finishing layer 1 sets layer 2's state.
        // Layer 3 has no successor here.
        if (layer == SpaceLayer1 || layer == SpaceLayer2)
            SetMusicLayerState(LayerStateOf(layer + 1));
        break;
    case MessageIdLevelFinished:
        sound::SetState(MusicLayerStateGroup, MusicVerseFinishedState);
        break;
    case MessageIdSetGamePaused:
        sound::SetState(AudioPauseStateGroup,
                        static_cast<MessageSetGamePaused*>(message)->paused ? AudioPausedState : AudioNormalState);
        break;
    case MessageIdMuteAudio:
        if (static_cast<MessageMuteAudio*>(message)->mute)
            sound::SetState(AudioPauseStateGroup, AudioMutedState);
        else
            sound::SetState(AudioPauseStateGroup, CORE && CORE->paused ? AudioPausedState : AudioNormalState);
        break;
    default:
        break;
    }
}

void VerseRecorder::RecordNote(int32_t blockKind, float x, float y)
{
    // In the main menu a hit is never recorded. It sounds only while no saved verse plays.
    if (LEVEL_MANAGER && LEVEL_MANAGER->GetCurrentLevelName() == MainMenuLevel)
    {
        if (!savedVersePlaying)
            PostSoundEvent(MainMenuNoteEvent);
        return;
    }
    const Space layer = CurrentLayer();
    if (!IsSpace(layer))
        return;
    // Shifts the clock by one note before the delay is worked out. With a drop at 5000 ms and hits
    // at 5400 and 6150, the recorded delays are 0.4 and 0.75 seconds.
    previousNoteTime = lastNoteTime;
    lastNoteTime = GetHost().milliseconds();

    const uint32_t pitchSwitch = PitchBandOf(y);
    const uint32_t blockSwitch = blockKind == SplitterBlockKind ? SplitterBlockSwitch : PlainBlockSwitch;
    // Notes played on Space 0 or 4 (only the console makes them current) sound as layer 1's.
    const uint32_t layerState = LayerStateOf(layer);
    const uint32_t layerSwitch = layerState != 0 ? layerState : NoteLayer1Switch;

    // The switches are set before the event is posted, so that the note sounds with its own values
    // and not with those left by the note before.
    sound::SetSwitch(NoteLayerSwitch, layerSwitch, SoundGameObject);
    sound::SetSwitch(NotePitchSwitch, pitchSwitch, SoundGameObject);
    sound::SetSwitch(NoteBlockSwitch, blockSwitch, SoundGameObject);
    PostSoundEvent(currentVerse.noteEvent);

    // Widened before the subtraction, so the difference of two 32-bit times cannot overflow.
    const int64_t sincePrevious = static_cast<int64_t>(lastNoteTime) - previousNoteTime;
    currentVerse.notes[layer].emplace_back(static_cast<float>(sincePrevious) / MillisecondsPerSecond, layerSwitch,
                                           blockSwitch, pitchSwitch, currentVerse.noteEvent, true, x, y);
}

// Puts the layer's notes into its playback list behind a bar sync. The list should be empty
// beforehand, as a ball drop or PlayVerse leaves it, or the notes would stand there twice. Each
// action repeats by adding a copy of itself to the tail, so the list goes round in the same order
// for as long as it is updated.
void VerseRecorder::BuildLayerPlayback(Space layer)
{
    if (!IsSpace(layer))
        return;
    ActionList& playback = layerPlayback[layer];
    const std::vector<AudioPlayNoteAction>& notes = currentVerse.notes[layer];
    // Walks backwards because each push goes to the front: C, B, A are pushed to give A, B, C, and
    // the bar sync then lands ahead of A.
    for (auto note = notes.rbegin(); note != notes.rend(); ++note)
        playback.PushFront(new AudioPlayNoteAction(note->delay, note->layerSwitch, note->blockSwitch, note->pitchSwitch,
                                                   currentVerse.noteEvent, true, note->x, note->y));
    // A layer without notes gets no bar sync, so its list stays empty.
    if (playback.count > 0)
        playback.PushFront(new AudioBarSyncAction(true));
}

void VerseRecorder::BuildAllPlayback()
{
    for (Space layer = SpaceBackground; layer < SpaceCount; ++layer)
        BuildLayerPlayback(layer);
}

void VerseRecorder::Update(float dt)
{
    // The loops run on every call, whether or not the auto-play is on.
    for (ActionList& playback : layerPlayback)
        playback.Update(dt);
    if (!autoPlay || !MESSAGING)
        return;
    if (Message* cue = MESSAGING->Oldest(MessageIdMusicSegment))
    {
        // Wraps from the last verse to the first: (3 + 1) % 4 is 0.
        autoPlayIndex = (autoPlayIndex + 1) % AutoPlayVerseCount;
        PlayVerseAt[autoPlayIndex]();
        ++autoPlayCount;
        // Equality, not "at least", so the closing screen comes with the fourth cue and not again
        // with the fifth.
        if (autoPlayCount == AutoPlayVerseCount)
            ShowClosingScreen();
        cue->handled = true;
    }
    if (autoPlayCount < AutoPlayVerseCount && MESSAGING->Oldest(MessageIdMouseTriggered))
    {
        ShowClosingScreen();
        // A click shows the closing screen early. The count becomes 5, past both tests above, so
        // neither a later cue nor another click adds the screen again while the count goes on from
        // there.
        autoPlayCount = AutoPlayVerseCount + 1;
    }
}

void VerseRecorder::ShowClosingScreen()
{
    if (!FACTORY || !RESOURCE_MANAGER)
        return;
    // Added before the text is looked up, so the way back to the menu is there even when the
    // archetype is missing or the object cannot be made.
    AddMenuButton(MusicPlayerMenuSlot, "MmButtonScreensaverStop", "Main Menu", &ReturnToMainMenu, Vec2{0.0f, 0.0f},
                  ClosingButtonRest);
    ArchetypeResource* archetype = RESOURCE_MANAGER->FindArchetype(ThanksForPlayingArchetype);
    GameObject* thanks = archetype ? FACTORY->CreateObject(archetype, SpaceBackground, nullptr) : nullptr;
    if (!thanks)
        return;
    const ObjectId id = thanks->id;
    if (LEVEL_MANAGER)
        LEVEL_MANAGER->AddToSpawnedObjectList(id, false, SpaceBackground);
    if (CORE)
        CORE->actions.PushFront(new FadeAction(0.0f, ClosingFadeSeconds, id, 0.0f, 1.0f, false));
}

void VerseRecorder::SetMainVolume(float volume) { SetVolume(mainVolume, MainVolumeParameter, volume); }

void VerseRecorder::SetMusicVolume(float volume) { SetVolume(musicVolume, MusicVolumeParameter, volume); }

void VerseRecorder::SetEffectsVolume(float volume) { SetVolume(effectsVolume, EffectsVolumeParameter, volume); }

// Stores the verse in the map first, so PlaySavedVerse can find it even if writing the file then
// fails. The numbered slot is updated only after the write has succeeded.
bool VerseRecorder::SaveVerse(const std::string& name)
{
    // The level's name comes from the configuration: it must not lead the save out of its folder.
    if (!IsPlainFileName(name))
    {
        ReportProblem("the verse \"" + name + "\" is not saved: its name is no plain file name");
        return false;
    }
    const std::string fileName = name + VerseFileExtension;
    savedVerses[fileName] = currentVerse;
    std::ostringstream text;
    // The classic locale keeps digit grouping out of the numbers, whatever the global locale is.
    // An event id written with separators would not read back as one value, and LoadVerseFile
    // reads with the same locale.
    text.imbue(std::locale::classic());
    currentVerse.Write(text);
    const FilePath path(FilePathSavedMusic, fileName);
    if (const std::string problem = os::ReplaceFileContents(path.fullPath, text.str()); !problem.empty())
    {
        ReportProblem("could not save the verse \"" + name + "\" to " + path.fullPath + ": " + problem);
        return false;
    }
    const int slot = SlotOf(name, "");
    if (slot >= 0)
        savedSlots[slot] = currentVerse;
    return true;
}

void VerseRecorder::LoadVerseFile(const std::string& fileName)
{
    const FilePath path(FilePathSavedMusic, fileName);
    // Only plain files: a pipe of that name would hold the start-up until someone wrote to it.
    if (const std::string problem = os::FileProblem(path.fullPath); !problem.empty())
    {
        ReportFileProblem(path.fullPath, problem);
        return;
    }
    std::ifstream in(path.fullPath, std::ios::binary);
    if (!in)
        return;
    in.imbue(std::locale::classic());
    // Read into a local verse, so a file without its three event ids leaves the map and the slots
    // untouched.
    SavedVerse verse;
    if (!verse.Read(in))
        return;
    const int slot = SlotOf(fileName, VerseFileExtension);
    // The slot takes its copy before the verse is moved into the map below.
    if (slot >= 0)
        savedSlots[slot] = verse;
    savedVerses[fileName] = std::move(verse);
}

// Stops the current music, replaces currentVerse and starts the loops of all its layers together.
// musicId is left alone, yet the loops depend on it: the bar and grid messages they wait for are
// queued only while it is positive.
void VerseRecorder::PlayVerse(const SavedVerse& verse, uint32_t musicState)
{
    // Posted before currentVerse is overwritten, since the stop event needed is that of the old
    // verse.
    PostSoundEvent(currentVerse.stopEvent);
    for (ActionList& playback : layerPlayback)
        playback.Clear();
    currentVerse = verse;
    sound::SetState(MusicLayerStateGroup, musicState);
    PostMusicEvent(currentVerse.playEvent);
    // Comes after the copy and the clearing, because it builds the lists from currentVerse and
    // adds to what they hold.
    BuildAllPlayback();
}

bool VerseRecorder::PlaySavedVerse(const std::string& name)
{
    // The map is keyed by file name, so the extension is added to the name: "Segment0" is looked
    // up as "Segment0.txt".
    const auto found = savedVerses.find(name + VerseFileExtension);
    if (found == savedVerses.end())
        return false;
    PlayVerse(found->second, MusicVerseFinishedState);
    // Keeps RecordNote from sounding menu notes over the verse, until StartMusic resets it.
    savedVersePlaying = true;
    return true;
}

void VerseRecorder::PlaySavedSlot(int32_t slot)
{
    if (slot < 0 || slot >= SavedSlotCount)
        return;
    // A slot plays with the layer 3 music state, where PlaySavedVerse uses the finished-verse
    // state.
    PlayVerse(savedSlots[slot], MusicLayer3State);
}

void VerseRecorder::DeleteSavedVerses()
{
    savedVerses.clear();
    // The files are found by the fixed slot names and not by the map's keys, so the map can be
    // emptied first.
    for (const char* name : SlotVerseNames)
        os::DeleteFile(FilePath(FilePathSavedMusic, name + std::string(VerseFileExtension)).fullPath);
}

}  // namespace Framework
