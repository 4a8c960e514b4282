// The text a name token stands for, as the scanner's values and the interned names take it: an
// escaped name without its backslash; a keyword's or system name's word also without the blanks
// its rule may have matched after it.
#pragma once

#include <string_view>

namespace VLX {

inline std::string_view withoutEscape(std::string_view text)
{
    if (!text.empty() && text.front() == '\\') text.remove_prefix(1);
    return text;
}

inline std::string_view nameTokenText(const char* text)
{
    return withoutEscape(text != nullptr ? text : "");
}

inline std::string_view identifierTokenText(const char* text)
{
    std::string_view view = text != nullptr ? text : "";
    while (!view.empty() && (view.back() == ' ' || view.back() == '\t' || view.back() == '\r'))
        view.remove_suffix(1);
    return withoutEscape(view);
}

} // namespace VLX
