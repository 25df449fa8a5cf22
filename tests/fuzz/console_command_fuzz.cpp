// Feeds arbitrary command lines to the console's command matcher. It must never fail, and what
// it finds must be what the words say: a form it matches has the line's number of words, its own
// words are the line's, and what it carries are the line's words in its angle-bracket places.
// The input is a line, then optionally a newline and a form of its own to try beside the
// console's.
//
// Fuzz sources: menus/console_command.cpp
// Fuzz seeds: tests/fuzz/console_command_seeds/*.txt
#include "menus/console_command.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace
{

// The console's forms that take words, and one that takes none.
const char* const ConsoleForms[] = {
    "set rotation <degrees>",
    "set zorder <n>",
    "set scale <s>",
    "go level <name>",
    "go layer <n>",
    "set position <x> <y>",
    "create <archetype> at <x> <y>",
    "save level copy",
};

bool IsPlaceholder(const std::string& word) { return word.size() >= 2 && word.front() == '<' && word.back() == '>'; }

void Check(std::string_view form, const std::string& line, const std::vector<std::string>& words)
{
    std::vector<std::string> arguments{"left over"};
    const bool matched = Framework::MatchCommandForm(form, words, arguments);
    const std::vector<std::string> formWords = Framework::SplitCommandWords(form);
    bool expected = formWords.size() == words.size();
    std::vector<std::string> carried;
    for (size_t index = 0; expected && index < words.size(); ++index)
    {
        if (IsPlaceholder(formWords[index]))
            carried.push_back(words[index]);
        else
            expected = formWords[index] == words[index];
    }
    if (matched != expected)
        std::abort();
    if (arguments != (matched ? carried : std::vector<std::string>()))
        std::abort();
    // A form that takes no word is the whole line.
    bool takesWords = false;
    for (const std::string& word : formWords)
        takesWords = takesWords || IsPlaceholder(word);
    if (!takesWords && matched != (line == form))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    const std::string line = input.substr(0, newline);
    const std::vector<std::string> words = Framework::SplitCommandWords(line);
    std::string joined;
    for (size_t index = 0; index < words.size(); ++index)
        joined += (index > 0 ? " " : "") + words[index];
    if (joined != line)
        std::abort();

    for (const char* form : ConsoleForms)
        Check(form, line, words);
    if (newline != std::string::npos)
        Check(std::string_view(input).substr(newline + 1), line, words);
    return 0;
}
