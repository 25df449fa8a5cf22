// The whole game as a player plays it, only with the mouse at the window: the splash skipped
// with a click, Begin, both tutorials, the four verses with every layer finished and each
// verse saved through the end-of-verse buttons, the main menu opening the next verse and the
// music player after each save, a saved verse played in the music player, and Finish at the
// end of verse 4 leading through the transition to the credits, which play the saved verses in
// turn; then verse 1 once more, saved over the first after a question. What the player leaves
// behind is checked on the way: the saved verse files, the finished layers and levels, and the
// main menu coming back with no object left over.
#include "play_test_support.h"

#include "audio/saved_verse.h"
#include "audio/sound_ids.h"
#include "menus/menu_system.h"
#include "render/text_component.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace playtest;

namespace
{

// A note the recorder replayed, where its ball struck.
struct HeardNote
{
    float x, y;
    uint32_t layerSwitch;
};

// The broadcasts, with the replayed notes kept whole.
class GameProbe : public BroadcastProbe
{
public:
    void SendMessage(Message* message) override
    {
        BroadcastProbe::SendMessage(message);
        if (message->id == MessageIdNotePlayed)
        {
            const auto* note = static_cast<MessageNotePlayed*>(message);
            notes.push_back({note->x, note->y, note->layerSwitch});
        }
    }
    std::vector<HeardNote> notes;
};

// A button as the player sees it: what it is made from and what it says.
struct SeenButton
{
    std::string archetype;
    std::string label;
    bool operator==(const SeenButton&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SeenButton& button)
{
    return out << button.archetype << " \"" << button.label << "\"";
}

const LevelMusicEvent& MusicOf(int musicId)
{
    for (const LevelMusicEvent& music : LevelMusicEvents)
        if (music.musicId == musicId)
            return music;
    return LevelMusicEvents[0];
}

using Recording = std::array<std::vector<AudioPlayNoteAction>, SpaceCount>;

class SplashToCredits : public PlayerInEngine
{
protected:
    // The game as it starts for a player: every system, the start-up music, the splash.
    void SetUp() override
    {
        os::UseHeadless();
        gfx::UseHeadless();
        os::headless::Reset();
        sound::SelectOutput(sound::Output::Offline);
        BuildEngine();
        CORE->Initialize();
        started = true;
        window = WINDOWS->window;
        probe = game = new GameProbe();
        CORE->AddSystem(game);
        keepFrameRecords = false;  // the checks here listen through the recorder's messages
    }

    static std::vector<SeenButton> Shown(MenuSlot slot)
    {
        std::vector<SeenButton> seen;
        for (const MenuButton* button = MENUS->menus[slot].buttons.head; button; button = button->next)
            if (const GameObject* object = FACTORY->GetObjectById(static_cast<uint32_t>(button->objectId)))
            {
                const auto* text = static_cast<TextComponent*>(object->GetComponent(ComponentTypeTextComponent));
                seen.push_back({object->name, text ? text->text : std::string()});
            }
        return seen;
    }

    // The button of a menu made from that archetype, once it has flown in to its rest.
    GameObject* Button(MenuSlot slot, const std::string& archetype)
    {
        const MenuButton* found = nullptr;
        for (const MenuButton* button = MENUS->menus[slot].buttons.head; button; button = button->next)
        {
            const GameObject* object = FACTORY->GetObjectById(static_cast<uint32_t>(button->objectId));
            if (object && object->name == archetype)
                found = button;
        }
        if (!found)
            return nullptr;
        GameObject* object = FACTORY->GetObjectById(static_cast<uint32_t>(found->objectId));
        const Vec2 rest = found->restPosition;
        FramesUntil([&]
                    { return std::abs(Place(object).x - rest.x) < 0.5f && std::abs(Place(object).y - rest.y) < 0.5f; },
                    120);
        return object;
    }

    // Clicks a button where it rests, then takes the mouse off it.
    void ClickButton(MenuSlot slot, const std::string& archetype)
    {
        GameObject* button = Button(slot, archetype);
        ASSERT_NE(nullptr, button) << archetype;
        Click(Place(button).x, Place(button).y);
        MoveTo(600.0f, 330.0f);
        Frame();
    }

