// The work database: connection, schema, prepared inserts, queries, updates and deletes.
//
// Every value (paths, hashes, session keys, ids) is bound as a statement parameter; no value
// is ever placed in SQL text.
#include "workdb/WorkDatabase.h"

#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/PathHelpers.h"
#include "workdb/Base64.h"
#include "workdb/SourceProtection.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <vector>

namespace {

// The schema: eleven tables, each with its create statement.
struct TableSchema {
    const char* name;
    const char* create;
};
const TableSchema kSchema[] = {
    {"files",
        "create table files   (id INTEGER PRIMARY KEY, path TEXT, hash TEXT, compiled INTEGER)"},
    {"modules",
        "create table modules (id INTEGER PRIMARY KEY, name TEXT, fileid INTEGER, "
        "structure BLOB, analog_code BLOB,compiled INTEGER,secured INTEGER)"},
    {"libs",
        "create table libs    (id INTEGER PRIMARY KEY, name TEXT, fileid INTEGER, def TEXT, "
        "body TEXT)"},
    {"configs",
        "create table configs (id INTEGER PRIMARY KEY, name TEXT, fileid INTEGER, "
        "def TEXT, body TEXT)"},
    {"natures",
        "create table natures (id INTEGER PRIMARY KEY, name TEXT, fileid INTEGER, "
        "body TEXT)"},
    {"disciplines",
        "create table disciplines (id INTEGER PRIMARY KEY, name TEXT, "
        "fileid INTEGER, body TEXT)"},
    {"connectrules",
        "create table connectrules (id INTEGER PRIMARY KEY, name TEXT, "
        "fileid INTEGER, def TEXT, body TEXT)"},
    {"sources",
        "create table sources (id INTEGER PRIMARY KEY, fileid INTEGER, path TEXT, "
        "linecnt INTEGER, source BLOB,secured INTEGER)"},
    {"paramsets",
        "create table paramsets (id INTEGER PRIMARY KEY, name TEXT, fileid INTEGER, "
        "def TEXT, body TEXT)"},
    {"dependency", "create table dependency (parent INTEGER, fileid INTEGER,type INTEGER)"},
    {"session", "create table session (key TEXT, fileid INTEGER)"},
};

// Indexes of the lookups that storing does once per stored item: a module, nature or discipline
// replaces the row of its file and name. They are no part of the schema proper (nothing reads
// them, and a database without them reads and writes the same), so every open adds those that
// are missing, to new and older databases alike.
const char* const kIndexes[] = {
    "create index if not exists modules_by_file_and_name on modules (fileid, name)",
    "create index if not exists natures_by_file_and_name on natures (fileid, name)",
    "create index if not exists disciplines_by_file_and_name on disciplines (fileid, name)",
};

// What the database lacks of the schema: the tables and indexes of kSchema and kIndexes that
// its catalogue does not list, by their positions (bit i of `tables` for kSchema[i], of
// `indexes` for kIndexes[i]). One look at the catalogue, however many items the schema has.
struct MissingSchema {
    unsigned tables = 0;
    unsigned indexes = 0;
    bool any() const { return tables != 0 || indexes != 0; }
};
constexpr std::size_t kTableCount = sizeof kSchema / sizeof *kSchema;
constexpr std::size_t kIndexCount = sizeof kIndexes / sizeof *kIndexes;
static_assert(kTableCount <= 32 && kIndexCount <= 32, "one bit a schema item");

// The name an index statement creates: the word after "exists".
bool indexNamed(const char* create, const char* name)
{
    const char* at = std::strstr(create, " exists ");
    if (at == nullptr) return false;
    at += std::strlen(" exists ");
    std::size_t length = std::strlen(name);
    return std::strncmp(at, name, length) == 0 && at[length] == ' ';
}

MissingSchema missingSchema(CppSQLite3DB& db)
{
    MissingSchema missing;
    missing.tables = kTableCount == 32 ? ~0u : (1u << kTableCount) - 1;
    missing.indexes = kIndexCount == 32 ? ~0u : (1u << kIndexCount) - 1;
    CppSQLite3Query query = db.execQuery(
        "select type, name from sqlite_master where type='table' or type='index'");
    for (; !query.eof(); query.nextRow()) {
        const char* type = query.getStringField(0, "");
        const char* name = query.getStringField(1, "");
        if (std::strcmp(type, "table") == 0) {
            for (std::size_t at = 0; at < kTableCount; ++at)
                if (std::strcmp(kSchema[at].name, name) == 0) missing.tables &= ~(1u << at);
        } else {
            for (std::size_t at = 0; at < kIndexCount; ++at)
                if (indexNamed(kIndexes[at], name)) missing.indexes &= ~(1u << at);
        }
    }
    return missing;
}

// The name an index statement creates, for the report of a failed one.
std::string indexName(const char* create)
{
    const char* at = std::strstr(create, " exists ");
    if (at == nullptr) return std::string();
    at += std::strlen(" exists ");
    const char* end = std::strchr(at, ' ');
    return end != nullptr ? std::string(at, end) : std::string(at);
}

// Creates the missing tables in one transaction, so that a run stopped halfway leaves all
// tables or none, and a database left with some of them (by an older run) is completed. The
// write lock is taken first, so that simultaneous runs in a new work area create each table
// once, one after the other; what is missing is looked up under it. A database that lacks
// nothing is only read: its open does not wait for another run that is writing it.
// An index that cannot be made (its name is taken) is told as a warning: storing works the
// same without it.
//
// A database that lost tables is damaged, and raises SQLITE_CORRUPT rather than being completed
// with empty tables (which would silently drop what the lost tables held from every later
// library): a table missing while modules are stored (they need their files, natures and
// disciplines), the modules table missing while tables created after it are there, or no table
// at all in a file that was there where the work area has built a library before.
void ensureSchema(
    CppSQLite3DB& db, const std::string& path, bool builtBefore, const Console& console)
{
    if (!missingSchema(db).any()) return;
    unsigned indexes = 0;
    db.execDML("BEGIN IMMEDIATE;");
    try {
        MissingSchema missing = missingSchema(db);
        constexpr unsigned kAllTables = kTableCount == 32 ? ~0u : (1u << kTableCount) - 1;
        unsigned present = ~missing.tables & kAllTables;
        std::string lost;
        unsigned modulesTable = 0;
        unsigned createdAfterModules = 0;
        for (std::size_t at = 0; at < kTableCount; ++at) {
            if (modulesTable != 0) createdAfterModules |= 1u << at;
            if (std::strcmp(kSchema[at].name, "modules") == 0) modulesTable = 1u << at;
            if ((missing.tables & (1u << at)) != 0)
                lost += std::string(lost.empty() ? "" : ", ") + kSchema[at].name;
        }
        bool modulesStored = (present & modulesTable) != 0 &&
            db.execScalar("select exists (select 1 from modules)") != 0;
        bool modulesLost =
            (missing.tables & modulesTable) != 0 && (present & createdAfterModules) != 0;
        if (!lost.empty() && (modulesStored || modulesLost))
            throw CppSQLite3Exception(SQLITE_CORRUPT, ("it lacks the tables " + lost).c_str());
        if (present == 0 && builtBefore)
            throw CppSQLite3Exception(SQLITE_CORRUPT,
                "it holds no table, but the work area holds a library built from it");
        for (std::size_t at = 0; at < kTableCount; ++at)
            if ((missing.tables & (1u << at)) != 0) db.execDML(kSchema[at].create);
        indexes = missing.indexes;
        db.execDML("COMMIT;");
    } catch (...) {
        try {
            db.execDML("ROLLBACK;");
        } catch (const CppSQLite3Exception&) {
            // SQLite may have rolled back already; the first error is the one to report.
        }
        throw;
    }
    for (std::size_t at = 0; at < kIndexCount; ++at) {
        if ((indexes & (1u << at)) == 0) continue;
        try {
            db.execDML(kIndexes[at]);
        } catch (const CppSQLite3Exception& e) {
            if ((e.errorCode() & 0xff) != SQLITE_ERROR) throw;
            console.reportWarning("The work database '" + makeAbsolutePath(path) +
                "' cannot hold the index '" + indexName(kIndexes[at]) + "' (" +
                std::to_string(e.errorCode()) + ":" + e.errorMessage() +
                "); the run goes on without it.");
        }
    }
}

// The connection's settings. Auto-vacuum is a setting of the file, taken when its first table is
// created; setting it writes the file's header in a transaction of its own even where the file
// holds that mode already (as every work database does), so it is set only where it differs.
const char* const kPragmas = "PRAGMA synchronous = OFF;PRAGMA temp_store = MEMORY;";
constexpr int kAutoVacuumFull = 1;

// The kept statements by slot: the inserts in slots 0 to 10, then the deletes that storing a
// nature or a discipline runs before its insert. Each is compiled when first used.
const char* const kSlotStatements[] = {
    "insert into files (path, hash, compiled) values(?, ?, 1);",
    ("insert into modules (name, fileid, structure, analog_code, compiled,secured) "
     "values(?, ?, ?, ?, ?, ?);"),
    "insert into libs (name, fileid, def, body) values(?, ?, ?, ?);",
    "insert into configs (name, fileid, def, body) values(?, ?, ?, ?);",
    "insert into natures (name, fileid, body) values(?, ?, ?);",
    "insert into disciplines (name, fileid, body) values(?, ?, ?);",
    "insert into connectrules (name, fileid, def, body) values(?, ?, ?, ?);",
    "insert into sources (fileid, path, linecnt, source, secured) values(?, ?, ?, ?, ?);",
    "insert into paramsets(name, fileid, def, body) values(?, ?, ?, ?);",
    "insert into dependency(parent,fileid,type) values(?,?,?);",
    "insert into session(key,fileid) values(?,?);",
    "delete from natures where fileid=? and name=?;",
    "delete from disciplines where fileid=? and name=?;",
};
static_assert(sizeof kSlotStatements / sizeof *kSlotStatements == WorkDatabase::kStatementSlots,
    "one statement a slot");

enum Slot {
    kFileSlot = 0,
    kModuleSlot = 1,
    kNatureSlot = 4,
    kDisciplineSlot = 5,
    kParamsetSlot = 8,
    kDependencySlot = 9,
    kSessionSlot = 10,
    kNatureDeleteSlot = 11,
    kDisciplineDeleteSlot = 12,
};

// Rows a file defined, removed with the file (the files row itself stays).
const char* const kFileContentDeletes[] = {
    "delete from modules where fileid=?;",
    "delete from libs where fileid=?;",
    "delete from configs where fileid=?;",
    "delete from natures where fileid=?;",
    "delete from disciplines where fileid=?;",
    "delete from connectrules where fileid=?;",
    "delete from sources where fileid=?;",
    "delete from paramsets where fileid=?;",
    "delete from dependency where parent=?;",
    "delete from dependency where fileid=?;",
};

std::string workDatabaseFatalText(const CppSQLite3Exception& e)
{
    return std::to_string(e.errorCode()) + ":" + e.errorMessage();
}

// Runs a statement with one bound id and answers its first column as text (empty when there is
// no row or the value is NULL).
std::string selectText(CppSQLite3DB& db, const char* sql, int id)
{
    CppSQLite3Statement statement = db.compileStatement(sql);
    statement.bind(1, id);
    CppSQLite3Query query = statement.execQuery();
    if (query.eof()) return std::string();
    const char* text = query.getStringField(0, nullptr);
    return text ? std::string(text) : std::string();
}

CppSQLite3Query queryWithText(CppSQLite3DB& db, const char* sql, const std::string& value)
{
    CppSQLite3Statement statement = db.compileStatement(sql);
    statement.bind(1, value.c_str());
    return statement.execQuery();
}

CppSQLite3Query queryWithId(CppSQLite3DB& db, const char* sql, int id)
{
    CppSQLite3Statement statement = db.compileStatement(sql);
    statement.bind(1, id);
    return statement.execQuery();
}

} // namespace

