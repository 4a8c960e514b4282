// The platform compile of the model library: each selected module's C file is written from its
// stored C text and compiled (or its cached object taken), and all objects are linked into the
// work area's shared library.
#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>
#include <utility>

#include <sys/stat.h>

#include "driver/ConsoleReport.h"
#include "driver/MessageCatalogue.h"
#include "modellib/CompilerCommand.h"
#include "modellib/LinkerCommand.h"
#include "modellib/ModuleDatabase.h"
#include "modellib/RuntimeMessages.h"
#include "modellib/ToolServices.h"
#include "workdb/CppSQLite3Exception.h"
#include "workdb/WorkDatabase.h"

namespace fs = std::filesystem;

namespace VLX {

namespace {

const char* const kDatabaseFailure = VLX_MSG(FailedOpenDesignDatabase);

std::string progressName(const ModuleDescriptor& descriptor)
{
    std::string text = "    [" + std::to_string(descriptor.moduleId) + "] ";
    if (descriptor.label) text += *descriptor.label + ".";
    return text + descriptor.name;
}

// A module name that names a file directly inside the custom-C directory.
bool isPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." &&
        name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string directoryFailure(
    const char* what, const fs::path& directory, const std::error_code& failure)
{
    return std::string("During Verilog-AMS analog block compilation, failed to create ") + what +
        ": \n    " + quotedPath(directory.string()) + "\n    error: " + failure.message() + "\n";
}

bool isDirectory(const fs::path& path)
{
    std::error_code failure;
    return fs::is_directory(path, failure);
}

bool isRegularFile(const fs::path& path)
{
    std::error_code failure;
    return fs::is_regular_file(path, failure);
}

bool platformPathExists(const fs::path& path)
{
    std::error_code failure;
    return fs::exists(fs::symlink_status(path, failure));
}

// Removes the scratch directory of a compile outside developer mode, also when the compile
// raised an exception.
class ScratchDirectory {
public:
    ScratchDirectory(fs::path path, bool keep) : path_(std::move(path)), keep_(keep) { }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory()
    {
        if (keep_) return;
        std::error_code failure;
        fs::remove_all(path_, failure);
    }

private:
    fs::path path_;
    bool keep_;
};

// Removes what killed runs of this host left in the platform directory: scratch directories
// and partial link outputs named by a run's unique name. A run that is still going keeps its
// own.
void removeLeftoversOfEndedRuns(const fs::path& platform)
{
    std::error_code failure;
    if (!isDirectory(platform)) return;
    std::vector<fs::path> leftovers;
    for (fs::directory_iterator entry(platform, failure), end; !failure && entry != end;
         entry.increment(failure)) {
        struct stat info;
        if (::lstat(entry->path().c_str(), &info) != 0) continue;
        if (isLeftoverOfEndedRun(entry->path().filename().string(), info.st_mtime))
            leftovers.push_back(entry->path());
    }
    for (const fs::path& leftover : leftovers) fs::remove_all(leftover, failure);
}

} // namespace

bool ModuleDatabase::platformCompile(
    const std::vector<ModuleDescriptor*>& selected, MessageCallback callback, std::string& error)
{
    // A failed build leaves the library of the last build that succeeded where it is, whatever
    // objects it has replaced or lost on the way: the library is linked whole and loads without
    // them, and the next build compiles what it lacks and links again.
    try {
        removeLeftoversOfEndedRuns(platformDirectory());
        if (!selected.empty()) callback(VLX_MSG(AnalogModulePlatformCompile));
        std::vector<std::string> objects;
        for (const ModuleDescriptor* descriptor : selected) {
            std::string line = progressName(*descriptor);
            std::string object;
            bool cached = objectCacheValid(*descriptor, object, error);
            if (!error.empty()) return false;
            if (cached) {
                line += " (valid object cache, no platform compile required";
                if (forceBuild_) {
                    // The cached object stays until a new one replaces it.
                    line += " -- forced compile -- )\n";
                    cached = false;
                } else {
                    line += ")\n";
                }
            } else {
                line += "\n";
            }
            callback(line);
            if (!cached && !compileModule(*descriptor, callback, object, error)) return false;
            objects.push_back(object);
        }
        if (objects.empty()) {
            // Without modules to build, a library of an earlier design must not stay to be
            // loaded in its place.
            if (!hashedNames_) {
                std::string library = libraryFileName();
                if (platformPathExists(library)) {
                    std::error_code failure;
                    fs::remove(library, failure);
                    if (failure) {
                        error = "Failed to remove the analog module design library of an "
                                "earlier build: " +
                            quotedPath(library) + "\n    error: " + failure.message();
                        return false;
                    }
                    callback(VLX_MSG(AnalogModuleDesignLibrary));
                }
            }
            return true;
        }

        if (hashedNames_) {
            std::sort(objects.begin(), objects.end());
            std::string joinedPaths;
            for (const std::string& object : objects) joinedPaths += object;
            libraryTag_ = md5Hex(joinedPaths);
        }
        std::string library = libraryFileName();
        // A forced link replaces the library only once it has succeeded.
        bool exists = platformPathExists(library);
        if (exists) {
            callback(std::string("    Analog module design library exists, no link required.") +
                (forceBuild_ ? " ( -- forced link -- )\n" : "\n"));
        } else {
            callback(VLX_MSG(LinkingAnalogModuleDesign));
        }
        if (!exists || forceBuild_) {
            LinkerCommand command(callback, toolSettings_);
            bool linked = command.link(library, objects, toolSettings_.messages);
            callback("\n");
            if (!linked) return false;
        }
        return true;
    } catch (const CppSQLite3Exception& exception) {
        error = databaseFailure(exception);
    } catch (const std::exception& exception) {
        error = exception.what();
    }
    return false;
}

bool ModuleDatabase::removeUnnamedObjects(
    const std::vector<const ModuleDescriptor*>& stored, std::string& error)
{
    try {
        fs::path platform = platformDirectory();
        if (!isDirectory(platform)) return true;
        WorkDatabase database(databasePath() + "/" + databaseFile_);
        if (!database.openCompiledDatabase()) {
            error = kDatabaseFailure;
            return false;
        }
        std::set<std::string> named;
        for (const ModuleDescriptor* descriptor : stored)
            if (descriptor) named.insert(moduleFileName(database, *descriptor));
        std::vector<fs::path> unnamed;
        for (const fs::directory_entry& entry : fs::directory_iterator(platform)) {
            const fs::path& path = entry.path();
            if (path.extension() != ".o" || !isRegularFile(path)) continue;
            if (!named.count(path.stem().string())) unnamed.push_back(path);
        }
        for (const fs::path& object : unnamed) {
            std::error_code ignored;
            fs::remove(object, ignored);
            fs::remove(fs::path(object).replace_extension(".log"), ignored);
        }
        return true;
    } catch (const CppSQLite3Exception& exception) {
        error = databaseFailure(exception);
    } catch (const std::exception& exception) {
        error = exception.what();
    }
    return false;
}

bool ModuleDatabase::objectCacheValid(
    const ModuleDescriptor& descriptor, std::string& object, std::string& error)
{
    fs::path platform = platformDirectory();
    if (!isDirectory(platform)) return false;
    WorkDatabase database(databasePath() + "/" + databaseFile_);
    if (!database.openCompiledDatabase()) {
        error = kDatabaseFailure;
        return false;
    }
    fs::path candidate = platform / (moduleFileName(database, descriptor) + ".o");
    if (!isRegularFile(candidate)) return false;
    object = candidate.string();
    return true;
}

bool ModuleDatabase::compileModule(const ModuleDescriptor& descriptor, MessageCallback callback,
    std::string& object, std::string& error)
{
    fs::path analogFiles = analogFilesPath();
    std::error_code failure;
    if (!platformPathExists(analogFiles)) {
        fs::create_directories(analogFiles, failure);
        if (failure) {
            error = directoryFailure("the analog object pool directory", analogFiles, failure);
            return false;
        }
    }
    fs::path platform = platformDirectory();
    fs::path cDirectory = developerMode_ ? platform : platform / uniqueName();
    if (!isDirectory(cDirectory)) {
        fs::create_directories(cDirectory, failure);
        if (failure) {
            error = directoryFailure("a compilation scratch directory", cDirectory, failure);
            return false;
        }
    }
    ScratchDirectory scratch(cDirectory, developerMode_);

    WorkDatabase database(databasePath() + "/" + databaseFile_);
    if (!database.openCompiledDatabase()) {
        error = kDatabaseFailure;
        return false;
    }
    std::string fileName = moduleFileName(database, descriptor);
    fs::path cFile = cDirectory / (fileName + ".c");
    fs::path objectFile = cDirectory / (fileName + ".o");

    bool custom = false;
    if (developerMode_ && isPlainFileName(descriptor.name)) {
        fs::path customDirectory(customCDir_);
        fs::path customC = customDirectory.is_absolute()
            ? customDirectory / (descriptor.name + ".c")
            : fs::path(databasePath()) / customDirectory / (descriptor.name + ".c");
        if (platformPathExists(customC)) {
            custom = true;
            printMessage(progressName(descriptor) +
                " *** Custom C code found ***\n      C  : " + quotedPath(customC.string()) + "\n");
            cFile = customC;
            objectFile = fs::path(customC).replace_extension(".o");
            if (platformPathExists(objectFile) &&
                fs::last_write_time(objectFile) > fs::last_write_time(cFile)) {
                printMessage("      obj: " + quotedPath(objectFile.string()) +
                    "\n           object file is up to date.\n");
                object = objectFile.string();
                return true;
            }
        }
    }
    if (!custom && !writeModuleSource(database, descriptor, cFile.string())) {
        error = "Failed to write the file : " + cFile.string();
        return false;
    }

    CompilerCommand command(callback, toolSettings_);
    command.setKeptLogPath((platform / (fileName + ".log")).string());
    std::string logPath;
    bool compiled = false;
    std::string startFailure;
    bool raised = false;
    try {
        compiled =
            command.compile(cFile.string(), objectFile.string(), logPath, toolSettings_.messages);
    } catch (const std::exception& exception) {
        startFailure = exception.what();
        raised = true;
    }
    if (compiled) {
        if (developerMode_ || custom) {
            object = objectFile.string();
        } else {
            fs::path cached = platform / (fileName + ".o");
            // A compiled object replaces an older file of its name.
            fs::rename(objectFile, cached);
            object = cached.string();
        }
    }
    if (!logPath.empty() && platformPathExists(logPath))
        fs::rename(logPath, platform / (fileName + ".log"));
    if (raised) {
        error = startFailure;
        return false;
    }
    return compiled;
}

bool ModuleDatabase::writeModuleSource(
    WorkDatabase& database, const ModuleDescriptor& descriptor, const std::string& cFile)
{
    std::ofstream out(cFile, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out) return false;
    std::string fileName = moduleFileName(database, descriptor);
    std::string text = "#include \"VLX_Interface.h\"\n#include \"VLX_Version.h\"\n"
                       "#include \"VLX_SupportLib.h\"\n";
    auto stored = analogCodes_.find(descriptor.moduleId);
    text += stored != analogCodes_.end() ? stored->second
                                         : database.selectAnalogCode(descriptor.moduleId);
    text += "\n#if defined __cplusplus\nextern \"C\" {\n#endif\n\n";
    text += "#ifndef _WIN32\nvoid registerCallbacks_" + fileName +
        "(VLX_ModuleDescriptor* pMD)\n{\n    registerCallbacks(pMD);\n}\n";
    text += "#else\n__declspec(dllexport) void registerCallbacks_" + fileName +
        "(VLX_ModuleDescriptor* pMD)\n{\n    registerCallbacks(pMD);\n}\n#endif\n\n";
    text += "#if defined __cplusplus\n}\n#endif\n";
    out << text;
    out.close();
    return static_cast<bool>(out);
}

} // namespace VLX