    // Clicks an object that is no menu's button, once it is the only one of its name (a
    // closing menu's button of the same look may still be flying out) and has come to rest.
    void ClickObject(const std::string& name)
    {
        ASSERT_TRUE(FramesUntil([&] { return FACTORY->FindObjectsByName(name).size() == 1; }, 120)) << name;
        GameObject* object = Named(name);
        float lastX = 1e9f;
        ASSERT_TRUE(FramesUntil(
            [&]
            {
                const bool still = Place(object).x == lastX;
                lastX = Place(object).x;
                return still;
            },
            120));
        Click(Place(object).x, Place(object).y);
        MoveTo(600.0f, 330.0f);
        Frame();
    }

    std::string Level() const { return LEVEL_MANAGER->GetCurrentLevelName(); }

    size_t FirstTimeFinishedLayers() const
    {
        size_t count = 0;
        for (const BroadcastProbe::Heard& heard : probe->Of(MessageIdLayerFinished))
            count += heard.firstTime;
        return count;
    }

    // Plays the level that is current: on each layer the moves, then the drop that finishes
    // it, then on to the next; the finished layers and the level's end are announced. What
    // the recorder holds of each layer once it is finished is what was played.
    void PlayLevel(const std::array<std::vector<Move>, 3>& layers, Recording& played)
    {
        const std::string level = Level();
        const size_t layersBefore = FirstTimeFinishedLayers();
        const size_t levelsBefore = probe->Count(MessageIdLevelFinished);
        for (int layer = 0; layer < 3; ++layer)
        {
            const int space = SpaceLayer1 + layer;
            SCOPED_TRACE(level + " layer " + std::to_string(layer + 1));
            ASSERT_EQ(static_cast<uint32_t>(space), LEVEL_MANAGER->currentLayer);
            for (const Move& move : layers[static_cast<size_t>(layer)])
                ASSERT_NO_FATAL_FAILURE(PlayMove(move, space));
            const size_t bouncesBefore = probe->Count(MessageIdBallBounce);
            ASSERT_TRUE(DropFinishes(space));
            EXPECT_EQ(layersBefore + layer + 1, FirstTimeFinishedLayers());
            // A note for every block the ball struck, where it struck it.
            played[space] = LEVEL_MANAGER->verseRecorder.currentVerse.notes[space];
            const std::vector<BroadcastProbe::Heard> bounces = probe->Of(MessageIdBallBounce);
            ASSERT_EQ(bounces.size() - bouncesBefore, played[space].size());
            EXPECT_FALSE(played[space].empty());
            for (size_t note = 0; note < played[space].size(); ++note)
            {
                EXPECT_FLOAT_EQ(bounces[bouncesBefore + note].bounce->x, played[space][note].x);
                EXPECT_FLOAT_EQ(bounces[bouncesBefore + note].bounce->y, played[space][note].y);
            }
            if (layer < 2)
            {
                ASSERT_NO_FATAL_FAILURE(ClickNext());
            }
        }
        ASSERT_TRUE(FramesUntil([&] { return probe->Count(MessageIdLevelFinished) == levelsBefore + 1; }, 200))
            << level << " did not end";
        EXPECT_EQ(level, Level());
    }

    // The three buttons at the end of a verse, once they have flown in.
    void ExpectEndOfVerseMenu(const char* goOn)
    {
        const std::vector<SeenButton> expected = {{"ButtonToMainMenu", ""}, {"ButtonKeepEditing", ""}, {goOn, ""}};
        EXPECT_EQ(expected, Shown(LevelEndMenuSlot));
    }

    // Where the player finds a saved verse: in the per-user folder under Documents.
    std::filesystem::path SavedFile(const Verse& verse) const
    {
        return host.documents / "Quorvel/Halvendrift/SavedMusic" / (std::string(verse.level) + ".txt");
    }