WorkDatabase::WorkDatabase(const std::string& path, const Console& console)
    : path_(path), console_(console)
{
}

WorkDatabaseFatalError::WorkDatabaseFatalError(const CppSQLite3Exception& cause)
    : std::runtime_error(workDatabaseFatalText(cause)), code_(cause.errorCode()),
      message_(cause.errorMessage())
{
}

namespace {

// What a failure means for the work database, and what to do about it, by SQLite's primary
// result code.
struct FailureMeaning {
    const char* meaning;
    const char* advice;
};

FailureMeaning failureMeaning(int code)
{
    switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return {"is damaged",
            "Move the file away (or remove it): the next run then starts a fresh work area (and "
            "compiles every file again)."};
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return {"cannot be written",
            "Make the file and its folder writable, or choose a work area that can be written "
            "(-amswork)."};
    case SQLITE_CANTOPEN:
        return {"cannot be opened",
            "Make sure its folder exists and can be read and written, or choose another work "
            "area (-amswork)."};
    case SQLITE_FULL:
        return {"cannot grow: the disk is full",
            "Free space on the disk that holds the work area, then run again."};
    case SQLITE_IOERR:
        return {"could not be read or written",
            "Check the disk that holds the work area (free space, errors), then run again."};
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return {"stayed locked by another run", "Run again once the other run has ended."};
    default:
        return {"failed",
            "If this happens again, move the file away: the next run then starts a fresh work "
            "area (and compiles every file again)."};
    }
}

} // namespace

