// Formatting of the SQLite layer's exception text.
#include "workdb/CppSQLite3Exception.h"

#include <sqlite3.h>

namespace {

// Builds the text of an SQLite layer error from the code's name, its number and a detail. This
// table is indexed by the code itself, so its entries must stay in numeric order from 0 without
// gaps.
const char* const kPrimaryCodeNames[] = {
    "SQLITE_OK",
    "SQLITE_ERROR",
    "SQLITE_INTERNAL",
    "SQLITE_PERM",
    "SQLITE_ABORT",
    "SQLITE_BUSY",
    "SQLITE_LOCKED",
    "SQLITE_NOMEM",
    "SQLITE_READONLY",
    "SQLITE_INTERRUPT",
    "SQLITE_IOERR",
    "SQLITE_CORRUPT",
    "SQLITE_NOTFOUND",
    "SQLITE_FULL",
    "SQLITE_CANTOPEN",
    "SQLITE_PROTOCOL",
    "SQLITE_EMPTY",
    "SQLITE_SCHEMA",
    "SQLITE_TOOBIG",
    "SQLITE_CONSTRAINT",
    "SQLITE_MISMATCH",
    "SQLITE_MISUSE",
    "SQLITE_NOLFS",
    "SQLITE_AUTH",
    "SQLITE_FORMAT",
    "SQLITE_RANGE",
};

} // namespace

const char* CppSQLite3Exception::codeName(int code)
{
    // An extended code such as 2067 lies outside the table and ends as "UNKNOWN_ERROR"; its number
    // still appears in the message.
    if (code >= 0 && code < static_cast<int>(sizeof kPrimaryCodeNames / sizeof *kPrimaryCodeNames))
        return kPrimaryCodeNames[code];
    switch (code) {
    case 100:
        return "SQLITE_ROW";
    case 101:
        return "SQLITE_DONE";
    case CPPSQLITE_ERROR:
        return "CPPSQLITE_ERROR";
    default:
        return "UNKNOWN_ERROR";
    }
}

CppSQLite3Exception::CppSQLite3Exception(int code, const char* detail, bool releaseDetail)
    : code_(code)
{
    message_ = codeName(code);
    message_ += '[';
    message_ += std::to_string(code);
    message_ += "]: ";
    if (detail && *detail)
        message_ += detail;
    else if (code != CPPSQLITE_ERROR)
        message_ += sqlite3_errstr(code); // never a message without its detail
    // Released only now, after the text has been copied into message_; a null detail needs no
    // release.
    if (releaseDetail && detail) sqlite3_free(const_cast<char*>(detail));
}
