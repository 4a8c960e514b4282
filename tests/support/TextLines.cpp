// The line and piece helpers of the test programs (see TextLines.h).
#include "TextLines.h"

#include <fstream>
#include <iterator>

namespace testsupport {

std::string firstLine(const std::string& text)
{
    // Without a line end, find gives npos, and substr then takes everything.
    return text.substr(0, text.find('\n'));
}

bool contains(const std::string& text, const std::string& piece)
{
    return text.find(piece) != std::string::npos;
}

std::string functionText(const std::string& text, const std::string& head, const std::string& next)
{
    std::size_t begin = text.find(head);
    if (begin == std::string::npos) return std::string();
    // The search starts behind the head, so a head that itself contains `next`, such as "\nstatic
    // int f(", does not end the piece at once.
    std::size_t end = text.find(next, begin + head.size());
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

std::string readFile(const std::string& path)
{
    // Binary mode keeps line ends as stored. A failed open makes the iterators equal, giving "".
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace testsupport
