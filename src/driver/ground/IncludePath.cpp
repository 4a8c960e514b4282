// The include search path: "." and the -I directories, then the installation's directories.
#include "driver/ground/IncludePath.h"

#include <cctype>
#include <sys/stat.h>

#include "driver/ground/PathHelpers.h"

// Keeps two ordered directory lists, the user's and the system's, and looks up include names in
// them; the first directory that holds the file wins. Directories are checked for existence when
// they are added, and those that do not exist are left out. The installation home is kept even
// when its headers folder is missing, so that installationHomeProblem can later explain why.
void IncludePath::addSystemDirectories(const std::string& text)
{
    size_t start = 0;
    // With "<=" the part after a final ";" is handled too: "a;" gives "a" and an empty part, which
    // directoryExists rejects.
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(start, end - start);
        if (directoryExists(part.c_str())) systemDirs_.push_back(part);
        start = end + 1;
    }
}

namespace {

// The standard headers (disciplines.vams, constants.vams) within the installation home.
const char* const kStandardHeadersFolder = "/verilogams/include";

} // namespace

void IncludePath::addInstallationHome(const std::string& home)
{
    homeAdded_ = true;
    home_ = home;
    addSystemDirectories(home + kStandardHeadersFolder);
}

std::string IncludePath::installationHomeProblem() const
{
    const std::string headers = home_ + kStandardHeadersFolder;
    if (!homeAdded_ || directoryExists(headers.c_str())) return std::string();
    const char* const advice = " Set it to the compiler's installation folder.";
    // The tests go from the general cause to the special one, so the text names the first thing
    // that is wrong: empty, missing, not a folder, no headers inside.
    if (home_.empty()) return std::string("SORVANE_HOME is empty.") + advice;
    if (!pathExists(home_.c_str()))
        return "SORVANE_HOME names '" + home_ + "', which does not exist." + advice;
    if (!directoryExists(home_.c_str()))
        return "SORVANE_HOME names '" + home_ + "', which is not a folder." + advice;
    return "The folder of standard headers '" + headers + "' of SORVANE_HOME does not exist." +
        advice;
}

bool IncludePath::addUserDirectory(const std::string& directory)
{
    if (!directoryExists(directory.c_str())) return false;
    userDirs_.push_back(directory);
    return true;
}

// A directory that bears the wanted name is passed over and the search goes on. After a failed
// search outPath holds the last path tried, so it counts only when the answer is true.
bool IncludePath::findIn(
    const std::vector<std::string>& dirs, const std::string& name, std::string& outPath)
{
    for (const std::string& dir : dirs) {
        outPath = dir + "/" + name;
        struct stat info;
        if (::stat(outPath.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
            // A file found in "." keeps its name as written, "a.vams" and not "./a.vams".
            if (dir == ".") outPath = name;
            return true;
        }
    }
    return false;
}

bool IncludePath::findInUserDirs(const std::string& name, std::string& outPath) const
{
    return findIn(userDirs_, name, outPath);
}

bool IncludePath::findInSystemDirs(const std::string& name, std::string& outPath) const
{
    return findIn(systemDirs_, name, outPath);
}

void IncludePath::toString(std::string& out) const
{
    out.clear();
    for (size_t i = 0; i < userDirs_.size(); ++i) {
        if (i) out += ";";
        out += userDirs_[i];
    }
    // The ";" can come first here because userDirs_ holds at least the "." from the constructor.
    for (const std::string& dir : systemDirs_) out += ";" + dir;
}

bool isAbsoluteFileName(const std::string& name)
{
    if (name.empty()) return false;
    if (name[0] == '/' || name[0] == '\\') return true;
    return name.size() >= 3 && std::isalpha(static_cast<unsigned char>(name[0])) &&
        name[1] == ':' && (name[2] == '/' || name[2] == '\\');
}
