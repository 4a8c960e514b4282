// Bounded formatting of the expression emitters' names and lines.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace VLX {

// The characters of the buffer on the caller's stack that one text is first formatted into.
constexpr std::size_t codeScratchSize = 4096;

// Formats into a buffer of codeScratchSize characters of its own and returns a copy. A text
// that does not fit, terminating zero included, is formatted into a string of its own size
// instead, so it comes out whole and nothing is written past the buffer. The format is always
// one of the emitters' literals.
std::string scratchFormat(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The pieces joined into one string, allocated once: the emitters' lines built without a
// format.
std::string joinText(std::initializer_list<std::string_view> pieces);
// Appends the pieces to the text, growing its storage at most once; no piece may view the text
// itself.
void appendText(std::string& text, std::initializer_list<std::string_view> pieces);

} // namespace VLX
