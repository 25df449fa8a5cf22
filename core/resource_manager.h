#pragma once

#include "core/resource.h"
#include "core/system.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace Framework
{

class ResourceManager : public System
{
public:
    ResourceManager();
    ~ResourceManager() override;

    void Update(float) override {}
    std::string GetName() override { return "Resource Manager"; }
    void Initialize() override;

    int32_t AcquireResource(const std::string& name, ResourceType kind);
    // Gives a borrowed pointer, or null for an unknown id, and leaves the count alone.
    Resource* GetResource(int32_t id) const;
    void ReleaseResource(int32_t id);
    ArchetypeResource* FindArchetype(const std::string& name) const;
    void AddResource(const std::string& fileName, ResourceType kind);

    // The configuration and one of its blocks: every system reads its settings this way.
    ConfigResource* Config() const;
    DataBlock* ConfigBlock(const std::string& name) const;

    // The loaders of the kinds that need a subsystem above the engine. Each subsystem puts
    // itself here when it is built and takes itself back when it goes.
    static TextureLoader* textureLoader;
    static SavedVerseLoader* savedVerseLoader;

    // File names only: Initialize lists them without making resources.
    std::vector<std::string> replayLogNames;
    std::unordered_map<int32_t, Resource*> resources;
    // Only counts up as resources are registered, so ids are not reused.
    int32_t nextId = 1;

private:
    Resource* Find(const std::string& name, ResourceType kind) const;
    void Register(Resource* resource);
};

extern ResourceManager* RESOURCE_MANAGER;

}  // namespace Framework