    // The file the verse was saved to, read as the game reads it, holds what was played.
    void ExpectSaved(const Verse& verse, const Recording& played)
    {
        SCOPED_TRACE(verse.level);
        std::ifstream file(SavedFile(verse), std::ios::binary);
        ASSERT_TRUE(file.is_open());
        SavedVerse saved;
        ASSERT_TRUE(saved.Read(file));
        const LevelMusicEvent& music = MusicOf(verse.music);
        EXPECT_EQ(music.playEvent, saved.playEvent);
        EXPECT_EQ(music.stopEvent, saved.stopEvent);
        EXPECT_EQ(music.noteEvent, saved.noteEvent);
        for (int space = SpaceBackground; space < SpaceCount; ++space)
        {
            SCOPED_TRACE("space " + std::to_string(space));
            const std::vector<AudioPlayNoteAction>& notes = saved.notes[space];
            ASSERT_EQ(played[space].size(), notes.size());
            for (size_t index = 0; index < notes.size(); ++index)
            {
                const AudioPlayNoteAction& wanted = played[space][index];
                EXPECT_EQ(wanted.layerSwitch, notes[index].layerSwitch);
                EXPECT_EQ(wanted.blockSwitch, notes[index].blockSwitch);
                EXPECT_EQ(wanted.pitchSwitch, notes[index].pitchSwitch);
                EXPECT_NEAR(wanted.delay, notes[index].delay, 1e-3f);
                EXPECT_NEAR(wanted.x, notes[index].x, 1e-3f);
                EXPECT_NEAR(wanted.y, notes[index].y, 1e-3f);
            }
        }
    }

    // The recorder holds these notes on every layer.
    static void ExpectNotes(const Recording& expected, const SavedVerse& verse)
    {
        for (int space = SpaceBackground; space < SpaceCount; ++space)
        {
            ASSERT_EQ(expected[space].size(), verse.notes[space].size()) << "space " << space;
            for (size_t index = 0; index < expected[space].size(); ++index)
            {
                EXPECT_FLOAT_EQ(expected[space][index].x, verse.notes[space][index].x);
                EXPECT_FLOAT_EQ(expected[space][index].y, verse.notes[space][index].y);
            }
        }
    }

    static bool Holds(const Recording& played, const HeardNote& note)
    {
        for (const std::vector<AudioPlayNoteAction>& notes : played)
            for (const AudioPlayNoteAction& recorded : notes)
                if (recorded.x == note.x && recorded.y == note.y && recorded.layerSwitch == note.layerSwitch)
                    return true;
        return false;
    }

    // Frames until every note played is heard again from the recorder, each on its layer;
    // whether they all were, and nothing else was heard meanwhile.
    bool HearsEveryNote(const Recording& played, int limit)
    {
        const size_t from = game->notes.size();
        const auto heardAll = [&]
        {
            for (const std::vector<AudioPlayNoteAction>& notes : played)
                for (const AudioPlayNoteAction& recorded : notes)
                {
                    bool heard = false;
                    for (size_t index = from; index < game->notes.size() && !heard; ++index)
                        heard = game->notes[index].x == recorded.x && game->notes[index].y == recorded.y &&
                                game->notes[index].layerSwitch == recorded.layerSwitch;
                    if (!heard)
                        return false;
                }
            return true;
        };
        const bool all = FramesUntil(heardAll, limit);
        for (size_t index = from; index < game->notes.size(); ++index)
            if (!Holds(played, game->notes[index]))
                return false;
        return all;
    }

    // The main menu with this many verses saved: a verse opens once the one before it is.
    static std::vector<SeenButton> MainMenuWith(int saved)
    {
        if (saved == 0)
            return {{"MmButtonBegin", "Begin"}, {"MmButtonScreensaver", "Screensaver"}};
        return {{"MmButtonMusic", "Music Player"},
                {"MmButtonVerse1", "Verse 1"},
                {"MmButtonVerse2", "Verse 2"},
                {saved >= 2 ? "MmButtonVerse3" : "MmButtonVerse3Gray", "Verse 3"},
                {saved >= 3 ? "MmButtonVerse4" : "MmButtonVerse4Gray", "Verse 4"},
                {"MmButtonClearData", "Clear Saved Verses"},
                {"MmButtonScreensaver", "Screensaver"}};
    }

