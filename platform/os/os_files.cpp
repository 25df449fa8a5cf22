// Folders and files, the same for both backends.

#include "platform/os/os.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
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
    std::ifstream file(configHome + "/user-dirs.dirs");
    std::string line;
    std::string found;
    while (std::getline(file, line))
    {
        std::string_view rest(line);
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
            rest.remove_prefix(1);
        constexpr std::string_view key = "XDG_DOCUMENTS_DIR=";
        // The last matching entry wins, and if its value is unusable the result is empty even
        // after a good earlier one.
        if (rest.starts_with(key))
            found = UserDirsValue(rest.substr(key.size()), home);
    }
    return found;
}

// write may take fewer bytes than asked: if 6 of 10 go out, the next call starts at offset 6 with
// 4 left. Empty contents succeed without a call.
bool WriteAll(int descriptor, const std::string& contents)
{
    size_t written = 0;
    while (written < contents.size())
    {
        const ssize_t step = write(descriptor, contents.data() + written, contents.size() - written);
        if (step < 0 && errno == EINTR)
            continue;
        // A step of 0 counts as failure, since trying again could loop forever.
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

bool ReplaceFileContents(const std::string& path, const std::string& contents)
{
    const std::string target = WithSlashes(path);
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
    // The temporary name does not end in the target's extension, so folder scans never list it.
    std::string temporary = target + ".XXXXXX";
    // mkstemp writes the chosen name into this string, and the rename and the cleanup below use
    // it.
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0)
        return false;
    // mkstemp makes the file private; a saved file gets the permissions of any new file.
    const mode_t mask = umask(0);
    // umask can only be read by setting it, so the old value goes straight back. A mask of 022
    // gives the file mode 0644.
    umask(mask);
    // The data is flushed before the rename, so that after a crash the target's name does not lead
    // to half-written contents.
    bool written = fchmod(descriptor, 0666 & ~mask) == 0 && WriteAll(descriptor, contents) && fsync(descriptor) == 0;
    // close stands first so that it runs even when writing failed; the other way round the
    // descriptor would stay open.
    written = close(descriptor) == 0 && written;
    if (!written || rename(temporary.c_str(), target.c_str()) != 0)
    {
        unlink(temporary.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

std::string FileProblem(const std::string& path)
{
    const int file = open(WithSlashes(path).c_str(), O_RDONLY);
    if (file < 0)
        return std::strerror(errno);
    // Opening a folder for reading succeeds, so it takes the file status to tell one from a file.
    struct stat status;
    const bool folder = fstat(file, &status) == 0 && S_ISDIR(status.st_mode);
    close(file);
    return folder ? std::strerror(EISDIR) : std::string();
}

std::string FolderProblem(const std::string& path)
{
    DIR* directory = opendir(WithSlashes(path).c_str());
    if (directory == nullptr)
        return std::strerror(errno);
    closedir(directory);
    return std::string();
}

}  // namespace os
