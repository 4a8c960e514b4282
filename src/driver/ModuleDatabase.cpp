// Stand-in model library: keeps its settings and answers success until the library build
// (stored-structure reader, C compile and link) exists.
#include "driver/ModuleDatabase.h"

#include "driver/PathHelpers.h"

namespace VLX {

ModuleDatabase::ModuleDatabase(const std::string& directory, const std::string& analogFilesDir,
                               const std::string& customCDir, bool force, bool develCache,
                               bool third)
    : directory_(directory.empty() ? makeAbsolutePath(".ams_work") : directory),
      analogFilesDir_(analogFilesDir), customCDir_(customCDir), force_(force),
      develCache_(develCache), third_(third) {}

ModuleDatabase::~ModuleDatabase() = default;

bool ModuleDatabase::open(std::vector<ModuleDescriptor*>& /*descriptors*/,
                          std::string& /*errorText*/) {
    return true;
}

bool ModuleDatabase::platformCompile(const std::vector<ModuleDescriptor*>& /*selected*/,
                                     const std::function<void(const std::string&)>& /*sink*/,
                                     std::string& /*errorText*/) {
    return true;
}

}  // namespace VLX
