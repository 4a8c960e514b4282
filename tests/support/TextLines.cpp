// The line and piece helpers of the test programs (see TextLines.h).
#include "TextLines.h"

namespace testsupport {

std::string firstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

bool contains(const std::string& text, const std::string& piece)
{
    return text.find(piece) != std::string::npos;
}

} // namespace testsupport
