/*
 * Runs the developer console: it turns key messages into a command line, carries out the command
 * and keeps the history of replies. While the console is open, each Update takes at most one key
 * from the message board; the request to open or close it is handled afterwards. Enter splits the
 * line into words and runs the first entry of the Commands table whose form matches. An entry
 * either acts at once through the global systems or posts a message for another system to act on,
 * and replies go through AddLine. The level saves are answered later, through ReportLevelSave.
 */
#include "menus/console.h"

#include "core/component.h"
#include "core/data_file.h"
#include "core/engine.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/message_board.h"
#include "core/object_factory.h"
#include "core/resource_manager.h"
#include "core/transform.h"
#include "core/vector_math.h"
#include "gameplay/game_logic.h"
#include "gameplay/level_manager.h"
#include "input_physics/input.h"
#include "menus/console_command.h"
#include "render/graphics.h"
#include "render/sprite.h"
#include "render/text_component.h"

#include <locale>
#include <sstream>

namespace Framework
{

Console* CONSOLE = nullptr;

namespace
{

// Must equal the length of Console::Prompt. It stops Backspace from eating the prompt and marks
// where the command begins in the input.
constexpr size_t PromptLength = 3;
constexpr unsigned char BackspaceKey = 8;
constexpr unsigned char EnterKey = 13;
// Used both as the archetype to create and as the object name to search for, so FirstBox relies on
// the box bearing its archetype's name.
const char* const BoxArchetype = "ConsoleBox";

// A reply; numbers in it are written as a stream writes them by default.
class Reply
{
public:
    // The classic locale keeps the point as decimal sign and leaves out digit grouping, whatever
    // the global locale is: 1234.5 is written as 1234.5.
    Reply() { text.imbue(std::locale::classic()); }

    // Returns the Reply and not the stream, so that a chain begun on a temporary can end in str().
    // The temporary lives until the end of that full expression, and str() hands out a copy.
    template <typename Value>
    Reply& operator<<(const Value& value)
    {
        text << value;
        return *this;
    }

