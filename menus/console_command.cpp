/*
 * Splits the typed line and the command's form by the same rule and compares them word by word,
 * collecting the words that stand in the form's placeholders.
 */
#include "menus/console_command.h"

namespace Framework
{

namespace
{

bool IsPlaceholder(std::string_view word) { return word.size() >= 2 && word.front() == '<' && word.back() == '>'; }

}  // namespace

std::vector<std::string> SplitCommandWords(std::string_view line)
{
    std::vector<std::string> words;
    size_t start = 0;
    for (;;)
    {
        const size_t space = line.find(' ', start);
        // The rest of the line is a word even when empty: "quit " gives "quit" and an empty word,
        // so it does not match the one-word form "quit".
        if (space == std::string_view::npos)
        {
            words.emplace_back(line.substr(start));
            return words;
        }
        words.emplace_back(line.substr(start, space - start));
        start = space + 1;
    }
}

bool MatchCommandForm(std::string_view form, const std::vector<std::string>& words, std::vector<std::string>& arguments)
{
    arguments.clear();
    const std::vector<std::string> formWords = SplitCommandWords(form);
    if (formWords.size() != words.size())
        return false;
    for (size_t index = 0; index < words.size(); ++index)
    {
        if (IsPlaceholder(formWords[index]))
            arguments.push_back(words[index]);
        else if (words[index] != formWords[index])
        {
            // Words gathered before the mismatch are dropped, so a failed match leaves no
            // arguments behind.
            arguments.clear();
            return false;
        }
    }
    return true;
}

}  // namespace Framework
