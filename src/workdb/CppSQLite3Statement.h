// A prepared SQLite statement with integer and text parameters, reusable through
// bind / execute / reset.
#pragma once

struct sqlite3;
struct sqlite3_stmt;
class CppSQLite3Query;

class CppSQLite3Statement {
public:
    CppSQLite3Statement() = default;
    CppSQLite3Statement(sqlite3* connection, sqlite3_stmt* statement);
    CppSQLite3Statement(CppSQLite3Statement&& other) noexcept;
    // Moves the connection and the statement handle; the source holds no statement afterwards.
    CppSQLite3Statement& operator=(CppSQLite3Statement&& other) noexcept;
    CppSQLite3Statement(const CppSQLite3Statement&) = delete;
    CppSQLite3Statement& operator=(const CppSQLite3Statement&) = delete;
    virtual ~CppSQLite3Statement();

    // Parameter indices start at 1. A null text binds SQL NULL.
    void bind(int index, int value);
    void bind(int index, const char* value);
    void bindNull(int index);
    // Binds the text itself rather than a copy of it: the text must stay as it is until the
    // bindings are cleared (or the statement is finalized). For long texts, which a copy
    // would double.
    void bindBorrowed(int index, const char* value);
    // Sets every parameter to NULL, so that no borrowed text stays bound.
    void clearBindings() noexcept;

    // Steps once; answers the change count when the statement is done.
    int execDML();
    // Steps once and hands the statement over to the returned cursor; this object holds no
    // statement afterwards.
    CppSQLite3Query execQuery();
    void reset();
    void finalize();

    bool isCompiled() const { return statement_ != nullptr; }

private:
    void checkStatement() const;

    sqlite3* connection_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
};
