// Display and scan format strings.
#include "ast/stmt/FormatString.h"

#include <cctype>
#include <cstring>

#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"

namespace VLX {

namespace {

// Turns Verilog format strings into C formats plus a list of conversion items. Both string parsers
// walk the text once, handle escapes and doubled percent signs themselves, and give every other
// '%' to parseFormatConversion, which moves a cursor to the conversion letter so that the walk
// resumes after it. The display parser is lenient: it warns, or falls back to literal text. The
// scan parser instead refuses what it cannot read, and checks the text before the letter ahead of
// the shared parser.
bool isOctal(char c)
{
    return c >= '0' && c <= '7';
}

// The value of up to three octal digits starting at text[at].
int octalValue(const std::string& text, size_t at)
{
    int value = 0;
    // Stops at the first character that is no octal digit, so "\18" gives 1, and three digits can
    // reach 511, which is why callers test against 255.
    for (size_t i = at; i < text.size() && i < at + 3 && isOctal(text[i]); ++i)
        value = value * 8 + (text[i] - '0');
    return value;
}

// What may stand between the '%' and the letter of a conversion: flags, a width, and a
// precision. Anything else (length modifiers, '*', '$', other letters) never reaches C.
bool hasSupportedModifiers(const std::string& spec)
{
    // Index 0 is the '%' itself. For example "%-8.3" passes, while "%*" stops at the star and
    // fails.
    size_t i = 1;
    while (i < spec.size() && std::strchr("#0-+ ", spec[i])) ++i;
    while (i < spec.size() && std::isdigit(static_cast<unsigned char>(spec[i]))) ++i;
    if (i < spec.size() && spec[i] == '.') {
        ++i;
        while (i < spec.size() && std::isdigit(static_cast<unsigned char>(spec[i]))) ++i;
    }
    return i == spec.size();
}

// The C conversion of one letter of the table: kind, and the text after the flags and width.
struct Conversion {
    char letter;
    int kind;
    const char* suffix; // nullptr: the letter as written
};

// Both cases are listed because they can differ in C, as with 'h' giving "x" and 'H' giving "X".
// The "l" on the real conversions makes scanf store a double; printf ignores it there.
const Conversion kConversions[] = {
    {'b', FormatBinary, "s"},
    {'B', FormatBinary, "s"},
    {'c', FormatCharacter, nullptr},
    {'C', FormatCharacter, nullptr},
    {'d', FormatInteger, "d"},
    {'D', FormatInteger, "d"},
    {'o', FormatInteger, "o"},
    {'O', FormatInteger, "o"},
    {'h', FormatInteger, "x"},
    {'H', FormatInteger, "X"},
    {'e', FormatReal, "le"},
    {'E', FormatReal, "lE"},
    {'f', FormatReal, "lf"},
    {'F', FormatReal, "lF"},
    {'g', FormatReal, "lg"},
    {'G', FormatReal, "lG"},
    {'r', FormatEngineering, "s"},
    {'R', FormatEngineering, "s"},
    {'s', FormatString, "s"},
    {'S', FormatString, "s"},
};

const Conversion* findConversion(char c)
{
    for (const Conversion& conversion : kConversions)
        if (conversion.letter == c) return &conversion;
    return nullptr;
}

// The position of the letter that ends the conversion whose '%' is at text[percent], as
// parseFormatConversion finds it past the '%'; text.size() when no letter follows.
size_t conversionLetterAt(const std::string& text, size_t percent)
{
    for (size_t i = percent + 1; i < text.size(); ++i)
        if (findConversion(text[i])) return i;
    return text.size();
}

// What the scanner reads between the '%' and the letter of a scan conversion: nothing, or a
// positive field width; a character conversion reads one character and takes no width.
// Precisions, flags, '*' and length modifiers are no part of a scan conversion.
bool isScanConversionSpec(const std::string& between, char letter)
{
    if (between.empty()) return true;
    // Even a plain width is refused for characters, so "%5c" fails.
    if (letter == 'c' || letter == 'C') return false;
    for (char c : between)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    // At least one digit must not be zero: "05" is a valid width, "0" and "00" are not.
    return between.find_first_not_of('0') != std::string::npos;
}

} // namespace

FormatItem parseFormatConversion(TreeHost* context, const std::string& text, size_t percent,
    size_t& cursor, const SourceLocation& location)
{
    size_t next = percent + 1;
    // These letters are not in the table, so without this test the search below would run on to a
    // later letter. They count only directly after the '%'.
    if (next < text.size() && (text[next] == 'm' || text[next] == 'M')) {
        cursor = next;
        return {"%s", FormatHierarchicalName};
    }
    // An 'l' here is never a length modifier: "%lf" gives the library binding and leaves the 'f'
    // as ordinary text.
    if (next < text.size() && (text[next] == 'l' || text[next] == 'L')) {
        cursor = next;
        return {"%s", FormatLibraryBinding};
    }
    std::string width;
    // Characters that are not in the table are passed over until a conversion letter turns up,
    // however far away. Only the last unbroken run of digits survives in width, so "%-8b" gives
    // "%8s".
    for (size_t i = next; i < text.size(); ++i) {
        char c = text[i];
        const Conversion* conversion = findConversion(c);
        if (!conversion) {
            if (std::isdigit(static_cast<unsigned char>(c)))
                width += c;
            else
                width.clear();
            continue;
        }
        cursor = i;
        // Holds the '%' and the modifiers but not the letter, so "%6.2f" splits into "%6.2" and
        // the suffix "lf", giving "%6.2lf".
        const std::string spec = text.substr(percent, i - percent);
        const std::string suffix = conversion->suffix ? conversion->suffix : std::string(1, c);
        // Binary and engineering values are printed as ready-made strings, so their numeric flags
        // are dropped; binary keeps its width, engineering keeps nothing.
        switch (conversion->kind) {
        case FormatBinary:
            return {"%" + width + "s", FormatBinary};
        case FormatEngineering:
            return {"%s", FormatEngineering};
        default:
            break;
        }
        if (!hasSupportedModifiers(spec)) {
            warnAtLocation(context, location, VLX_MSG(UnsupportedFormatString), spec.c_str(), c);
            // All modifiers are dropped but the conversion stays, so the argument is still paired:
            // "%*d" becomes "%d".
            return {"%" + suffix, conversion->kind};
        }
        return {spec + suffix, conversion->kind};
    }
    // Putting the cursor at the end tells callers that no letter was found.
    cursor = text.size();
    return {"%s", FormatLiteral};
}

ParsedDisplayFormat parseDisplayFormatString(
    TreeHost* context, const char* literal, const SourceLocation& location)
{
    const std::string text = literal ? literal : "";
    ParsedDisplayFormat result;
    std::string& out = result.format;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            char e = text[++i];
            // These escapes mean the same in C, so they are copied with their backslash, as the
            // result is itself a C literal.
            if (e == '\\' || e == 'n' || e == 't' || e == '"') {
                out += c;
                out += e;
            } else if (isOctal(e)) {
                // Only the first digit is consumed here; the others follow as ordinary characters.
                // "\377" is 255 and passes, "\400" is 256 and is an error.
                if (octalValue(text, i) > 255)
                    raiseErrorAtName(context, literal, VLX_MSG(OctalSpecifierFormatString));
                out += c;
                out += e;
            } else if (e == '%') {
                // An escaped percent sign is a literal one.
                out += "%%";
            } else {
                warnAtName(context, literal, VLX_MSG(UnrecognizedEscapeSequenceFormat), c, e);
                // The backslash is dropped, so "\q" prints as "q".
                out += e;
            }
            continue;
        }
        if (c == '%' && i + 1 < text.size() && text[i + 1] == '%') {
            out += "%%";
            ++i;
            continue;
        }
        if (c == '%') {
            size_t cursor = i;
            FormatItem item = parseFormatConversion(context, text, i, cursor, location);
            if (item.kind == FormatLiteral) {
                // No conversion letter follows: a literal percent sign, and the text passed
                // over (the closing quote included) stays as it was, its percent signs literal.
                item.text = "%%";
                out += item.text;
                // For "100%" the output becomes "100%%", closing quote included. The rest of the
                // text is finished here, hence the break.
                for (size_t j = i + 1; j < text.size(); ++j) {
                    if (text[j] == '%') out += '%';
                    out += text[j];
                }
                result.items.push_back(std::move(item));
                break;
            }
            out += item.text;
            result.items.push_back(std::move(item));
            i = cursor;
            continue;
        }
        out += c;
    }
    return result;
}

