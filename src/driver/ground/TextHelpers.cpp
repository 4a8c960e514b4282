// Text and number helpers: decimal conversion, C string escaping, rounding and trimming.
#include "driver/ground/TextHelpers.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>

std::string concatCString(const std::string& text, const char* tail)
{
    std::string result = text;
    if (tail) result += tail;
    return result;
}

std::string intToString(int32_t value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(value));
    return buffer;
}

std::string uintToString(uint32_t value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%u", static_cast<unsigned>(value));
    return buffer;
}

std::string sizeToString(uint64_t value)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%llu", static_cast<unsigned long long>(value));
    return buffer;
}

std::string doubleBackslashes(const char* text)
{
    std::string result;
    if (!text) return result;
    for (const char* p = text; *p; ++p) {
        result += *p;
        if (*p == '\\') result += '\\';
    }
    return result;
}

std::string stringFromRange(const char* first, const char* last)
{
    if (!first || !last || last < first) return std::string();
    return std::string(first, last + 1);
}

namespace {

// Replaces every occurrence of one character, continuing after the inserted text.
void replaceAll(std::string& text, char from, const char* to)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (c == from)
            result += to;
        else
            result += c;
    }
    text.swap(result);
}

} // namespace

void escapeCStringInPlace(std::string& text)
{
    if (text.empty()) return;
    if (text.back() == '\r') {
        text.pop_back();
    } else if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) {
        text.erase(text.size() - 2);
    }
    replaceAll(text, '\\', "\\\\");
    replaceAll(text, '\r', "\\r");
    replaceAll(text, '"', "\\\"");
    replaceAll(text, '\n', "\\n\\\n");
}

std::string quoteCString(const std::string& text)
{
    std::string copy = text;
    escapeCStringInPlace(copy);
    return "\"" + copy + "\"";
}

int32_t roundToInt(double value)
{
    if (std::isnan(value)) return 0; // no integer stands for NaN; avoid an undefined cast
    // Half away from zero; adding 0.5 first would round up the largest double below one half.
    value = std::round(value);
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

std::string trimString(const std::string& text, const std::string& set)
{
    size_t begin = text.find_first_not_of(set);
    if (begin == std::string::npos) return std::string();
    size_t end = text.find_last_not_of(set);
    return text.substr(begin, end - begin + 1);
}

int32_t parseDecimalInt(const char* text)
{
    if (!text) return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (std::isspace(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    long long value = 0;
    for (; std::isdigit(*p); ++p) {
        // Saturate instead of overflowing: a number beyond the int32 range keeps its sign.
        if (value <= static_cast<long long>(INT32_MAX) + 1) value = value * 10 + (*p - '0');
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

namespace {

// The capacity a long text that must move is given: an eighth of its new length beyond it. A
// text of megabytes must not get twice its old room, as reserve on the text itself would give
// it; it would hold that, and while it moves have both buffers, far beyond what it needs.
std::size_t movedCapacity(std::size_t needed)
{
    return needed + needed / 8;
}

} // namespace

void insertLongText(std::string& text, std::size_t at, std::string_view piece)
{
    std::size_t needed = text.size() + piece.size();
    if (needed <= text.capacity()) {
        text.insert(at, piece);
        return;
    }
    // The text is copied once, around the piece.
    std::string grown;
    grown.reserve(movedCapacity(needed));
    grown.append(text, 0, at).append(piece).append(text, at, std::string::npos);
    text.swap(grown);
}

void appendLongTexts(std::string& text, std::initializer_list<std::string_view> pieces)
{
    std::size_t needed = text.size();
    for (std::string_view piece : pieces) needed += piece.size();
    if (needed > text.capacity()) {
        std::string grown;
        grown.reserve(movedCapacity(needed));
        grown.append(text);
        text.swap(grown);
    }
    for (std::string_view piece : pieces) text.append(piece);
}
