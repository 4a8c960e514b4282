// Query cursors of the SQLite layer.
#include "workdb/CppSQLite3Query.h"

#include "driver/ground/MessageCatalogue.h"
#include "workdb/CppSQLite3Exception.h"

#include <sqlite3.h>

#include <utility>

// Walks the rows of a statement that has already been stepped once, so the first row, or the end,
// is known on construction. The getters read the current row, and nextRow() steps to the next one
// or marks the end. A cursor that owns its statement finalizes it on destruction, and moving
// passes that duty on. Access without a statement throws.
CppSQLite3Query::CppSQLite3Query(
    sqlite3* connection, sqlite3_stmt* statement, bool atEnd, bool ownsStatement)
    : connection_(connection), statement_(statement), atEnd_(atEnd),
      columnCount_(sqlite3_column_count(statement)), ownsStatement_(ownsStatement)
{
}

// The source is left at its end without a statement or ownership, so its destructor releases
// nothing.
CppSQLite3Query::CppSQLite3Query(CppSQLite3Query&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)),
      statement_(std::exchange(other.statement_, nullptr)),
      atEnd_(std::exchange(other.atEnd_, true)), columnCount_(std::exchange(other.columnCount_, 0)),
      ownsStatement_(std::exchange(other.ownsStatement_, false))
{
}

CppSQLite3Query& CppSQLite3Query::operator=(CppSQLite3Query&& other) noexcept
{
    if (this != &other) {
        // The old statement is released before its handle is overwritten. An error from it is
        // dropped, since this operator is noexcept.
        try {
            finalize();
        } catch (...) {
        }
        connection_ = std::exchange(other.connection_, nullptr);
        statement_ = std::exchange(other.statement_, nullptr);
        atEnd_ = std::exchange(other.atEnd_, true);
        columnCount_ = std::exchange(other.columnCount_, 0);
        ownsStatement_ = std::exchange(other.ownsStatement_, false);
    }
    return *this;
}

CppSQLite3Query::~CppSQLite3Query()
{
    try {
        finalize();
    } catch (...) {
    }
}

void CppSQLite3Query::checkStatement() const
{
    if (!statement_) throw CppSQLite3Exception(CPPSQLITE_ERROR, VLX_MSG(NullVirtualMachinePointer));
}

void CppSQLite3Query::checkColumn(int column) const
{
    checkStatement();
    // Only the column range is tested here; the caller learns from eof() whether there is a row to
    // read.
    if (column < 0 || column >= columnCount_)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, VLX_MSG(InvalidFieldIndexRequested));
}

bool CppSQLite3Query::eof() const
{
    checkStatement();
    return atEnd_;
}

void CppSQLite3Query::nextRow()
{
    checkStatement();
    int rc = sqlite3_step(statement_);
    if (rc == SQLITE_DONE) {
        atEnd_ = true;
    } else if (rc == SQLITE_ROW) {
        // still on a row
    } else {
        // Finalizing answers the failed step's code. The handle is cleared first, so the
        // destructor does not finalize it again.
        rc = sqlite3_finalize(std::exchange(statement_, nullptr));
        throw CppSQLite3Exception(rc, sqlite3_errmsg(connection_));
    }
}

int CppSQLite3Query::fieldDataType(int column) const
{
    checkColumn(column);
    return sqlite3_column_type(statement_, column);
}

int CppSQLite3Query::getIntField(int column, int nullValue) const
{
    if (fieldDataType(column) == SQLITE_NULL) return nullValue;
    return sqlite3_column_int(statement_, column);
}

const char* CppSQLite3Query::getStringField(int column, const char* nullValue) const
{
    if (fieldDataType(column) == SQLITE_NULL) return nullValue;
    // The text belongs to SQLite and lasts until the next step or finalize, so a caller that needs
    // it longer must copy it.
    return reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
}

const char* CppSQLite3Query::getStringField(int column) const
{
    checkColumn(column);
    return reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
}

void CppSQLite3Query::finalize()
{
    if (!statement_ || !ownsStatement_) return;
    // The handle is given up even when SQLite answers an error, so a second call does nothing.
    int rc = sqlite3_finalize(std::exchange(statement_, nullptr));
    if (rc != SQLITE_OK) throw CppSQLite3Exception(rc, sqlite3_errmsg(connection_));
}