std::vector<FormatItem> parseScanFormatString(
    TreeHost* context, const char* literal, const SourceLocation& location, bool isSscanf)
{
    std::string text = literal ? literal : "";
    // Scan pieces are returned without the quotes, unlike the display format; a literal shorter
    // than two characters counts as empty.
    text = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
    std::vector<FormatItem> items;
    std::string pending;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            char e = text[++i];
            if (e == '"' || e == '\\' || e == 'n' || e == 't') {
                pending += c;
                pending += e;
            } else if (isOctal(e)) {
                if (octalValue(text, i) > 255)
                    raiseCompileError(location, VLX_MSG(OctalSpecifierFormatString));
                pending += c;
                pending += e;
            } else {
                // Stricter than the display parser: an unknown escape, "\%" included, is an error
                // here.
                raiseCompileError(location, VLX_MSG(InvalidEscapeSequenceFormat), c, e);
            }
            continue;
        }
        if (c == '%' && i + 1 < text.size() && text[i + 1] == '%') {
            pending += "%%";
            ++i;
            continue;
        }
        if (c == '%') {
            // Flushing the literal text first keeps the items in source order: "a=%d,b=%f" gives
            // "a=", "%d", ",b=" and "%lf".
            if (!pending.empty()) {
                items.push_back({pending, FormatLiteral});
                pending.clear();
            }
            // Quotes the conversion as written, from the '%' through the character at last, or to
            // the end of the text when last lies past it.
            auto refuse = [&](size_t last) {
                std::string written =
                    text.substr(i, last < text.size() ? last - i + 1 : std::string::npos);
                if (isSscanf)
                    raiseCompileError(location, VLX_MSG(FormatSpecifierNotYet), written.c_str());
                raiseCompileError(
                    location, VLX_MSG(FormatSpecifierNotYetSupported), written.c_str());
            };
            const char next = i + 1 < text.size() ? text[i + 1] : '\0';
            if (next != 'm' && next != 'M' && next != 'l' && next != 'L') {
                // Checked before parsing, because parseFormatConversion would accept a precision
                // such as "%5.2f" and merely warn about a star. The 'm' and 'l' forms skip this
                // and are refused by their kind below.
                const size_t letter = conversionLetterAt(text, i);
                if (letter < text.size() &&
                    !isScanConversionSpec(text.substr(i + 1, letter - i - 1), text[letter]))
                    refuse(letter);
            }
            size_t cursor = i;
            FormatItem item = parseFormatConversion(context, text, i, cursor, location);
            bool unsupported = false;
            switch (item.kind) {
            case FormatString:
            case FormatReal:
            case FormatInteger:
            case FormatCharacter:
                break;
            case FormatBinary:
                // Binary input is accepted for $fscanf but not for $sscanf.
                unsupported = isSscanf;
                break;
            default:
                // Covers the name, library and engineering kinds, and also a '%' without a letter,
                // which comes back as FormatLiteral.
                unsupported = true;
                break;
            }
            if (unsupported) refuse(cursor);
            items.push_back(std::move(item));
            i = cursor;
            continue;
        }
        pending += c;
    }
    // Text after the last conversion, or a format without conversions, still becomes an item; an
    // empty format gives an empty list.
    if (!pending.empty()) items.push_back({pending, FormatLiteral});
    return items;
}

} // namespace VLX
