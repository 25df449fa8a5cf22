// Feeds arbitrary text to the sound-bank reader, after the shipped Init.bnk as the game loads
// it, so the statements of a later bank find the names they use.
//
// Fuzz sources: platform/sound/sound_bank*.cpp platform/sound/sound_memory.cpp
// Fuzz seeds: Data/Audio/*.bnk
// Fuzz dictionary: tests/fuzz/sound_bank.dict
#include "platform/sound/sound.h"
#include "platform/sound/sound_bank.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/mman.h>

namespace
{

void* Allocate(size_t size) { return std::malloc(size); }

void Free(void* block) { std::free(block); }

void* AllocatePages(void* address, size_t size, uint32_t, uint32_t)
{
    void* block = mmap(address, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

void FreePages(void* address, size_t size, uint32_t) { munmap(address, size); }

sound::BankNames* initNames = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    sound::MemorySettings memory;
    memory.maxPools = 1;
    memory.hooks = sound::MemoryHooks{&Allocate, &Free, &AllocatePages, &FreePages};
    sound::InitMemory(memory);

    // Runs from the repository root, like the game.
    std::ifstream file("Data/Audio/Init.bnk", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    initNames = new sound::BankNames();
    sound::Bank initBank;
    sound::ParseBank(text.str(), "Init.bnk", *initNames, initBank);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sound::BankNames names = *initNames;
    sound::Bank bank;
    if (!sound::ParseBank(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.bnk", names, bank))
        return 0;
    for (const sound::Event& event : bank.events)
        bank.FindEvent(event.id);
    for (const sound::Trigger& trigger : bank.triggers)
        bank.FindTrigger(trigger.id);
    for (const sound::Segment& segment : bank.segments)
        segment.SamplesPerTick();
    return 0;
}
