// One SQLite connection: open/close, SQL text execution, statement compilation and queries.
#pragma once

#include "workdb/CppSQLite3Exception.h"
#include "workdb/CppSQLite3Query.h"
#include "workdb/CppSQLite3Statement.h"

#include <cstdint>

struct sqlite3;

class CppSQLite3DB {
public:
    CppSQLite3DB();
    CppSQLite3DB(const CppSQLite3DB&) = delete;
    CppSQLite3DB& operator=(const CppSQLite3DB&) = delete;
    virtual ~CppSQLite3DB();

    // Opens (creating a missing file) and applies the busy timeout; nothing when already open.
    void open(const char* path);
    void close();
    bool isOpen() const { return connection_ != nullptr; }

    // Runs the whole text (several statements separated by ";" allowed); answers the change
    // count of the most recent statement.
    int execDML(const char* sql);
    CppSQLite3Statement compileStatement(const char* sql);
    CppSQLite3Query execQuery(const char* sql);
    // The first column of the first row as an int; throws "Invalid scalar query" without a row.
    int execScalar(const char* sql);
    // Like execScalar, for a statement whose parameters are already bound; the statement is
    // consumed.
    static int execScalar(CppSQLite3Statement& statement);
    bool tableExists(const char* table);
    std::int64_t lastRowId() const;
    int busyTimeout() const { return busyTimeout_; }

    sqlite3* handle() const { return connection_; }

private:
    void checkOpen() const;
    struct sqlite3_stmt* compile(const char* sql);

    sqlite3* connection_ = nullptr;
    int busyTimeout_;
};
