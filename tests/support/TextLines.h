// Line helpers the tests share over error and message texts.
#pragma once

#include <string>

namespace testsupport {

// The first line of a text (the whole text when it has no line end).
inline std::string firstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

} // namespace testsupport
