#pragma once

#include "core/data_file.h"
#include "core/file_path.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Framework
{

enum ResourceType : int32_t
{
    ResourceTexture = 0,
    ResourceLevel = 1,
    ResourceSavedLevel = 2,
    ResourceArchetype = 3,
    ResourceShader = 4,
    ResourceConfig = 6
};

// Everything the world is built from, found by name and kind, reference counted.
class Resource
{
public:
    Resource(const std::string& name, ResourceType type) : name(name), type(type) {}
    virtual ~Resource() = default;
    virtual void Unload() {}
    virtual void Load() {}

    std::string name;
    ResourceType type;
    int32_t id = -1;
    int32_t refCount = 0;
};

// The opaque device texture handle of the renderer.
using TextureHandle = void*;

// Makes device textures from images: the renderer, which registers itself with the resource
// manager. Without one a texture keeps its descriptor and no image.
class TextureLoader
{
public:
    virtual TextureHandle LoadTexture(const std::string& fileName) = 0;
    virtual void ReleaseTexture(TextureHandle texture) = 0;

protected:
    ~TextureLoader() = default;
};

// Reads a saved-verse file into the verse recorder: the level manager, which registers itself
// with the resource manager. Without one the saved verses are not read.
class SavedVerseLoader
{
public:
    virtual void LoadSavedVerse(const std::string& fileName) = 0;

protected:
    ~SavedVerseLoader() = default;
};

class TextureResource : public Resource
{
public:
    explicit TextureResource(const std::string& descriptorFileName);
    ~TextureResource() override;
    void Load() override;
    void ReadDataFile();

    TextureHandle texture = nullptr;
    DataBlock descriptor;
    bool descriptorReported = false;  // its first sprite has said what the descriptor asks beyond the picture
};

class LevelResource : public Resource
{
public:
    LevelResource(const std::string& fileName, ResourceType kind);
    void ReadDataFile();

    int32_t audioGroup = 0;
    float chargeMax = 0.0f;
    float chargeIncrement = 0.0f;
    std::vector<DataBlock> objectBlocks;
};

class ArchetypeResource : public Resource
{
public:
    explicit ArchetypeResource(const std::string& fileName);
    void ReadDataFile();

    std::vector<DataBlock> blocks;
};

class ShaderResource : public Resource
{
public:
    explicit ShaderResource(const std::string& fileName);

    FilePath path;
};

class ConfigResource : public Resource
{
public:
    ConfigResource();
    void ReadDataFile();

    std::vector<DataBlock> blocks;
    bool read = false;  // the file was read; one that was not has said why
};

// A resource's name is its file name without the last four characters (".txt").
std::string StripTxt(const std::string& fileName);

}  // namespace Framework
