// The compiled model library of one work area: it finds the work database of the compiler
// version, reads every stored source file's natures, disciplines and modules back into
// descriptors, and names every file that the library build reads or writes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "driver/ground/Console.h"
#include "modellib/DisciplineDescriptor.h"
#include "modellib/MessageCallback.h"
#include "modellib/ModuleDescriptor.h"
#include "modellib/NatureDescriptor.h"
#include "modellib/ToolChainSettings.h"

class CppSQLite3Exception;

class WorkDatabase;

namespace boost {
namespace serialization {
class access;
} // namespace serialization
} // namespace boost

namespace VLX {

class ModuleStructure;
struct ModuleCompile;

class ModuleDatabase {
public:
    // An empty directory stands for ".ams_work" under the current directory. The tool chain
    // settings keep their defaults until setToolChainSettings gives the run's.
    ModuleDatabase(const std::string& directory, const std::string& analogFilesDir,
        const std::string& customCDir, bool forceBuild, bool developerMode, bool hashedNames);
    ModuleDatabase(const ModuleDatabase&) = delete;
    ModuleDatabase& operator=(const ModuleDatabase&) = delete;
    ~ModuleDatabase();

    void setLibraryIndex(std::uint64_t index) { libraryIndex_ = index; }
    void setForceBuild(bool force) { forceBuild_ = force; }
    void setDeveloperMode(bool developer) { developerMode_ = developer; }
    // The console the library's reports go to; by default the run's.
    void setConsole(const Console& console) { console_ = console; }
    const Console& console() const { return console_; }

    const std::string& directory() const { return directory_; }
    const std::string& analogFilesDir() const { return analogFilesDir_; }
    const std::string& databaseFile() const { return databaseFile_; }
    const std::string& customCDir() const { return customCDir_; }
    std::uint64_t libraryIndex() const { return libraryIndex_; }
    bool forceBuild() const { return forceBuild_; }
    bool developerMode() const { return developerMode_; }
    bool hashedNames() const { return hashedNames_; }
    const std::string& libraryTag() const { return libraryTag_; }
    std::vector<int>& indexList() { return indexList_; }
    const std::map<std::string, NatureTable>& naturesByFile() const { return naturesByFile_; }
    const std::map<std::string, DisciplineTable>& disciplinesByFile() const
    {
        return disciplinesByFile_;
    }

    // Reads every stored source file; appends one descriptor per stored module. On false the
    // error text says why; descriptors already appended stay. The module structures that the
    // descriptors refer to belong to the library.
    bool open(std::vector<std::unique_ptr<ModuleDescriptor>>& descriptors, std::string& error);
    bool readDesignFile(WorkDatabase& database, const std::string& path,
        std::vector<std::unique_ptr<ModuleDescriptor>>& descriptors, std::string& error);
    bool readNaturesAndDisciplines(WorkDatabase& database, const std::string& path,
        NatureTable& natures, DisciplineTable& disciplines);
    // A stored structure text that does not read back ends the reading with false and, in
    // `damage`, one text that names the module, the work database and what to do.
    bool readModules(WorkDatabase& database, const std::string& path,
        const DisciplineTable& disciplines,
        std::vector<std::unique_ptr<ModuleDescriptor>>& descriptors, std::string& damage);
    // A descriptor bound to the structure; none when binding fails.
    std::unique_ptr<ModuleDescriptor> newModuleDescriptor(std::uint64_t libraryIndex, int moduleId,
        const std::string& name, int fileId, const std::string& sourcePath,
        ModuleStructure& structure, const DisciplineTable& disciplines);
    void readFileHashes(WorkDatabase& database, std::map<std::string, std::string>& hashes);

    std::string databasePath() const;
    std::string analogFilesPath() const;
    std::string platformDirectory() const;
    std::string libraryFileName() const;
    // The name of a module's files (C file, object, log) and the suffix of its registration
    // function; never longer than kMaxModuleFileName.
    std::string moduleFileName(WorkDatabase& database, const ModuleDescriptor& descriptor);
    static constexpr std::size_t kMaxModuleFileName = 200;
    std::string moduleFileNameWithSuffix(
        WorkDatabase& database, const ModuleDescriptor& descriptor, const std::string& suffix);

    // The tool chain the build uses; the configuration's at construction.
    void setToolChainSettings(const ToolChainSettings& settings) { toolSettings_ = settings; }
    const ToolChainSettings& toolChainSettings() const { return toolSettings_; }

