#pragma once

// Single-producer single-consumer ring of commands: the game thread pushes, the audio
// thread pops. Neither side ever waits for the other; a full ring refuses the push.

#include <atomic>
#include <cstddef>

namespace sound
{

template <class T>
class SpscQueue
{
public:
    // capacity must be a power of two; storage holds that many slots.
    void Reset(T* storage, size_t capacity)
    {
        slots = storage;
        mask = capacity - 1;
        head.store(0, std::memory_order_relaxed);
        tail.store(0, std::memory_order_relaxed);
    }

    size_t Capacity() const { return mask + 1; }

    // Producer side.
    bool Push(const T& item)
    {
        const size_t writeIndex = tail.load(std::memory_order_relaxed);
        if (writeIndex - head.load(std::memory_order_acquire) > mask)
            return false;
        slots[writeIndex & mask] = item;
        tail.store(writeIndex + 1, std::memory_order_release);
        return true;
    }

    // Consumer side.
    bool Pop(T& item)
    {
        const size_t readIndex = head.load(std::memory_order_relaxed);
        if (readIndex == tail.load(std::memory_order_acquire))
            return false;
        item = slots[readIndex & mask];
        head.store(readIndex + 1, std::memory_order_release);
        return true;
    }

private:
    T* slots = nullptr;
    size_t mask = 0;
    alignas(64) std::atomic<size_t> head{0};  // next slot the consumer reads
    alignas(64) std::atomic<size_t> tail{0};  // next slot the producer writes
};

}  // namespace sound
