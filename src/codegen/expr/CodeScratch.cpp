// Bounded formatting of the emitters' texts.
#include "codegen/expr/CodeScratch.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace VLX {

std::string scratchFormat(const char* format, ...)
{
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
