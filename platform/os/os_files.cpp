// Folders and files, the same for both backends.

#include "platform/os/os.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os
{
namespace
{

// The file holds a few lines; anything far beyond that is not one.
constexpr size_t kMostUserDirsBytes = 64 * 1024;

// Reaches folders and files through POSIX calls and reports failure by plain results: false, an
// empty list, or an error text that is empty when there is no problem. Public functions that take
// a path first turn its backslashes into slashes, so save\a.txt and save/a.txt name the same file.
// The documents folder is looked up in the user's settings file, then the environment, then under
// the home folder. Saving writes a temporary file beside the target and renames it over the
// target, so a reader opening that name meets either the old contents or the new.
std::string WithSlashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// HOME wins; the account database is asked only when it is unset or empty, and the result is empty
// if both give nothing.
std::string HomeFolder()
{
    std::string home = Environment("HOME");
    if (home.empty())
        if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
            home = entry->pw_dir;
    return home;
}

// One value of user-dirs.dirs: "$HOME/rest" or "/absolute", with backslash escapes.
// Anything else is not a usable folder and gives an empty string.
std::string UserDirsValue(std::string_view quoted, const std::string& home)
{
    if (quoted.size() < 2 || quoted.front() != '"')
        return std::string();
    std::string value;
    for (size_t i = 1; i < quoted.size(); ++i)
    {
        const char c = quoted[i];
        if (c == '"')
            break;
        // The character after a backslash is taken as it is, so an escaped quote does not end the
        // value.
        if (c == '\\' && i + 1 < quoted.size())
            value += quoted[++i];
        else
            value += c;
    }
    if (value.starts_with("$HOME"))
    {
        // With a home of /home/user, $HOME/Docs leaves /Docs and becomes /home/user/Docs.
        // $HOMEWORK/x names another variable: it leaves WORK/x, which has no leading slash and is
        // refused.
        const std::string rest = value.substr(5);
        if (!rest.empty() && rest.front() != '/')
            return std::string();
        value = home + rest;
    }
    if (value.empty() || value.front() != '/')
        return std::string();
    return value;
}

// The Documents entry of the user's user-dirs.dirs, read as text: the file is shell syntax,
// and it is never run.
std::string DocumentsFromUserDirs(const std::string& home)
{
    std::string configHome = Environment("XDG_CONFIG_HOME");
    if (configHome.empty() || configHome.front() != '/')
        configHome = home + "/.config";
    const std::string path = configHome + "/user-dirs.dirs";
    std::string text;
    std::string problem;
    if (!ReadRegularFile(path, kMostUserDirsBytes, text, problem))
    {
        // Most desktops have none; anything else in its place is worth a word.
        if (problem != std::strerror(ENOENT))
            std::fprintf(stderr, "%s: %s; the Documents folder is found without it\n", path.c_str(), problem.c_str());
        return std::string();
    }
    std::istringstream lines(std::move(text));
    std::string line;
    std::string found;
    while (std::getline(lines, line))
    {
        std::string_view rest(line);
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
            rest.remove_prefix(1);
        constexpr std::string_view key = "XDG_DOCUMENTS_DIR=";
        if (rest.starts_with(key))
            found = UserDirsValue(rest.substr(key.size()), home);
    }
    return found;
}

bool WriteAll(int descriptor, const std::string& contents)
{
    size_t written = 0;
    while (written < contents.size())
    {
        const ssize_t step = write(descriptor, contents.data() + written, contents.size() - written);
        if (step < 0 && errno == EINTR)
            continue;
        if (step == 0)
            errno = EIO;  // a write that takes nothing would leave errno as it was
        if (step <= 0)
            return false;
        written += static_cast<size_t>(step);
    }
    return true;
}

// The rename is only durable once the folder's entry is on disk too.
void SyncFolder(const std::string& folder)
{
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0)
        return;
    fsync(descriptor);
    close(descriptor);
}

// Opens a file for reading only when it is a regular file. The open never blocks: a named pipe
// opened without O_NONBLOCK waits for a writer, and a blocked open ignores the quit request.
// -1 with the reason otherwise.
int OpenRegularFile(const std::string& path, std::string& problem)
{
    problem.clear();
    const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0)
    {
        problem = std::strerror(errno);
        return -1;
    }
    struct stat status;
    if (fstat(file, &status) != 0)
        problem = std::strerror(errno);
    else if (S_ISDIR(status.st_mode))
        problem = std::strerror(EISDIR);
    else if (!S_ISREG(status.st_mode))
        problem = "not a regular file";
    if (problem.empty())
        return file;
    close(file);
    return -1;
}

