// The scanner's own messages, formatted with their arguments and handed to the reporters.
#include "lexer/FrontEndMessages.h"

#include <cstdio>

#include "parser/ParseContext.h"

namespace {

// One buffer for the formatted messages of the front end; longer texts are cut.
char FrontEndMessageBuffer[4096];

} // namespace

void errIncludeStringCount(ParseContext& context, int count)
{
    if (count > 0) {
        std::snprintf(FrontEndMessageBuffer, sizeof FrontEndMessageBuffer,
                      "`include directive must be followed by a a single quoted string, %d string(s) given.", count);
        context.reportError(FrontEndMessageBuffer, true);
    }
    context.reportError("`include directive must be followed by a a single quoted string.", true);
}

void errIncludeNeedsString(ParseContext& context)
{
    context.reportError("`include directive must be followed by a single quoted string.", true);
}

void errIncludeNotFound(ParseContext& context, const std::string& name, const std::string& searchPath)
{
    std::snprintf(FrontEndMessageBuffer, sizeof FrontEndMessageBuffer, "File not found '%s' in search path '%s'.",
                  name.c_str(), searchPath.c_str());
    context.reportError(FrontEndMessageBuffer, true);
}

void errRecursiveInclude(ParseContext& context, const std::string& name, const std::string& chain)
{
    std::snprintf(FrontEndMessageBuffer, sizeof FrontEndMessageBuffer,
                  "'%s' is a recursive include. The include path is '%s'.", name.c_str(), chain.c_str());
    context.reportError(FrontEndMessageBuffer, true);
}

void errUnrecognizedChar(ParseContext& context, char c)
{
    std::snprintf(FrontEndMessageBuffer, sizeof FrontEndMessageBuffer, "Unrecognized char '%c'.", c);
    context.reportError(FrontEndMessageBuffer, true);
}

void errUnterminatedString(ParseContext& context, const std::string& text)
{
    std::snprintf(FrontEndMessageBuffer, sizeof FrontEndMessageBuffer, "Unterminated string constant '%s'.",
                  text.c_str());
    context.reportError(FrontEndMessageBuffer, true);
}

void errUnterminatedComment(ParseContext& context)
{
    context.reportError("Input ends with unterminated comment.", true);
}

void errUnterminatedMapStatement(ParseContext& context)
{
    context.reportError("Input ends with unterminated library or include definition.", true);
}

void errUnterminatedSpecify(ParseContext& context)
{
    context.reportError("Input ends with unterminated specify block.", true);
}

void errMapFileStatement(ParseContext& context)
{
    context.reportError("Only library, include and config statements are allowed in a map file.", true);
}

void errBeginKeywordUnsupported(ParseContext& context, const std::string& text)
{
    std::snprintf(FrontEndMessageBuffer, sizeof FrontEndMessageBuffer,
                  "The `begin_keyword directive does not support '%s'.", text.c_str());
    context.reportWarning(FrontEndMessageBuffer);
}
