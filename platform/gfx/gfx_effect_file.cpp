/*
 * Turns the text of an effect file into techniques whose passes carry complete GLSL. One walk over
 * the lines collects program sections, pass names and sampler settings; passes are resolved only
 * after the last line, so a pass may name a program that stands further down. Each resolved pass
 * gets the common code in front of both its stages, with line directives that let compiler
 * messages count as the file does. A break of the format ends the parse with one message that
 * names a line.
 */
#include "platform/gfx/gfx_effect_file.h"

#include "platform/os/os.h"

#include <map>
#include <sstream>

namespace gfx
{

namespace
{

struct Section
{
    int firstLine = 0;  // line number of the first code line
    std::string code;
};

// Splits on whitespace, which includes a trailing '\r', so directives read the same from a file
// with CRLF line ends.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream stream(line);
    std::string word;
    while (stream >> word)
        words.push_back(word);
    return words;
}

bool IsBlankOrComment(const std::string& line)
{
    const size_t start = line.find_first_not_of(" \t\r");
    return start == std::string::npos || line.compare(start, 2, "//") == 0;
}

std::string Program(const Section& common, const Section& stage)
{
    std::string source = "#version 330 core\n";
    source += "#line " + std::to_string(common.firstLine) + "\n" + common.code;
    source += "#line " + std::to_string(stage.firstLine) + "\n" + stage.code;
    return source;
}

}  // namespace

bool ParseEffectText(const std::string& text, EffectSource& effect, std::string& errors)
{
    // Failure can leave samplers or techniques read so far in here, so the result counts only when
    // true is returned.
    effect = EffectSource();
    Section common;
    std::map<std::string, Section> vertexPrograms;
    std::map<std::string, Section> fragmentPrograms;
    struct PassNames
    {
        std::string name, vertex, fragment;
        int line;
    };
    std::vector<std::pair<std::string, std::vector<PassNames>>> techniques;

    auto fail = [&errors](int line, const std::string& what)
    {
        errors = "line " + std::to_string(line) + ": " + what;
        return false;
    };

    // The section that takes plain lines, null outside code sections.
    Section* open = nullptr;
    std::istringstream stream(text);
    std::string line;
    int number = 0;
    while (std::getline(stream, line))
    {
        ++number;
        if (line.empty() || line[0] != '@')
        {
            if (open)
            {
                // This is where the common section learns its start; a named program gets the same
                // number its directive already stored. The newline added below makes even a blank
                // first line count as code, so the start is set once.
                if (open->code.empty())
                    open->firstLine = number;
                open->code += line + "\n";
            }
            else if (!IsBlankOrComment(line))
                return fail(number, "text outside a code section");
            continue;
        }
        const std::vector<std::string> words = Words(line);
        // The line starts with '@', so there is at least one word.
        const std::string& directive = words[0];
        open = nullptr;
        if (directive == "@common" && words.size() == 1)
        {
            open = &common;
        }
        else if ((directive == "@vertex" || directive == "@fragment") && words.size() == 2)
        {
            auto& programs = directive == "@vertex" ? vertexPrograms : fragmentPrograms;
            if (programs.count(words[1]))
                return fail(number, "second program named " + words[1]);
            open = &programs[words[1]];
            open->firstLine = number + 1;
        }
        else if (directive == "@technique" && words.size() == 2)
        {
            techniques.push_back({words[1], {}});
        }
        else if (directive == "@pass" && words.size() == 4)
        {
            if (techniques.empty())
                return fail(number, "pass outside a technique");
            techniques.back().second.push_back({words[1], words[2], words[3], number});
        }
        else if (directive == "@sampler" && words.size() == 4)
        {
            SamplerSetting sampler;
            sampler.uniform = words[1];
            if (words[2] == "point")
                sampler.filter = SamplerFilter::Point;
            else if (words[2] == "linear")
                sampler.filter = SamplerFilter::Linear;
            else if (words[2] == "mipmap")
                sampler.filter = SamplerFilter::Mipmap;
            else
                return fail(number, "unknown filter " + words[2]);
            if (words[3] != "clamp" && words[3] != "wrap")
                return fail(number, "unknown address mode " + words[3]);
            sampler.wrap = words[3] == "wrap";
            effect.samplers.push_back(sampler);
        }
        else
        {
            return fail(number, "unknown directive: " + line);
        }
    }

    if (techniques.empty())
        return fail(number, "no technique");
    for (const auto& [name, passes] : techniques)
    {
        EffectTechniqueSource technique;
        technique.name = name;
        if (passes.empty())
            return fail(number, "technique " + name + " has no pass");
        for (const PassNames& pass : passes)
        {
            const auto vertex = vertexPrograms.find(pass.vertex);
            const auto fragment = fragmentPrograms.find(pass.fragment);
            if (vertex == vertexPrograms.end())
                return fail(pass.line, "no vertex program " + pass.vertex);
            if (fragment == fragmentPrograms.end())
                return fail(pass.line, "no fragment program " + pass.fragment);
            technique.passes.push_back({pass.name, Program(common, vertex->second), Program(common, fragment->second)});
        }
        effect.techniques.push_back(std::move(technique));
    }
    return true;
}

bool ReadEffectFile(const std::string& path, EffectSource& effect, std::string& errors)
{
    std::string text;
    return os::ReadRegularFile(path, kMostEffectFileBytes, text, errors) && ParseEffectText(text, effect, errors);
}

}  // namespace gfx