    // What is alive, less what the main menu shows anew at each visit: the boxes and balls
    // that drift through it (they come at random times and on the music's bars) and its
    // buttons with their letters (there are more of them once a verse is saved).
    struct Lasting
    {
        std::map<std::string, int> objects;  // by name
        size_t attachments = 0;              // letters kept on other objects
        bool operator==(const Lasting&) const = default;
    };

    static Lasting LastingObjects()
    {
        std::set<uint32_t> menu;
        size_t letters = 0;
        for (const MenuButton* button = MENUS->menus[MainMenuSlot].buttons.head; button; button = button->next)
        {
            const uint32_t id = static_cast<uint32_t>(button->objectId);
            menu.insert(id);
            const GameObject* object = FACTORY->GetObjectById(id);
            const auto* text =
                object ? static_cast<TextComponent*>(object->GetComponent(ComponentTypeTextComponent)) : nullptr;
            if (text)
            {
                menu.insert(text->layout.letterIds.begin(), text->layout.letterIds.end());
                letters += text->layout.letterIds.size();
            }
        }
        Lasting lasting;
        for (const auto& [id, object] : FACTORY->objects)
            if (!object->destroyed && object->name != "MenuBox" && object->name != "MenuBall" && !menu.count(id))
                ++lasting.objects[object->name];
        lasting.attachments = GAME_LOGIC->attachments.size() - letters;
        return lasting;
    }

    // Arrived in the main menu: it shows the buttons for the verses saved, and two seconds
    // after its entry, when what the level before left has had time to go, it holds the same
    // objects as at the first visit.
    void AtMainMenu(int saved)
    {
        SCOPED_TRACE("main menu with " + std::to_string(saved) + " verses saved");
        ASSERT_EQ("MainMenu", Level());
        const int entered = probe->Of(MessageIdLayerStarted).back().frame;
        Frames(MainMenuSettleFrames - (probe->frame - entered));
        EXPECT_EQ(MainMenuWith(saved), Shown(MainMenuSlot));
        EXPECT_EQ(StartupMusicPlayEvent, LEVEL_MANAGER->verseRecorder.currentVerse.playEvent) << "its music";
        const Lasting lasting = LastingObjects();
        if (!firstVisit)
            firstVisit = lasting;
        EXPECT_EQ(firstVisit->objects, lasting.objects) << "objects left over from the levels before";
        EXPECT_EQ(firstVisit->attachments, lasting.attachments) << "attachments left over from the levels before";
    }

    static constexpr int MainMenuSettleFrames = 120;