std::string workDatabaseAdvice(int code)
{
    return failureMeaning(code).advice;
}

std::string workDatabaseFailureText(const std::string& path, int code, const char* message)
{
    FailureMeaning meaning = failureMeaning(code);
    return "Error: The work database '" + path + "' " + meaning.meaning + " (" +
        std::to_string(code) + ":" + (message ? message : "") + ").\n    " + meaning.advice + "\n";
}

void WorkDatabase::reportFailure(int code, const char* message)
{
    // The first failure is the one to act on; what fails after it (every use of a damaged file,
    // the transaction it rolled back) follows from it. After a failed open the uses of the
    // database fail for the reason given then.
    if (openFailed_ || failureReported_) return;
    failureReported_ = true;
    console_.toError(workDatabaseFailureText(makeAbsolutePath(path_), code, message), true);
}

void WorkDatabase::reportFailure(const CppSQLite3Exception& failure)
{
    reportFailure(failure.errorCode(), failure.errorMessage());
}

WorkDatabase::~WorkDatabase() = default;

bool WorkDatabase::openOrCreate()
{
    if (open_) return true;

    std::string directory;
    directoryOfPath(path_, &directory, nullptr);
    if (!directory.empty() && !pathExists(directory.c_str()) && !makeDirectories(directory)) {
        console_.toOutput(
            "While trying to create the design database, unable to create directory '" + directory +
                "'\n",
            true);
        openFailed_ = true;
        return false;
    }

    // A pipe, a device or a folder is no database file: SQLite would read it as a damaged one.
    struct stat info;
    if (::stat(path_.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        console_.toError("Error: The work database '" + makeAbsolutePath(path_) +
                "' is not a regular file.\n    Name a file for it (DESIGN_DATABASE), or choose "
                "another work area (-amswork).\n",
            true);
        failureReported_ = true;
        openFailed_ = true;
        return false;
    }

    try {
        // A database file that is there beside the folder of the model library: the work area
        // has built from it. (Without the file, a fresh work area starts, as the advice for a
        // damaged file promises.)
        std::error_code absent;
        bool builtBefore = std::filesystem::exists(path_, absent) &&
            std::filesystem::exists(
                std::filesystem::path(path_).parent_path() / "analog_files", absent);
        db_.open(path_.c_str());
        db_.execDML(kPragmas);
        if (db_.execScalar("PRAGMA auto_vacuum") != kAutoVacuumFull)
            db_.execDML("PRAGMA auto_vacuum = 1;");
        ensureSchema(db_, path_, builtBefore, console_);
    } catch (const CppSQLite3Exception& e) {
        reportFailure(e);
        openFailed_ = true;
        // No later use may record the run in a database whose open has failed.
        db_.close();
        return false;
    }
    open_ = true;
    openFailed_ = false;
    return true;
}

CppSQLite3Statement& WorkDatabase::statement(int slot)
{
    CppSQLite3Statement& kept = statements_[slot];
    if (!kept.isCompiled()) kept = db_.compileStatement(kSlotStatements[slot]);
    return kept;
}

bool WorkDatabase::openCompiledDatabase()
{
    if (open_) return true;

    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) {
        console_.reportWarning("Compiled module database '" + path_ + "'\ndoes not exist.");
        return false;
    }
    try {
        db_.open(path_.c_str());
        if (db_.tableExists("files")) {
            open_ = true;
            return true;
        }
        console_.reportWarning(
            "Compiled module database '" + path_ + "'\ndoes not appear to have a valid schema.");
    } catch (const CppSQLite3Exception& e) {
        console_.reportError("Error while accessing the compiled module database '" + path_ +
            "'\n" + std::to_string(e.errorCode()) + ":" + e.errorMessage() + "\n    " +
            workDatabaseAdvice(e.errorCode()));
    }
    return false;
}

