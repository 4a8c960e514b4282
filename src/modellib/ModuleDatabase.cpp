// The model library of a work area: reading the stored design back from the work database and
// naming the library's files.
#include "modellib/ModuleDatabase.h"

#include <sqlite3.h>

#include <exception>
#include <utility>
#include <vector>

#include "config/AmsConfig.h"
#include "config/ConfigQueries.h"
#include "driver/ground/FailureText.h"
#include "driver/ground/Md5.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/PathHelpers.h"
#include "driver/ground/VersionInfo.h"
#include "modellib/ModuleStructure.h"
#include "modellib/NatureBlockReader.h"
#include "modellib/RuntimeMessages.h"
#include "modellib/StructureReader.h"
#include "workdb/CppSQLite3Exception.h"
#include "workdb/CppSQLite3Query.h"
#include "workdb/WorkDatabase.h"

namespace VLX {

namespace {

bool isDatabasePathSeparator(char c)
{
    return c == '/' || c == '\\';
}

// The path with "." elements dropped (a lone one stays), every name followed by ".." dropped
// together with it, repeated separators collapsed, and "/" between the elements.
std::string normalizePath(const std::string& path)
{
    std::string root;
    std::size_t start = 0;
    if (path.size() >= 2 && isDatabasePathSeparator(path[0]) && isDatabasePathSeparator(path[1])) {
        root = "//";
        start = 2;
    } else if (!path.empty() && isDatabasePathSeparator(path[0])) {
        root = "/";
        start = 1;
    } else if (path.size() >= 3 && path[1] == ':' && isDatabasePathSeparator(path[2])) {
        root = path.substr(0, 2) + "/";
        start = 3;
    }
    std::vector<std::string> parts;
    std::size_t pos = start;
    while (pos <= path.size()) {
        std::size_t next = pos;
        while (next < path.size() && !isDatabasePathSeparator(path[next])) ++next;
        std::string part = path.substr(pos, next - pos);
        pos = next + 1;
        if (part.empty() || part == ".") continue;
        if (part == ".." && !parts.empty() && parts.back() != "..") {
            parts.pop_back();
            continue;
        }
        if (part == ".." && parts.empty() && !root.empty()) continue; // nothing above the root
        parts.push_back(std::move(part));
    }
    std::string result = root;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) result += '/';
        result += parts[i];
    }
    if (result.empty() && !path.empty()) result = ".";
    return result;
}

std::string joined(const std::string& directory, const std::string& name)
{
    if (directory.empty()) return name;
    if (isDatabasePathSeparator(directory.back())) return directory + name;
    return directory + "/" + name;
}

std::string forwardSlashes(std::string text)
{
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

// Every byte that is not an ASCII letter, digit or "_" becomes "_".
std::string fileNameWord(const std::string& text)
{
    std::string word = text;
    for (char& c : word) {
        bool keep =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!keep) c = '_';
    }
    return word;
}

std::string textField(const CppSQLite3Query& query, int column)
{
    const char* text = query.getStringField(column);
    return text ? std::string(text) : std::string();
}

} // namespace

std::string md5Hex(const std::string& text)
{
    Md5Context context;
    md5Init(&context);
    md5Update(&context, text.data(), static_cast<uint32_t>(text.size()));
    char hex[33];
    md5FinalHex(&context, hex);
    return std::string(hex);
}

ModuleDatabase::ModuleDatabase(const std::string& directory, const std::string& analogFilesDir,
    const std::string& customCDir, bool forceBuild, bool developerMode, bool hashedNames)
    : directory_(directory.empty() ? ::makeAbsolutePath(".ams_work") : directory),
      analogFilesDir_(analogFilesDir), forceBuild_(forceBuild), developerMode_(developerMode),
      hashedNames_(hashedNames), customCDir_(customCDir)
{
}

ModuleDatabase::ModuleDatabase() = default;

ModuleDatabase::~ModuleDatabase() = default;

std::string ModuleDatabase::databasePath() const
{
    return normalizePath(joined(directory_, versionInfo().version));
}

std::string ModuleDatabase::analogFilesPath() const
{
    if (isAbsolutePath(analogFilesDir_.c_str())) return normalizePath(analogFilesDir_);
    return normalizePath(joined(databasePath(), analogFilesDir_));
}

