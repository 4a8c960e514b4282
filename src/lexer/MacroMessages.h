// Messages of the macro processor and the directive rules: each operation formats its text and
// hands it to the front-end reporters of the parse context (errors are thrown, warnings return).
#pragma once

#include <string>

class ScannerHost;
class Session;

namespace VLX {
namespace Macro {

// Errors (never return).
[[noreturn]] void errDefineSyntax(ScannerHost* context, const std::string& detail);
[[noreturn]] void errDuplicateMacroArgument(ScannerHost* context, const std::string& name);
[[noreturn]] void errReservedDirective(ScannerHost* context, const std::string& name);
[[noreturn]] void errMacroArgumentCount(ScannerHost* context);
[[noreturn]] void errMacroArgumentCountFor(ScannerHost* context, const std::string& name);
[[noreturn]] void errMacroNotDefined(ScannerHost* context, const std::string& name);
[[noreturn]] void errMacroExpansionTooDeep(
    ScannerHost* context, const std::string& name, int limit);
[[noreturn]] void errMacroChainTooDeep(ScannerHost* context, const std::string& name, int limit);
[[noreturn]] void errMacroExpansionLoop(ScannerHost* context, const std::string& name, int limit);
// Too many uses on one line where the last macro used does not name itself.
[[noreturn]] void errMacroUsesOnLine(ScannerHost* context, const std::string& name, int limit);
[[noreturn]] void errMacroExpansionTooLong(
    ScannerHost* context, const std::string& name, int limit);
[[noreturn]] void errUndefMultipleArguments(ScannerHost* context);
[[noreturn]] void errInvalidIdentifier(ScannerHost* context);
[[noreturn]] void errIfdefNeedsIdentifier(ScannerHost* context);
[[noreturn]] void errIfndefNeedsIdentifier(ScannerHost* context);
[[noreturn]] void errElsifNeedsIdentifier(ScannerHost* context);
[[noreturn]] void errDuplicateElse(ScannerHost* context);
[[noreturn]] void errUnmatchedElse(ScannerHost* context);
[[noreturn]] void errUnmatchedEndif(ScannerHost* context);
[[noreturn]] void errUnmatchedIfdefAtEnd(ScannerHost* context, const std::string& fileName);
[[noreturn]] void errKeywordNotImplemented(ScannerHost* context, const std::string& text);
// A macro call whose ")" never comes before the end of its file; name with its backquote.
[[noreturn]] void errUnterminatedMacroCall(ScannerHost* context, const std::string& name);
[[noreturn]] void errVerilog2001Directive(ScannerHost* context, const std::string& text);

// Error under -strict, warning otherwise.
void reportReservedMacroPrefix(ScannerHost* context, const std::string& name);

// Warnings.
void warnRedefiningMacro(ScannerHost* context);
void warnDeferredDirective(ScannerHost* context, const std::string& matched);
void warnUndefDirective(ScannerHost* context, const std::string& name);
void warnUndefReservedMacro(ScannerHost* context, const std::string& name);
void warnUndefNotDefined(ScannerHost* context, const std::string& name);
void warnSkippedCode(ScannerHost* context, const std::string& text);

// Command-line macros: errors without location, warnings at level 1 without location.
[[noreturn]] void errCommandLineReservedDirective(const std::string& name);
[[noreturn]] void errCommandLineReservedPrefix(const std::string& name);
void warnCommandLineReservedPrefix(Session& session, const std::string& name);

// Session and unit questions the macro processor asks through the parse context.
bool isStrict(ScannerHost* context);
bool isAmsMode(ScannerHost* context);
bool isPreprocessOnly(ScannerHost* context);

} // namespace Macro
} // namespace VLX
