// Stand-in for the compiled model library of a work area until the library build exists: it
// keeps the settings the build step gives it and answers every request with success.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "modellib/ModuleDescriptor.h"

namespace VLX {

class ModuleDatabase {
public:
    ModuleDatabase(const std::string& directory, const std::string& analogFilesDir,
                   const std::string& customCDir, bool force, bool develCache, bool third);
    ~ModuleDatabase();

    void setLibraryIndex(int index) { libraryIndex_ = index; }
    void setForce(bool force) { force_ = force; }
    void setDevelCache(bool develCache) { develCache_ = develCache; }
    const std::string& directory() const { return directory_; }
    int libraryIndex() const { return libraryIndex_; }
    bool force() const { return force_; }
    bool develCache() const { return develCache_; }

    // The caller owns the descriptors.
    bool open(std::vector<ModuleDescriptor*>& descriptors, std::string& errorText);
    bool platformCompile(const std::vector<ModuleDescriptor*>& selected,
                         const std::function<void(const std::string&)>& sink,
                         std::string& errorText);

private:
    std::string directory_;
    std::string analogFilesDir_;
    std::string customCDir_;
    std::string databaseName_ = "work.db";
    std::string libraryTag_ = "pxm";
    int libraryIndex_ = -1;
    bool force_;
    bool develCache_;
    bool third_;
};

}  // namespace VLX
