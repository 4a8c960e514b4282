// Translation of Verilog display and scan format strings into C printf/scanf formats and the
// list of conversions that tells the system tasks how to pair and convert their arguments.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "driver/ground/SourceLocation.h"

class TreeHost;

namespace VLX {

enum FormatItemKind {
    FormatHierarchicalName = 0, // %m: "%s", the task supplies the instance's name
    FormatLibraryBinding = 1, // %l: "%s", the task supplies the configuration name
    FormatString = 2, // %s
    FormatReal = 3, // %e %f %g, with "l" before the letter
    FormatInteger = 4, // %d %o %h
    FormatBinary = 5, // %b: a string of binary digits
    FormatEngineering = 6, // %r: a real in engineering notation, as a string
    FormatCharacter = 7, // %c
    FormatLiteral = 8, // literal text, or a percent sign without a conversion
};

struct FormatItem {
    std::string text;
    int kind = FormatLiteral;
};

struct ParsedDisplayFormat {
    std::string format; // a complete C string literal, quotes included
    std::vector<FormatItem> items;
};

// Reads the conversion that starts with the '%' at text[percent]; leaves cursor on the
// conversion letter, or on text.size() when none follows.
FormatItem parseFormatConversion(TreeHost* context, const std::string& text, size_t percent,
    size_t& cursor, const SourceLocation& location);

// literal: the format as written, with its double quotes (interned: errors are located by it).
ParsedDisplayFormat parseDisplayFormatString(
    TreeHost* context, const char* literal, const SourceLocation& location);

// The conversions and the literal pieces of a $fscanf or $sscanf format. A scan conversion
// takes at most a positive field width (a character conversion none): a precision, a flag, '*'
// or a length modifier is refused at the format, as is a conversion the scanner does not read.
std::vector<FormatItem> parseScanFormatString(
    TreeHost* context, const char* literal, const SourceLocation& location, bool isSscanf);

} // namespace VLX
