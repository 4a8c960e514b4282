// Bounded formatting of the emitters' texts.
#include "codegen/expr/CodeScratch.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace VLX {

namespace {

// True when every conversion of the format is a bare %s, %d or %u (or %%): the texts the
// emitters format almost always are; those are put together without the C library's formatter.
bool plainConversions(const char* format)
{
    for (const char* c = std::strchr(format, '%'); c; c = std::strchr(c + 2, '%')) {
        char conversion = c[1];
        if (conversion != 's' && conversion != 'd' && conversion != 'u' && conversion != '%')
            return false;
    }
    return true;
}

// The decimal digits of a %d or %u argument, written into the buffer; the number of
// characters.
std::size_t decimalText(char (&buffer)[24], char conversion, va_list& arguments)
{
    std::to_chars_result result = conversion == 'd'
        ? std::to_chars(buffer, buffer + sizeof buffer, va_arg(arguments, int))
        : std::to_chars(buffer, buffer + sizeof buffer, va_arg(arguments, unsigned));
    return static_cast<std::size_t>(result.ptr - buffer);
}

// A %s argument as the C library prints it, a null pointer included.
const char* stringArgument(va_list& arguments)
{
    const char* text = va_arg(arguments, const char*);
    return text ? text : "(null)";
}

// Formats a format of plainConversions: one walk measures the text, a second writes it.
std::string plainFormat(const char* format, va_list& measure, va_list& write)
{
    std::size_t size = 0;
    char digits[24];
    for (const char* c = format; *c; ++c) {
        if (*c != '%') {
            ++size;
            continue;
        }
        char conversion = *++c;
        if (conversion == 's')
            size += std::strlen(stringArgument(measure));
        else if (conversion == '%')
            ++size;
        else
            size += decimalText(digits, conversion, measure);
    }
    std::string text;
    text.reserve(size);
    const char* run = format;
    for (const char* c = format; *c; ++c) {
        if (*c != '%') continue;
        text.append(run, static_cast<std::size_t>(c - run));
        char conversion = *++c;
        run = c + 1;
        if (conversion == 's')
            text.append(stringArgument(write));
        else if (conversion == '%')
            text.push_back('%');
        else
            text.append(digits, decimalText(digits, conversion, write));
    }
    text.append(run);
    return text;
}

} // namespace

std::string scratchFormat(const char* format, ...)
{
    if (plainConversions(format)) {
        va_list measure;
        va_start(measure, format);
        va_list write;
        va_copy(write, measure);
        std::string text = plainFormat(format, measure, write);
        va_end(write);
        va_end(measure);
        return text;
    }
    char buffer[codeScratchSize];
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    int needed = std::vsnprintf(buffer, codeScratchSize, format, arguments);
    va_end(arguments);
    std::string text;
    if (needed < 0) {
        text.clear();
    } else if (static_cast<std::size_t>(needed) < codeScratchSize) {
        text.assign(buffer, static_cast<std::size_t>(needed));
    } else {
        text.resize(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(&text[0], text.size(), format, again);
        text.resize(static_cast<std::size_t>(needed));
    }
    va_end(again);
    return text;
}

namespace {

// Copies the pieces one after another from the position on.
void copyPieces(char* position, std::initializer_list<std::string_view> pieces)
{
    for (std::string_view piece : pieces) {
        if (piece.empty()) continue;
        std::memcpy(position, piece.data(), piece.size());
        position += piece.size();
    }
}

} // namespace

std::string joinText(std::initializer_list<std::string_view> pieces)
{
    std::size_t size = 0;
    for (std::string_view piece : pieces) size += piece.size();
    std::string text(size, '\0');
    copyPieces(text.data(), pieces);
    return text;
}

void appendText(std::string& text, std::initializer_list<std::string_view> pieces)
{
    const std::size_t start = text.size();
    std::size_t size = start;
    for (std::string_view piece : pieces) size += piece.size();
    // Doubling keeps a text that grows line by line from being copied at every line.
    if (size > text.capacity()) text.reserve(std::max(size, 2 * text.capacity()));
    text.resize(size);
    copyPieces(text.data() + start, pieces);
}

} // namespace VLX
