/*
 * Routes the sound code's memory requests to the hooks supplied through InitMemory, which must
 * succeed before anything can be allocated. General blocks and whole pages use separate pairs of
 * hooks, so a block has to be freed through the pair it came from.
 */
#include "platform/sound/sound.h"
#include "platform/sound/sound_memory.h"

namespace sound
{
namespace
{

struct MemoryManager
{
    bool initialized = false;
    MemorySettings settings;
};

MemoryManager& Manager()
{
    static MemoryManager manager;
    return manager;
}

}  // namespace

Result InitMemory(const MemorySettings& settings)
{
    MemoryManager& manager = Manager();
    if (manager.initialized)
        return Result::AlreadyInitialized;
    const MemoryHooks& hooks = settings.hooks;
    // All four hooks are required up front, so the allocation functions can call theirs after
    // checking only the initialized flag.
    if (settings.maxPools < 1 || hooks.allocate == nullptr || hooks.free == nullptr ||
        hooks.virtualAllocate == nullptr || hooks.virtualFree == nullptr)
        return Result::InvalidParameter;
    manager.settings = settings;
    manager.initialized = true;
    return Result::Success;
}

bool IsMemoryInitialized() { return Manager().initialized; }

// The hooks stay stored: new allocations return null from here on, while blocks still held can be
// freed.
void TermMemory() { Manager().initialized = false; }

namespace memory
{

void* Allocate(size_t size)
{
    MemoryManager& manager = Manager();
    if (!manager.initialized)
        return nullptr;
    // A request for zero bytes asks the hook for one.
    return manager.settings.hooks.allocate(size == 0 ? 1 : size);
}

void Free(void* block)
{
    MemoryManager& manager = Manager();
    if (block == nullptr || manager.settings.hooks.free == nullptr)
        return;
    manager.settings.hooks.free(block);
}

void* AllocatePages(size_t size)
{
    MemoryManager& manager = Manager();
    if (!manager.initialized)
        return nullptr;
    return manager.settings.hooks.virtualAllocate(nullptr, size, kReserveAndCommit, kReadWrite);
}

void FreePages(void* block, size_t size)
{
    MemoryManager& manager = Manager();
    if (block == nullptr || manager.settings.hooks.virtualFree == nullptr)
        return;
    manager.settings.hooks.virtualFree(block, size, kRelease);
}

}  // namespace memory
}  // namespace sound