void WorkDatabase::close()
{
    if (!open_) return;
    for (CppSQLite3Statement& statement : statements_) statement.finalize();
    db_.close();
    open_ = false;
}

// ---------------------------------------------------------------------------------------------
// Transactions

void WorkDatabase::beginWrite()
{
    db_.execDML("BEGIN IMMEDIATE;");
}

void WorkDatabase::beginRead()
{
    db_.execDML("BEGIN;");
}

bool WorkDatabase::inTransaction() const
{
    return db_.isOpen() && sqlite3_get_autocommit(db_.handle()) == 0;
}

void WorkDatabase::commit()
{
    // After a failed statement SQLite may have rolled the whole transaction back, and the
    // statements since then were committed one by one: the work of the transaction is lost.
    if (!inTransaction())
        throw CppSQLite3Exception(CPPSQLITE_ERROR, VLX_MSG(WorkDatabaseTransactionWas));
    db_.execDML("COMMIT;");
}

void WorkDatabase::rollback()
{
    if (!inTransaction()) return;
    try {
        db_.execDML("ROLLBACK;");
    } catch (const CppSQLite3Exception& e) {
        // The error that led here is the one reported; this one is told as well.
        reportFailure(e);
    }
}

WorkDatabaseWrite::WorkDatabaseWrite(WorkDatabase& database) : database_(database)
{
    database_.beginWrite();
}

