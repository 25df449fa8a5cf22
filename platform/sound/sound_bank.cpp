/*
 * Turns names into ids and looks up what a bank holds. Event and trigger lookups are binary
 * searches, so they need the bank's lists sorted by id. BankNames files entries under kind plus
 * name, and it hands out channels that Clear takes back together with the entries recorded for
 * them.
 */
#include "platform/sound/sound.h"
#include "platform/sound/sound_bank.h"

#include <algorithm>

namespace sound
{

uint32_t HashName(std::string_view name)
{
    uint32_t hash = 2166136261u;
    for (char c : name)
    {
        // Going through uint8_t gives bytes above 127 the same hash whether char is signed or not.
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

// At tempo 120 with 960 ticks a beat this is 48000 * 60 / 115200 = 25 samples.
double Segment::SamplesPerTick() const { return kSampleRate * 60.0 / (tempo * ticksPerBeat); }

const Event* Bank::FindEvent(uint32_t eventId) const
{
    auto found = std::lower_bound(events.begin(), events.end(), eventId,
                                  [](const Event& event, uint32_t id) { return event.id < id; });
    return found != events.end() && found->id == eventId ? &*found : nullptr;
}

const Trigger* Bank::FindTrigger(uint32_t triggerId) const
{
    auto found = std::lower_bound(triggers.begin(), triggers.end(), triggerId,
                                  [](const Trigger& trigger, uint32_t id) { return trigger.id < id; });
    return found != triggers.end() && found->id == triggerId ? &*found : nullptr;
}

namespace
{

memory::PoolString EntryKey(BankNames::Entry::Kind kind, std::string_view name)
{
    // The kind's digit comes first, so state "calm" is "1calm" and switch value "calm" is "3calm".
    memory::PoolString key(1, static_cast<char>('0' + kind));
    key.append(name.data(), name.size());
    return key;
}

}  // namespace

const BankNames::Entry* BankNames::Find(Entry::Kind kind, std::string_view name) const
{
    auto found = entries.find(EntryKey(kind, name));
    return found == entries.end() ? nullptr : &found->second;
}

bool BankNames::Add(std::string_view name, const Entry& entry)
{
    return entries.emplace(EntryKey(entry.kind, name), entry).second;
}

void BankNames::Clear()
{
    entries.clear();
    nextChannel = 0;
}

}  // namespace sound
