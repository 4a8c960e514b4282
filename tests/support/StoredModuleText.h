// What the tests read from a module's stored C text: whether a module name can stand in a C
// identifier, and the C name the text was written for.
#pragma once

#include <cctype>
#include <string>

namespace testsupport {

inline bool isCIdentifier(const std::string& name)
{
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '_') return false;
    return true;
}

// The C name the stored text's child-name table is written for; empty when it has none.
inline std::string cNameOf(const std::string& text)
{
    static const std::string marker = "static const char *ChildModuleDefNames_";
    std::size_t start = text.find(marker);
    if (start == std::string::npos) return std::string();
    start += marker.size();
    std::size_t end = text.find('[', start);
    return end == std::string::npos ? std::string() : text.substr(start, end - start);
}

} // namespace testsupport