    // Checks that each selected module's stored structure gives its parameters the offsets that
    // its stored C text enumerates (paramOffsetMismatch); false with the internal error of the
    // first module that differs, or with the damage of a module whose C text is gone. The
    // modules are those open read.
    bool checkParamOffsets(
        const std::vector<ModuleDescriptor*>& selected, std::string& error) const;
    // The report of damage of the work database that `what` describes, without its last line
    // break: the database file named, and what to do.
    std::string databaseDamageText(const std::string& what) const;
    // Compiles the selected modules (or takes their cached objects) and links the library;
    // progress goes to the callback. The compiles run at once, one per core; the callback and
    // the console get each module's texts in the order of the list, as one module after the
    // other would send them. On false the error text says why, or is left as it was
    // when the failing tool reported its own error. No exception leaves. A failed build leaves
    // the library beside the objects it was linked from, or removes it when an object it was
    // linked from has been replaced or lost.
    bool platformCompile(const std::vector<ModuleDescriptor*>& selected, MessageCallback callback,
        std::string& error);
    // Checks that each object (one for each selected module, in their order) is an object of
    // this machine that defines its module's registration function, and answers those
    // functions' names in the same order. An object that fails is reported as an error, and
    // removed from the platform directory; the answer is then false.
    bool checkObjects(const std::vector<ModuleDescriptor*>& selected,
        const std::vector<std::string>& objects, std::vector<std::string>& entries);
    // Removes the object files of the platform directory (with their compile logs) that none of
    // the stored modules names, such as those of modules stored under an older row id. False
    // with the error text when the work database cannot be read.
    bool removeUnnamedObjects(
        const std::vector<const ModuleDescriptor*>& stored, std::string& error);
    // True when the module's object file is in the platform directory.
    bool objectCacheValid(
        const ModuleDescriptor& descriptor, std::string& object, std::string& error);
    // Writes the module's C file (or takes its custom C file) and compiles it; the object
    // path is handed back. One module on this thread: a build starts its modules' compiles and
    // runs their tools apart (startCompile on the build's thread, the tool runs on workers).
    bool compileModule(const ModuleDescriptor& descriptor, MessageCallback callback,
        std::string& object, std::string& error);
    // The module's C file: the runtime includes, its stored C text and the exported
    // registration wrapper named after its module file name. False when the file cannot be
    // written.
    bool writeModuleSource(
        WorkDatabase& database, const ModuleDescriptor& descriptor, const std::string& cFile);

    // The archive form: directory, analog-files directory, database file, library index, the
    // three flags, tag and index list.
    template <typename Archive>
    void serialize(Archive& archive, unsigned int version);

private:
    // The report of a failure of the work database (its file named, with what to do), without
    // the final line end.
    std::string databaseFailure(const CppSQLite3Exception& failure) const;
    // How the start of a module's compile ended.
    enum class CompileStart {
        failed, // the error text says why, or the failure was reported
        taken, // the object path is set: nothing to compile
        ready, // the compile's tool run is left to do (runModuleCompile)
        busy // a compile that is still running writes the module's files: nothing was written
    };
    // The part of compileModule up to the tool run: directories, the work database and the
    // module's C file. The scratch directory is the platform directory joined with the scratch
    // name. Before it writes a file it asks filesFree with the module file name and the custom
    // C file (empty without one).
    CompileStart startCompile(const ModuleDescriptor& descriptor, const std::string& scratchName,
        MessageCallback callback,
        const std::function<bool(const std::string&, const std::string&)>& filesFree,
        ModuleCompile& compile, std::string& object, std::string& error);
    // The module part of platformCompile: the objects of the selected modules in list order.
    bool compileModules(const std::vector<ModuleDescriptor*>& selected,
        const MessageCallback& callback, std::vector<std::string>& objects, std::string& error);
    // A module's object cache check and progress line, then startCompile when the module is to
    // be compiled.
    CompileStart startModule(const ModuleDescriptor& descriptor, const std::string& scratchName,
        MessageCallback callback,
        const std::function<bool(const std::string&, const std::string&)>& filesFree,
        ModuleCompile& compile, std::string& object, std::string& error);

    friend class boost::serialization::access;
    // The empty library an archive reads into.
    ModuleDatabase();

    std::string directory_;
    std::string analogFilesDir_;
    std::string databaseFile_ = "work.db";
    std::uint64_t libraryIndex_ = ~std::uint64_t {0};
    bool forceBuild_ = false;
    bool developerMode_ = false;
    bool hashedNames_ = false;
    std::string customCDir_;
    std::map<std::string, DisciplineTable> disciplinesByFile_;
    std::map<std::string, NatureTable> naturesByFile_;
    std::map<std::string, std::string> fileHashes_;
    std::string libraryTag_ = "pxm";
    std::vector<int> indexList_;
    ToolChainSettings toolSettings_;
    // The structures of the descriptors handed out, and the tables read for a source path that
    // was read before (its first tables stay filed); both live as long as the library.
    std::vector<std::unique_ptr<ModuleStructure>> structures_;
    std::vector<std::pair<NatureTable, DisciplineTable>> laterTables_;
    // The C texts of the modules read by open, by row id: read with their structures.
    std::map<int, std::string> analogCodes_;
    Console console_;
};

// The 32 lower-case hexadecimal digits of the MD5 of the text.
std::string md5Hex(const std::string& text);

} // namespace VLX
