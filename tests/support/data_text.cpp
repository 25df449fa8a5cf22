/*
 * Turns text held in a test into data blocks by writing it to a temporary file and reading that
 * with the game's ReadBlockFile.
 */
#include "data_text.h"

#include "test_host.h"

namespace Framework::Testing
{

std::vector<DataBlock> ReadText(const std::string& text)
{
    TemporaryFolder folder;
    folder.Write("file.txt", text);
    return ReadBlockFile((folder.path / "file.txt").string());
}

DataBlock BlockOf(const std::string& name, const std::string& keyLines)
{
    auto blocks = ReadText(name + "\n{\n" + keyLines + "\n}\n");
    return blocks.empty() ? DataBlock{name, {}} : blocks.front();
}

}  // namespace Framework::Testing
