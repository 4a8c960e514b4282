// The front-end message operations: warnings, status messages and errors at a name go through
// the session of the parse context, and a name is located where the scanner produced it.
#include "driver/ground/CompilerError.h"
#include "driver/ground/Messages.h"
#include "driver/session/Session.h"
#include "driver/ground/TreeHost.h"

namespace {

// The location of a name as the scanner recorded it, when known.
bool nameDiagnosticLocation(TreeHost* context, const char* name, std::string& file, int& line)
{
    // On false, file and line keep the caller's values, so they may be used only after a true
    // answer.
    if (!context || !name) return false;
    NameOrigin origin;
    if (!context->findNameOrigin(name, origin)) return false;
    // A std::string cannot be assigned a null pointer, so a missing file name becomes an empty
    // text while the line is still reported.
    file = origin.fileName ? origin.fileName : "";
    line = origin.line;
    return true;
}

} // namespace

const Console& consoleOf(TreeHost* context)
{
    // Created at the first call and kept until the program ends, so the returned reference stays
    // valid for callers without a context.
    static const Console runConsole;
    return context ? context->session().console() : runConsole;
}

// The context is dereferenced unchecked here, so it must not be null; the same holds for warn and
// warnAtLocation.
void statusMessage(int level, TreeHost* context, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    context->session().vstatus(level, format, args);
    va_end(args);
}

void warnAtLocation(TreeHost* context, const SourceLocation& location, const char* format, ...)
{
    // Only the begin file and begin line reach the message; columns and the end position are
    // dropped.
    DiagnosticLocation where(location.beginFileName(), static_cast<uint32_t>(location.beginLine));
    va_list args;
    va_start(args, format);
    context->session().vwarning(&where, format, args);
    va_end(args);
}

void warn(TreeHost* context, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    context->session().vwarning(nullptr, format, args);
    va_end(args);
}

void warnAtName(TreeHost* context, const char* name, const char* format, ...)
{
    // Without a parse context there is no session to route the warning through.
    if (!context) return;
    std::string file;
    int line = 0;
    va_list args;
    va_start(args, format);
    // A name without a recorded origin still gets its warning, only without a location.
    if (nameDiagnosticLocation(context, name, file, line)) {
        DiagnosticLocation where(file, static_cast<uint32_t>(line));
        context->session().vwarning(&where, format, args);
    } else {
        context->session().vwarning(nullptr, format, args);
    }
    va_end(args);
}

void warnOrStrictErrorAtLocation(
    TreeHost* context, const SourceLocation& location, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const MessageEntry* entry = raisedEntryOf(format, args);
    // Formatted once, before the mode is known, because the strict error and the plain warning
    // both carry this text.
    std::string text = formatTextV(format, args);
    va_end(args);
    if (context->session().isStrict()) {
        // The error keeps the catalogue row of the warning it stands for.
        try {
            // The finished text goes through "%s" so that a percent sign in it, as in "50% done",
            // is not read as a conversion.
            raiseCompileError(location, "%s", text.c_str());
        } catch (const VLX::CompilerError& error) {
            throw VLX::CompilerError(error.what(), entry);
        }
    }
    DiagnosticLocation where(location.beginFileName(), static_cast<uint32_t>(location.beginLine));
    context->session().warningText(entry, &where, text);
}

void warnOrStrictErrorAtName(TreeHost* context, const char* name, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const MessageEntry* entry = raisedEntryOf(format, args);
    std::string text = formatTextV(format, args);
    va_end(args);
    if (context && context->session().isStrict()) {
        try {
            raiseErrorAtName(context, name, "%s", text.c_str());
        } catch (const VLX::CompilerError& error) {
            throw VLX::CompilerError(error.what(), entry);
        }
    }
    // Without a context there is neither a strict mode to ask nor a session to warn through, so
    // the message is dropped.
    if (!context) return;
    std::string file;
    int line = 0;
    if (nameDiagnosticLocation(context, name, file, line)) {
        DiagnosticLocation where(file, static_cast<uint32_t>(line));
        context->session().warningText(entry, &where, text);
    } else {
        context->session().warningText(entry, nullptr, text);
    }
}

// Ends in a throw on every path. A null context, a null name or an unknown origin only costs the
// error its location.
void raiseErrorAtName(TreeHost* context, const char* name, const char* format, ...)
{
    std::string text;
    NameOrigin origin;
    va_list args;
    va_start(args, format);
    const MessageEntry* entry = raisedEntryOf(format, args);
    // The null tests must come first, as the lookup is a call on the context.
    if (context && name && context->findNameOrigin(name, origin)) {
        DiagnosticLocation where(
            origin.fileName ? origin.fileName : "", static_cast<uint32_t>(origin.line));
        formatErrorTextV(text, &where, format, args);
    } else {
        formatErrorTextV(text, nullptr, format, args);
    }
    // Must precede the throw, which would otherwise leave the function with the argument list
    // still open.
    va_end(args);
    throw VLX::CompilerError(text, entry);
}
