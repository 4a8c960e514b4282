// Messages of the macro processor and the directive rules. Names and texts from the source are
// always arguments of "%s"/"%d", never part of a format.
#include "lexer/MacroMessages.h"

#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/session/Session.h"
#include "lexer/ScannerHost.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace VLX {
namespace Macro {

namespace {

// Formats the diagnostics of macro handling and conditional directives and sends them out. The err
// functions build their text with format and pass it to error, which does not return; the warn
// functions go through warning or straight to the reporter, and return. Command-line macros have
// no scanner context, so their messages go through raiseError or the Session. Whether a reserved
// name is an error or a warning, and in which words, depends on the session's strict mode, read
// through isStrict.
std::string format(const char* fmt, ...) VLX_PRINTF(1, 2);

std::string format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    // The measuring call uses up the list it is given, so it works on a copy and args stays fresh
    // for the second call.
    va_list copy;
    va_copy(copy, args);
    // With no buffer and size 0, vsnprintf writes nothing and returns the length of the full text,
    // without its terminator.
    int size = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string text;
    // A negative size means a formatting error; that and an empty result both leave text empty.
    if (size > 0) {
        // One byte more holds the terminator that vsnprintf writes. For "abc" size is 3, the
        // buffer has 4 bytes, and assign copies just the 3 characters.
        std::vector<char> buffer(static_cast<size_t>(size) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
        text.assign(buffer.data(), static_cast<size_t>(size));
    }
    va_end(args);
    return text;
}

[[noreturn]] void error(ScannerHost* context, const std::string& text, bool located = true)
{
    // The function is declared noreturn, so it relies on reportError throwing; coming back from
    // here would be undefined behaviour. The flag located decides whether the message is tied to
    // the current source position.
    context->reportError(text.c_str(), located);
}

// A warning formatted from the catalogue row of the id.
void warning(ScannerHost* context, MessageId id, const std::string& text)
{
    // The row and the text arrive separately, so a caller has to format the text from the same
    // message id that it passes here.
    context->reportWarning(&messageEntry(id), text.c_str());
}

} // namespace

void errDefineSyntax(ScannerHost* context, const std::string& detail)
{
    // A std::string cannot go through the variable arguments of format, hence c_str(); the string
    // outlives the call, so the pointer stays valid.
    error(context, format(VLX_MSG(SyntaxErrorDefineDefinition), detail.c_str()));
}

void errDuplicateMacroArgument(ScannerHost* context, const std::string& name)
{
    error(context, format(VLX_MSG(DuplicateArgumentNameMacro), name.c_str()));
}

void errReservedDirective(ScannerHost* context, const std::string& name)
{
    error(context, format(VLX_MSG(ReservedCompilerDirective), name.c_str()));
}

void errMacroArgumentCount(ScannerHost* context)
{
    error(context, VLX_MSG(IncorrectArgumentCountMacro));
}

void errMacroArgumentCountFor(ScannerHost* context, const std::string& name)
{
    error(context, format(VLX_MSG(IncorrectArgumentCountMacroExpansion), name.c_str()));
}

void errMacroNotDefined(ScannerHost* context, const std::string& name)
{
    error(context, format(VLX_MSG(MacroNotDefined), name.c_str()));
}

void errMacroExpansionTooDeep(ScannerHost* context, const std::string& name, int limit)
{
    error(context, format(VLX_MSG(MacroExpansionNestedMore), name.c_str(), limit));
}

void errMacroChainTooDeep(ScannerHost* context, const std::string& name, int limit)
{
    // The limit is passed twice so that the text can name it in two places; printf-style arguments
    // are matched by position and cannot be reused.
    error(context, format(VLX_MSG(MacroExpansionNestedMoreThan), name.c_str(), limit, limit));
}

void errMacroExpansionLoop(ScannerHost* context, const std::string& name, int limit)
{
    error(context, format(VLX_MSG(MacroUsedMoreThan), name.c_str(), limit));
}

void errMacroUsesOnLine(ScannerHost* context, const std::string& name, int limit)
{
    // Here the limit comes before the name, unlike in the neighbouring functions: the order has to
    // follow the conversions in the catalogue text, and swapping them would read an int as a
    // pointer.
    error(context, format(VLX_MSG(MacrosUsedMoreThan), limit, name.c_str()));
}

void errMacroExpansionTooLong(ScannerHost* context, const std::string& name, int limit)
{
    error(context, format(VLX_MSG(MacroExpansionLongerThan), name.c_str(), limit));
}

void errUndefMultipleArguments(ScannerHost* context)
{
    error(context, VLX_MSG(UndefAcceptsSingleArgument));
}

void errInvalidIdentifier(ScannerHost* context)
{
    error(context, VLX_MSG(InvalidIdentifier));
}

void errIfdefNeedsIdentifier(ScannerHost* context)
{
    error(context, VLX_MSG(IdentifierRequiredIfdef));
}

void errIfndefNeedsIdentifier(ScannerHost* context)
{
    error(context, VLX_MSG(IdentifierRequiredIfndef));
}

void errElsifNeedsIdentifier(ScannerHost* context)
{
    error(context, VLX_MSG(IdentifierRequiredElsif));
}

void errDuplicateElse(ScannerHost* context)
{
    error(context, VLX_MSG(DuplicateElse));
}

void errUnmatchedElse(ScannerHost* context)
{
    // Reported without a source position, unlike errUnmatchedEndif.
    error(context, VLX_MSG(UnmatchedElse), false);
}

void errUnmatchedEndif(ScannerHost* context)
{
    error(context, VLX_MSG(UnmatchedEndif));
}

void errUnmatchedIfdefAtEnd(ScannerHost* context, const std::string& fileName)
{
    // No source position is attached; the file name in the text tells where the conditional was
    // left open.
    error(context, format(VLX_MSG(UnmatchedIfdefIfndefEnd), fileName.c_str()), false);
}

void errKeywordNotImplemented(ScannerHost* context, const std::string& text)
{
    error(context, format(VLX_MSG(KeywordNotImplemented), text.c_str()));
}

void errUnterminatedMacroCall(ScannerHost* context, const std::string& name)
{
    // The text is complete already and does not pass through format, so a percent sign in it would
    // be printed as it stands.
    error(context, "Unterminated macro call of '" + name + "'.");
}

void errVerilog2001Directive(ScannerHost* context, const std::string& text)
{
    error(context, format(VLX_MSG(VerilogDirectiveCurrentlyUnsupported), text.c_str()));
}

void reportReservedMacroPrefix(ScannerHost* context, const std::string& name)
{
    // In strict mode error throws, so the warning below is reached in the other mode only.
    if (isStrict(context))
        error(context, format(VLX_MSG(MacroDefinitionLRMReserves), name.c_str()));
    warning(context, MessageId::MacroDefinitionLRMReservesVAMS,
        format(VLX_MSG(MacroDefinitionLRMReservesVAMS), name.c_str()));
}

void warnRedefiningMacro(ScannerHost* context)
{
    warning(context, MessageId::RedefiningMacro, VLX_MSG(RedefiningMacro));
}

void warnDeferredDirective(ScannerHost* context, const std::string& matched)
{
    // The directive's text is any length of source: the warning has no catalogue row.
    std::string text = "Presumed digital directive '" + matched + "' is deferred.";
    // Null stands for the missing row.
    context->reportWarning(nullptr, text.c_str());
}

void warnUndefDirective(ScannerHost* context, const std::string& name)
{
    warning(context, MessageId::CannotUndefCompilerDirective,
        format(VLX_MSG(CannotUndefCompilerDirective), name.c_str()));
}

void warnUndefReservedMacro(ScannerHost* context, const std::string& name)
{
    // Strict mode changes only the wording and the message id here; both branches are warnings and
    // return to the caller.
    if (isStrict(context))
        warning(context, MessageId::CannotUndefineReservedMacro,
            format(VLX_MSG(CannotUndefineReservedMacro), name.c_str()));
    else
        warning(context, MessageId::UndefineReservedMacroLRM,
            format(VLX_MSG(UndefineReservedMacroLRM), name.c_str()));
}

void warnUndefNotDefined(ScannerHost* context, const std::string& name)
{
    warning(context, MessageId::MacroNotDefinedUndef,
        format(VLX_MSG(MacroNotDefinedUndef), name.c_str()));
}

void warnSkippedCode(ScannerHost* context, const std::string& text)
{
    warning(context, MessageId::CodeSkippedIfdefSyntactically,
        format(VLX_MSG(CodeSkippedIfdefSyntactically), text.c_str()));
}

void errCommandLineReservedDirective(const std::string& name)
{
    // raiseError takes the format and its arguments itself, so the text is not built beforehand.
    raiseError(VLX_MSG(ReservedCompilerDirective), name.c_str());
}

void errCommandLineReservedPrefix(const std::string& name)
{
    raiseError(VLX_MSG(CommandLineMacroDefinition), name.c_str());
}

void warnCommandLineReservedPrefix(Session& session, const std::string& name)
{
    // Strict mode turns the reserved prefix into an error, raised before the warning is given.
    if (session.isStrict()) errCommandLineReservedPrefix(name);
    session.warning(nullptr, VLX_MSG(CommandLineMacroDefinitionLRM), name.c_str());
}

bool isStrict(ScannerHost* context)
{
    // The mode belongs to the session and is asked for at each call, so no copy kept here can get
    // out of date.
    return context->session().isStrict();
}

bool isAmsMode(ScannerHost* context)
{
    return context->session().isAmsMode();
}

bool isPreprocessOnly(ScannerHost* context)
{
    return context->isPreprocessOnly();
}

} // namespace Macro
} // namespace VLX
