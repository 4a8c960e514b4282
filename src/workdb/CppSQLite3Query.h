// A cursor over the rows of one executed SQLite query. The caller walks it with eof(), the
// field getters and nextRow(), and destroys it.
#pragma once

struct sqlite3;
struct sqlite3_stmt;

class CppSQLite3Query {
public:
    CppSQLite3Query() = default;
    CppSQLite3Query(sqlite3* connection, sqlite3_stmt* statement, bool atEnd, bool ownsStatement);
    CppSQLite3Query(CppSQLite3Query&& other) noexcept;
    CppSQLite3Query& operator=(CppSQLite3Query&& other) noexcept;
    CppSQLite3Query(const CppSQLite3Query&) = delete;
    CppSQLite3Query& operator=(const CppSQLite3Query&) = delete;
    virtual ~CppSQLite3Query();

    bool eof() const;
    void nextRow();
    int numFields() const { return columnCount_; }
    // SQLite's type code of the column in the current row (5 for NULL).
    int fieldDataType(int column) const;
    int getIntField(int column, int nullValue = 0) const;
    const char* getStringField(int column, const char* nullValue) const;
    // The column's text as SQLite gives it: a null pointer for NULL.
    const char* getStringField(int column) const;
    void finalize();

private:
    void checkStatement() const;
    void checkColumn(int column) const;

    sqlite3* connection_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
    bool atEnd_ = true;
    int columnCount_ = 0;
    bool ownsStatement_ = false;
};
