// The scanner's own messages (include lines, includes, unrecognised characters, unterminated
// literals, comments and map-file statements, begin_keywords versions). Each operation builds
// its text in a string that grows to fit file names, search paths and token texts of any
// length (never using them as a format), and hands it to the parse context's reporters: errors
// are thrown as VLX::CompilerError located at the current token, warnings are level-1 warnings
// there. The messages of the macro processor and of the directive rules are in MacroMessages.h.
#pragma once

#include <string>

class ParseContext;

[[noreturn]] void errIncludeStringCount(ParseContext& context, int count);
[[noreturn]] void errIncludeNeedsString(ParseContext& context);
[[noreturn]] void errIncludeNotFound(
    ParseContext& context, const std::string& name, const std::string& searchPath);
[[noreturn]] void errIncludeNotRegularFile(ParseContext& context, const std::string& name);
[[noreturn]] void errRecursiveInclude(
    ParseContext& context, const std::string& name, const std::string& chain);
[[noreturn]] void errUnrecognizedChar(ParseContext& context, char c);
[[noreturn]] void errUnterminatedString(ParseContext& context, const std::string& text);
[[noreturn]] void errUnterminatedComment(ParseContext& context);
[[noreturn]] void errUnterminatedMapStatement(ParseContext& context);
[[noreturn]] void errUnterminatedSpecify(ParseContext& context);
[[noreturn]] void errMapFileStatement(ParseContext& context);
void errBeginKeywordUnsupported(ParseContext& context, const std::string& text);
