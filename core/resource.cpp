/*
 * Reads each kind of resource from its file when the object is constructed. The constructors turn
 * a file name into a resource name, and ReadDataFile puts ".txt" back to build the path. Only a
 * texture has a second stage: Load asks the registered texture loader for the image. Read problems
 * are reported and leave the resource in existence, so lookups by name still find it.
 */
#include "core/resource.h"

#include "core/diagnostics.h"
#include "core/level_reader.h"
#include "core/resource_manager.h"

namespace Framework
{

namespace
{

// A resource file that will not open leaves its resource empty, and says why on standard error.
void Report(const std::string& path, const std::string& problem)
{
    if (!problem.empty())
        ReportFileProblem(path, problem);
}

std::vector<DataBlock> ReadBlocks(const std::string& path)
{
    std::string problem;
    std::vector<DataBlock> blocks = ReadBlockFile(path, &problem);
    Report(path, problem);
    return blocks;
}

}  // namespace

std::string StripTxt(const std::string& fileName)
{
    // "Cave.txt" has 8 characters and gives "Cave"; a name shorter than 4 gives an empty string
    // instead of wrapping the unsigned subtraction.
    return fileName.size() >= 4 ? fileName.substr(0, fileName.size() - 4) : std::string();
}

TextureResource::TextureResource(const std::string& descriptorFileName)
    : Resource(StripTxt(descriptorFileName), ResourceTexture)
{
    ReadDataFile();
}

TextureResource::~TextureResource()
{
    if (texture && ResourceManager::textureLoader)
        ResourceManager::textureLoader->ReleaseTexture(texture);
}

void TextureResource::ReadDataFile()
{
    const std::string path = FilePath(FilePathImage, name + ".txt").fullPath;
    std::string problem;
    descriptor = ReadFlatFile(path, &problem);
    Report(path, problem);
}

void TextureResource::Load()
{
    // Unload is not overridden for textures, so the image outlives a reference count of zero; this
    // test keeps a later Load from making a second one.
    if (!texture && ResourceManager::textureLoader)
        texture = ResourceManager::textureLoader->LoadTexture(name + ".png");
}

LevelResource::LevelResource(const std::string& fileName, ResourceType kind) : Resource(StripTxt(fileName), kind)
{
    ReadDataFile();
}

void LevelResource::ReadDataFile()
{
    // The base constructor has already set type, so the folder can be chosen while the level is
    // still being constructed.
    const int folder = type == ResourceSavedLevel ? FilePathSavedLevel : FilePathLevel;
    LevelHeader header;
    const std::string path = FilePath(folder, name + ".txt").fullPath;
    ReadLevelBlocks(ReadBlocks(path), header, objectBlocks);
    // Every object of a level is built, drawn and collided each frame: one of far more objects
    // than a screen holds would stall every frame, so it is refused whole.
    if (objectBlocks.size() > MostLevelObjects)
    {
        ReportFileProblem(path, "more than " + std::to_string(MostLevelObjects) + " objects");
        objectBlocks.clear();
        // Clears the settings along with the objects, so a refused level carries nothing from its
        // file. Exactly MostLevelObjects is still accepted.
        header = LevelHeader();
    }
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
    blocks = ReadBlocks(FilePath(FilePathArchetype, name + ".txt").fullPath);
}

// Keeps the extension in its name, unlike the text kinds, so a lookup must include it. The file is
// not opened here.
ShaderResource::ShaderResource(const std::string& fileName)
    : Resource(fileName, ResourceShader), path(FilePathShader, fileName)
{
}

ConfigResource::ConfigResource() : Resource("ConfigFile", ResourceConfig) { ReadDataFile(); }

void ConfigResource::ReadDataFile()
{
    const std::string path = FilePath(FilePathData, "ConfigFile.txt").fullPath;
    std::string problem;
    blocks = ReadBlockFile(path, &problem);
    Report(path, problem);
    // An empty problem text is the sign of success.
    read = problem.empty();
}

}  // namespace Framework
