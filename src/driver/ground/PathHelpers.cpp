// Path texts and file-system queries. Paths follow the host's rules ("/x" is absolute); the
// drive-letter and "//server" forms keep the answers the compiler gives them everywhere.
#include "driver/ground/PathHelpers.h"

#include <cctype>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Answers questions about path texts and the file system, and splits, joins, creates and
// normalises paths. The queries share statPath, so a null or empty path counts as not existing,
// and a symbolic link is judged by its target. A backslash separates just in drive and server
// paths when a path is split or made absolute; elsewhere there it is an ordinary character of a
// name. makeDirectories relies on directoryOfPath, and makeAbsolutePath on currentDirectory and
// joinPath.
bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

// A drive path ("C:" and more) or a server path ("\\server"): the forms in which "\" separates.
bool isWindowsFormPath(const std::string& path)
{
    bool drive =
        path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
    return drive || (path.size() >= 2 && path[0] == '\\' && path[1] == '\\');
}

bool statPath(const char* path, struct stat& info)
{
    return path && *path && ::stat(path, &info) == 0;
}

std::string currentDirectory()
{
    std::vector<char> buffer(4096);
    // ERANGE means that the buffer is too small, so it is doubled and the call repeated; after
    // another error "." stands in for the directory.
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return std::string(".");
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

} // namespace

// Looks at the last character alone, and just for a lower-case "x": "a.vx" answers true, "a.vX"
// false.
bool isEncryptedSourceName(const char* name)
{
    if (!name || !*name) return false;
    const char* last = name;
    while (last[1]) ++last;
    return *last == 'x';
}

bool isAbsolutePath(const char* path)
{
    if (!path || !*path) return false;
    if (path[0] == '/') return true; // host rule; covers "//server" as well
    // Counts no further than 3, enough for the tests below, which thus do not read past the end of
    // a short path.
    size_t length = 0;
    while (path[length] && length < 3) ++length;
    // A drive letter needs a separator after the colon: "C:/a" is absolute, "C:a" is not.
    if (length > 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
        isSeparator(path[2]))
        return true;
    return length > 1 && path[0] == '\\' && path[1] == '\\';
}

bool directoryExists(const char* path)
{
    struct stat info;
    return statPath(path, info) && S_ISDIR(info.st_mode);
}

bool regularFileExists(const char* path)
{
    struct stat info;
    return statPath(path, info) && S_ISREG(info.st_mode);
}

// True for directories and regular files; a device or a pipe answers false.
bool pathExists(const char* path)
{
    struct stat info;
    return statPath(path, info) && (S_ISDIR(info.st_mode) || S_ISREG(info.st_mode));
}

bool joinPath(const char* directory, const char* name, std::string& out)
{
    if (!directory) {
        out = name ? name : "";
        return true;
    }
    if (!name) {
        out = directory;
        return true;
    }
    std::string nameText = name;
    // A name with a drive replaces the directory. A name that starts with "/" does not: "a" and
    // "/b" give "a//b".
    if (nameText.size() > 2 && nameText[1] == ':') {
        out = nameText;
        return true;
    }
    std::string result = directory;
    if (!result.empty() && !isSeparator(result.back())) result += '/';
    result += nameText;
    out = result;
    return true;
}

void directoryOfPath(const std::string& path, std::string* directory, std::string* file)
{
    std::string dirPart, filePart;
    const bool windowsForm = isWindowsFormPath(path);
    auto separates = [windowsForm](char c) { return windowsForm ? isSeparator(c) : c == '/'; };
    size_t last = path.find_last_of(windowsForm ? "/\\" : "/");
    if (path.empty()) {
        // both parts empty
    } else if (last == std::string::npos) {
        filePart = path;
    } else {
        filePart = path.substr(last + 1);
        // For "a//b" the directory becomes "a". For "/b" nothing would be left, so the root "/" is
        // kept.
        size_t end = last; // strip the separators before the file part
        while (end > 0 && separates(path[end - 1])) --end;
        if (end == 0)
            dirPart = path.substr(0, last + 1);
        else
            dirPart = path.substr(0, end);
    }
    if (directory) *directory = dirPart;
    if (file) *file = filePart;
}

// Creates missing parents first by calling itself on the parent, then the directory itself.
bool makeDirectories(const std::string& path)
{
    if (path.empty()) return true;
    std::string parent, leaf;
    directoryOfPath(path, &parent, &leaf);
    // A path that ends in a separator has no leaf: "a/b/" splits into "a/b" and an empty name, and
    // the second split gives the true parent "a".
    if (leaf.empty()) {
        std::string again = parent;
        directoryOfPath(again, &parent, &leaf);
    }
    if (!parent.empty() && !leaf.empty() && !directoryExists(parent.c_str())) {
        if (parent == path) return false; // no progress: stop instead of recursing forever
        if (!makeDirectories(parent)) return false;
    }
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    // A directory that already exists is no failure, even if another process made it after the
    // check above.
    if (errno == EEXIST) return true;
    // A bare drive such as "C:" counts as present, since it is not something to create.
    return path.size() == 2 && path[1] == ':';
}

// Works on the text alone, apart from asking for the current directory: the path need not exist,
// and links are not resolved.
std::string makeAbsolutePath(const std::string& path)
{
    if (path.empty()) return std::string();
    std::string text = path;
    if (isWindowsFormPath(text))
        for (char& c : text)
            if (c == '\\') c = '/';
    if (!isAbsolutePath(text.c_str())) {
        std::string joined;
        joinPath(currentDirectory().c_str(), text.c_str(), joined);
        text = joined;
    }
    // Keep the root ("/", "//" or "C:/") and resolve "." and ".." in what follows.
    std::string root;
    size_t start = 0;
    // "//" is tested before "/", or a server path would lose one of its slashes.
    if (text.size() >= 2 && text[0] == '/' && text[1] == '/') {
        root = "//";
        start = 2;
    } else if (!text.empty() && text[0] == '/') {
        root = "/";
        start = 1;
    } else if (text.size() >= 3 && text[1] == ':' && text[2] == '/') {
        root = text.substr(0, 3);
        start = 3;
    }
    std::vector<std::string> parts;
    size_t pos = start;
    while (pos <= text.size()) {
        size_t next = text.find('/', pos);
        if (next == std::string::npos) next = text.size();
        std::string part = text.substr(pos, next - pos);
        // Each ".." removes the part before it, so "/a/b/../c/./d" becomes "/a/c/d". At the root
        // there is nothing to remove and it is dropped. Empty parts from doubled or final slashes
        // vanish too.
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        pos = next + 1;
    }
    std::string result = root;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) result += '/';
        result += parts[i];
    }
    return result;
}
