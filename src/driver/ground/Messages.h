// Formatting of status messages, warnings and errors with their location block, and the
// front-end operations that route them through the session of a parse context.
#pragma once

#include <cstdarg>
#include <string>

#include "driver/ground/DiagnosticLocation.h"
#include "driver/ground/SourceLocation.h"

class Console;
class TreeHost;

#define VLX_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

// Appends the printf-style text, however long it is.
void appendFormattedV(std::string& out, const char* format, va_list args);
std::string formatTextV(const char* format, va_list args);
std::string formatText(const char* format, ...) VLX_PRINTF(1, 2);

// Prefix, the formatted message and the location block.
std::string& formatMessage(std::string& out, const char* prefix, const DiagnosticLocation* location,
    const char* format, va_list args);
void formatErrorTextV(
    std::string& out, const DiagnosticLocation* location, const char* format, va_list args);
void formatErrorText(std::string& out, const DiagnosticLocation* location, const char* format, ...)
    VLX_PRINTF(3, 4);

// The console of the context's session; without a context, the run's console.
const Console& consoleOf(TreeHost* context);

void statusMessage(int level, TreeHost* context, const char* format, ...) VLX_PRINTF(3, 4);
// Warnings through the session of the context, shown from the level of their catalogue row (the
// row of the format, or of the one text a "%s" format is handed).
void warnAtLocation(TreeHost* context, const SourceLocation& location, const char* format, ...)
    VLX_PRINTF(3, 4);
void warn(TreeHost* context, const char* format, ...) VLX_PRINTF(2, 3);
void warnAtName(TreeHost* context, const char* name, const char* format, ...) VLX_PRINTF(3, 4);
// A warning, or a compile error under -strict.
void warnOrStrictErrorAtLocation(
    TreeHost* context, const SourceLocation& location, const char* format, ...) VLX_PRINTF(3, 4);
void warnOrStrictErrorAtName(TreeHost* context, const char* name, const char* format, ...)
    VLX_PRINTF(3, 4);
