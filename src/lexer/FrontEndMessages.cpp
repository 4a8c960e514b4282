// The scanner's own messages, built with their arguments and handed to the reporters.
#include "lexer/FrontEndMessages.h"

#include "driver/MessageCatalogue.h"
#include "parser/ParseContext.h"

void errIncludeStringCount(ParseContext& context, int count)
{
    if (count > 0) {
        std::string message = "`include directive must be followed by a a single quoted string, ";
        message += std::to_string(count);
        message += " string(s) given.";
        context.reportError(message.c_str(), true);
    }
    context.reportError(VLX_MSG(IncludeDirectiveFollowedSingle), true);
}

void errIncludeNeedsString(ParseContext& context)
{
    context.reportError(VLX_MSG(IncludeDirectiveFollowedSingleQuoted), true);
}

void errIncludeNotFound(
    ParseContext& context, const std::string& name, const std::string& searchPath)
{
    std::string message = "File not found '" + name + "' in search path '" + searchPath + "'.";
    context.reportError(message.c_str(), true);
}

void errIncludeNotRegularFile(ParseContext& context, const std::string& name)
{
    std::string message = "'" + name + "' is not a regular file and cannot be included.";
    context.reportError(message.c_str(), true);
}

void errRecursiveInclude(ParseContext& context, const std::string& name, const std::string& chain)
{
    std::string message =
        "'" + name + "' is a recursive include. The include path is '" + chain + "'.";
    context.reportError(message.c_str(), true);
}

void errUnrecognizedChar(ParseContext& context, char c)
{
    std::string message = "Unrecognized char '";
    message += c;
    message += "'.";
    context.reportError(message.c_str(), true);
}

void errUnterminatedString(ParseContext& context, const std::string& text)
{
    std::string message = "Unterminated string constant '" + text + "'.";
    context.reportError(message.c_str(), true);
}

void errUnterminatedComment(ParseContext& context)
{
    context.reportError(VLX_MSG(InputEndsUnterminatedComment), true);
}

void errUnterminatedMapStatement(ParseContext& context)
{
    context.reportError(VLX_MSG(InputEndsUnterminatedLibrary), true);
}

void errUnterminatedSpecify(ParseContext& context)
{
    context.reportError(VLX_MSG(InputEndsUnterminatedSpecify), true);
}

void errMapFileStatement(ParseContext& context)
{
    context.reportError(VLX_MSG(OnlyLibraryIncludeConfig), true);
}

void errBeginKeywordUnsupported(ParseContext& context, const std::string& text)
{
    std::string message = "The `begin_keyword directive does not support '" + text + "'.";
    context.reportWarning(message.c_str());
}
