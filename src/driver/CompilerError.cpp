// The operations that raise compile errors with their complete formatted text.
#include "driver/CompilerError.h"

// Formats the complete error text, with the file and line or without a location, and throws it as
// a CompilerError. The argument list is closed before the throw, because nothing after the throw
// runs.
void raiseCompileError(const SourceLocation& location, const char* format, ...)
{
    DiagnosticLocation where(location.beginFileName(), static_cast<uint32_t>(location.beginLine));
    std::string text;
    va_list args;
    va_start(args, format);
    formatErrorTextV(text, &where, format, args);
    va_end(args);
    throw VLX::CompilerError(text, catalogueEntryOf(format));
}

void raiseError(const char* format, ...)
{
    std::string text;
    va_list args;
    va_start(args, format);
    formatErrorTextV(text, nullptr, format, args);
    va_end(args);
    throw VLX::CompilerError(text, catalogueEntryOf(format));
}
