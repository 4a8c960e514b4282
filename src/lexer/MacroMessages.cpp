// Messages of the macro processor and the directive rules. Names and texts from the source are
// always arguments of "%s"/"%d", never part of a format.
#include "lexer/MacroMessages.h"

#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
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
    error(context, format(VLX_MSG(SyntaxErrorDefineDefinition), detail.c_str()));
}

void errDuplicateMacroArgument(ParseContext* context, const std::string& name)
{
    error(context, format(VLX_MSG(DuplicateArgumentNameMacro), name.c_str()));
}

void errReservedDirective(ParseContext* context, const std::string& name)
{
    error(context, format(VLX_MSG(ReservedCompilerDirective), name.c_str()));
}

void errMacroArgumentCount(ParseContext* context)
{
    error(context, VLX_MSG(IncorrectArgumentCountMacro));
}

void errMacroArgumentCountFor(ParseContext* context, const std::string& name)
{
    error(context, format(VLX_MSG(IncorrectArgumentCountMacroExpansion), name.c_str()));
}

void errMacroNotDefined(ParseContext* context, const std::string& name)
{
    error(context, format(VLX_MSG(MacroNotDefined), name.c_str()));
}

void errMacroExpansionTooDeep(ParseContext* context, const std::string& name, int limit)
{
    error(context, format(VLX_MSG(MacroExpansionNestedMore), name.c_str(), limit));
}

void errMacroChainTooDeep(ParseContext* context, const std::string& name, int limit)
{
    error(context, format(VLX_MSG(MacroExpansionNestedMoreThan), name.c_str(), limit, limit));
}

void errMacroExpansionLoop(ParseContext* context, const std::string& name, int limit)
{
    error(context, format(VLX_MSG(MacroUsedMoreThan), name.c_str(), limit));
}

void errMacroExpansionTooLong(ParseContext* context, const std::string& name, int limit)
{
    error(context, format(VLX_MSG(MacroExpansionLongerThan), name.c_str(), limit));
}

void errUndefMultipleArguments(ParseContext* context)
{
    error(context, VLX_MSG(UndefAcceptsSingleArgument));
}

void errInvalidIdentifier(ParseContext* context)
{
    error(context, VLX_MSG(InvalidIdentifier));
}

void errIfdefNeedsIdentifier(ParseContext* context)
{
    error(context, VLX_MSG(IdentifierRequiredIfdef));
}

void errIfndefNeedsIdentifier(ParseContext* context)
{
    error(context, VLX_MSG(IdentifierRequiredIfndef));
}

void errElsifNeedsIdentifier(ParseContext* context)
{
    error(context, VLX_MSG(IdentifierRequiredElsif));
}

void errDuplicateElse(ParseContext* context)
{
    error(context, VLX_MSG(DuplicateElse));
}

void errUnmatchedElse(ParseContext* context)
{
    error(context, VLX_MSG(UnmatchedElse), false);
}

void errUnmatchedEndif(ParseContext* context)
{
    error(context, VLX_MSG(UnmatchedEndif));
}

void errUnmatchedIfdefAtEnd(ParseContext* context, const std::string& fileName)
{
    error(context, format(VLX_MSG(UnmatchedIfdefIfndefEnd), fileName.c_str()), false);
}

void errKeywordNotImplemented(ParseContext* context, const std::string& text)
{
    error(context, format(VLX_MSG(KeywordNotImplemented), text.c_str()));
}

void errUnterminatedMacroCall(ParseContext* context, const std::string& name)
{
    error(context, "Unterminated macro call of '" + name + "'.");
}

void errVerilog2001Directive(ParseContext* context, const std::string& text)
{
    error(context, format(VLX_MSG(VerilogDirectiveCurrentlyUnsupported), text.c_str()));
}

void reportReservedMacroPrefix(ParseContext* context, const std::string& name)
{
    if (isStrict(context))
        error(context, format(VLX_MSG(MacroDefinitionLRMReserves), name.c_str()));
    warning(context, format(VLX_MSG(MacroDefinitionLRMReservesVAMS), name.c_str()));
}

void warnRedefiningMacro(ParseContext* context)
{
    warning(context, VLX_MSG(RedefiningMacro));
}

void warnDeferredDirective(ParseContext* context, const std::string& matched)
{
    warning(context, "Presumed digital directive '" + matched + "' is deferred.");
}

void warnUndefDirective(ParseContext* context, const std::string& name)
{
    warning(context, format(VLX_MSG(CannotUndefCompilerDirective), name.c_str()));
}

void warnUndefReservedMacro(ParseContext* context, const std::string& name)
{
    if (isStrict(context))
        warning(context, format(VLX_MSG(CannotUndefineReservedMacro), name.c_str()));
    else
        warning(context, format(VLX_MSG(UndefineReservedMacroLRM), name.c_str()));
}

void warnUndefNotDefined(ParseContext* context, const std::string& name)
{
    warning(context, format(VLX_MSG(MacroNotDefinedUndef), name.c_str()));
}

void warnSkippedCode(ParseContext* context, const std::string& text)
{
    warning(context, format(VLX_MSG(CodeSkippedIfdefSyntactically), text.c_str()));
}

void errCommandLineReservedDirective(const std::string& name)
{
    raiseError(VLX_MSG(ReservedCompilerDirective), name.c_str());
}

void errCommandLineReservedPrefix(const std::string& name)
{
    raiseError(VLX_MSG(CommandLineMacroDefinition), name.c_str());
}

void warnCommandLineReservedPrefix(Session& session, const std::string& name)
{
    if (session.isStrict()) errCommandLineReservedPrefix(name);
    session.warning(1, nullptr, VLX_MSG(CommandLineMacroDefinitionLRM), name.c_str());
}

bool isStrict(ParseContext* context)
{
    return context->session().isStrict();
}

bool isAmsMode(ParseContext* context)
{
    return context->session().isAmsMode();
}

bool isPreprocessOnly(ParseContext* context)
{
    return context->isPreprocessOnly();
}

} // namespace Macro
} // namespace VLX
