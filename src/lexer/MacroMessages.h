// Messages of the macro processor and the directive rules: each operation formats its text and
// hands it to the front-end reporters of the parse context (errors are thrown, warnings return).
#pragma once

#include <string>

class ParseContext;
class Session;

namespace VLX {
namespace Macro {

// Errors (never return).
[[noreturn]] void errDefineSyntax(ParseContext* context, const std::string& detail);
[[noreturn]] void errDuplicateMacroArgument(ParseContext* context, const std::string& name);
[[noreturn]] void errReservedDirective(ParseContext* context, const std::string& name);
[[noreturn]] void errMacroArgumentCount(ParseContext* context);
[[noreturn]] void errMacroArgumentCountFor(ParseContext* context, const std::string& name);
[[noreturn]] void errMacroNotDefined(ParseContext* context, const std::string& name);
[[noreturn]] void errMacroExpansionTooDeep(
    ParseContext* context, const std::string& name, int limit);
[[noreturn]] void errMacroChainTooDeep(ParseContext* context, const std::string& name, int limit);
[[noreturn]] void errMacroExpansionLoop(ParseContext* context, const std::string& name, int limit);
[[noreturn]] void errMacroExpansionTooLong(
    ParseContext* context, const std::string& name, int limit);
[[noreturn]] void errUndefMultipleArguments(ParseContext* context);
[[noreturn]] void errInvalidIdentifier(ParseContext* context);
[[noreturn]] void errIfdefNeedsIdentifier(ParseContext* context);
[[noreturn]] void errIfndefNeedsIdentifier(ParseContext* context);
[[noreturn]] void errElsifNeedsIdentifier(ParseContext* context);
[[noreturn]] void errDuplicateElse(ParseContext* context);
[[noreturn]] void errUnmatchedElse(ParseContext* context);
[[noreturn]] void errUnmatchedEndif(ParseContext* context);
[[noreturn]] void errUnmatchedIfdefAtEnd(ParseContext* context, const std::string& fileName);
[[noreturn]] void errKeywordNotImplemented(ParseContext* context, const std::string& text);
// A macro call whose ")" never comes before the end of its file; name with its backquote.
[[noreturn]] void errUnterminatedMacroCall(ParseContext* context, const std::string& name);
[[noreturn]] void errVerilog2001Directive(ParseContext* context, const std::string& text);

// Error under -strict, warning otherwise.
void reportReservedMacroPrefix(ParseContext* context, const std::string& name);

// Warnings.
void warnRedefiningMacro(ParseContext* context);
void warnDeferredDirective(ParseContext* context, const std::string& matched);
void warnUndefDirective(ParseContext* context, const std::string& name);
void warnUndefReservedMacro(ParseContext* context, const std::string& name);
void warnUndefNotDefined(ParseContext* context, const std::string& name);
void warnSkippedCode(ParseContext* context, const std::string& text);

// Command-line macros: errors without location, warnings at level 1 without location.
[[noreturn]] void errCommandLineReservedDirective(const std::string& name);
[[noreturn]] void errCommandLineReservedPrefix(const std::string& name);
void warnCommandLineReservedPrefix(Session& session, const std::string& name);

// Session and unit questions the macro processor asks through the parse context.
bool isStrict(ParseContext* context);
bool isAmsMode(ParseContext* context);
bool isPreprocessOnly(ParseContext* context);

} // namespace Macro
} // namespace VLX
