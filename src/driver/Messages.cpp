// The message formatter with its location block, and the front-end message operations that
// route warnings and status messages through the session of a parse context.
#include "driver/Messages.h"

#include <algorithm>
#include <cstdio>

#include "driver/CompilerError.h"
#include "driver/Session.h"
#include "parser/ParseContext.h"

namespace {

constexpr size_t kMessageBufferSize = 16384;
constexpr size_t kStrictBufferSize = 2048;

// The caret line: blanks (tabs where the source line has them) up to the start column, then
// carets up to the end column, both limited to the length of the source line.
std::string caretLine(const DiagnosticLocation& location) {
    const std::string& source = location.sourceLine;
    size_t n = source.size();
    size_t s = std::min<size_t>(location.startColumn, n);
    size_t e = std::min<size_t>(location.endColumn, n);
    std::string line;
    for (size_t i = 1; i <= e; ++i) {
        if (i >= s)
            line += '^';
        else
            line += source[i - 1] == '\t' ? '\t' : ' ';
    }
    return line;
}

// The location of a name as the scanner recorded it, when known.
bool nameDiagnosticLocation(ParseContext* context, const char* name, std::string& file, int& line) {
    if (!context || !name) return false;
    NameOrigin origin;
    if (!context->findNameOrigin(name, origin)) return false;
    file = origin.fileName ? origin.fileName : "";
    line = origin.line;
    return true;
}

void formatBounded(char* buffer, size_t size, const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int written = std::vsnprintf(buffer, size, format, copy);
    va_end(copy);
    if (written < 0) buffer[0] = '\0';
}

}  // namespace

std::string& formatMessage(std::string& out, const char* prefix, const DiagnosticLocation* location,
                           const char* format, va_list args) {
    out = prefix ? prefix : "";
    static thread_local char buffer[kMessageBufferSize];
    formatBounded(buffer, sizeof buffer, format, args);
    out += buffer;
    if (!location) {
        out += "\n";
        return out;
    }
    if (!location->fileName.empty()) {
        out += "\n    ['";
        out += location->fileName;
        out += "'";
        if (location->line != 0) {
            out += ",";
            out += std::to_string(location->line);
        }
        out += "]\n";
    }
    if (!location->sourceLine.empty()) {
        out += "    ";
        out += location->sourceLine;
        out += "\n    ";
        out += caretLine(*location);
        out += "\n";
    }
    return out;
}

void formatErrorTextV(std::string& out, const DiagnosticLocation* location, const char* format,
                      va_list args) {
    formatMessage(out, "Error: ", location, format, args);
}

void formatErrorText(std::string& out, const DiagnosticLocation* location, const char* format, ...) {
    va_list args;
    va_start(args, format);
    formatErrorTextV(out, location, format, args);
    va_end(args);
}

void statusMessage(int level, ParseContext* context, const char* format, ...) {
    va_list args;
    va_start(args, format);
    context->session().vstatus(level, format, args);
    va_end(args);
}

void warnAtLocation(int level, ParseContext* context, const SourceLocation& location,
                    const char* format, ...) {
    DiagnosticLocation where(location.beginFileName(), static_cast<uint32_t>(location.beginLine));
    va_list args;
    va_start(args, format);
    context->session().vwarning(level, &where, format, args);
    va_end(args);
}

void warn(int level, ParseContext* context, const char* format, ...) {
    va_list args;
    va_start(args, format);
    context->session().vwarning(level, nullptr, format, args);
    va_end(args);
}

void warnAtName(int level, ParseContext* context, const char* name, const char* format, ...) {
    std::string file;
    int line = 0;
    va_list args;
    va_start(args, format);
    if (nameDiagnosticLocation(context, name, file, line)) {
        DiagnosticLocation where(file, static_cast<uint32_t>(line));
        context->session().vwarning(level, &where, format, args);
    } else {
        context->session().vwarning(level, nullptr, format, args);
    }
    va_end(args);
}

void warnOrStrictErrorAtLocation(ParseContext* context, const SourceLocation& location,
                                 const char* format, ...) {
    char text[kStrictBufferSize];
    va_list args;
    va_start(args, format);
    formatBounded(text, sizeof text, format, args);
    va_end(args);
    if (context->session().isStrict()) raiseCompileError(location, "%s", text);
    warnAtLocation(1, context, location, "%s", text);
}

void warnOrStrictErrorAtName(ParseContext* context, const char* name, const char* format, ...) {
    char text[kStrictBufferSize];
    va_list args;
    va_start(args, format);
    formatBounded(text, sizeof text, format, args);
    va_end(args);
    if (context->session().isStrict()) raiseErrorAtName(context, name, "%s", text);
    warnAtName(1, context, name, "%s", text);
}
