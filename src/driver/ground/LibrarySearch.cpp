// The library search of the command line and its fingerprint text.
#include "driver/ground/LibrarySearch.h"

#include <sys/stat.h>

#include "driver/ground/PathHelpers.h"

// Collects the library files and directories in the order given and writes them, with the
// extensions, as one fingerprint text. A path enters the list only when it exists and is of the
// wanted kind; otherwise the list stays as it was and errorText_ says why. A later success does
// not clear that text.
bool LibrarySearch::addEntry(const std::string& path, bool isFile)
{
    struct stat info;
    if (path.empty() || ::stat(path.c_str(), &info) != 0) {
        errorText_ = (isFile ? "file '" : "directory '") + path + "' does not exist.";
        return false;
    }
    bool fits = isFile ? regularFileExists(path.c_str()) : directoryExists(path.c_str());
    if (!fits) {
        errorText_ = "'" + path + (isFile ? "' is not a file." : "' is not a directory.");
        return false;
    }
    // Stored in absolute form, so a later change of the working directory does not alter the
    // entry.
    entries_.push_back({makeAbsolutePath(path), isFile});
    return true;
}

bool LibrarySearch::addLibraryFile(const std::string& path)
{
    return addEntry(path, true);
}

bool LibrarySearch::addLibraryDirectory(const std::string& path)
{
    return addEntry(path, false);
}

// The extensions stay; just the entries and the error text go.
void LibrarySearch::reset()
{
    errorText_.clear();
    entries_.clear();
}

void LibrarySearch::fingerprint(std::string& out) const
{
    out = "{\"libext\":[";
    for (size_t i = 0; i < extensions_.size(); ++i) {
        if (i) out += ",";
        out += "\"" + extensions_[i] + "\"";
    }
    out += "],\"paths\":[";
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (i) out += ",";
        out += "(\"" + entries_[i].path + "\"," + (entries_[i].isFile ? "1" : "0") + ")";
    }
    out += "]}";
}