WorkDatabaseWrite::~WorkDatabaseWrite()
{
    if (open_) database_.rollback();
}

void WorkDatabaseWrite::commit()
{
    database_.commit();
    open_ = false;
}

// ---------------------------------------------------------------------------------------------
// Inserts

int WorkDatabase::runInsert(CppSQLite3Statement& statement)
{
    statement.execDML();
    statement.reset();
    return static_cast<int>(db_.lastRowId());
}

int WorkDatabase::insertFile(const std::string& path, const char* hash)
{
    try {
        CppSQLite3Statement& statement = this->statement(kFileSlot);
        statement.bind(1, path.c_str());
        statement.bind(2, hash);
        return runInsert(statement);
    } catch (const CppSQLite3Exception& e) {
        reportFailure(e);
        return -1;
    }
}

int WorkDatabase::insertModule(
    int fileId, const std::string& name, const std::string& structure, const char* cCode)
{
    bool protect = secured_;
    if (!protect) protect = isEncryptedSourceName(selectFilePath(fileId).c_str());
    if (protect) return insertModuleProtected(fileId, name, structure, cCode);
    return insertModulePlain(fileId, name, structure, cCode);
}

int WorkDatabase::storeModuleRow(
    int fileId, const std::string& name, const char* structure, const char* cCode)
{
    // A module has one row per file and name: storing it again (a run with parameter overrides
    // does not clear the file's rows) gives the row it has the new texts, so that its id, and
    // with it the name of its object file, stays.
    int existing = 0;
    {
        CppSQLite3Statement select =
            db_.compileStatement("select min(id) from modules where fileid=? and name=?;");
        select.bind(1, fileId);
        select.bind(2, name.c_str());
        CppSQLite3Query query = select.execQuery();
        if (!query.eof()) existing = query.getIntField(0, 0);
    }
    // The texts (the C text runs to megabytes) are bound without a copy; the kept insert lets
    // go of them before they do.
    if (existing < 1) {
        CppSQLite3Statement& statement = this->statement(kModuleSlot);
        struct Unbind {
            CppSQLite3Statement& statement;
            ~Unbind() { statement.clearBindings(); }
        } unbind {statement};
        statement.bind(1, name.c_str());
        statement.bind(2, fileId);
        statement.bindBorrowed(3, structure);
        statement.bindBorrowed(4, cCode);
        statement.bind(5, 0);
        statement.bind(6, -1);
        return runInsert(statement);
    }
    CppSQLite3Statement others =
        db_.compileStatement("delete from modules where fileid=? and name=? and id<>?;");
    others.bind(1, fileId);
    others.bind(2, name.c_str());
    others.bind(3, existing);
    others.execDML();
    CppSQLite3Statement update = db_.compileStatement(
        "update modules set structure=?, analog_code=?, compiled=0, secured=-1 where id=?;");
    update.bindBorrowed(1, structure);
    update.bindBorrowed(2, cCode);
    update.bind(3, existing);
    update.execDML();
    return existing;
}