    std::string str() const { return text.str(); }

private:
    std::ostringstream text;
};

GameObject* FirstBox() { return FACTORY ? FACTORY->FindObjectByName(BoxArchetype) : nullptr; }

bool EditorOn() { return LEVEL_MANAGER && LEVEL_MANAGER->editor.active; }

GameObject* SelectedObject() { return LEVEL_MANAGER ? LEVEL_MANAGER->editor.GetSelectedObject() : nullptr; }

// The Transform of the editor's selected object; the commands that read or write it leave an
// object without one alone.
Transform* SelectedTransform()
{
    GameObject* object = SelectedObject();
    return object ? object->GetTransform() : nullptr;
}

// The box changes side only when the text does.
void MoveBoxTo(Console& console, bool left)
{
    // The side is changed by mirroring x about 0, so -300 becomes 300. Without the test, a second
    // "console left" in a row would send the box back to the right.
    if (console.onLeft != left)
        if (GameObject* box = FirstBox())
            if (Transform* transform = box->GetTransform())
                transform->x *= -1.0f;
    console.onLeft = left;
}

// LEVEL_MANAGER, RESOURCE_MANAGER and FACTORY are used without a test; the caller's EditorOn check
// covers the first of them.
void CreateObject(Console& console, const std::string& name, float x, float y)
{
    // The resource is asked for by name and type, then fetched by its id. The cast below relies on
    // it having been acquired as an archetype.
    const int32_t archetypeId = RESOURCE_MANAGER->AcquireResource(name, ResourceArchetype);
    auto* archetype = static_cast<ArchetypeResource*>(RESOURCE_MANAGER->GetResource(archetypeId));
    if (!archetype)
    {
        console.AddLine("Couldn't find archetype for " + name);
        return;
    }
    // Kept in a local so that the object is created in and listed under the same space.
    const Space space = LEVEL_MANAGER->currentLayer;
    if (GameObject* object = FACTORY->CreateObject(archetype, space, nullptr))
    {
        if (Transform* transform = object->GetTransform())
        {
            transform->x = x;
            transform->y = y;
        }
        LEVEL_MANAGER->AddToSpawnedObjectList(object->id, true, space);
    }
    console.AddLine((Reply() << "Created " << name << " at (" << x << ", " << y << ")").str());
}

using Arguments = std::vector<std::string>;

// A command: its form as it is typed, a word in angle brackets standing for any word, and
// what it does with those words. Tried in this order; the first form the line matches runs.
struct Command
{
    const char* form;
    // Gets one argument for each placeholder of the form, in order. The functions below may
    // therefore index arguments without testing its size, as long as the index stays below the
    // number of placeholders in their form.
    void (*run)(Console& console, const Arguments& arguments);
};

// No line fits two of these forms, so the order has no effect at present. A new form with a
// placeholder where another has a fixed word, such as "go <a> <b>", would have to come after "go
// level <name>" or it would hide it.
const Command Commands[] = {
    {"start editor",
     [](Console& console, const Arguments&)
     {
         (new MessageSetEditorActive(true))->Post();
         console.AddLine("Level editor started");
     }},
    {"stop editor",
     [](Console& console, const Arguments&)
     {
         (new MessageSetEditorActive(false))->Post();
         console.AddLine("Level editor stopped");
     }},
    // The level manager saves in its next frame and tells the console how it went.
    {"save level",
     [](Console&, const Arguments&)
     {
         // Outside the editor the line is dropped without a reply.
         if (EditorOn())
             (new MessageSaveLevelEdit(false))->Post();
     }},
    {"save level copy",
     [](Console&, const Arguments&)
     {
         if (EditorOn())
             (new MessageSaveLevelEdit(true))->Post();
     }},
    {"save level state", [](Console&, const Arguments&) { (new MessageSaveLevel())->Post(); }},
    {"next level", [](Console&, const Arguments&) { (new MessageNextLevel())->Post(); }},
    {"previous level", [](Console&, const Arguments&) { (new MessagePreviousLevel())->Post(); }},
    {"quit",
     [](Console&, const Arguments&)
     {
         // Broadcast directly, so the message can live on the stack; the messages that are posted
         // are made with new.
         MessageQuit quit;
         CORE->BroadcastMessage(&quit);
     }},
    {"start debug draw",
     [](Console& console, const Arguments&)
     {
         (new MessageSetDebugDraw(true))->Post();
         console.AddLine("Debug drawing started");
     }},
    {"stop debug draw",
     [](Console& console, const Arguments&)
     {
         (new MessageSetDebugDraw(false))->Post();
         console.AddLine("Debug drawing stopped");
     }},
    {"get position",
     [](Console& console, const Arguments&)
     {
         // With nothing selected, or a selected object without a Transform, there is no reply.
         if (const Transform* transform = SelectedTransform())
             console.AddLine(
                 (Reply() << "Selected object's position is (" << transform->x << ", " << transform->y << ")").str());
     }},
    {"get rotation",
     [](Console& console, const Arguments&)
     {
         // The Transform keeps radians, while the console reads and writes degrees.
         if (const Transform* transform = SelectedTransform())
             console.AddLine(
                 (Reply() << "Selected object's rotation is " << RadiansToDegrees(transform->rotation)).str());
     }},
    {"get scale",
     [](Console& console, const Arguments&)
     {
         if (const Transform* transform = SelectedTransform())
             console.AddLine((Reply() << "Selected object's scale is " << transform->scale).str());
     }},
    {"delete object",
     [](Console& console, const Arguments&)
     {
         GameObject* object = SelectedObject();
         if (!object)
             return;
         object->Destroy();
         // The selection is cleared so that later commands do not act on the destroyed object.
         LEVEL_MANAGER->editor.selectedId = NoObject;
         console.AddLine("Removed " + object->name);
     }},
    {"restart level",
     [](Console&, const Arguments&)
     {
         if (LEVEL_MANAGER)
             LEVEL_MANAGER->RestartLevel();
     }},
    {"console right", [](Console& console, const Arguments&) { MoveBoxTo(console, false); }},
    {"console left", [](Console& console, const Arguments&) { MoveBoxTo(console, true); }},
    {"show mouseover",
     [](Console&, const Arguments&)
     {
         if (INPUT)
             INPUT->showMouseover = true;
     }},
    {"hide mouseover",
     [](Console&, const Arguments&)
     {
         if (INPUT)
             INPUT->showMouseover = false;
     }},
    {"switch fullscreen",
     [](Console&, const Arguments&)
     {
         if (GRAPHICS)
             GRAPHICS->ToggleFullscreen();
     }},
    {"win layer",
     [](Console&, const Arguments&)
     {
         if (GAME_LOGIC)
             WinCurrentLayer();
     }},
    // No word when the verse is saved; a verse that could not be written is reported.
    {"save music",
     [](Console& console, const Arguments&)
     {
         if (LEVEL_MANAGER && !LEVEL_MANAGER->verseRecorder.SaveVerse(LEVEL_MANAGER->GetCurrentLevelName()))
             console.AddLine("Music could not be saved");
     }},
    {"restart game",
     [](Console&, const Arguments&)
     {
         if (LEVEL_MANAGER)
             LEVEL_MANAGER->RestartGame();
     }},
    {"start autoplay",
     [](Console&, const Arguments&)
     {
         if (INPUT)
             INPUT->StartRandomReplay();
     }},
    {"stop autoplay",
     [](Console&, const Arguments&)
     {
         if (INPUT)
             INPUT->StopReplay();
     }},
    {"set rotation <degrees>",
     [](Console& console, const Arguments& arguments)
     {
         if (Transform* transform = SelectedTransform())
         {
             // The reply repeats the degrees and the Transform gets radians: 90 is stored as about
             // 1.5708.
             const float degrees = LeadingFloat(arguments[0]);
             transform->rotation = DegreesToRadians(degrees);
             console.AddLine((Reply() << "Set object rotation to " << degrees).str());
         }
     }},
    {"set zorder <n>",
     [](Console& console, const Arguments& arguments)
     {
         GameObject* object = SelectedObject();
         if (!object)
             return;
         const int32_t zOrder = LeadingInt(arguments[0]);
         if (Sprite* sprite = object->GetSprite())
             sprite->SetZOrder(zOrder);
         console.AddLine((Reply() << "Set object ZOrder to " << zOrder).str());
     }},
    {"set scale <s>",
     [](Console& console, const Arguments& arguments)
     {
         if (Transform* transform = SelectedTransform())
         {
             const float scale = LeadingFloat(arguments[0]);
             transform->scale = scale;
             console.AddLine((Reply() << "Set object scale to " << scale).str());
         }
     }},
    {"go level <name>",
     [](Console& console, const Arguments& arguments)
     {
         if (LEVEL_MANAGER)
             LEVEL_MANAGER->GoToLevel(arguments[0]);
         console.AddLine("Changed to level " + arguments[0]);
     }},
    {"go layer <n>",
     [](Console& console, const Arguments& arguments)
     {
         const int32_t layer = LeadingInt(arguments[0]);
         if (LEVEL_MANAGER)
             LEVEL_MANAGER->SetCurrentLayer(layer);
         console.AddLine((Reply() << "Changed to layer " << layer).str());
     }},
    {"set position <x> <y>",
     [](Console& console, const Arguments& arguments)
     {
         // For "set position 10 -20" the arguments are "10" and "-20"; the words "set" and
         // "position" are not among them.
         if (Transform* transform = SelectedTransform())
         {
             const float x = LeadingFloat(arguments[0]);
             const float y = LeadingFloat(arguments[1]);
             transform->x = x;
             transform->y = y;
             console.AddLine((Reply() << "Set object position to (" << x << ", " << y << ")").str());
         }
     }},
    {"create <archetype> at <x> <y>",
     [](Console& console, const Arguments& arguments)
     {
         // The fixed word "at" is not passed on: "create Ball at 100 50" gives "Ball", "100" and
         // "50", hence the indices 0, 1 and 2.
         if (EditorOn())
             CreateObject(console, arguments[0], LeadingFloat(arguments[1]), LeadingFloat(arguments[2]));
     }},
};

}  // namespace

void Console::Initialize()
{
    // FACTORY must exist by now, as it is used without a test. The creator is registered by name,
    // so that the factory can build the component under "TextComponent".
    FACTORY->RegisterCreator("TextComponent", new ComponentCreatorType<TextComponent>(ComponentTypeTextComponent));
    // The input holds the prompt from the start; the length tests in TakeKey and ExecuteCommand
    // count on it.
    input = Prompt;
}

void Console::Update(float)
{
    // Keys come before the toggle, so the frame that opens the console takes no key yet, while the
    // frame that closes it still does. A closed console leaves the keys on the board for others.
    if (open)
        TakeKey();
    ToggleOnRequest();
}

void Console::TakeKey()
{
    // Only the oldest key is taken, one for each call.
    Message* message = MESSAGING->Oldest(MessageIdKeyTriggered);
    if (!message)
        return;
    // The key is copied out first, because the message is not to be touched once it has been
    // removed.
    const unsigned char key = static_cast<MessageKeyTriggered*>(message)->key;
    // Taken off the board: the systems after the console never see a key typed into it.
    message->Remove();
    if (key == BackspaceKey)
    {
        // With ">> a" the size is 4 and the letter goes; at size 3 only the prompt is left and
        // Backspace does nothing.
        if (input.size() > PromptLength)
            input.pop_back();
    }
    else if (key == EnterKey)
    {
        ExecuteCommand();
    }
    else
    {
        // Whatever is neither Backspace nor Enter is appended as it comes, spaces included.
        input.push_back(static_cast<char>(key));
    }
}

void Console::ToggleOnRequest()
{
    Message* message = MESSAGING->Oldest(MessageIdToggleConsole);
    if (!message)
        return;
    if (open)
    {
        if (GameObject* box = FirstBox())
            box->Destroy();
    }
    else if (FACTORY && RESOURCE_MANAGER)
    {
        // Not listed with the level: the box stays through level changes.
        FACTORY->CreateObject(RESOURCE_MANAGER->FindArchetype(BoxArchetype), SpaceBackground, nullptr);
    }
    // Flips even when no box was found or made: the flag, not the box, decides whether keys are
    // taken.
    open = !open;
    message->handled = true;
}

void Console::AddLine(const std::string& text)
{
    // Runs from the bottom up so that each line is copied before it is overwritten. From the top
    // down, the newest line would be copied into the whole history.
    for (int line = lineCount - 1; line > 0; --line)
        lines[line] = lines[line - 1];
    // The numbers go on counting when old lines drop out: after thirteen replies the top line is
    // 13 and the bottom one is 2.
    lines[0].text = std::to_string(nextNumber) + ": " + text;
    lines[0].number = static_cast<int32_t>(nextNumber);
    ++nextNumber;
}

void Console::ExecuteCommand()
{
    // From ">> next level" this takes "next level". A bare prompt gives an empty line, which
    // splits into one empty word and matches no form.
    const std::string line = input.size() > PromptLength ? input.substr(PromptLength) : std::string();
    // Cleared before the search, so a line that matches nothing is gone too, and without a reply.
    input = Prompt;
    const std::vector<std::string> words = SplitCommandWords(line);
    // One vector serves all the attempts, since MatchCommandForm empties it at the start of each.
    Arguments arguments;
    for (const Command& command : Commands)
        if (MatchCommandForm(command.form, words, arguments))
        {
            command.run(*this, arguments);
            return;
        }
}

// The save commands only post a request and add no line of their own; the outcome reaches the
// history here.
void Console::ReportLevelSave(LevelSaveKind kind, bool saved)
{
    switch (kind)
    {
    case LevelSaveKind::Edit:
        AddLine(saved ? "Level saved" : "Level could not be saved");
        break;
    case LevelSaveKind::Copy:
        AddLine(saved ? "Copy of level saved" : "Copy of level could not be saved");
        break;
    case LevelSaveKind::State:
        AddLine(saved ? "Level state saved" : "Level state could not be saved");
        break;
    }
}

}  // namespace Framework
