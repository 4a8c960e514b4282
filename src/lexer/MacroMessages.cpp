// Messages of the macro processor and the directive rules. Names and texts from the source are
// always arguments of "%s"/"%d", never part of a format.
#include "lexer/MacroMessages.h"

#include "driver/CompilationUnit.h"
#include "driver/CompilerError.h"
#include "driver/Session.h"
#include "parser/ParseContext.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace VLX {
namespace Macro {

namespace {

std::string format(const char* fmt, ...) VLX_PRINTF(1, 2);

std::string format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    int size = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string text;
    if (size > 0) {
        std::vector<char> buffer(static_cast<size_t>(size) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
        text.assign(buffer.data(), static_cast<size_t>(size));
    }
    va_end(args);
    return text;
}

[[noreturn]] void error(ParseContext* context, const std::string& text, bool located = true)
{
    context->reportError(text.c_str(), located);
}

void warning(ParseContext* context, const std::string& text)
{
    context->reportWarning(text.c_str());
}

} // namespace

void errDefineSyntax(ParseContext* context, const std::string& detail)
{
    error(context, format("Syntax error in `define definition '%s'.", detail.c_str()));
}

void errDuplicateMacroArgument(ParseContext* context, const std::string& name)
{
    error(context, format("Duplicate argument name in macro definition '%s'.", name.c_str()));
}

void errReservedDirective(ParseContext* context, const std::string& name)
{
    error(context, format("'%s' is a reserved compiler directive.", name.c_str()));
}

void errMacroArgumentCount(ParseContext* context)
{
    error(context, "Incorrect argument count in macro expansion.");
}

void errMacroArgumentCountFor(ParseContext* context, const std::string& name)
{
    error(context,
        format("Incorrect argument count in macro expansion for definition %s.", name.c_str()));
}

void errMacroNotDefined(ParseContext* context, const std::string& name)
{
    error(context, format("Macro not defined '%s'.", name.c_str()));
}

void errMacroExpansionTooDeep(ParseContext* context, const std::string& name, int limit)
{
    error(context,
        format("Macro expansion of '%s' is nested more than %d levels deep; the macro expands to "
               "itself.",
            name.c_str(), limit));
}

void errMacroChainTooDeep(ParseContext* context, const std::string& name, int limit)
{
    error(context,
        format("Macro expansion of '%s' is nested more than %d levels deep; at most %d macros "
               "may use one another in a chain.",
            name.c_str(), limit, limit));
}

void errMacroExpansionLoop(ParseContext* context, const std::string& name, int limit)
{
    error(context,
        format(
            "Macro '%s' is used more than %d times on one line; its expansion uses itself again.",
            name.c_str(), limit));
}

void errMacroExpansionTooLong(ParseContext* context, const std::string& name, int limit)
{
    error(context,
        format("Macro expansion of '%s' is longer than %d characters; it cannot be scanned.",
            name.c_str(), limit));
}

void errUndefMultipleArguments(ParseContext* context)
{
    error(context, "`undef accepts a single argument, multiple arguments found.");
}

void errInvalidIdentifier(ParseContext* context)
{
    error(context, "Invalid identifier.");
}

void errIfdefNeedsIdentifier(ParseContext* context)
{
    error(context, "Identifier required by `ifdef.");
}

void errIfndefNeedsIdentifier(ParseContext* context)
{
    error(context, "Identifier required by `ifndef.");
}

void errElsifNeedsIdentifier(ParseContext* context)
{
    error(context, "Identifier required by `elsif.");
}

void errDuplicateElse(ParseContext* context)
{
    error(context, "Duplicate `else.");
}

void errUnmatchedElse(ParseContext* context)
{
    error(context, "Unmatched `else.", false);
}

void errUnmatchedEndif(ParseContext* context)
{
    error(context, "Unmatched `endif.");
}

void errUnmatchedIfdefAtEnd(ParseContext* context, const std::string& fileName)
{
    error(context, format("Unmatched `ifdef or `ifndef at end of file '%s'.", fileName.c_str()),
        false);
}

void errKeywordNotImplemented(ParseContext* context, const std::string& text)
{
    error(context, format("Keyword not implemented '%s'.", text.c_str()));
}

void errUnterminatedMacroCall(ParseContext* context, const std::string& name)
{
    error(context, "Unterminated macro call of '" + name + "'.");
}

void errVerilog2001Directive(ParseContext* context, const std::string& text)
{
    error(context,
        format(
            "'%s' is a Verilog 2001 directive, currently unsupported in Verilog-A.", text.c_str()));
}

void reportReservedMacroPrefix(ParseContext* context, const std::string& name)
{
    if (isStrict(context))
        error(context,
            format(
                "Macro definition '%s', LRM 2.3 reserves the macro prefix __VAMS_.", name.c_str()));
    warning(context,
        format("Macro definition '%s', LRM 2.3 reserves the __VAMS_ prefix. Definition is allowed.",
            name.c_str()));
}

void warnRedefiningMacro(ParseContext* context)
{
    warning(context, "Redefining macro");
}

void warnDeferredDirective(ParseContext* context, const std::string& matched)
{
    warning(context, "Presumed digital directive '" + matched + "' is deferred.");
}

void warnUndefDirective(ParseContext* context, const std::string& name)
{
    warning(context, format("Cannot `undef a compiler directive '%s'.", name.c_str()));
}

void warnUndefReservedMacro(ParseContext* context, const std::string& name)
{
    if (isStrict(context))
        warning(context,
            format("Cannot undefine a reserved macro '%s'. LRM 2.3 reserved macros use the prefix "
                   "__VAMS_ and cannot be undefined.",
                name.c_str()));
    else
        warning(context,
            format(
                "Undefine of a reserved macro '%s'. LRM 2.3 reserved macros use the prefix __VAMS_ "
                "and should not be undefined. Undefine is allowed.",
                name.c_str()));
}

void warnUndefNotDefined(ParseContext* context, const std::string& name)
{
    warning(context, format("Macro not defined, `undef ignored '%s'.", name.c_str()));
}

void warnSkippedCode(ParseContext* context, const std::string& text)
{
    warning(context,
        format("Code in a skipped `ifdef must be syntactically correct '%s'.", text.c_str()));
}

void errCommandLineReservedDirective(const std::string& name)
{
    raiseError("'%s' is a reserved compiler directive.", name.c_str());
}

void errCommandLineReservedPrefix(const std::string& name)
{
    raiseError("Command line macro definition '%s', LRM 2.3 reserves the macro prefix __VAMS_.",
        name.c_str());
}

void warnCommandLineReservedPrefix(Session& session, const std::string& name)
{
    if (session.isStrict()) errCommandLineReservedPrefix(name);
    session.warning(1, nullptr,
        "Command line macro definition '%s', LRM 2.3 reserves the __VAMS_ prefix. Definition is "
        "allowed.",
        name.c_str());
}

bool isStrict(ParseContext* context)
{
    return context->session().isStrict();
}

bool isAmsMode(ParseContext* context)
{
    return context->unit().isAmsMode();
}

bool isPreprocessOnly(ParseContext* context)
{
    return context->isPreprocessOnly();
}

} // namespace Macro
} // namespace VLX
