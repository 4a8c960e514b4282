// The one exception for compile errors and the operations that raise it.
#pragma once

#include <cstdarg>
#include <exception>
#include <string>

#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"

class TreeHost;

namespace VLX {

// Its text is the complete message as the user sees it ("Error: ", message, location block);
// beside it the catalogue row the message was raised with, when it was (tests and callers ask
// for the id instead of matching the text).
class CompilerError : public std::exception {
public:
    explicit CompilerError(std::string message, const MessageEntry* entry = nullptr)
        : message_(std::move(message)), entry_(entry)
    {
    }
    CompilerError(const CompilerError&) = default;
    ~CompilerError() override = default;
    const char* what() const noexcept override { return message_.c_str(); }
    // Null for a message raised with a text of its own.
    const MessageEntry* entry() const { return entry_; }
    bool is(MessageId id) const { return entry_ != nullptr && entry_->id == id; }

private:
    std::string message_;
    const MessageEntry* entry_ = nullptr;
};

} // namespace VLX

// The catalogue row of a message raised with the format and its arguments: the format's own, or,
// for a catalogue text handed on as the one argument of "%s", that text's; null for a text of
// the caller's own.
const MessageEntry* raisedEntryOf(const char* format, va_list args);

// Error at the begin file and line of a location.
[[noreturn]] void raiseCompileError(const SourceLocation& location, const char* format, ...)
    VLX_PRINTF(2, 3);
// Error at the file and line where the scanner produced the interned name, when known.
[[noreturn]] void raiseErrorAtName(TreeHost* context, const char* name, const char* format, ...)
    VLX_PRINTF(3, 4);
// Error without location.
[[noreturn]] void raiseError(const char* format, ...) VLX_PRINTF(1, 2);
