/*
 * Passes the engine's allocations to the caller's hooks and counts the blocks not yet given back.
 * InitMemory must succeed before Allocate or AllocatePages returns anything; one static manager
 * holds the hooks, the flag and a single count for both kinds of block.
 */
#include "platform/sound.h"
#include "platform/sound_memory.h"

#include <atomic>

namespace sound
{
namespace
{

struct MemoryManager
{
    bool initialized = false;
    MemorySettings settings;
    // Atomic so that threads allocating and freeing at once keep the count right.
    std::atomic<long> outstanding{0};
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
    // A second call leaves the first settings in place.
    if (manager.initialized)
        return Result::AlreadyInitialized;
    const MemoryHooks& hooks = settings.hooks;
    if (settings.maxPools < 1 || hooks.allocate == nullptr || hooks.free == nullptr ||
        hooks.virtualAllocate == nullptr || hooks.virtualFree == nullptr)
        return Result::InvalidParameter;
    manager.settings = settings;
    manager.initialized = true;
    return Result::Success;
}

bool IsMemoryInitialized()
{
    return Manager().initialized;
}

void TermMemory()
{
    // The hooks stay stored, so blocks freed after this still reach them and the count still
    // falls.
    Manager().initialized = false;
}

namespace memory
{

void* Allocate(size_t size)
{
    MemoryManager& manager = Manager();
    if (!manager.initialized)
        return nullptr;
    // A request for 0 bytes asks for 1, so a null result means failure and not an empty block.
    void* block = manager.settings.hooks.allocate(size == 0 ? 1 : size);
    if (block != nullptr)
        ++manager.outstanding;
    return block;
}

void Free(void* block)
{
    MemoryManager& manager = Manager();
    if (block == nullptr || manager.settings.hooks.free == nullptr)
        return;
    manager.settings.hooks.free(block);
    --manager.outstanding;
}

void* AllocatePages(size_t size)
{
    MemoryManager& manager = Manager();
    if (!manager.initialized)
        return nullptr;
    void* block = manager.settings.hooks.virtualAllocate(nullptr, size, kReserveAndCommit, kReadWrite);
    if (block != nullptr)
        ++manager.outstanding;
    return block;
}

void FreePages(void* block, size_t size)
{
    MemoryManager& manager = Manager();
    if (block == nullptr || manager.settings.hooks.virtualFree == nullptr)
        return;
    manager.settings.hooks.virtualFree(block, size, kRelease);
    --manager.outstanding;
}

long OutstandingBlocks()
{
    return Manager().outstanding.load();
}

}  // namespace memory
}  // namespace sound
