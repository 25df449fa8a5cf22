#pragma once

// A list of at most Capacity items stored in place: the mixer's bounded tables, which the audio
// thread fills and searches without ever allocating. A full list refuses what would not fit.

#include <array>
#include <cstddef>

namespace sound
{

template <class T, size_t Capacity>
class FixedList
{
public:
    size_t Size() const { return count; }
    bool Full() const { return count == Capacity; }

    T* begin() { return items.data(); }
    T* end() { return items.data() + count; }
    const T* begin() const { return items.data(); }
    const T* end() const { return items.data() + count; }
    T& operator[](size_t index) { return items[index]; }
    const T& operator[](size_t index) const { return items[index]; }

    // The new last item, or null when the list is full.
    T* Append(const T& item)
    {
        if (Full())
            return nullptr;
        items[count] = item;
        return &items[count++];
    }

    // The first item that matches, or null.
    template <class Match>
    T* Find(Match match)
    {
        for (T& item : *this)
            if (match(item))
                return &item;
        return nullptr;
    }
    template <class Match>
    const T* Find(Match match) const
    {
        for (const T& item : *this)
            if (match(item))
                return &item;
        return nullptr;
    }

    // The first item that matches, else `fresh` appended; null when nothing matches and the list is full.
    template <class Match>
    T* FindOrAppend(Match match, const T& fresh)
    {
        T* found = Find(match);
        return found != nullptr ? found : Append(fresh);
    }

    // The last item takes the removed one's place: order is not kept.
    void RemoveAt(size_t index) { items[index] = items[--count]; }

    void Clear() { count = 0; }

private:
    std::array<T, Capacity> items{};
    size_t count = 0;
};

}  // namespace sound
