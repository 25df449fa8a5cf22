#include "menus/console.h"

#include "core/component.h"
#include "core/object_factory.h"
#include "render/text_component.h"

namespace Framework
{

Console* CONSOLE = nullptr;

void Console::Initialize()
{
    FACTORY->RegisterCreator("TextComponent", new ComponentCreatorType<TextComponent>(ComponentTypeTextComponent));
}

void Console::AddLine(const std::string& text)
{
    for (int line = lineCount - 1; line > 0; --line)
        lines[line] = lines[line - 1];
    lines[0].text = std::to_string(nextNumber) + ": " + text;
    lines[0].number = static_cast<int32_t>(nextNumber);
    ++nextNumber;
}

}  // namespace Framework
