// The one exception for compile errors and the operations that raise it.
#pragma once

#include <exception>
#include <string>

#include "driver/Messages.h"

class TreeHost;

namespace VLX {

// Its text is the complete message as the user sees it ("Error: ", message, location block).
class CompilerError : public std::exception {
public:
    explicit CompilerError(std::string message) : message_(std::move(message)) { }
    CompilerError(const CompilerError&) = default;
    ~CompilerError() override = default;
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

} // namespace VLX

// Error at the begin file and line of a location.
[[noreturn]] void raiseCompileError(const SourceLocation& location, const char* format, ...)
    VLX_PRINTF(2, 3);
// Error at the file and line where the scanner produced the interned name, when known.
[[noreturn]] void raiseErrorAtName(TreeHost* context, const char* name, const char* format, ...)
    VLX_PRINTF(3, 4);
// Error without location.
[[noreturn]] void raiseError(const char* format, ...) VLX_PRINTF(1, 2);
