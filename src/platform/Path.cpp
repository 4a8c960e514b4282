// The path class over std::filesystem.
#include "platform/Path.h"

#include <system_error>

// Asks the file system through error codes, so failure gives false or the unchanged path.
bool Path::exists() const
{
    std::error_code error;
    return !path_.empty() && std::filesystem::exists(path_, error);
}

Path Path::resolve_path() const
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path_, error);
    if (error) return *this;
    // Normalising is textual: "/a/../b" becomes "/b", links unfollowed.
    return Path(absolute.lexically_normal().string());
}