std::string ModuleDatabase::platformDirectory() const
{
    return normalizePath(joined(analogFilesPath(), "lib." + hostPlatformName()));
}

std::string ModuleDatabase::libraryFileName() const
{
    std::string directory = joined(databasePath(), "analog_files/lib." + hostPlatformName());
    return forwardSlashes(normalizePath(joined(directory, "lib_" + libraryTag_ + ".so")));
}

std::string ModuleDatabase::moduleFileName(
    WorkDatabase& database, const ModuleDescriptor& descriptor)
{
    if (!hashedNames_) {
        std::string name = "module_" + fileNameWord(descriptor.name);
        if (descriptor.moduleWord) name += "_" + fileNameWord(*descriptor.moduleWord);
        name += "_" + std::to_string(descriptor.moduleId);
        // File names have at most 255 bytes, and the build adds suffixes such as
        // "_<compiler>.log": a longer name keeps its beginning and ends with the MD5 of the
        // whole name.
        if (name.size() > kMaxModuleFileName)
            name = name.substr(0, kMaxModuleFileName - 33) + "_" + md5Hex(name);
        return name;
    }
    if (fileHashes_.empty()) readFileHashes(database, fileHashes_);
    // A source path without a stored hash gives an empty hash part.
    std::string hash;
    auto found = fileHashes_.find(descriptor.sourcePath);
    if (found != fileHashes_.end()) hash = fileNameWord(found->second);
    return hash + "_" + md5Hex(descriptor.name + descriptor.moduleWord.value_or(std::string()));
}

std::string ModuleDatabase::moduleFileNameWithSuffix(
    WorkDatabase& database, const ModuleDescriptor& descriptor, const std::string& suffix)
{
    return moduleFileName(database, descriptor) + suffix;
}

void ModuleDatabase::readFileHashes(
    WorkDatabase& database, std::map<std::string, std::string>& hashes)
{
    for (CppSQLite3Query query = database.selectAllFiles(); !query.eof(); query.nextRow())
        hashes.emplace(textField(query, 1), textField(query, 2)); // the first hash stays
}

std::string ModuleDatabase::databaseFailure(const CppSQLite3Exception& failure) const
{
    std::string text = workDatabaseFailureText(
        joined(databasePath(), databaseFile_), failure.errorCode(), failure.errorMessage());
    text.pop_back(); // the caller ends the line
    return text;
}

bool ModuleDatabase::open(
    std::vector<std::unique_ptr<ModuleDescriptor>>& descriptors, std::string& error)
{
    // Database and file-system failures end the reading with their own text.
    try {
        WorkDatabase database(joined(databasePath(), databaseFile_), console_);
        if (!database.openCompiledDatabase()) {
            error = VLX_MSG(FailedOpenDesignDatabase);
            return false;
        }
        // One read of the stored design: a compile that another run commits meanwhile is in it
        // wholly or not at all, and the C texts are those of the structures read.
        database.beginRead();
        std::size_t first = descriptors.size();
        for (CppSQLite3Query files = database.selectAllFiles(); !files.eof(); files.nextRow())
            if (!readDesignFile(database, textField(files, 1), descriptors, error)) return false;
        for (std::size_t i = first; i < descriptors.size(); ++i) {
            int id = descriptors[i]->moduleId;
            analogCodes_[id] = database.selectAnalogCode(id);
        }
        database.commit();
        return true;
    } catch (const CppSQLite3Exception& exception) {
        error = databaseFailure(exception);
    } catch (const std::exception& exception) {
        error = failureText(exception);
    }
    return false;
}

bool ModuleDatabase::readDesignFile(WorkDatabase& database, const std::string& path,
    std::vector<std::unique_ptr<ModuleDescriptor>>& descriptors, std::string& error)
{
    NatureTable natures;
    DisciplineTable disciplines;
    if (!readNaturesAndDisciplines(database, path, natures, disciplines)) {
        error = VLX_MSG(FailedReadNaturesDisciplines);
        return false;
    }
    // A path read before keeps its first tables filed; these stay alive for their modules.
    const DisciplineTable* filed = nullptr;
    if (naturesByFile_.count(path) || disciplinesByFile_.count(path)) {
        laterTables_.emplace_back(std::move(natures), std::move(disciplines));
        filed = &laterTables_.back().second;
    } else {
        naturesByFile_.emplace(path, std::move(natures));
        filed = &disciplinesByFile_.emplace(path, std::move(disciplines)).first->second;
    }
    std::string damage;
    if (!readModules(database, path, *filed, descriptors, damage)) {
        error = damage.empty() ? std::string(VLX_MSG(FailedReadModules)) : damage;
        return false;
    }
    return true;
}

