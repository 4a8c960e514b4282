// The scanner's own messages, built with their arguments and handed to the reporters.
#include "lexer/FrontEndMessages.h"

#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/PrintableText.h"
#include "lexer/ScannerHost.h"

// Composes the scanner's diagnostics and passes them to the ScannerHost. Fixed wordings come from
// the message catalogue, while texts that hold names, counts or limits are joined in a local
// string. The error functions end in reportError, which throws, so control does not come back to
// the scanner's rule; errBeginKeywordUnsupported gives a warning and returns.
void errIncludeStringCount(ScannerHost& context, int count)
{
    // A count of 2 is named in the message; zero or less gets the catalogue text below. No else is
    // needed because reportError throws.
    if (count > 0) {
        std::string message = "`include directive must be followed by a a single quoted string, ";
        message += std::to_string(count);
        message += " string(s) given.";
        context.reportError(message.c_str(), true);
    }
    context.reportError(VLX_MSG(IncludeDirectiveFollowedSingle), true);
}

void errIncludeNeedsString(ScannerHost& context)
{
    context.reportError(VLX_MSG(IncludeDirectiveFollowedSingleQuoted), true);
}

void errIncludeNotFound(ScannerHost& context, const std::string& name,
    const std::string& searchPath, const std::string& homeProblem)
{
    std::string message = "File not found '" + name + "' in search path '" + searchPath + "'.";
    // With an empty homeProblem the message ends after the search path.
    if (!homeProblem.empty()) message += " " + homeProblem;
    context.reportError(message.c_str(), true);
}

void errIncludeNotRegularFile(ScannerHost& context, const std::string& name)
{
    std::string message = "'" + name + "' is not a regular file and cannot be included.";
    context.reportError(message.c_str(), true);
}

void errRecursiveInclude(ScannerHost& context, const std::string& name, const std::string& chain)
{
    std::string message =
        "'" + name + "' is a recursive include. The include path is '" + chain + "'.";
    context.reportError(message.c_str(), true);
}

void errUnrecognizedChar(ScannerHost& context, char c)
{
    // The byte is printed escaped when it is a control byte (a NUL byte included), and so is a
    // byte of 0x80 and above: alone it is no character, at most the first byte of a UTF-8 one,
    // whose other bytes the scanner has not taken.
    auto byte = static_cast<unsigned char>(c);
    std::string shown;
    // Byte 0xc3, for example, has the halves 12 and 3, which pick 'c' and '3' and show as \xc3.
    // The test needs the unsigned value, as a plain char may be negative.
    if (byte >= 0x80) {
        static const char kDigits[] = "0123456789abcdef";
        shown = std::string("\\x") + kDigits[byte >> 4] + kDigits[byte & 15];
    } else {
        // The explicit length of 1 keeps a NUL byte as one character; taken as a C string it would
        // be empty.
        shown = printableText(std::string(1, c));
    }
    std::string message = "Unrecognized char '" + shown + "'.";
    context.reportError(message.c_str(), true);
}

void errLineTooLong(ScannerHost& context, size_t limit)
{
    // The shift divides by 1048576 and drops the remainder: 67108864 bytes are shown as 64 MiB.
    std::string message = "Line longer than " + std::to_string(limit) + " bytes (" +
        std::to_string(limit >> 20) + " MiB): a source line may be at most that long.";
    context.reportError(message.c_str(), true);
}

void errScannerFailure(ScannerHost& context, const char* failure)
{
    std::string message = "The scanner cannot read on: ";
    // Appending a null pointer to a std::string is undefined, so null counts as empty text.
    message += failure != nullptr ? failure : "";
    message += ".";
    context.reportError(message.c_str(), true);
}

void errUnterminatedString(ScannerHost& context, const std::string& text)
{
    std::string message = "Unterminated string constant '" + text + "'.";
    context.reportError(message.c_str(), true);
}

void errUnterminatedComment(ScannerHost& context)
{
    context.reportError(VLX_MSG(InputEndsUnterminatedComment), true);
}

void errUnterminatedMapStatement(ScannerHost& context)
{
    context.reportError(VLX_MSG(InputEndsUnterminatedLibrary), true);
}

void errUnterminatedSpecify(ScannerHost& context)
{
    context.reportError(VLX_MSG(InputEndsUnterminatedSpecify), true);
}

void errMapFileStatement(ScannerHost& context)
{
    context.reportError(VLX_MSG(OnlyLibraryIncludeConfig), true);
}

void errBeginKeywordUnsupported(ScannerHost& context, const std::string& text)
{
    std::string message = "The `begin_keyword directive does not support '" + text + "'.";
    context.reportWarning(nullptr, message.c_str());
}