int WorkDatabase::insertModulePlain(
    int fileId, const std::string& name, const std::string& structure, const char* cCode)
{
    try {
        return storeModuleRow(fileId, name, structure.c_str(), cCode);
    } catch (const CppSQLite3Exception& e) {
        reportFailure(e);
        return -1;
    }
}

int WorkDatabase::insertModuleProtected(
    int fileId, const std::string& name, const std::string& structure, const char* cCode)
{
    // A text that cannot be encrypted fails the insert (encryptText has reported why): the
    // module is never stored as a bare marker or as plain text.
    std::string protectedStructure;
    if (!encodeCipherBlock(structure, protectedStructure, console_)) return -1;
    std::string protectedCode;
    if (cCode && !encodeCipherBlock(cCode, protectedCode, console_)) return -1;
    try {
        return storeModuleRow(
            fileId, name, protectedStructure.c_str(), cCode ? protectedCode.c_str() : nullptr);
    } catch (const CppSQLite3Exception& e) {
        reportFailure(e);
        return -1;
    }
}

int WorkDatabase::insertNamedBody(
    int slot, int fileId, const std::string& name, const std::string& body)
{
    try {
        // One row per file and name: a stored item replaces the row it had.
        CppSQLite3Statement& remove =
            statement(slot == kNatureSlot ? kNatureDeleteSlot : kDisciplineDeleteSlot);
        remove.bind(1, fileId);
        remove.bind(2, name.c_str());
        remove.execDML();
        CppSQLite3Statement& statement = this->statement(slot);
        statement.bind(1, name.c_str());
        statement.bind(2, fileId);
        statement.bind(3, body.c_str());
        return runInsert(statement);
    } catch (const CppSQLite3Exception& e) {
        reportFailure(e);
        return -1;
    }
}

