#include "menus/console.h"

#include "core/component.h"
#include "core/engine.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/message_board.h"
#include "core/object_factory.h"
#include "core/resource_manager.h"
#include "core/transform.h"
#include "gameplay/game_logic.h"
#include "gameplay/level_manager.h"
#include "input_physics/input.h"
#include "menus/console_command.h"
#include "render/graphics.h"
#include "render/sprite.h"
#include "render/text_component.h"

#include <locale>
#include <numbers>
#include <sstream>

namespace Framework
{

Console* CONSOLE = nullptr;

namespace
{

constexpr size_t PromptLength = 3;
constexpr unsigned char BackspaceKey = 8;
constexpr unsigned char EnterKey = 13;
const char* const BoxArchetype = "ConsoleBox";
constexpr float DegreesPerRadian = 180.0f / std::numbers::pi_v<float>;

// A reply; numbers in it are written as a stream writes them by default.
class Reply
{
public:
    Reply() { text.imbue(std::locale::classic()); }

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

}  // namespace

void Console::Initialize()
{
    FACTORY->RegisterCreator("TextComponent", new ComponentCreatorType<TextComponent>(ComponentTypeTextComponent));
    input = Prompt;
}

void Console::Update(float)
{
    if (open)
        TakeKey();
    ToggleOnRequest();
}

void Console::TakeKey()
{
    Message* message = MESSAGING->Oldest(MessageIdKeyTriggered);
    if (!message)
        return;
    const unsigned char key = static_cast<MessageKeyTriggered*>(message)->key;
    // Taken off the board: the systems after the console never see a key typed into it.
    message->Remove();
    if (key == BackspaceKey)
    {
        if (input.size() > PromptLength)
            input.pop_back();
    }
    else if (key == EnterKey)
    {
        ExecuteCommand();
    }
    else
    {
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
    open = !open;
    message->handled = true;
}

void Console::AddLine(const std::string& text)
{
    for (int line = lineCount - 1; line > 0; --line)
        lines[line] = lines[line - 1];
    lines[0].text = std::to_string(nextNumber) + ": " + text;
    lines[0].number = static_cast<int32_t>(nextNumber);
    ++nextNumber;
}

void Console::ExecuteCommand()
{
    const std::string command = input.size() > PromptLength ? input.substr(PromptLength) : std::string();
    input = Prompt;
    RunCommand(ParseConsoleCommand(command));
}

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

void Console::RunCommand(const ConsoleCommand& command)
{
    if (RunObjectCommand(command))
        return;
    LevelManager* levels = LEVEL_MANAGER;
    const bool editorOn = levels && levels->editor.active;
    switch (command.kind)
    {
    case ConsoleCommandKind::StartEditor:
        (new MessageSetEditorActive(true))->Post();
        AddLine("Level editor started");
        break;
    case ConsoleCommandKind::StopEditor:
        (new MessageSetEditorActive(false))->Post();
        AddLine("Level editor stopped");
        break;
    // The level manager saves in its next frame and tells the console how it went.
    case ConsoleCommandKind::SaveLevel:
        if (editorOn)
            (new MessageSaveLevelEdit(false))->Post();
        break;
    case ConsoleCommandKind::SaveLevelCopy:
        if (editorOn)
            (new MessageSaveLevelEdit(true))->Post();
        break;
    case ConsoleCommandKind::SaveLevelState:
        (new MessageSaveLevel())->Post();
        break;
    case ConsoleCommandKind::NextLevel:
        (new MessageNextLevel())->Post();
        break;
    case ConsoleCommandKind::PreviousLevel:
        (new MessagePreviousLevel())->Post();
        break;
    case ConsoleCommandKind::Quit:
    {
        MessageQuit quit;
        CORE->BroadcastMessage(&quit);
        break;
    }
    case ConsoleCommandKind::StartDebugDraw:
        (new MessageSetDebugDraw(true))->Post();
        AddLine("Debug drawing started");
        break;
    case ConsoleCommandKind::StopDebugDraw:
        (new MessageSetDebugDraw(false))->Post();
        AddLine("Debug drawing stopped");
        break;
    case ConsoleCommandKind::RestartLevel:
        if (levels)
            levels->RestartLevel();
        break;
    case ConsoleCommandKind::ConsoleRight:
        MoveBoxTo(false);
        break;
    case ConsoleCommandKind::ConsoleLeft:
        MoveBoxTo(true);
        break;
    case ConsoleCommandKind::ShowMouseover:
        if (INPUT)
            INPUT->showMouseover = true;
        break;
    case ConsoleCommandKind::HideMouseover:
        if (INPUT)
            INPUT->showMouseover = false;
        break;
    case ConsoleCommandKind::SwitchFullscreen:
        if (GRAPHICS)
            GRAPHICS->ToggleFullscreen();
        break;
    case ConsoleCommandKind::WinLayer:
        if (GAME_LOGIC)
            WinCurrentLayer();
        break;
    case ConsoleCommandKind::SaveMusic:
        // No word when the verse is saved; a verse that could not be written is reported.
        if (levels && !levels->verseRecorder.SaveVerse(levels->GetCurrentLevelName()))
            AddLine("Music could not be saved");
        break;
    case ConsoleCommandKind::RestartGame:
        if (levels)
            levels->RestartGame();
        break;
    case ConsoleCommandKind::StartAutoplay:
        if (INPUT)
            INPUT->StartRandomReplay();
        break;
    case ConsoleCommandKind::StopAutoplay:
        if (INPUT)
            INPUT->StopReplay();
        break;
    case ConsoleCommandKind::GoLevel:
        if (levels)
            levels->GoToLevel(command.name);
        AddLine("Changed to level " + command.name);
        break;
    case ConsoleCommandKind::GoLayer:
        if (levels)
            levels->SetCurrentLayer(command.number);
        AddLine((Reply() << "Changed to layer " << command.number).str());
        break;
    case ConsoleCommandKind::Create:
        if (editorOn)
            CreateObject(command);
        break;
    default:
        break;
    }
}

bool Console::RunObjectCommand(const ConsoleCommand& command)
{
    switch (command.kind)
    {
    case ConsoleCommandKind::GetPosition:
    case ConsoleCommandKind::GetRotation:
    case ConsoleCommandKind::GetScale:
    case ConsoleCommandKind::DeleteObject:
    case ConsoleCommandKind::SetRotation:
    case ConsoleCommandKind::SetZOrder:
    case ConsoleCommandKind::SetScale:
    case ConsoleCommandKind::SetPosition:
        break;
    default:
        return false;
    }
    GameObject* object = LEVEL_MANAGER ? LEVEL_MANAGER->editor.GetSelectedObject() : nullptr;
    if (!object)
        return true;
    if (command.kind == ConsoleCommandKind::DeleteObject)
    {
        object->Destroy();
        LEVEL_MANAGER->editor.selectedId = NoObject;
        AddLine("Removed " + object->name);
        return true;
    }
    if (command.kind == ConsoleCommandKind::SetZOrder)
    {
        if (Sprite* sprite = object->GetSprite())
            sprite->SetZOrder(command.number);
        AddLine((Reply() << "Set object ZOrder to " << command.number).str());
        return true;
    }
    // The rest read or write the Transform; an object without one is left alone.
    Transform* transform = object->GetTransform();
    if (!transform)
        return true;
    switch (command.kind)
    {
    case ConsoleCommandKind::GetPosition:
        AddLine((Reply() << "Selected object's position is (" << transform->x << ", " << transform->y << ")").str());
        break;
    case ConsoleCommandKind::GetRotation:
        AddLine((Reply() << "Selected object's rotation is " << transform->rotation * DegreesPerRadian).str());
        break;
    case ConsoleCommandKind::GetScale:
        AddLine((Reply() << "Selected object's scale is " << transform->scale).str());
        break;
    case ConsoleCommandKind::SetRotation:
        transform->rotation = command.x / DegreesPerRadian;
        AddLine((Reply() << "Set object rotation to " << command.x).str());
        break;
    case ConsoleCommandKind::SetScale:
        transform->scale = command.x;
        AddLine((Reply() << "Set object scale to " << command.x).str());
        break;
    case ConsoleCommandKind::SetPosition:
        transform->x = command.x;
        transform->y = command.y;
        AddLine((Reply() << "Set object position to (" << command.x << ", " << command.y << ")").str());
        break;
    default:
        break;
    }
    return true;
}

void Console::CreateObject(const ConsoleCommand& command)
{
    const int32_t archetypeId = RESOURCE_MANAGER->AcquireResource(command.name, ResourceArchetype);
    auto* archetype = static_cast<ArchetypeResource*>(RESOURCE_MANAGER->GetResource(archetypeId));
    if (!archetype)
    {
        AddLine("Couldn't find archetype for " + command.name);
        return;
    }
    const Space space = LEVEL_MANAGER->currentLayer;
    if (GameObject* object = FACTORY->CreateObject(archetype, space, nullptr))
    {
        if (Transform* transform = object->GetTransform())
        {
            transform->x = command.x;
            transform->y = command.y;
        }
        LEVEL_MANAGER->AddToSpawnedObjectList(object->id, true, space);
    }
    AddLine((Reply() << "Created " << command.name << " at (" << command.x << ", " << command.y << ")").str());
}

// The box changes side only when the text does.
void Console::MoveBoxTo(bool left)
{
    if (onLeft != left)
        if (GameObject* box = FirstBox())
            if (Transform* transform = box->GetTransform())
                transform->x *= -1.0f;
    onLeft = left;
}

}  // namespace Framework
