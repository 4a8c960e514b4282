// Locating an outside tool: a path given with a directory part, or a search of PATH.
#include "modellib/Tool.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace VLX {

std::string findInSearchPath(const std::string& name, const std::string& searchPath)
{
    std::size_t start = 0;
    // The last entry sets start to size + 1, which ends the loop. A trailing ":" yields one more,
    // empty entry, which is passed over.
    while (start <= searchPath.size()) {
        std::size_t end = searchPath.find(':', start);
        if (end == std::string::npos) end = searchPath.size();
        std::string directory = searchPath.substr(start, end - start);
        start = end + 1;
        if (directory.empty() || directory[0] != '/') continue;
        std::string candidate = directory;
        if (candidate.back() != '/') candidate += '/';
        candidate += name;
        // With an error code, a directory that cannot be examined counts as no match instead of
        // throwing.
        std::error_code failure;
        if (std::filesystem::is_regular_file(candidate, failure) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::string();
}

Tool::Tool(const std::string& toolName) : name(toolName)
{
    std::filesystem::path executable(toolName);
    fileName = executable.filename().string();
    std::error_code failure;
    if (toolName.find('/') != std::string::npos) {
        // Looks at the link itself, so a symbolic link counts as existing even when its target
        // does not; whether the file is executable is not tested here.
        if (std::filesystem::exists(std::filesystem::symlink_status(executable, failure)))
            fullPath = toolName;
        return;
    }
    if (toolName.empty()) return;
    // The result is null when PATH is not set; fullPath then stays empty and found() is false.
    const char* searchPath = std::getenv("PATH");
    if (searchPath) fullPath = findInSearchPath(toolName, searchPath);
}

} // namespace VLX