int WorkDatabase::insertNature(int fileId, const std::string& name, const std::string& body)
{
    return insertNamedBody(kNatureSlot, fileId, name, body);
}

int WorkDatabase::insertDiscipline(int fileId, const std::string& name, const std::string& body)
{
    return insertNamedBody(kDisciplineSlot, fileId, name, body);
}

int WorkDatabase::insertParamset(
    int fileId, const std::string& name, const std::string& def, const std::string& body)
{
    try {
        CppSQLite3Statement& statement = this->statement(kParamsetSlot);
        statement.bind(1, name.c_str());
        statement.bind(2, fileId);
        statement.bind(3, def.c_str());
        statement.bind(4, body.c_str());
        return runInsert(statement);
    } catch (const CppSQLite3Exception& e) {
        reportFailure(e);
        return -1;
    }
}

void WorkDatabase::insertDependency(int parentId, int fileId, int type)
{
    try {
        // A dependency is recorded once, however often the files are compiled together.
        CppSQLite3Statement select = db_.compileStatement(
            "select count(*) from dependency where parent=? and fileid=? and type=?;");
        select.bind(1, parentId);
        select.bind(2, fileId);
        select.bind(3, type);
        CppSQLite3Query query = select.execQuery();
        if (!query.eof() && query.getIntField(0, 0) > 0) return;
        CppSQLite3Statement& statement = this->statement(kDependencySlot);
        statement.bind(1, parentId);
        statement.bind(2, fileId);
        statement.bind(3, type);
        runInsert(statement);
    } catch (const CppSQLite3Exception& e) {
        reportFailure(e);
    }
}

void WorkDatabase::insertSessionKey(const std::string& key, int fileId)
{
    try {
        CppSQLite3Statement& statement = this->statement(kSessionSlot);
        statement.bind(1, key.c_str());
        statement.bind(2, fileId);
        runInsert(statement);
    } catch (const CppSQLite3Exception& e) {
        reportFailure(e);
    }
}

// ---------------------------------------------------------------------------------------------
// Queries

int WorkDatabase::selectFileId(const std::string& path)
{
    CppSQLite3Query query = queryWithText(db_, "select id from files where path=?", path);
    if (query.eof()) return 0;
    return query.getIntField(0, 0);
}

std::string WorkDatabase::selectFilePath(int fileId)
{
    return selectText(db_, "select path from files where id=?", fileId);
}

std::string WorkDatabase::selectFileHash(int fileId)
{
    return selectText(db_, "select hash from files where id=?", fileId);
}

bool WorkDatabase::selectCompiledFlag(int fileId)
{
    CppSQLite3Query query = queryWithId(db_, "select compiled from files where id=?", fileId);
    if (query.eof()) return true;
    // A NULL value reads as 0.
    return query.getIntField(0, 0) != 0;
}

CppSQLite3Query WorkDatabase::selectDependents(int fileId)
{
    return queryWithId(db_, "select fileid from dependency where parent=?", fileId);
}

CppSQLite3Query WorkDatabase::selectAllFiles()
{
    return db_.execQuery("select id,path,hash from files");
}

CppSQLite3Query WorkDatabase::selectSessionFileIds(const std::string& key)
{
    return queryWithText(db_, "select fileid from session where key=?;", key);
}

void WorkDatabase::selectSessionFiles(const std::string& key, std::map<int, bool>& fileIds)
{
    CppSQLite3Query query = selectSessionFileIds(key);
    for (; !query.eof(); query.nextRow()) fileIds[query.getIntField(0, 0)] = true;
}

CppSQLite3Query WorkDatabase::selectModulesOfFile(const std::string& path)
{
    return queryWithText(db_,
        "select id,name,fileid,secured from modules where "
        "fileid=(select id from files where path=?)",
        path);
}

CppSQLite3Query WorkDatabase::selectNatures(const std::string& path)
{
    return queryWithText(db_,
        "select id,name,body from natures where fileid=(select id from files where path=?)", path);
}

