// Line and piece helpers the tests share over error, message and C texts.
#pragma once

#include <string>

namespace testsupport {

// The first line of a text (the whole text when it has no line end).
std::string firstLine(const std::string& text);

// True when the piece occurs in the text.
bool contains(const std::string& text, const std::string& piece);

} // namespace testsupport