bool ModuleDatabase::readNaturesAndDisciplines(WorkDatabase& database, const std::string& path,
    NatureTable& natures, DisciplineTable& disciplines)
{
    for (CppSQLite3Query query = database.selectNatures(path); !query.eof(); query.nextRow()) {
        const char* body = query.getStringField(2);
        if (!body) continue;
        StructureReader reader(body, console_);
        natures[textField(query, 1)] = readNatureBlock(reader);
    }
    for (CppSQLite3Query query = database.selectDisciplines(path); !query.eof(); query.nextRow()) {
        const char* body = query.getStringField(2);
        if (!body) continue;
        StructureReader reader(body, console_);
        std::unique_ptr<DisciplineDescriptor> discipline = readDisciplineBlock(reader, natures);
        if (!discipline) return false;
        disciplines[textField(query, 1)] = std::move(discipline);
    }
    return true;
}

std::string ModuleDatabase::databaseDamageText(const std::string& what) const
{
    CppSQLite3Exception damaged(SQLITE_CORRUPT, what.c_str());
    std::string text = workDatabaseFailureText(
        joined(databasePath(), databaseFile_), damaged.errorCode(), damaged.errorMessage());
    while (!text.empty() && text.back() == '\n') text.pop_back(); // the caller ends the line
    return text;
}

bool ModuleDatabase::readModules(WorkDatabase& database, const std::string& path,
    const DisciplineTable& disciplines, std::vector<std::unique_ptr<ModuleDescriptor>>& descriptors,
    std::string& damage)
{
    bool bound = true;
    for (CppSQLite3Query query = database.selectModulesOfFile(path); !query.eof();
         query.nextRow()) {
        int id = query.getIntField(0, 0);
        std::string name = textField(query, 1);
        int fileId = query.getIntField(2, 0);
        std::string text = database.selectStructure(id);
        const char* cursor = text.c_str();
        StructureReader reader(cursor, console_);
        // A structure text with a format error is no module to build: its values would be
        // made up. The text was written by a compile, so the work database is damaged: that is
        // told once, with the first error found, not once for each line read after it.
        reader.collectErrors = true;
        std::unique_ptr<ModuleStructure> structure = readModuleStructure(reader);
        if (!structure || reader.formatErrors != 0) {
            std::string first = reader.firstError;
            while (!first.empty() && (first.back() == '\n' || first.back() == '.'))
                first.pop_back();
            damage = databaseDamageText("the stored structure of the module '" + name + "' of '" +
                path + "' does not read back: " + first);
            return false;
        }
        std::unique_ptr<ModuleDescriptor> descriptor =
            newModuleDescriptor(libraryIndex_, id, name, fileId, path, *structure, disciplines);
        structures_.push_back(std::move(structure));
        // A module whose binding fails (binding has reported why) fails the build, once the
        // other modules have been bound and have reported theirs.
        if (descriptor)
            descriptors.push_back(std::move(descriptor));
        else
            bound = false;
    }
    return bound;
}

std::unique_ptr<ModuleDescriptor> ModuleDatabase::newModuleDescriptor(std::uint64_t libraryIndex,
    int moduleId, const std::string& name, int fileId, const std::string& sourcePath,
    ModuleStructure& structure, const DisciplineTable& disciplines)
{
    auto descriptor = std::make_unique<ModuleDescriptor>();
    descriptor->name = name;
    descriptor->kind = 3;
    descriptor->libraryIndex = static_cast<int>(libraryIndex);
    descriptor->moduleId = moduleId;
    descriptor->fileId = fileId;
    descriptor->sourcePath = forwardSlashes(normalizePath(sourcePath));
    if (!structure.bindToDescriptor(*descriptor, disciplines, console_)) return nullptr;
    descriptor->structure = &structure;
    return descriptor;
}

} // namespace VLX
