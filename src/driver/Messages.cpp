// The message formatter with its location block, and the front-end message operations that
// route warnings and status messages through the session of a parse context.
#include "driver/Messages.h"

#include <algorithm>
#include <cstdio>

#include "driver/CompilerError.h"
#include "driver/Session.h"
#include "parser/ParseContext.h"

namespace {

// The caret line: blanks (tabs where the source line has them) up to the start column, then
// carets up to the end column, both limited to the length of the source line.
std::string caretLine(const DiagnosticLocation& location)
{
    const std::string& source = location.sourceLine;
    size_t n = source.size();
    // Columns count from 1 and are cut to the line's length. With start 3 and end 5 on a
    // ten-character line the result is two blanks and three carets; on a four-character line the
    // end becomes 4 and two carets remain.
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
bool nameDiagnosticLocation(ParseContext* context, const char* name, std::string& file, int& line)
{
    // On a false return the file and line are left as the caller set them.
    if (!context || !name) return false;
    NameOrigin origin;
    if (!context->findNameOrigin(name, origin)) return false;
    file = origin.fileName ? origin.fileName : "";
    line = origin.line;
    return true;
}

} // namespace

// Formats in two passes, the first to measure and the second to write behind the text already in
// out. Each pass works on its own copy of the argument list, because vsnprintf uses up the list it
// is given, so the caller's list stays usable.
void appendFormattedV(std::string& out, const char* format, va_list args)
{
    va_list probe;
    va_copy(probe, args);
    int length = std::vsnprintf(nullptr, 0, format, probe);
    va_end(probe);
    // An empty result and a formatting error, which gives a negative length, both leave out
    // unchanged.
    if (length <= 0) return;
    size_t start = out.size();
    // One extra byte makes room for the terminating zero that vsnprintf writes; the last resize
    // removes it. For "line %d" with 12 the length is 7, so the text grows by 8 and is cut back by
    // 1.
    out.resize(start + static_cast<size_t>(length) + 1);
    va_list copy;
    va_copy(copy, args);
    std::vsnprintf(&out[start], static_cast<size_t>(length) + 1, format, copy);
    va_end(copy);
    out.resize(start + static_cast<size_t>(length));
}

std::string formatTextV(const char* format, va_list args)
{
    std::string text;
    appendFormattedV(text, format, args);
    return text;
}

std::string& formatMessage(std::string& out, const char* prefix, const DiagnosticLocation* location,
    const char* format, va_list args)
{
    // Unlike appendFormattedV, this replaces what out held before.
    out = prefix ? prefix : "";
    appendFormattedV(out, format, args);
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

void formatErrorTextV(
    std::string& out, const DiagnosticLocation* location, const char* format, va_list args)
{
    formatMessage(out, "Error: ", location, format, args);
}

void formatErrorText(std::string& out, const DiagnosticLocation* location, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    formatErrorTextV(out, location, format, args);
    va_end(args);
}

void statusMessage(int level, ParseContext* context, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The context is dereferenced without a test, so callers must pass one; only the operations
    // that take a name accept null.
    context->session().vstatus(level, format, args);
    va_end(args);
}

void warnAtLocation(
    int level, ParseContext* context, const SourceLocation& location, const char* format, ...)
{
    DiagnosticLocation where(location.beginFileName(), static_cast<uint32_t>(location.beginLine));
    va_list args;
    va_start(args, format);
    context->session().vwarning(level, &where, format, args);
    va_end(args);
}

void warn(int level, ParseContext* context, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    context->session().vwarning(level, nullptr, format, args);
    va_end(args);
}

void warnAtName(int level, ParseContext* context, const char* name, const char* format, ...)
{
    // Without a parse context there is no session to route the warning through.
    if (!context) return;
    std::string file;
    int line = 0;
    va_list args;
    va_start(args, format);
    // A name whose origin was not recorded still gets its warning, just without a location.
    if (nameDiagnosticLocation(context, name, file, line)) {
        DiagnosticLocation where(file, static_cast<uint32_t>(line));
        context->session().vwarning(level, &where, format, args);
    } else {
        context->session().vwarning(level, nullptr, format, args);
    }
    va_end(args);
}

void warnOrStrictErrorAtLocation(
    ParseContext* context, const SourceLocation& location, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The text is formatted once, before the strict test, so that the argument list is closed
    // before raiseCompileError can throw and both outcomes carry the same words. It is then passed
    // on through "%s", so that a percent sign in it is printed as it stands.
    std::string text = formatTextV(format, args);
    va_end(args);
    if (context->session().isStrict()) raiseCompileError(location, "%s", text.c_str());
    warnAtLocation(1, context, location, "%s", text.c_str());
}

void warnOrStrictErrorAtName(ParseContext* context, const char* name, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatTextV(format, args);
    va_end(args);
    // With a null context strictness cannot be asked, so no error is raised, and warnAtName then
    // returns without a message.
    if (context && context->session().isStrict())
        raiseErrorAtName(context, name, "%s", text.c_str());
    warnAtName(1, context, name, "%s", text.c_str());
}