    GameProbe* game = nullptr;  // owned by the engine
    std::optional<Lasting> firstVisit;
};

TEST_F(SplashToCredits, APlayerPlaysTheWholeGameWithTheMouse)
{
    // The splash: its first frame, then a click in the second skips it to the main menu.
    Frame();
    ASSERT_TRUE(LEVEL_MANAGER->splashActive);
    ASSERT_NE(nullptr, Named("QuorvelLogoWhite"));
    Press(0.0f, 0.0f);
    Frame();
    EXPECT_EQ("MainMenu", Level());
    EXPECT_FALSE(LEVEL_MANAGER->splashActive);
    Release(0.0f, 0.0f);
    Frame();
    EXPECT_EQ(nullptr, Named("QuorvelLogoWhite"));
    ASSERT_NO_FATAL_FAILURE(AtMainMenu(0));

    // Begin, and the two tutorials, each left by Continue.
    ASSERT_NO_FATAL_FAILURE(ClickButton(MainMenuSlot, "MmButtonBegin"));
    for (const Tutorial& tutorial : ShippedTutorials)
    {
        ASSERT_EQ(tutorial.level, Level());
        Recording played;
        ASSERT_NO_FATAL_FAILURE(PlayLevel(tutorial.layers, played));
        ExpectEndOfVerseMenu("ButtonContinue");
        ASSERT_NO_FATAL_FAILURE(ClickButton(LevelEndMenuSlot, "ButtonContinue"));
    }

    // Verses 1 and 2, each saved by going back to the main menu, which then opens the next.
    const Verse* verse = ShippedVerses;
    std::array<Recording, 4> played;
    for (int index = 0; index < 2; ++index)
    {
        ASSERT_EQ(verse[index].level, Level());
        ASSERT_NO_FATAL_FAILURE(PlayLevel(verse[index].layers, played[index]));
        ExpectEndOfVerseMenu("ButtonContinue");
        ASSERT_NO_FATAL_FAILURE(ClickButton(LevelEndMenuSlot, "ButtonToMainMenu"));
        ExpectSaved(verse[index], played[index]);
        ASSERT_NO_FATAL_FAILURE(AtMainMenu(index + 1));
        if (index == 0)
        {
            // A grey verse does nothing.
            ASSERT_NO_FATAL_FAILURE(ClickButton(MainMenuSlot, "MmButtonVerse3Gray"));
            ASSERT_EQ("MainMenu", Level());
            ASSERT_NO_FATAL_FAILURE(ClickButton(MainMenuSlot, "MmButtonVerse2"));
        }
    }

    // The music player: it starts with verse 1; verse 2 plays at its button; 3 and 4 are grey.
    ASSERT_NO_FATAL_FAILURE(ClickButton(MainMenuSlot, "MmButtonMusic"));
    ASSERT_EQ("MusicPlayer", Level());
    VerseRecorder& recorder = LEVEL_MANAGER->verseRecorder;
    {
        const std::vector<SeenButton> expected = {{"OmButtonReturn", "Main Menu"},
                                                  {"MmButtonVerse1", "Verse 1"},
                                                  {"MmButtonVerse2", "Verse 2"},
                                                  {"MmButtonVerse3Gray", "Verse 3"},
                                                  {"MmButtonVerse4Gray", "Verse 4"}};
        EXPECT_EQ(expected, Shown(MusicPlayerMenuSlot));
    }
    EXPECT_TRUE(recorder.savedVersePlaying);
    EXPECT_EQ(MusicOf(verse[0].music).playEvent, recorder.currentVerse.playEvent);
    ExpectNotes(played[0], recorder.currentVerse);
    EXPECT_NE(nullptr, Named("Verse1Title"));
    EXPECT_TRUE(HearsEveryNote(played[0], 900)) << "verse 1 in the music player";
    ASSERT_NO_FATAL_FAILURE(ClickButton(MusicPlayerMenuSlot, "MmButtonVerse2"));
    EXPECT_EQ(MusicOf(verse[1].music).playEvent, recorder.currentVerse.playEvent);
    ExpectNotes(played[1], recorder.currentVerse);
    EXPECT_NE(nullptr, Named("Verse2Title"));
    EXPECT_TRUE(HearsEveryNote(played[1], 900)) << "verse 2 in the music player";
    ASSERT_NO_FATAL_FAILURE(ClickButton(MusicPlayerMenuSlot, "OmButtonReturn"));
    ASSERT_NO_FATAL_FAILURE(AtMainMenu(2));

    // Verse 3: kept open for editing after its end, then saved by the Continue that offers,
    // which goes on to verse 4.
    ASSERT_NO_FATAL_FAILURE(ClickButton(MainMenuSlot, "MmButtonVerse3"));
    ASSERT_EQ(verse[2].level, Level());
    ASSERT_NO_FATAL_FAILURE(PlayLevel(verse[2].layers, played[2]));
    ExpectEndOfVerseMenu("ButtonContinue");
    ASSERT_NO_FATAL_FAILURE(ClickButton(LevelEndMenuSlot, "ButtonKeepEditing"));
    EXPECT_TRUE(Shown(LevelEndMenuSlot).empty());
    ASSERT_EQ(verse[2].level, Level());
    ASSERT_NO_FATAL_FAILURE(ClickObject("ButtonContinue"));
    ExpectSaved(verse[2], played[2]);

    // Verse 4, and Finish: the transition, then the credits.
    ASSERT_EQ(verse[3].level, Level());
    ASSERT_NO_FATAL_FAILURE(PlayLevel(verse[3].layers, played[3]));
    ExpectEndOfVerseMenu("ButtonFinish");
    ASSERT_NO_FATAL_FAILURE(ClickButton(LevelEndMenuSlot, "ButtonFinish"));
    ExpectSaved(verse[3], played[3]);
    ASSERT_TRUE(FramesUntil([&] { return Level() == "Transition"; }, 180));
    EXPECT_NE(nullptr, Named("TitleAsset"));
    EXPECT_NE(nullptr, Named("TextEncore"));
    ASSERT_TRUE(FramesUntil([&] { return Level() == "EndLevel"; }, 360));
    EXPECT_NE(nullptr, Named("CreditsText"));
    EXPECT_TRUE(recorder.autoPlay);

    // The credits play the saved verses in turn, each handing over at its music's cue: verse 1
    // from its slot, then 2, 3 and 4, and with the fourth hand-over the closing screen.
    std::vector<uint32_t> turns = {recorder.currentVerse.playEvent};
    std::vector<std::vector<HeardNote>> heard(1);
    const char* const Titles[] = {"Verse1Title", "Verse2Title", "Verse3Title", "Verse4Title"};
    std::vector<size_t> titles = {FACTORY->FindObjectsByName(Titles[0]).size()};
    size_t seen = game->notes.size();
    const auto closed = [&]
    {
        // A note heard in a frame belongs to the verse before any hand-over in that frame: the
        // new verse's loops wait for a bar first.
        for (; seen < game->notes.size(); ++seen)
            heard.back().push_back(game->notes[seen]);
        if (recorder.currentVerse.playEvent != turns.back())
        {
            turns.push_back(recorder.currentVerse.playEvent);
            heard.emplace_back();
            titles.push_back(FACTORY->FindObjectsByName(Titles[(turns.size() - 1) % 4]).size());
        }
        return recorder.autoPlayCount >= VerseRecorder::SavedSlotCount;
    };
    ASSERT_TRUE(FramesUntil(closed, 90 * 60)) << "the credits stayed at verse " << turns.size();
    const std::vector<uint32_t> expectedTurns = {MusicOf(verse[0].music).playEvent, MusicOf(verse[1].music).playEvent,
                                                 MusicOf(verse[2].music).playEvent, MusicOf(verse[3].music).playEvent,
                                                 MusicOf(verse[0].music).playEvent};
    EXPECT_EQ(expectedTurns, turns);
    EXPECT_EQ(std::vector<size_t>(turns.size(), 1), titles) << "each verse's title flies in with it";
    for (size_t turn = 0; turn + 1 < heard.size(); ++turn)
    {
        SCOPED_TRACE("credits, turn " + std::to_string(turn + 1));
        const Recording& notes = played[turn % 4];
        EXPECT_FALSE(heard[turn].empty());
        for (const HeardNote& note : heard[turn])
            EXPECT_TRUE(Holds(notes, note)) << note.x << ", " << note.y;
    }
    EXPECT_NE(nullptr, Named("TextThanksForPlaying"));

    // Its Main Menu goes back to a main menu with every verse open.
    ASSERT_NO_FATAL_FAILURE(ClickButton(MusicPlayerMenuSlot, "MmButtonScreensaverStop"));
    ASSERT_NO_FATAL_FAILURE(AtMainMenu(4));

    // Verse 1 once more: at its end the game asks before saving over the earlier one.
    const std::filesystem::path firstSave = SavedFile(verse[0]);
    const auto firstSaved = std::filesystem::last_write_time(firstSave);
    ASSERT_NO_FATAL_FAILURE(ClickButton(MainMenuSlot, "MmButtonVerse1"));
    Recording again;
    ASSERT_NO_FATAL_FAILURE(PlayLevel(verse[0].layers, again));
    ASSERT_NO_FATAL_FAILURE(ClickButton(LevelEndMenuSlot, "ButtonToMainMenu"));
    EXPECT_EQ(verse[0].level, Level());
    EXPECT_NE(nullptr, Named("ConfirmSaveTextBox"));
    EXPECT_EQ(firstSaved, std::filesystem::last_write_time(firstSave)) << "saved before the answer";
    ASSERT_NO_FATAL_FAILURE(ClickButton(ConfirmMenuSlot, "ButtonYes"));
    EXPECT_LT(firstSaved, std::filesystem::last_write_time(firstSave));
    ExpectSaved(verse[0], again);
    ASSERT_NO_FATAL_FAILURE(AtMainMenu(4));
}

}  // namespace
