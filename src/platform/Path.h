// A small path class over std::filesystem with the operations the compiler needs: existence
// tests, name parts, resolution to an absolute form and opening a file.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

class Path {
public:
    Path() = default;
    Path(const std::string& text) : path_(text) { }
    Path(const char* text) : path_(text ? text : "") { }

    bool exists() const;
    Path filename() const { return Path(path_.filename().string()); }
    Path parent_path() const { return Path(path_.parent_path().string()); }
    // The absolute, normalised form (no test of existence).
    Path resolve_path() const;
    std::string native() const { return path_.string(); }
    const std::string string() const { return path_.string(); }
    // Opens the file with a C mode text; none when it cannot be opened.
    std::FILE* fopen(const char* mode) const { return std::fopen(path_.string().c_str(), mode); }

private:
    std::filesystem::path path_;
};
