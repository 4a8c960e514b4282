// Where instantiated but undefined modules may be found: -v files, -y directories, -libext.
#pragma once

#include <string>
#include <vector>

struct LibraryEntry {
    std::string path; // absolute, normalised
    bool isFile; // true: library file (-v); false: library directory (-y)
};

class LibrarySearch {
public:
    bool addLibraryFile(const std::string& path);
    bool addLibraryDirectory(const std::string& path);
    void addExtension(const std::string& text) { extensions_.push_back(text); }
    void reset();

    const std::string& errorText() const { return errorText_; }
    void clearError() { errorText_.clear(); }
    void fingerprint(std::string& out) const;

    const std::vector<std::string>& extensions() const { return extensions_; }
    const std::vector<LibraryEntry>& entries() const { return entries_; }

private:
    bool addEntry(const std::string& path, bool isFile);

    std::vector<std::string> extensions_;
    std::vector<LibraryEntry> entries_;
    std::string errorText_;
};
