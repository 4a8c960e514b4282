// Readable names for the table-driven lexer tests: a test name made from a case's title, and a
// short printable form of a case for the value that GoogleTest lists beside each test, so that
// test lists show words instead of the bytes of the case record.
#pragma once

#include <cctype>
#include <ostream>
#include <string>

namespace lexertest {

// A test name from free text: letters and digits kept, every other run of bytes one "_".
inline std::string testNameOf(const std::string& text)
{
    std::string name;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? "empty" : name;
}

// A one-line printable form of free text, at most 60 characters: line ends and other control
// bytes become blanks, and bytes that test lists treat specially (";", "#", brackets) become "?".
inline void printReadable(const std::string& text, std::ostream* out)
{
    std::string shown;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            shown += ' ';
        else if (u >= 0x80 || c == ';' || c == '#' || c == '[' || c == ']' || c == '\\' || c == '"')
            shown += '?';
        else
            shown += c;
    }
    if (shown.size() > 60) shown = shown.substr(0, 57) + "...";
    *out << shown;
}

} // namespace lexertest
