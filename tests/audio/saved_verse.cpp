// Saved verses: the file format, written and read back byte for byte; saving, loading at
// start-up, playing and deleting through the recorder of the running engine; and files that are
// cut short, garbled, huge, or saves that are killed or refused, which never lose a verse.
#include "child_process.h"
#include "verse_test_support.h"

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <thread>

using namespace versetest;

namespace
{

// Puts CR LF after each value, the last one too, as the file has it: "1" and "0" become
// "1\r\n0\r\n".
std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// The verse of music 1 with one note on layer 1: plain block, third pitch band, 1.5 s after the
// drop, contact at (-12.5, 10.5).
const std::vector<std::string> ExampleLines = {"509543964", "1714701838", "3646283347", "999",   "3298531297",
                                               "408582742", "339713560",  "1.5",        "-12.5", "10.5",
                                               "999",       "999",        "999",        "999"};

SavedVerse ExampleVerse()
{
    SavedVerse verse;
    verse.playEvent = Verse1PlayEvent;
    verse.stopEvent = Verse1StopEvent;
    verse.noteEvent = Verse1NoteEvent;
    verse.notes[SpaceLayer1].push_back(Note(1.5f, PitchBand3Switch, -12.5f, 10.5f));
    return verse;
}

SavedVerse ReadText(const std::string& text, bool* verseRead = nullptr)
{
    std::istringstream in(text);
    SavedVerse verse;
    const bool read = verse.Read(in);
    if (verseRead)
        *verseRead = read;
    return verse;
}

// Notes per Space.
std::vector<size_t> Counts(const SavedVerse& verse)
{
    std::vector<size_t> counts;
    for (const auto& space : verse.notes)
        counts.push_back(space.size());
    return counts;
}

// A verse of `notes` notes on each play layer, with positions that need every digit.
SavedVerse LargeVerse(size_t notes, uint32_t seed)
{
    // Calls with the same arguments give the same verse, so tests build it again to compare.
    // Another standard library may draw other numbers, so never compare with stored text.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> position(-400.0f, 400.0f);
    std::uniform_int_distribution<int> milliseconds(0, 4000);
    SavedVerse verse = ExampleVerse();
    verse.notes[SpaceLayer1].clear();
    for (int layer : {SpaceLayer1, SpaceLayer2, SpaceLayer3})
        for (size_t note = 0; note < notes; ++note)
            verse.notes[layer].push_back(
                Note(milliseconds(random) / 1000.0f, PitchBand1Switch + note % 3, position(random), position(random)));
    return verse;
}

TEST(SavedVerseFile, TheExampleVerseIsFourteenLinesEndingInCrLf)
{
    // Three ids, a 999 closing Space 0, the note's six values, a 999 closing layer 1 and one for
    // each of the three Spaces left: 3 + 1 + 6 + 1 + 3 = 14 lines.
    EXPECT_EQ(Lines(ExampleLines), FileText(ExampleVerse()));

    SavedVerse empty;
    empty.playEvent = 1;
    EXPECT_EQ(Lines({"1", "0", "0", "999", "999", "999", "999", "999"}), FileText(empty));
}

TEST(SavedVerseFile, FloatsTakeSixSignificantDigitsAndThreeExponentDigits)
{
    // Scientific form begins below 0.0001 and at 1000000: 999999 stays plain, 1234567 is rounded
    // to 1.23457e+006. The exponent has three digits, where printf's %g would write 1e-05 for
    // 1e-005.
    const std::pair<float, const char*> cases[] = {
        {1.5f, "1.5"},
        {-12.5f, "-12.5"},
        {0.25f, "0.25"},
        {125.0f, "125"},
        {0.0f, "0"},
        {0.1f, "0.1"},
        {0.001f, "0.001"},
        {0.0001f, "0.0001"},
        {0.00001f, "1e-005"},
        {-0.000025f, "-2.5e-005"},
        {123456.0f, "123456"},
        {999999.0f, "999999"},
        {1000000.0f, "1e+006"},
        {1234567.0f, "1.23457e+006"},
        {3.0e38f, "3e+038"},
        {2.0f / 3.0f, "0.666667"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(text, FormatVerseFloat(value)) << value;
}

TEST(SavedVerseFile, ReadsValuesSeparatedByAnyWhitespace)
{
    const std::string separators[] = {" ", "\n", "\r\n", "\t", " \r\n\t "};
    for (const std::string& separator : separators)
    {
        std::string text;
        for (const std::string& line : ExampleLines)
            text += line + separator;
        bool read = false;
        const SavedVerse verse = ReadText(text, &read);
        EXPECT_TRUE(read);
        ASSERT_EQ((std::vector<size_t>{0, 1, 0, 0, 0}), Counts(verse));
        const AudioPlayNoteAction& note = verse.notes[SpaceLayer1][0];
        EXPECT_EQ(NoteLayer1Switch, note.layerSwitch);
        EXPECT_EQ(PlainBlockSwitch, note.blockSwitch);
        EXPECT_EQ(PitchBand3Switch, note.pitchSwitch);
        // Neither the event id nor repeat is among a note's six values in the file; a note read
        // back must hold them all the same.
        EXPECT_EQ(Verse1NoteEvent, note.eventId);
        EXPECT_TRUE(note.repeat);
        EXPECT_FLOAT_EQ(1.5f, note.delay);
        EXPECT_FLOAT_EQ(-12.5f, note.x);
        EXPECT_FLOAT_EQ(10.5f, note.y);
        EXPECT_EQ(FileText(ExampleVerse()), FileText(verse));
    }
}

// A file cut short or spoilt keeps the notes read whole before the fault; one without its
// three event ids is no verse.
TEST(SavedVerseFile, ReadingStopsAtTheFirstValueThatCannotBeRead)
{
    const std::string twoNotes = "1 2 3 999 5 6 7 0.5 1 2 8 9 10 0.25 3 4 999 999 999 999";
    struct Case
    {
        const char* what;
        std::string text;
        bool verse;
        std::vector<size_t> counts;
    };
    // 4294967296 is 2^32, one past the largest unsigned 32-bit id. Cutting twoNotes before its " 3
    // 4" leaves the second note four of its six values, so only the first counts. In the 999 999
    // case the first closes Space 0 and the second layer 1, so the note lands on layer 2. The
    // binary text needs its length of 16, since a plain literal would end at the zero byte.
    const Case cases[] = {
        {"empty", "", false, {0, 0, 0, 0, 0}},
        {"two ids", "1 2", false, {0, 0, 0, 0, 0}},
        {"words", "play stop note", false, {0, 0, 0, 0, 0}},
        {"an id out of range", "4294967296 2 3 999 999 999 999 999", false, {0, 0, 0, 0, 0}},
        {"the ids alone", "1 2 3", true, {0, 0, 0, 0, 0}},
        {"whole", twoNotes, true, {0, 2, 0, 0, 0}},
        {"cut in the second note", twoNotes.substr(0, twoNotes.find(" 3 4")), true, {0, 1, 0, 0, 0}},
        {"cut before the last 999s", twoNotes.substr(0, twoNotes.find(" 999 999")), true, {0, 2, 0, 0, 0}},
        {"a word for a delay", "1 2 3 999 5 6 7 soon 1 2 999 999 999 999", true, {0, 0, 0, 0, 0}},
        {"a switch of 999 ends its layer", "1 2 3 999 999 5 6 7 0.5 1 2 999 999 999", true, {0, 0, 1, 0, 0}},
        {"values after the fifth 999", "1 2 3 999 999 999 999 999 5 6 7 0.5 1 2", true, {0, 0, 0, 0, 0}},
        {"binary", std::string("1 2 3 999 5\0\xff\x80 6", 16), true, {0, 0, 0, 0, 0}},
    };
    for (const Case& test : cases)
    {
        // Starts as the wrong answer, so the check fails if it is never set.
        bool read = !test.verse;
        const SavedVerse verse = ReadText(test.text, &read);
        EXPECT_EQ(test.verse, read) << test.what;
        EXPECT_EQ(test.counts, Counts(verse)) << test.what;
    }
}

TEST(SavedVerseFile, AVerseReadBackWritesTheSameBytes)
{
    // Texts are compared, not notes, because six digits round a position: 123.45678 is written as
    // 123.457, and only from then on do reading and writing change nothing.
    const std::string first = FileText(LargeVerse(200, 7));
    const std::string second = FileText(ReadText(first));
    EXPECT_EQ(first, second);
    EXPECT_EQ(Lines(ExampleLines), FileText(ReadText(Lines(ExampleLines))));
}

class SavedVerses : public VerseInEngine
{
protected:
    std::filesystem::path VerseFile(const std::string& name) const { return SavedMusicFolder() / (name + ".txt"); }

    // The example verse as a player makes it: music 1, a drop on layer 1, one hit 1.5 s later.
    void RecordExample()
    {
        StartVerse1Music();
        // With no step per reading, the 1500 ms added below are the whole delay, written as 1.5.
        host.stepPerReading = 0;
        MessageBallDrop drop;
        CORE->BroadcastMessage(&drop);
        host.now += 1500;
        Recorder().RecordNote(1, -12.5f, 10.5f);
        MessageLayerFinished finished(true);
        CORE->BroadcastMessage(&finished);
    }
};

TEST_F(SavedVerses, ARecordedVerseIsSavedAsItsFileAndLoadsBackTheSame)
{
    RecordExample();
    Recorder().SaveVerse("Segment0");
    EXPECT_EQ(Lines(ExampleLines), ReadWhole(VerseFile("Segment0")));
    // Counted first, because operator[] would add an empty entry under a missing name.
    ASSERT_EQ(1u, Recorder().savedVerses.count("Segment0.txt"));
    EXPECT_EQ(Lines(ExampleLines), FileText(Recorder().savedVerses["Segment0.txt"]));
    EXPECT_EQ(Lines(ExampleLines), FileText(Recorder().savedSlots[0]));

    // Loaded again and saved under another name: the same bytes, and no slot for that name.
    Recorder().savedVerses.clear();
    // With the slot emptied as well as the entries, what is compared next can only come from the
    // file.
    Recorder().savedSlots[0] = SavedVerse();
    Recorder().LoadVerseFile("Segment0.txt");
    EXPECT_EQ(Lines(ExampleLines), FileText(Recorder().savedSlots[0]));
    Recorder().currentVerse = Recorder().savedVerses["Segment0.txt"];
    Recorder().SaveVerse("Practice");
    EXPECT_EQ(Lines(ExampleLines), ReadWhole(VerseFile("Practice")));
    for (const SavedVerse& slot : {Recorder().savedSlots[1], Recorder().savedSlots[2], Recorder().savedSlots[3]})
        EXPECT_EQ(0u, slot.playEvent);
}

TEST_F(SavedVerses, SavingAgainReplacesTheFileTheEntryAndTheSlot)
{
    RecordExample();
    Recorder().SaveVerse("Segment1");
    Recorder().currentVerse = LargeVerse(3, 1);
    Recorder().SaveVerse("Segment1");
    const std::string second = FileText(LargeVerse(3, 1));
    EXPECT_EQ(second, ReadWhole(VerseFile("Segment1")));
    EXPECT_EQ(second, FileText(Recorder().savedVerses["Segment1.txt"]));
    EXPECT_EQ(second, FileText(Recorder().savedSlots[1]));
    // Only the file itself is left in the folder.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(SavedMusicFolder()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ((std::vector<std::string>{"Segment1.txt"}), names);
}

TEST_F(SavedVerses, AVerseWithoutNotesIsItsIdsAndFiveClosingLines)
{
    StartVerse1Music();
    Recorder().SaveVerse("Segment2");
    EXPECT_EQ(Lines({"509543964", "1714701838", "3646283347", "999", "999", "999", "999", "999"}),
              ReadWhole(VerseFile("Segment2")));
}

TEST_F(SavedVerses, DeletingRemovesTheFourVersesAndKeepsOtherFilesAndTheSlots)
{
    RecordExample();
    for (const char* name : {"Segment0", "Segment1", "Segment2", "Segment3", "Practice"})
        Recorder().SaveVerse(name);
    Recorder().DeleteSavedVerses();
    // Every entry leaves memory, Practice included, but of the files saved here only the four
    // Segment ones leave the disk.
    EXPECT_TRUE(Recorder().savedVerses.empty());
    for (const char* name : {"Segment0", "Segment1", "Segment2", "Segment3"})
        EXPECT_FALSE(std::filesystem::exists(VerseFile(name))) << name;
    EXPECT_TRUE(std::filesystem::exists(VerseFile("Practice")));
    EXPECT_EQ(Lines(ExampleLines), FileText(Recorder().savedSlots[3]));
    Recorder().DeleteSavedVerses();  // nothing left to delete is no fault
    EXPECT_TRUE(std::filesystem::exists(VerseFile("Practice")));
}

// The files a player may find in the folder at start-up: each one loads, is cut to what can be
// read, or is skipped; none stops the game from starting.
TEST(SavedVerseStartUp, DamagedAndHugeFilesNeverStopTheStart)
{
    // The files have to be in place before the engine starts, so this test sets up its own host
    // and folder.
    Testing::TestHost host;
    const std::filesystem::path folder = host.documents / "Quorvel" / "Halvendrift" / "SavedMusic";
    std::filesystem::create_directories(folder);
    auto write = [&](const std::string& name, const std::string& text)
    { std::ofstream(folder / name, std::ios::binary) << text; };

    const std::string example = Lines(ExampleLines);
    write("Segment0.txt", example.substr(0, example.find("-12.5")));  // cut inside the note
    write("Segment1.txt", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    const std::string huge = FileText(LargeVerse(80000, 3));
    // Three layers of 80000 notes make 240000; 10u << 20 is 10485760 bytes. The assertion keeps
    // the file huge should the format or LargeVerse change.
    ASSERT_GT(huge.size(), 10u << 20);
    write("Segment2.txt", huge);
    // One endless number is out of range as an id, and blanks hold no value at all, so neither
    // this file nor the next becomes a verse.
    write("Digits.txt", std::string(10 << 20, '7'));
    write("Spaces.txt", std::string(10 << 20, ' '));
    write("Empty.txt", "");
    write("Segment3.txt.x7Qa2Z", example);
    write("Practice.txt", example);
    std::filesystem::create_directory(folder / "Folder.txt");
    // Opening a pipe to read waits until something opens it to write, so a loader that tried would
    // hang the start here.
    ASSERT_EQ(0, mkfifo((folder / "Pipe.txt").c_str(), 0600));

    audiotest::StartEngine(sound::Output::Offline);
    const auto& saved = Recorder().savedVerses;
    std::vector<std::string> names;
    for (const auto& [name, verse] : saved)
        names.push_back(name);
    EXPECT_EQ((std::vector<std::string>{"Practice.txt", "Segment0.txt", "Segment2.txt"}), names);
    EXPECT_EQ(example, FileText(saved.at("Practice.txt")));
    // The three ids came before the cut, so this is still a verse; its one note lost x and y and
    // is dropped whole.
    EXPECT_EQ((std::vector<size_t>{0, 0, 0, 0, 0}), Counts(saved.at("Segment0.txt")));
    EXPECT_EQ(Verse1NoteEvent, Recorder().savedSlots[0].noteEvent);
    EXPECT_EQ(huge, FileText(Recorder().savedSlots[2]));
    EXPECT_EQ(0u, Recorder().savedSlots[1].playEvent);
    EXPECT_EQ(0u, Recorder().savedSlots[3].playEvent);
    ShutdownEngine();
    sound::SelectOutput(sound::Output::Device);
}

// A child process saves two verses in turn without end and is killed: at a chosen moment, or
// the moment its temporary file appears. The file on disk is always one of the two, whole.
TEST_F(SavedVerses, ASaveKilledMidWriteLeavesTheOldOrTheNewFileWhole)
{
    // 90000 and 75000 notes: long writes for a kill to land in, and different lengths, so that a
    // cut or mixed file equals neither text.
    const SavedVerse verses[] = {LargeVerse(30000, 11), LargeVerse(25000, 12)};
    const std::string texts[] = {FileText(verses[0]), FileText(verses[1])};
    // The first child may die before it finishes a save, so a whole file has to be there already.
    Recorder().currentVerse = verses[0];
    Recorder().SaveVerse("Segment3");
    const std::string folder = SavedMusicFolder().string();

    int interrupted = 0;
    for (int trial = 0; trial < 16; ++trial)
    {
        // Even trials kill once a file is created in the folder, odd ones after 3 + 9 * trial ms,
        // from 12 ms in trial 1 to 138 ms in trial 15, to hit other points of a save.
        const bool onCreation = trial % 2 == 0;
        // Set up before the child starts, so its first temporary file cannot be missed, and anew
        // in each trial, so no event of an earlier child is left in it.
        const int watch = inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_CREATE), 0);
        const pid_t child = Testing::StartChild(
            [&]
            {
                // Ends the child on its own if the kill never comes. The parent waits at most 10 s
                // for the file, so these 20 s keep the child saving until it is killed.
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                for (int turn = 1; std::chrono::steady_clock::now() < giveUp; ++turn)
                {
                    Recorder().currentVerse = verses[turn % 2];
                    Recorder().SaveVerse("Segment3");
                }
            });
        ASSERT_GE(child, 0);
        if (onCreation)
        {
            pollfd ready{watch, POLLIN, 0};
            poll(&ready, 1, 10000);
        }
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(3 + 9 * trial));
        const int status = Testing::KillChild(child);
        close(watch);
        ASSERT_TRUE(WIFSIGNALED(status));

        const std::string onDisk = ReadWhole(VerseFile("Segment3"));
        EXPECT_TRUE(onDisk == texts[0] || onDisk == texts[1]) << "trial " << trial << ", " << onDisk.size() << " bytes";
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename() != "Segment3.txt")
            {
                // Whatever else is in the folder was left by a save cut off midway. It is removed
                // so the next trial does not count it again.
                ++interrupted;
                std::filesystem::remove(entry.path());
            }
    }
    // The kills did land in the middle of saves, not only between them.
    EXPECT_GT(interrupted, 0);
}

