// The one exception of the SQLite layer: an integer code and a formatted message text.
#pragma once

#include <exception>
#include <string>

// Code used for the wrapper's own errors (misuse, invalid scalar query, ...).
constexpr int CPPSQLITE_ERROR = 1000;

class CppSQLite3Exception : public std::exception {
public:
    // Formats "<name>[<code>]: <detail>". When releaseDetail is set, the detail was allocated
    // by SQLite and is released here with SQLite's free.
    CppSQLite3Exception(int code, const char* detail, bool releaseDetail = false);
    ~CppSQLite3Exception() override = default;

    int errorCode() const { return code_; }
    const char* errorMessage() const { return message_.c_str(); }
    const char* what() const noexcept override { return message_.c_str(); }

    // SQLite's name of a primary result code, "CPPSQLITE_ERROR" for 1000, else "UNKNOWN_ERROR".
    static const char* codeName(int code);

private:
    int code_;
    std::string message_;
};
