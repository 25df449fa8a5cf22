/*
 * Reads each kind of resource from its data file and gives it the name it is later looked up by.
 * Constructors read text data at once, while a texture's image waits for Load. Checked reports a
 * problem but hands the path back unchanged, so reading goes on.
 */
#include "core/resource.h"

#include "core/diagnostics.h"
#include "gameplay/level_file.h"
#include "platform/os/os.h"
#include "render/graphics.h"

namespace Framework
{

namespace
{

// A resource file that will not open leaves its resource empty, and says why on standard error.
const std::string& Checked(const std::string& path)
{
    if (const std::string problem = os::FileProblem(path); !problem.empty())
        ReportFileProblem(path, problem);
    return path;
}

}  // namespace

// Cuts four characters whatever they are: "stone.txt" gives "stone", and a name shorter than four
// gives an empty string.
std::string StripTxt(const std::string& fileName)
{
    return fileName.size() >= 4 ? fileName.substr(0, fileName.size() - 4) : std::string();
}

TextureResource::TextureResource(const std::string& descriptorFileName)
    : Resource(StripTxt(descriptorFileName), ResourceTexture)
{
    ReadDataFile();
}

TextureResource::~TextureResource()
{
    if (texture && GRAPHICS)
        GRAPHICS->ReleaseTexture(texture);
}

void TextureResource::ReadDataFile()
{
    descriptor = ReadFlatFile(Checked(FilePath(FilePathImage, name + ".txt").fullPath));
}

void TextureResource::Load()
{
    // The image shares the descriptor's name: "stone.txt" leads to "stone.png". Unload is not
    // overridden, so the texture outlasts a reference count of zero and a later Load keeps it.
    if (!texture && GRAPHICS)
        texture = GRAPHICS->LoadTexture(name + ".png");
}

LevelResource::LevelResource(const std::string& fileName, ResourceType kind) : Resource(StripTxt(fileName), kind)
{
    ReadDataFile();
}

void LevelResource::ReadDataFile()
{
    // The base constructor has already set type and name, so both can be used during construction.
    const int folder = type == ResourceSavedLevel ? FilePathSavedLevel : FilePathLevel;
    LevelHeader header;
    ReadLevelBlocks(ReadBlockFile(Checked(FilePath(folder, name + ".txt").fullPath)), header, objectBlocks);
    audioGroup = header.audioGroup;
    chargeMax = header.chargeMax;
    chargeIncrement = header.chargeIncrement;
}

ArchetypeResource::ArchetypeResource(const std::string& fileName) : Resource(StripTxt(fileName), ResourceArchetype)
{
    ReadDataFile();
}

void ArchetypeResource::ReadDataFile()
{
    blocks = ReadBlockFile(Checked(FilePath(FilePathArchetype, name + ".txt").fullPath));
}

// The name keeps its extension here, so lookups must include it.
ShaderResource::ShaderResource(const std::string& fileName)
    : Resource(fileName, ResourceShader), path(FilePathShader, fileName)
{
}

ConfigResource::ConfigResource() : Resource("ConfigFile", ResourceConfig) { ReadDataFile(); }

void ConfigResource::ReadDataFile()
{
    blocks = ReadBlockFile(Checked(FilePath(FilePathData, "ConfigFile.txt").fullPath));
}

}  // namespace Framework
