// The scanner's own messages (include lines, includes, unrecognised characters, unterminated
// literals, comments and map-file statements, begin_keywords versions). Each operation builds
// its text in a string that grows to fit file names, search paths and token texts of any
// length (never using them as a format), and hands it to the parse context's reporters: errors
// are thrown as VLX::CompilerError located at the current token, warnings are level-1 warnings
// there. The messages of the macro processor and of the directive rules are in MacroMessages.h.
#pragma once

#include <cstddef>
#include <string>

class ScannerHost;

[[noreturn]] void errIncludeStringCount(ScannerHost& context, int count);
[[noreturn]] void errIncludeNeedsString(ScannerHost& context);
// homeProblem: why the installation home gives no standard headers (empty when it does).
[[noreturn]] void errIncludeNotFound(ScannerHost& context, const std::string& name,
    const std::string& searchPath, const std::string& homeProblem);
[[noreturn]] void errIncludeNotRegularFile(ScannerHost& context, const std::string& name);
[[noreturn]] void errRecursiveInclude(
    ScannerHost& context, const std::string& name, const std::string& chain);
[[noreturn]] void errUnrecognizedChar(ScannerHost& context, char c);
[[noreturn]] void errLineTooLong(ScannerHost& context, size_t limit);
[[noreturn]] void errScannerFailure(ScannerHost& context, const char* failure);
[[noreturn]] void errUnterminatedString(ScannerHost& context, const std::string& text);
[[noreturn]] void errUnterminatedComment(ScannerHost& context);
[[noreturn]] void errUnterminatedMapStatement(ScannerHost& context);
[[noreturn]] void errUnterminatedSpecify(ScannerHost& context);
[[noreturn]] void errMapFileStatement(ScannerHost& context);
void errBeginKeywordUnsupported(ScannerHost& context, const std::string& text);
