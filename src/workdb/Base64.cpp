// Base64 codec for protected stored text.
#include "workdb/Base64.h"

#include <cstring>

// Turns bytes into Base64 text and back, three bytes to four characters, with both directions
// sharing this table: the encoder indexes it and the decoder searches it.
const char* const base64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64Encode(const std::string& bytes)
{
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The casts keep bytes above 127 from being sign-extended into the neighbouring bits.
        // "Man" gives 0x4D616E, written as "TWFu".
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
            (static_cast<unsigned char>(bytes[i + 1]) << 8) |
            static_cast<unsigned char>(bytes[i + 2]);
        out += base64Alphabet[(v >> 18) & 63];
        out += base64Alphabet[(v >> 12) & 63];
        out += base64Alphabet[(v >> 6) & 63];
        out += base64Alphabet[v & 63];
    }
    std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // The missing bytes count as zero bits: "M" becomes "TQ==" and "Ma" becomes "TWE=".
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += base64Alphabet[(v >> 18) & 63];
        out += base64Alphabet[(v >> 12) & 63];
        if (rest == 2) {
            out += base64Alphabet[(v >> 6) & 63];
            out += '=';
        } else {
            out += "==";
        }
    }
    return out;
}

std::string base64Decode(const std::string& text)
{
    std::string out;
    unsigned group = 0;
    int count = 0;
    for (char c : text) {
        // strchr would match a zero character with the alphabet's terminator and answer index 64,
        // so it is excluded first.
        const char* hit = c ? std::strchr(base64Alphabet, c) : nullptr;
        if (!hit) break; // "=", a line break or any other character ends the text
        group = (group << 6) | static_cast<unsigned>(hit - base64Alphabet);
        if (++count == 4) {
            out += static_cast<char>((group >> 16) & 0xFF);
            out += static_cast<char>((group >> 8) & 0xFF);
            out += static_cast<char>(group & 0xFF);
            group = 0;
            count = 0;
        }
    }
    // A final group of k characters gives k-1 bytes; a single character gives nothing.
    if (count == 2) {
        // Two characters hold 12 bits, the low 4 being filler: "TQ" gives 1232, and 1232 >> 4 is
        // 77, "M".
        out += static_cast<char>((group >> 4) & 0xFF);
    } else if (count == 3) {
        out += static_cast<char>((group >> 10) & 0xFF);
        out += static_cast<char>((group >> 2) & 0xFF);
    }
    return out;
}
