#pragma once

// The engine's side of the memory manager: every block it keeps goes through the hooks the
// game handed to InitMemory. Small blocks come from the heap pair, large ones from the page pair.

#include <cstddef>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace sound::memory
{

void* Allocate(size_t size);
void Free(void* block);
void* AllocatePages(size_t size);
void FreePages(void* block, size_t size);

template <class T>
struct PoolAllocator
{
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept
    {
    }

    T* allocate(size_t count)
    {
        void* block = Allocate(count * sizeof(T));
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t) noexcept { Free(block); }

    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept
    {
        return true;
    }
};

template <class T>
using PoolVector = std::vector<T, PoolAllocator<T>>;
using PoolString = std::basic_string<char, std::char_traits<char>, PoolAllocator<char>>;
template <class Key, class Value>
using PoolMap = std::map<Key, Value, std::less<>, PoolAllocator<std::pair<const Key, Value>>>;

// Appends to a pool vector without throwing: false, and the vector unchanged, when the pool
// has no room for it. The engine's calls return their result code instead of throwing.
template <class T>
bool TryAppend(PoolVector<T>& vector, const T& item)
{
    try
    {
        vector.push_back(item);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

template <class T, class... Args>
T* New(Args&&... args)
{
    void* block = Allocate(sizeof(T));
    if (block == nullptr)
        return nullptr;
    return new (block) T(std::forward<Args>(args)...);
}

template <class T>
void Delete(T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    Free(object);
}

// Large objects that live on whole pages (the mixer with its fixed tables).
template <class T>
T* NewOnPages()
{
    void* block = AllocatePages(sizeof(T));
    if (block == nullptr)
        return nullptr;
    return new (block) T();
}

template <class T>
void DeleteOnPages(T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    FreePages(object, sizeof(T));
}

}  // namespace sound::memory