// The name mkstemp gives for "<name>.XXXXXX": six letters or digits after the point.
bool IsTemporaryOf(std::string_view name, std::string_view extension)
{
    constexpr size_t suffix = 7;
    if (name.size() <= extension.size() + suffix || name[name.size() - suffix] != '.')
        return false;
    const std::string_view random = name.substr(name.size() - suffix + 1);
    const std::string_view target = name.substr(0, name.size() - suffix);
    return target.ends_with(extension) &&
           std::all_of(random.begin(), random.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

std::string WithoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

}  // namespace

std::string CurrentDirectory()
{
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

std::string DocumentsFolder()
{
    const std::string home = HomeFolder();
    std::string documents = DocumentsFromUserDirs(home);
    if (documents.empty())
    {
        documents = Environment("XDG_DOCUMENTS_DIR");
        if (!documents.empty() && documents.front() != '/')
            documents.clear();
    }
    if (documents.empty())
        documents = home + "/Documents";
    return WithoutTrailingSlash(documents);
}

bool CreateDirectory(const std::string& path) { return mkdir(WithSlashes(path).c_str(), 0777) == 0; }

std::vector<std::string> FindFiles(const std::string& pattern)
{
    const std::string path = WithSlashes(pattern);
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    const std::string namePattern = slash == std::string::npos ? path : path.substr(slash + 1);

    std::vector<std::string> names;
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr)
        return names;
    while (const dirent* entry = readdir(directory))
    {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        if (fnmatch(namePattern.c_str(), entry->d_name, FNM_CASEFOLD) == 0)
            names.emplace_back(name);
    }
    closedir(directory);
    // readdir gives no fixed order, so sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

bool DeleteFile(const std::string& path) { return unlink(WithSlashes(path).c_str()) == 0; }

std::string ReplaceFileContents(const std::string& path, const std::string& contents)
{
    const std::string target = WithSlashes(path);
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
    // The temporary name does not end in the target's extension, so folder scans never list it.
    std::string temporary = target + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0)
        return std::strerror(errno);
    // mkstemp makes the file private; a saved file gets the permissions of any new file.
    const mode_t mask = umask(0);
    umask(mask);
    std::string problem;
    if (fchmod(descriptor, 0666 & ~mask) != 0 || !WriteAll(descriptor, contents) || fsync(descriptor) != 0)
        problem = std::strerror(errno);
    if (close(descriptor) != 0 && problem.empty())
        problem = std::strerror(errno);
    if (problem.empty() && rename(temporary.c_str(), target.c_str()) != 0)
        problem = std::strerror(errno);
    if (!problem.empty())
    {
        unlink(temporary.c_str());
        return problem;
    }
    SyncFolder(folder);
    return std::string();
}

int RemoveLeftoverTemporaries(const std::string& folder, const std::string& extension)
{
    const std::string path = WithoutTrailingSlash(WithSlashes(folder));
    DIR* directory = opendir(path.c_str());
    if (directory == nullptr)
        return 0;
    int removed = 0;
    while (const dirent* entry = readdir(directory))
    {
        if (!IsTemporaryOf(entry->d_name, extension))
            continue;
        const std::string file = path + "/" + entry->d_name;
        struct stat status;
        if (lstat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) && unlink(file.c_str()) == 0)
            ++removed;
    }
    closedir(directory);
    return removed;
}

std::string FileProblem(const std::string& path)
{
    std::string problem;
    const int file = OpenRegularFile(WithSlashes(path), problem);
    if (file >= 0)
        close(file);
    return problem;
}

std::string FolderProblem(const std::string& path)
{
    DIR* directory = opendir(WithSlashes(path).c_str());
    if (directory == nullptr)
        return std::strerror(errno);
    closedir(directory);
    return std::string();
}

bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& contents, std::string& problem)
{
    contents.clear();
    const int file = OpenRegularFile(WithSlashes(path), problem);
    if (file < 0)
        return false;
    struct stat status;
    bool tooLarge = true;
    if (fstat(file, &status) == 0 && static_cast<uintmax_t>(status.st_size) <= maxBytes)
    {
        // The file may grow while it is read: one byte past the bound is enough to refuse it.
        contents.resize(static_cast<size_t>(status.st_size) + 1);
        size_t got = 0;
        while (got <= maxBytes)
        {
            if (got == contents.size())
                contents.resize(std::min(maxBytes + 1, std::max<size_t>(4096, got * 2)));
            const ssize_t step = read(file, contents.data() + got, contents.size() - got);
            if (step < 0 && errno == EINTR)
                continue;
            if (step < 0)
                problem = std::strerror(errno);
            if (step <= 0)
                break;
            got += static_cast<size_t>(step);
        }
        tooLarge = got > maxBytes;
        contents.resize(got);
    }
    close(file);
    if (problem.empty() && tooLarge)
        problem = "larger than " + std::to_string(maxBytes) + " bytes";
    if (problem.empty())
        return true;
    contents.clear();
    contents.shrink_to_fit();
    return false;
}

}  // namespace os
