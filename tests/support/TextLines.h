// Line and piece helpers the tests share over error, message and C texts.
#pragma once

#include <string>

namespace testsupport {

// The first line of a text (the whole text when it has no line end).
std::string firstLine(const std::string& text);

// True when the piece occurs in the text.
bool contains(const std::string& text, const std::string& piece);

// The generated C function whose head begins with the given text: from the head up to the
// next occurrence of `next`, where the next function starts (or the end of the text); "" when
// the head does not occur.
std::string functionText(
    const std::string& text, const std::string& head, const std::string& next = "\nstatic ");

// The whole content of the file; "" when it cannot be read.
std::string readFile(const std::string& path);

} // namespace testsupport
