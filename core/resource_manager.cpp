/*
 * Owns every resource in a table keyed by id and finds them by name and kind. The constructor
 * reads the configuration first; Initialize later scans the data and save folders and registers
 * what it finds. Users then call AcquireResource for an id, GetResource for the object and
 * ReleaseResource when done, with the reference count deciding when Load and Unload run. Released
 * resources stay in the table until the manager is destroyed, so they can be acquired again.
 */
#include "core/resource_manager.h"

#include "core/diagnostics.h"
#include "core/level_names.h"
#include "core/windows_system.h"
#include "platform/os/os.h"

namespace Framework
{

ResourceManager* RESOURCE_MANAGER = nullptr;
TextureLoader* ResourceManager::textureLoader = nullptr;
SavedVerseLoader* ResourceManager::savedVerseLoader = nullptr;

namespace
{
// Fixed, so that Config can fetch the configuration without a search. Ids start here, which leaves
// 0 free to mean "not found" in AcquireResource.
constexpr int32_t ConfigId = 1;
constexpr const char* DataFolder = "Data";
constexpr const char* ShaderFolder = "Data/Shaders";
constexpr const char* ImageFolder = "Data/Images";
constexpr const char* ArchetypeFolder = "Data/Archetypes";
constexpr const char* LevelFolder = "Data/Levels";
constexpr const char* ReplayLogFolder = "Data/ReplayLogs";

std::vector<std::string> List(const std::string& folder, const std::string& extension, bool relative)
{
    std::vector<std::string> names;
    ListFiles(names, folder, extension, relative);
    return names;
}

// Started from the wrong folder the game finds nothing: each data folder it cannot read is
// said once on standard error, or only "Data" itself when that is what is missing.
void ReportUnreadableDataFolders()
{
    const std::string working = WINDOWS ? WINDOWS->workingDirectory : os::CurrentDirectory();
    if (const std::string problem = os::FolderProblem(working + "/" + DataFolder); !problem.empty())
    {
        ReportFileProblem(working + "/" + DataFolder, problem);
        return;
    }
    // The replay logs are optional: a game without any has no demo.
    for (const char* folder : {ShaderFolder, ImageFolder, ArchetypeFolder, LevelFolder})
        if (const std::string problem = os::FolderProblem(working + "/" + folder); !problem.empty())
            ReportFileProblem(working + "/" + folder, problem);
}
}  // namespace

ResourceManager::ResourceManager()
{
    RESOURCE_MANAGER = this;
    // Read at once, so every later system constructor can read its own block.
    resources[ConfigId] = new ConfigResource();
    // The configuration bypasses Register, so the counter is moved past its id by hand: the first
    // registered resource gets 2.
    nextId = ConfigId + 1;
}

ResourceManager::~ResourceManager()
{
    // Texture destructors hand their images back through textureLoader, so that happens only if
    // the loader is still registered at this point.
    for (auto& [id, resource] : resources)
        delete resource;
    resources.clear();
    replayLogNames.clear();
    if (RESOURCE_MANAGER == this)
        RESOURCE_MANAGER = nullptr;
}

// Takes ownership; the destructor deletes the resource.
void ResourceManager::Register(Resource* resource)
{
    resource->id = nextId;
    resources[nextId] = resource;
    ++nextId;
}

// Meant to run once: nothing here checks for names already registered, so a second run would enter
// every file again under new ids.
void ResourceManager::Initialize()
{
    ReportUnreadableDataFolders();
    for (const std::string& name : List(ShaderFolder, "fx", true))
        Register(new ShaderResource(name));
    for (const std::string& name : List(ImageFolder, "txt", true))
        Register(new TextureResource(name));
    for (const std::string& name : List(ArchetypeFolder, "txt", true))
        Register(new ArchetypeResource(name));
    for (const std::string& name : List(LevelFolder, "txt", true))
        Register(new LevelResource(name, ResourceLevel));
    // Only the directory of this path is used; the file name is a filler that FilePath needs.
    const std::string savedLevels = FilePath(FilePathSavedLevel, "unneeded.txt").directory;
    const std::string savedMusic = FilePath(FilePathSavedMusic, "unneeded.txt").directory;
    // A save cut off part-way leaves its temporary file beside the saved one; it is no use now.
    os::RemoveLeftoverTemporaries(savedLevels, ".txt");
    os::RemoveLeftoverTemporaries(savedMusic, VerseFileExtension);
    for (const std::string& name : List(savedLevels, "txt", false))
        AddResource(name, ResourceSavedLevel);
    // The extension constant begins with a dot, which the listing takes without, hence substr(1).
    // The verse loader must have registered itself before this point, or the saved verses are
    // passed over.
    for (const std::string& name : List(savedMusic, std::string(VerseFileExtension).substr(1), false))
        if (savedVerseLoader)
            savedVerseLoader->LoadSavedVerse(name);
    // Only the names are kept; the logs themselves are not opened here.
    ListFiles(replayLogNames, ReplayLogFolder, "txt", true);
}

// The table has no fixed order, so if two resources shared a name and kind, either could be
// returned.
Resource* ResourceManager::Find(const std::string& name, ResourceType kind) const
{
    for (const auto& [id, resource] : resources)
        if (resource->type == kind && resource->name == name)
            return resource;
    return nullptr;
}

int32_t ResourceManager::AcquireResource(const std::string& name, ResourceType kind)
{
    for (const auto& [id, resource] : resources)
    {
        if (resource->type != kind || resource->name != name)
            continue;
        // Load runs only on the step from 0 to 1 references. Acquiring twice loads once and needs
        // two releases before Unload runs.
        if (resource->refCount == 0)
            resource->Load();
        ++resource->refCount;
        // Returns the table key, not resource->id, which is never set for the configuration made
        // in the constructor.
        return id;
    }
    return 0;
}

Resource* ResourceManager::GetResource(int32_t id) const
{
    auto found = resources.find(id);
    return found == resources.end() ? nullptr : found->second;
}

void ResourceManager::ReleaseResource(int32_t id)
{
    Resource* resource = GetResource(id);
    // An unknown id, such as the 0 of a failed acquire, or one release too many is ignored, so the
    // count never drops below zero.
    if (!resource || resource->refCount <= 0)
        return;
    if (--resource->refCount == 0)
        resource->Unload();
}

ArchetypeResource* ResourceManager::FindArchetype(const std::string& name) const
{
    // The cast holds because Find matches on the kind as well as the name.
    return static_cast<ArchetypeResource*>(Find(name, ResourceArchetype));
}

void ResourceManager::AddResource(const std::string& fileName, ResourceType kind)
{
    switch (kind)
    {
    case ResourceTexture:
        Register(new TextureResource(fileName));
        break;
    case ResourceLevel:
    case ResourceSavedLevel:
        Register(new LevelResource(fileName, kind));
        break;
    case ResourceArchetype:
        Register(new ArchetypeResource(fileName));
        break;
    case ResourceShader:
        Register(new ShaderResource(fileName));
        break;
    case ResourceConfig:
        // Gets an ordinary id, so Config still returns the one read in the constructor.
        Register(new ConfigResource());
        break;
    default:
        break;  // no such kind: nothing to make
    }
}

ConfigResource* ResourceManager::Config() const { return static_cast<ConfigResource*>(GetResource(ConfigId)); }

DataBlock* ResourceManager::ConfigBlock(const std::string& name) const
{
    ConfigResource* config = Config();
    return config ? FindDataBlock(config->blocks, name) : nullptr;
}

}  // namespace Framework