// A save that cannot be written: the verse stays in memory, the old file stays whole, no
// temporary file is left, and the player's terminal is told why.
TEST_F(SavedVerses, AFailedSaveIsReportedAndKeepsTheOldFile)
{
    Recorder().currentVerse = ExampleVerse();
    Recorder().SaveVerse("Segment1");
    const std::string old = Lines(ExampleLines);
    // For a path ending in a separator, parent_path() drops just that, so this is still the
    // verses' folder, as the listing below expects. With the separator kept, .away would name
    // something inside the folder, not beside it.
    const std::string folder = SavedMusicFolder().parent_path().string();
    const std::string away = folder + ".away";

    enum class Fault
    {
        ReadOnlyFolder,
        FullDisk,
        MissingFolder
    };
    // The full disk is imitated by a limit on the file size, hence File too large and not the
    // message of a disk without space.
    const std::pair<Fault, const char*> faults[] = {{Fault::ReadOnlyFolder, "Permission denied"},
                                                    {Fault::FullDisk, "File too large"},
                                                    {Fault::MissingFolder, "No such file or directory"}};
    for (const auto& [fault, reason] : faults)
    {
        SCOPED_TRACE(reason);
        if (fault == Fault::ReadOnlyFolder)
            chmod(folder.c_str(), 0555);
        if (fault == Fault::MissingFolder)
            std::filesystem::rename(folder, away);
        // The save runs in a child, so the given-up rights, the size limit and the changed verses
        // end with it, and the next fault starts from the old verse again.
        const Testing::ChildResult child = Testing::RunInChild(
            [&, fault = fault]
            {
                // Mode 0555 does not stop a superuser from writing, so the child gives up those
                // rights first. 10 stands apart from the results 0 to 3 below.
                if (fault == Fault::ReadOnlyFolder && !Testing::BecomeNobodyIfSuperuser())
                    return 10;
                if (fault == Fault::FullDisk)
                    Testing::LimitFileSize(64);
                Recorder().currentVerse = LargeVerse(20, 5);
                Recorder().SaveVerse("Segment1");
                const bool inMemory = FileText(Recorder().savedVerses["Segment1.txt"]) == FileText(LargeVerse(20, 5));
                // Unlike the entry, the slot changes only when the save succeeds, so it still
                // holds the example verse.
                const bool slotKept = FileText(Recorder().savedSlots[1]) == old;
                return (inMemory ? 0 : 1) | (slotKept ? 0 : 2);
            });
        // Undone before the assertions, since a failed ASSERT returns at once and would leave the
        // folder read-only or under its other name.
        chmod(folder.c_str(), 0755);
        if (fault == Fault::MissingFolder)
            std::filesystem::rename(away, folder);
        // Writing past a size limit raises SIGXFSZ, which by default ends the process; the child
        // must live through it and exit normally.
        ASSERT_TRUE(WIFEXITED(child.status));
        EXPECT_EQ(0, WEXITSTATUS(child.status));
        EXPECT_NE(std::string::npos, child.errors.find("Segment1")) << child.errors;
        EXPECT_NE(std::string::npos, child.errors.find(reason)) << child.errors;
        EXPECT_EQ(old, ReadWhole(VerseFile("Segment1")));
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ((std::vector<std::string>{"Segment1.txt"}), names);
    }
}

}  // namespace
