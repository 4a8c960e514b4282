// SQLite connections of the SQLite layer.
#include "workdb/CppSQLite3DB.h"

#include "driver/ground/MessageCatalogue.h"

#include <sqlite3.h>

#include <cstdlib>
#include <utility>

namespace {
constexpr int kBusyTimeoutMs = 60000;

// SQLite keeps statistics of its memory, counting every allocation it makes under a lock of its
// own. Nothing here reads them or sets a heap limit (which needs them), and one compile makes
// thousands of allocations; so they are turned off, once per process, before SQLite's first use
// (afterwards the setting can no longer change and SQLite declines it).
void configureSqlite()
{
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    static_cast<void>(configured);
}
} // namespace

CppSQLite3DB::CppSQLite3DB() : busyTimeout_(kBusyTimeoutMs)
{
}

CppSQLite3DB::~CppSQLite3DB()
{
    close();
}

void CppSQLite3DB::open(const char* path)
{
    if (connection_) return;
    configureSqlite();
    int rc = sqlite3_open(path, &connection_);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, connection_ ? sqlite3_errmsg(connection_) : nullptr);
    sqlite3_busy_timeout(connection_, busyTimeout_);
}

void CppSQLite3DB::close()
{
    if (connection_) sqlite3_close_v2(std::exchange(connection_, nullptr));
}

void CppSQLite3DB::checkOpen() const
{
    if (!connection_) throw CppSQLite3Exception(CPPSQLITE_ERROR, VLX_MSG(DatabaseNotOpen));
}

sqlite3_stmt* CppSQLite3DB::compile(const char* sql)
{
    checkOpen();
    sqlite3_stmt* statement = nullptr;
    // Statements prepared this way are prepared again by SQLite when another connection
    // changes the schema between prepare and step (another run creating the tables), instead
    // of failing with SQLITE_SCHEMA. The reset or finalize after a failing step still answers
    // the step's specific code.
    int rc = sqlite3_prepare_v2(connection_, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) {
        if (statement) sqlite3_finalize(statement);
        throw CppSQLite3Exception(rc, sqlite3_errmsg(connection_));
    }
    return statement;
}

int CppSQLite3DB::execDML(const char* sql)
{
    checkOpen();
    char* error = nullptr;
    int rc = sqlite3_exec(connection_, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) throw CppSQLite3Exception(rc, error, true);
    return sqlite3_changes(connection_);
}

CppSQLite3Statement CppSQLite3DB::compileStatement(const char* sql)
{
    sqlite3_stmt* statement = compile(sql);
    return CppSQLite3Statement(connection_, statement);
}

CppSQLite3Query CppSQLite3DB::execQuery(const char* sql)
{
    CppSQLite3Statement statement(connection_, compile(sql));
    return statement.execQuery();
}

int CppSQLite3DB::execScalar(CppSQLite3Statement& statement)
{
    CppSQLite3Query query = statement.execQuery();
    if (query.eof() || query.numFields() < 1)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, VLX_MSG(InvalidScalarQuery));
    const char* text = query.getStringField(0);
    return text ? std::atoi(text) : 0;
}

int CppSQLite3DB::execScalar(const char* sql)
{
    CppSQLite3Statement statement(connection_, compile(sql));
    return execScalar(statement);
}

bool CppSQLite3DB::tableExists(const char* table)
{
    CppSQLite3Statement statement =
        compileStatement("select count(*) from sqlite_master where type='table' and name=?");
    statement.bind(1, table);
    return execScalar(statement) > 0;
}

std::int64_t CppSQLite3DB::lastRowId() const
{
    return sqlite3_last_insert_rowid(connection_);
}
