// The work database of one work area: the SQLite file that records the compiled source files
// with their hashes and dependencies, what each file defined (modules with structure and C
// text, natures, disciplines, paramsets) and the file lists of named sessions.
#pragma once

#include "workdb/CppSQLite3DB.h"

#include "driver/ground/Console.h"

#include <map>
#include <set>
#include <stdexcept>
#include <string>

class CppSQLite3Exception;

// A failed update after which the work database no longer tells what the run did (a file row
// without its hash or flag, a failed file that could not be removed). The run ends with status 1
// once what() (the database layer's "code:message") is on standard error; the write
// transaction open at that moment is rolled back.
class WorkDatabaseFatalError : public std::runtime_error {
public:
    explicit WorkDatabaseFatalError(const CppSQLite3Exception& cause);
    int errorCode() const { return code_; }
    const std::string& errorMessage() const { return message_; }

private:
    int code_;
    std::string message_;
};

// The report of a failure of the work database at `path`, from the database layer's code and
// message: an "Error: " line that names the file and says what the failure means for the work
// area (damaged, not writable, full, locked by another run, ...) with the code and message, and
// a line that says what to do. Ends with a line end.
std::string workDatabaseFailureText(const std::string& path, int code, const char* message);
// The line of that report that says what to do.
std::string workDatabaseAdvice(int code);

class WorkDatabase {
public:
    // Number of kept statement slots; slots 0 to 10 hold the inserts, 11 and 12 the deletes of
    // a nature's and a discipline's row.
    static constexpr int kStatementSlots = 13;

    // The database's reports go to the console given (by default the run's).
    explicit WorkDatabase(const std::string& path, const Console& console = Console());
    WorkDatabase(const WorkDatabase&) = delete;
    WorkDatabase& operator=(const WorkDatabase&) = delete;
    ~WorkDatabase();

    // Opens the database, creating its directory, the file and the schema when missing.
    // Failures are reported here and answer false.
    bool openOrCreate();
    // Opens an existing database (for example another work area's) for queries only.
    bool openCompiledDatabase();
    void close();

    const std::string& path() const { return path_; }
    // Writes the failure's report (workDatabaseFailureText, the file named by its absolute path)
    // on standard error. Only the first failure of the database is reported: the later ones of
    // the run follow from it (every use of a damaged file fails alike).
    void reportFailure(int code, const char* message);
    void reportFailure(const CppSQLite3Exception& failure);
    bool isOpen() const { return open_; }
    // Whether openOrCreate failed (and reported why): the run cannot record its work.
    bool openFailed() const { return openFailed_; }
    bool isSecured() const { return secured_; }
    void setSecured(bool secured) { secured_ = secured; }

    // --- inserts: answer the new row id, or -1 after reporting the error on standard error.
    // A module, nature or discipline has one row per file and name: storing it again replaces
    // that row (a module keeps its row id). Paramsets of one name (for different modules) each
    // keep a row.
    int insertFile(const std::string& path, const char* hash = nullptr);
    // cCode may be null (module without C text).
    int insertModule(
        int fileId, const std::string& name, const std::string& structure, const char* cCode);
    int insertModulePlain(
        int fileId, const std::string& name, const std::string& structure, const char* cCode);
    int insertModuleProtected(
        int fileId, const std::string& name, const std::string& structure, const char* cCode);
    int insertNature(int fileId, const std::string& name, const std::string& body);
    int insertDiscipline(int fileId, const std::string& name, const std::string& body);
    int insertParamset(
        int fileId, const std::string& name, const std::string& def, const std::string& body);
    void insertDependency(int parentId, int fileId, int type);
    void insertSessionKey(const std::string& key, int fileId);

    // --- queries: CppSQLite3Exception reaches the caller. Cursors are positioned on their
    // first row.
    int selectFileId(const std::string& path);
    std::string selectFilePath(int fileId);
    std::string selectFileHash(int fileId);
    bool selectCompiledFlag(int fileId);
    CppSQLite3Query selectDependents(int fileId);
    CppSQLite3Query selectAllFiles();
    CppSQLite3Query selectSessionFileIds(const std::string& key);
    void selectSessionFiles(const std::string& key, std::map<int, bool>& fileIds);
    CppSQLite3Query selectModulesOfFile(const std::string& path);
    CppSQLite3Query selectNatures(const std::string& path);
    CppSQLite3Query selectDisciplines(const std::string& path);
    // Plain text of a module's structure / C text; protected stored text is decoded.
    std::string selectStructure(int moduleId);
    std::string selectAnalogCode(int moduleId);
    // The plain text of a cipher block; empty after a reported failure.
    std::string decodeCipherBlock(const std::string& block) const;

    // --- updates
    // A database error in either raises WorkDatabaseFatalError.
    int setFileHash(int fileId, const std::string& hash);
    int setFileCompiled(int fileId, bool compiled);
    // Sets the column of every row of the table; a null value stores SQL NULL. Errors are
    // reported and the call returns normally.
    void updateColumn(const char* table, const char* column, const char* value);
    // Clears every source text and every module's C text.
    void stripForDistribution();

    // --- deletes
    // Removes every row that the file defined and its dependency rows; the files row stays.
    int deleteFileContents(int fileId);
    // Removes the file and, first, every file that depends on it, recursively. A failure to
    // remove the files row raises WorkDatabaseFatalError; the other statements' errors reach
    // the caller as CppSQLite3Exception.
    int deleteFile(int fileId);

    // --- transactions
    // Write transaction: takes the write lock at once (waiting for it as every statement
    // waits), so that two runs never both read and then write. Throws CppSQLite3Exception.
    void beginWrite();
    // Read transaction: the queries until the commit see one state of the database.
    void beginRead();
    // Ends the transaction. A transaction that SQLite has rolled back already (after a failed
    // statement) cannot commit: that throws, naming the lost transaction.
    void commit();
    // Ends the transaction without its changes; nothing when none is open. Never throws.
    void rollback();
    bool inTransaction() const;

    CppSQLite3DB& connection() { return db_; }

private:
    int runInsert(CppSQLite3Statement& statement);
    // Inserts the module's row, or gives the row that the file already has for the name the new
    // texts (further rows of that name are removed); answers the row id.
    int storeModuleRow(
        int fileId, const std::string& name, const char* structure, const char* cCode);
    // The kept statement of the slot, compiled when first asked for.
    CppSQLite3Statement& statement(int slot);
    // Natures and disciplines share one row shape: name, file id and text body.
    int insertNamedBody(int slot, int fileId, const std::string& name, const std::string& body);
    std::string selectModuleText(const char* sql, int moduleId);
    int deleteFileVisited(int fileId, std::set<int>& visited);

    std::string path_;
    Console console_;
    bool failureReported_ = false;
    bool openFailed_ = false;
    CppSQLite3DB db_;
    bool open_ = false;
    bool secured_ = false;
    CppSQLite3Statement statements_[kStatementSlots];
};

// The write transaction of a scope: begun at construction, rolled back at the end of the scope
// unless committed.
class WorkDatabaseWrite {
public:
    explicit WorkDatabaseWrite(WorkDatabase& database);
    WorkDatabaseWrite(const WorkDatabaseWrite&) = delete;
    WorkDatabaseWrite& operator=(const WorkDatabaseWrite&) = delete;
    ~WorkDatabaseWrite();

    void commit();

private:
    WorkDatabase& database_;
    bool open_ = true;
};
