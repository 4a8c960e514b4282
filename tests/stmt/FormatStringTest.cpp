// Display and scan format strings: the C format, the conversion items, and the warnings and
// errors of bad conversions and escapes.
#include "../expr/ExprTestSupport.h"

#include "ast/stmt/FormatString.h"

namespace format_string_test {

using namespace exprtest;

namespace {

// Display selects the output parser. The other two share one scan parser and differ by a flag,
// which changes the function named in its messages and whether binary is accepted.
enum Parser { Display, Fscanf, Sscanf };

// One row of the table. Which fields count depends on the row: format is compared for display
// parses alone, and neither format nor items is looked at when an error is expected.
struct FormatCase {
    const char* title;
    Parser parser;
    const char* literal; // as written, quotes included
    const char* format; // the C format of a display parse
    const char* items; // "text/kind" joined by blanks
    // The opening words also decide whether the loop takes the text for an error or for a warning,
    // so they are more than wording.
    const char* message; // the warning or the error, "" for none
};

// Flattens the items to one line for comparison. Blanks inside an item are kept, so the literal "
// end" after "%5d" shows up as two blanks in "%5d/4  end/8": the separator and its own.
std::string describeItems(const std::vector<FormatItem>& items)
{
    std::string text;
    for (const FormatItem& item : items)
        text += (text.empty() ? "" : " ") + item.text + "/" + std::to_string(item.kind);
    return text;
}

// Runs each row through its parser in a new session. In the display rows a real conversion gains
// an l, so "%5.2f" becomes "%5.2lf", and binary is printed as a string without its minus, so
// "%-8b" becomes "%8s". Modifiers that are not supported are dropped with a warning that quotes
// the conversion as written: "%5ld" becomes "%d".
TEST(FormatStrings, Table)
{
    // The kinds in the rows are 0 for the hierarchical name, 1 for the library, 2 for strings, 3
    // for reals, 4 for integers, 5 for binary, 6 for engineering, 7 for characters and 8 for
    // literal text. Ordinary text makes an item in scan formats but not in display formats. An
    // unknown letter is skipped up to the next known one, which is why "%5m x %d" collapses to a
    // single "%d". If none follows, as in "%5x %t", the passage is copied with its percents
    // doubled and gives one item of kind 8.
    const std::vector<FormatCase> cases = {
        // Output conversions.
        {"real with width and precision", Display, "\"v=%5.2f\\n\"", "\"v=%5.2lf\\n\"", "%5.2lf/3",
            ""},
        {"every real letter", Display, "\"%e%E%g%G%F\"", "\"%le%lE%lg%lG%lF\"",
            "%le/3 %lE/3 %lg/3 %lG/3 %lF/3", ""},
        {"hex lower and upper", Display, "\"%h %4H\"", "\"%x %4X\"", "%x/4 %4X/4", ""},
        {"upper D and O in lower case", Display, "\"%D%O%o\"", "\"%d%o%o\"", "%d/4 %o/4 %o/4", ""},
        {"binary with minus and width", Display, "\"%-8b\"", "\"%8s\"", "%8s/5", ""},
        {"binary without width", Display, "\"%B\"", "\"%s\"", "%s/5", ""},
        {"hierarchical name and library", Display, "\"%m %L\"", "\"%s %s\"", "%s/0 %s/1", ""},
        {"width before m is no such conversion", Display, "\"%5m x %d\"", "\"%d\"", "%d/4",
            "Unsupported format string '%5m x %d'."},
        {"engineering", Display, "\"%r %10R\"", "\"%s %s\"", "%s/6 %s/6", ""},
        {"character and string", Display, "\"%c%-3S\"", "\"%c%-3s\"", "%c/7 %-3s/2", ""},
        {"flags, width, precision", Display, "\"%#0-+ 12.3e\"", "\"%#0-+ 12.3le\"",
            "%#0-+ 12.3le/3", ""},
        {"percent pair", Display, "\"100%%\"", "\"100%%\"", "", ""},
        {"trailing percent", Display, "\"abc%\"", "\"abc%%\"", "%%/8", ""},
        {"percent without letter copies what it passed", Display, "\"%5x %t\"", "\"%%5x %%t\"",
            "%%/8", ""},
        {"escaped percent is literal", Display, "\"\\%d\"", "\"%%d\"", "", ""},
        {"length modifier dropped", Display, "\"%5ld\"", "\"%d\"", "%d/4",
            "Unsupported format string '%5ld'."},
        {"star dropped", Display, "\"%*d|%.*f\"", "\"%d|%lf\"", "%d/4 %lf/3",
            "Unsupported format string '%*d'."},
        {"n skipped to the next letter", Display, "\"%nd\"", "\"%d\"", "%d/4",
            "Unsupported format string '%nd'."},
        {"bad real modifier", Display, "\"%5.2.1f\"", "\"%lf\"", "%lf/3",
            "Unsupported format string '%5.2.1f'."},
        {"kept escapes", Display, "\"a\\tb\\\\c\\\"d\"", "\"a\\tb\\\\c\\\"d\"", "", ""},
        {"octal 65 unchanged", Display, "\"\\101\"", "\"\\101\"", "", ""},
        {"octal 255 unchanged", Display, "\"\\377x\"", "\"\\377x\"", "", ""},
        {"octal 256", Display, "\"\\400\"", "", "",
            "Octal specifier in format string is out of range."},
        {"unknown escape warns", Display, "\"\\q\"", "\"q\"", "",
            "Unrecognized escape sequence '\\q' in format specifier."},
        // Scan formats.
        {"decimal, comma, real", Fscanf, "\"%d,%g\"", "", "%d/4 ,/8 %lg/3", ""},
        {"literal after the last conversion", Sscanf, "\"x=%5d end\"", "", "x=/8 %5d/4  end/8", ""},
        {"scan escapes and percent pair", Sscanf, "\"%s\\t%%\\101\"", "", "%s/2 \\t%%\\101/8", ""},
        {"binary in fscanf", Fscanf, "\"%4b\"", "", "%4s/5", ""},
        {"binary in sscanf", Sscanf, "\"%4b\"", "", "",
            "The '%4b' format specifier is not yet supported in $sscanf."},
        {"hierarchical name in fscanf", Fscanf, "\"a%m\"", "", "",
            "The '%m' format specifier is not yet supported in $fscanf."},
        {"library in sscanf", Sscanf, "\"%l\"", "", "",
            "The '%l' format specifier is not yet supported in $sscanf."},
        {"engineering in fscanf", Fscanf, "\"%3r\"", "", "",
            "The '%3r' format specifier is not yet supported in $fscanf."},
        {"percent without letter in scan", Fscanf, "\"%5x\"", "", "",
            "The '%5x' format specifier is not yet supported in $fscanf."},
        {"scan unknown escape", Sscanf, "\"\\q\"", "", "",
            "Invalid escape sequence '\\q' in format specifier."},
        {"scan octal 256", Fscanf, "\"\\777\"", "", "",
            "Octal specifier in format string is out of range."},
        {"empty scan format", Fscanf, "\"\"", "", "", ""},
        // Scan conversions take a positive width and nothing else: a precision, a flag, '*', a
        // length modifier or a width on a character is refused at the format, quoting the
        // conversion as written (and without the output parser's warning).
        {"scan width on every conversion", Fscanf, "\"%3d%2o%4h%5H%6e%7f%8G%9s%10b%c\"", "",
            "%3d/4 %2o/4 %4x/4 %5X/4 %6le/3 %7lf/3 %8lG/3 %9s/2 %10s/5 %c/7", ""},
        {"scan width with a leading zero", Sscanf, "\"%05d %012g\"", "", "%05d/4  /8 %012lg/3", ""},
        {"scan real precision", Sscanf, "\"%5.2f!\"", "", "",
            "The '%5.2f' format specifier is not yet supported in $sscanf."},
        {"scan precision alone", Sscanf, "\"%.3g\"", "", "",
            "The '%.3g' format specifier is not yet supported in $sscanf."},
        {"scan real precision in fscanf", Fscanf, "\"x %5.2f\"", "", "",
            "The '%5.2f' format specifier is not yet supported in $fscanf."},
        {"scan integer precision", Fscanf, "\"%5.2d\"", "", "",
            "The '%5.2d' format specifier is not yet supported in $fscanf."},
        {"scan string precision", Fscanf, "\"%.2s\"", "", "",
            "The '%.2s' format specifier is not yet supported in $fscanf."},
        {"scan suppression of an integer", Sscanf, "\"%*d %d\"", "", "",
            "The '%*d' format specifier is not yet supported in $sscanf."},
        {"scan suppression of a real", Fscanf, "\"%*e\"", "", "",
            "The '%*e' format specifier is not yet supported in $fscanf."},
        {"scan minus flag", Sscanf, "\"%-5d\"", "", "",
            "The '%-5d' format specifier is not yet supported in $sscanf."},
        {"scan plus flag", Fscanf, "\"%+e\"", "", "",
            "The '%+e' format specifier is not yet supported in $fscanf."},
        {"scan blank flag", Sscanf, "\"% g\"", "", "",
            "The '% g' format specifier is not yet supported in $sscanf."},
        {"scan hash flag", Fscanf, "\"%#h\"", "", "",
            "The '%#h' format specifier is not yet supported in $fscanf."},
        {"scan zero width", Sscanf, "\"%0d\"", "", "",
            "The '%0d' format specifier is not yet supported in $sscanf."},
        {"scan minus flag on binary", Fscanf, "\"%-8b\"", "", "",
            "The '%-8b' format specifier is not yet supported in $fscanf."},
        {"scan length modifier after a width", Sscanf, "\"%5ld\"", "", "",
            "The '%5ld' format specifier is not yet supported in $sscanf."},
        {"scan length modifier of a real", Fscanf, "\"%5lf\"", "", "",
            "The '%5lf' format specifier is not yet supported in $fscanf."},
        {"scan l right after the percent is the library conversion", Sscanf, "\"%lf\"", "", "",
            "The '%l' format specifier is not yet supported in $sscanf."},
        {"scan h right after the percent is hexadecimal", Sscanf, "\"%hd\"", "", "%x/4 d/8", ""},
        {"scan character with a width", Fscanf, "\"%3c\"", "", "",
            "The '%3c' format specifier is not yet supported in $fscanf."},
        {"scan unknown conversion runs to the next letter", Sscanf, "\"%x,%d\"", "", "",
            "The '%x,%d' format specifier is not yet supported in $sscanf."},
        {"scan unknown conversion at the end", Sscanf, "\"%d %i\"", "", "",
            "The '%i' format specifier is not yet supported in $sscanf."},
        {"scan percent pair before a letter", Fscanf, "\"%%d%d\"", "", "%%d/8 %d/4", ""},
        {"scan engineering with a precision", Fscanf, "\"%5.2r\"", "", "",
            "The '%5.2r' format specifier is not yet supported in $fscanf."},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.title);
        // The session is new for each row because many rows expect no collected message at all,
        // even right after a row that warned.
        ExprSession session;
        ParseContext* context = session.context();
        const char* literal = context->internText(c.literal);
        ParsedDisplayFormat display;
        std::vector<FormatItem> items;
        std::string error = errorOf([&] {
            if (c.parser == Display) {
                display = parseDisplayFormatString(context, literal, at(4));
                items = display.items;
            } else {
                // The flag matters beyond the message text: "%4b" gives the item "%4s" of kind 5
                // for fscanf but is refused for sscanf.
                items = parseScanFormatString(context, literal, at(4), c.parser == Sscanf);
            }
        });
        std::string message = c.message;
        // Errors are told from warnings by how they begin: "The '", "Octal" and "Invalid" are
        // errors, while "Unsupported" and "Unrecognized" are warnings. A row with an error that
        // starts differently would be taken for a warning and fail at the check for an empty error
        // below.
        bool isError = message.rfind("The '", 0) == 0 || message.rfind("Octal", 0) == 0 ||
            message.rfind("Invalid", 0) == 0;
        if (isError) {
            EXPECT_NE(std::string::npos, error.find("Error: " + message)) << error;
            // A refused scan format must report its error alone. The warning that the output
            // parser gives for the same conversion may not come with it.
            if (c.parser != Display) {
                EXPECT_EQ("", collectedMessages());
            }
            // No parse result is compared after an error, so the format and items of such rows
            // stay empty in the table.
            continue;
        }
        // Being an assertion, this ends the whole test at the first unexpected error and the
        // remaining rows do not run. The checks after it merely record a failure and go on.
        ASSERT_EQ("", error);
        if (c.parser == Display) {
            EXPECT_EQ(c.format, display.format);
        }
        EXPECT_EQ(c.items, describeItems(items));
        // An empty message demands silence, so a stray warning fails the row even if its format
        // and items are right.
        if (message.empty()) {
            EXPECT_EQ("", collectedMessages());
        } else {
            EXPECT_NE(std::string::npos, collectedMessages().find("Warning: " + message))
                << collectedMessages();
        }
    }
}

// Pins where the parser stops, since a caller continues from there: on the conversion letter and
// not behind it, or at the end of the text if no letter is found.
TEST(FormatStrings, ConversionLeavesTheCursorOnTheLetterOrTheEnd)
{
    ExprSession session;
    size_t cursor = 0;
    // The conversion starts at index 1, on the percent. Its letter g is at index 6, and the z
    // after it is left alone. The item text gains the l of a real conversion and keeps the minus,
    // the width 3 and the precision 1.
    FormatItem item = parseFormatConversion(session.context(), "a%-3.1gz", 1, cursor, at(1));
    EXPECT_EQ(6u, cursor);
    EXPECT_EQ("%-3.1lg", item.text);
    // The cursor still holds 6 from the call before, but the start is passed separately as 0. The
    // cursor is set from that start, here to 1 for the letter M.
    item = parseFormatConversion(session.context(), "%M", 0, cursor, at(1));
    EXPECT_EQ(1u, cursor);
    EXPECT_EQ(FormatHierarchicalName, item.kind);
    // There is no letter after the digits, so the cursor ends at 3, the length of the text. A
    // caller must test for the end before reading the character there.
    item = parseFormatConversion(session.context(), "%12", 0, cursor, at(1));
    EXPECT_EQ(3u, cursor);
    EXPECT_EQ(FormatLiteral, item.kind);
}

} // namespace

} // namespace format_string_test