CppSQLite3Query WorkDatabase::selectDisciplines(const std::string& path)
{
    return queryWithText(db_,
        "select id,name,body from disciplines where fileid=(select id from files where path=?)",
        path);
}

std::string WorkDatabase::decodeCipherBlock(const std::string& block) const
{
    try {
        return decryptText(base64Decode(block.substr(std::strlen(cipherBlockMarker))), console_);
    } catch (const std::exception&) {
        console_.toError(VLX_MSG(UnableDecryptEncryptedCode), true);
        return std::string();
    }
}

std::string WorkDatabase::selectModuleText(const char* sql, int moduleId)
{
    std::string text = selectText(db_, sql, moduleId);
    if (isCipherBlock(text)) return decodeCipherBlock(text);
    return text;
}

std::string WorkDatabase::selectStructure(int moduleId)
{
    return selectModuleText("select structure from modules where id=?", moduleId);
}

std::string WorkDatabase::selectAnalogCode(int moduleId)
{
    return selectModuleText("select analog_code from modules where id=?", moduleId);
}

// ---------------------------------------------------------------------------------------------
// Updates

int WorkDatabase::setFileHash(int fileId, const std::string& hash)
{
    try {
        CppSQLite3Statement statement = db_.compileStatement("update files set hash=? where id=?");
        statement.bind(1, hash.c_str());
        statement.bind(2, fileId);
        return statement.execDML();
    } catch (const CppSQLite3Exception& e) {
        throw WorkDatabaseFatalError(e);
    }
}

int WorkDatabase::setFileCompiled(int fileId, bool compiled)
{
    try {
        CppSQLite3Statement statement =
            db_.compileStatement("update files set compiled=? where id=?");
        statement.bind(1, compiled ? 1 : 0);
        statement.bind(2, fileId);
        return statement.execDML();
    } catch (const CppSQLite3Exception& e) {
        throw WorkDatabaseFatalError(e);
    }
}

void WorkDatabase::updateColumn(const char* table, const char* column, const char* value)
{
    // Table and column are identifiers chosen by the program; only the value is data.
    std::string sql = "update ";
    sql += table;
    sql += " set ";
    sql += column;
    sql += "=?";
    try {
        CppSQLite3Statement statement = db_.compileStatement(sql.c_str());
        statement.bind(1, value);
        statement.execDML();
    } catch (const CppSQLite3Exception& e) {
        reportFailure(e);
    }
}

void WorkDatabase::stripForDistribution()
{
    updateColumn("sources", "source", nullptr);
    updateColumn("modules", "analog_code", nullptr);
}

// ---------------------------------------------------------------------------------------------
// Deletes

int WorkDatabase::deleteFileContents(int fileId)
{
    int changes = 0;
    for (const char* sql : kFileContentDeletes) {
        CppSQLite3Statement statement = db_.compileStatement(sql);
        statement.bind(1, fileId);
        changes = statement.execDML();
    }
    return changes;
}

int WorkDatabase::deleteFile(int fileId)
{
    std::set<int> visited;
    return deleteFileVisited(fileId, visited);
}

int WorkDatabase::deleteFileVisited(int fileId, std::set<int>& visited)
{
    visited.insert(fileId);

    // Collect the dependents before changing anything.
    std::vector<int> dependents;
    {
        CppSQLite3Query query = selectDependents(fileId);
        for (; !query.eof(); query.nextRow()) dependents.push_back(query.getIntField(0, 0));
    }
    // Depth first; a file already on the walk (a repeated edge or a cycle) is not visited
    // again.
    for (int dependent : dependents) {
        if (visited.count(dependent) == 0) deleteFileVisited(dependent, visited);
    }
    deleteFileContents(fileId);

    try {
        CppSQLite3Statement statement = db_.compileStatement("delete from files where id=?;");
        statement.bind(1, fileId);
        return statement.execDML();
    } catch (const CppSQLite3Exception& e) {
        throw WorkDatabaseFatalError(e);
    }
}
