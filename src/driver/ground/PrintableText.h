// Text from sources, file names and tools as messages print it: a control byte is written as
// \x and two hexadecimal digits, so that nothing a source file holds reaches the user's terminal
// as a control sequence (an escape sequence, a carriage return that overwrites the line).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The C0 controls other than tab and line end, DEL, the C1 controls (UTF-8 encoded) and every
// byte that is no part of a well-formed UTF-8 character are escaped; everything else, UTF-8
// characters included, is copied.
std::string printableText(const std::string& text);
// Appends the printable form of the text; with `widths`, also the printed length of each byte of
// the text, in order (4 for an escaped byte, else 1).
void appendPrintableText(
    std::string& out, const std::string& text, std::vector<std::size_t>* widths = nullptr);
