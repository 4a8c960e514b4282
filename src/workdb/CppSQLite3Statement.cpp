// Prepared statements of the SQLite layer.
#include "workdb/CppSQLite3Statement.h"

#include "driver/ground/MessageCatalogue.h"
#include "workdb/CppSQLite3Exception.h"
#include "workdb/CppSQLite3Query.h"

#include <sqlite3.h>

#include <utility>

// Owns one prepared statement from construction until it is finalized or handed to a cursor.
// Parameters are bound first; then execDML() runs the statement and resets it for another round,
// while execQuery() gives it away and leaves this object empty. SQLite's failures become
// exceptions, except in the destructor, the move assignment and clearBindings().
CppSQLite3Statement::CppSQLite3Statement(sqlite3* connection, sqlite3_stmt* statement)
    : connection_(connection), statement_(statement)
{
}

CppSQLite3Statement::CppSQLite3Statement(CppSQLite3Statement&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)),
      statement_(std::exchange(other.statement_, nullptr))
{
}

CppSQLite3Statement& CppSQLite3Statement::operator=(CppSQLite3Statement&& other) noexcept
{
    if (this != &other) {
        // Calls SQLite directly and ignores its result, because finalize() could throw out of this
        // noexcept operator.
        if (statement_) sqlite3_finalize(statement_);
        connection_ = std::exchange(other.connection_, nullptr);
        statement_ = std::exchange(other.statement_, nullptr);
    }
    return *this;
}

CppSQLite3Statement::~CppSQLite3Statement()
{
    // finalize() throws when the last step had failed; an exception must not leave a destructor.
    try {
        finalize();
    } catch (...) {
    }
}

void CppSQLite3Statement::checkStatement() const
{
    if (!statement_) throw CppSQLite3Exception(CPPSQLITE_ERROR, VLX_MSG(NullVirtualMachinePointer));
}

void CppSQLite3Statement::bind(int index, int value)
{
    checkStatement();
    // SQLite refuses a new value while the statement is between a step and its reset.
    int rc = sqlite3_bind_int(statement_, index, value);
    if (rc != SQLITE_OK) throw CppSQLite3Exception(rc, VLX_MSG(ErrorBindingIntParam));
}

void CppSQLite3Statement::bind(int index, const char* value)
{
    checkStatement();
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller may change or free it
    // afterwards. The length -1 means up to the first zero byte.
    int rc = value ? sqlite3_bind_text(statement_, index, value, -1, SQLITE_TRANSIENT)
                   : sqlite3_bind_null(statement_, index);
    if (rc != SQLITE_OK) throw CppSQLite3Exception(rc, VLX_MSG(ErrorBindingStringParam));
}

void CppSQLite3Statement::bindNull(int index)
{
    bind(index, static_cast<const char*>(nullptr));
}

void CppSQLite3Statement::bindBorrowed(int index, const char* value)
{
    checkStatement();
    // SQLITE_STATIC makes SQLite keep the pointer without copying.
    int rc = value ? sqlite3_bind_text(statement_, index, value, -1, SQLITE_STATIC)
                   : sqlite3_bind_null(statement_, index);
    if (rc != SQLITE_OK) throw CppSQLite3Exception(rc, VLX_MSG(ErrorBindingStringParam));
}

void CppSQLite3Statement::clearBindings() noexcept
{
    // A reset alone keeps the bindings, so borrowed text needs this call before it is freed.
    if (statement_) sqlite3_clear_bindings(statement_);
}

int CppSQLite3Statement::execDML()
{
    if (!connection_) throw CppSQLite3Exception(CPPSQLITE_ERROR, VLX_MSG(DatabaseNotOpen));
    checkStatement();
    int rc = sqlite3_step(statement_);
    if (rc == SQLITE_DONE) {
        // SQLite keeps this count per connection, so it is read before another statement can
        // change it.
        int changes = sqlite3_changes(connection_);
        rc = sqlite3_reset(statement_);
        if (rc == SQLITE_OK) return changes;
    } else {
        // The legacy prepare reports only a generic error from the step; the reset gives the
        // specific code.
        rc = sqlite3_reset(statement_);
    }
    throw CppSQLite3Exception(rc, sqlite3_errmsg(connection_));
}

CppSQLite3Query CppSQLite3Statement::execQuery()
{
    if (!connection_) throw CppSQLite3Exception(CPPSQLITE_ERROR, VLX_MSG(DatabaseNotOpen));
    checkStatement();
    // Ownership leaves this object before the step, so it is empty even when the step fails and
    // this method throws.
    sqlite3_stmt* statement = std::exchange(statement_, nullptr);
    int rc = sqlite3_step(statement);
    // A statement done at the first step had no rows, and its cursor starts at the end.
    if (rc == SQLITE_DONE || rc == SQLITE_ROW)
        return CppSQLite3Query(connection_, statement, rc == SQLITE_DONE, true);
    rc = sqlite3_finalize(statement);
    throw CppSQLite3Exception(rc, sqlite3_errmsg(connection_));
}

void CppSQLite3Statement::reset()
{
    if (!statement_) return;
    // SQLite repeats the last step's error here, so an exception can concern that step and not the
    // reset.
    int rc = sqlite3_reset(statement_);
    if (rc != SQLITE_OK) throw CppSQLite3Exception(rc, sqlite3_errmsg(connection_));
}

void CppSQLite3Statement::finalize()
{
    if (!statement_) return;
    // The member is cleared before the result is tested, so a throw cannot lead to a second
    // finalize.
    int rc = sqlite3_finalize(std::exchange(statement_, nullptr));
    if (rc != SQLITE_OK) throw CppSQLite3Exception(rc, sqlite3_errmsg(connection_));
}
