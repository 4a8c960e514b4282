// The operations that raise compile errors with their complete formatted text.
#include "driver/ground/CompilerError.h"

#include <cstring>

// Both raise functions look up the catalogue row of the format, build the complete text and throw
// the two together as VLX::CompilerError.
const MessageEntry* raisedEntryOf(const char* format, va_list args)
{
    if (const MessageEntry* entry = catalogueEntryOf(format)) return entry;
    if (format == nullptr || std::strcmp(format, "%s") != 0) return nullptr;
    va_list copy;
    // Reading an argument advances a va_list, so the peek works on a copy and the caller can still
    // format from the first argument.
    va_copy(copy, args);
    const char* text = va_arg(copy, const char*);
    va_end(copy);
    return catalogueEntryOf(text);
}

void raiseCompileError(const SourceLocation& location, const char* format, ...)
{
    DiagnosticLocation where(location.beginFileName(), static_cast<uint32_t>(location.beginLine));
    std::string text;
    va_list args;
    va_start(args, format);
    const MessageEntry* entry = raisedEntryOf(format, args);
    formatErrorTextV(text, &where, format, args);
    // The list has to be ended before the throw, since nothing after it runs.
    va_end(args);
    throw VLX::CompilerError(text, entry);
}

void raiseError(const char* format, ...)
{
    std::string text;
    va_list args;
    va_start(args, format);
    const MessageEntry* entry = raisedEntryOf(format, args);
    formatErrorTextV(text, nullptr, format, args);
    va_end(args);
    throw VLX::CompilerError(text, entry);
}
