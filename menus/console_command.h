#pragma once

// The developer console's command line: the words of a typed line, and whether they are those
// of a command's form. The console keeps its commands in one table of forms and what each does.

#include <string>
#include <string_view>
#include <vector>

namespace Framework
{

// The words of a line split at every space, so that two spaces in a row give an empty word.
std::vector<std::string> SplitCommandWords(std::string_view line);

// Whether a line's words are those of a command's form, such as "go level <name>": as many
// words, each the form's own word, exactly and with its case, or any word where the form has
// one in angle brackets. Those words go to arguments, in order. A form without any is thus
// matched only by the whole line as it is written.
bool MatchCommandForm(std::string_view form, const std::vector<std::string>& words,
                      std::vector<std::string>& arguments);

}  // namespace Framework
