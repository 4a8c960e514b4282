// Based literals: reading the digits into value and unknown words, and fitting to a size.
#include "ast/expr/LogicBits.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"

namespace VLX {

namespace {

// words = words * base + digit, growing by a word on a carry out of the top.
void multiplyAdd(std::vector<uint32_t>& words, unsigned base, unsigned digit)
{
    // The digit enters as the first carry. With words {0xFFFFFFFF}, base 16 and digit 15 the
    // product is 0xFFFFFFFFF: the word keeps 0xFFFFFFFF and the carry 0xF becomes a new top word.
    uint64_t carry = digit;
    for (uint32_t& word : words) {
        uint64_t t = static_cast<uint64_t>(word) * base + carry;
        word = static_cast<uint32_t>(t);
        carry = t >> 32;
    }
    if (carry) words.push_back(static_cast<uint32_t>(carry));
}

int digitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The words of a literal grow to its size up to this many bits; a larger size keeps the words
// it has (the bits above them read as the extension of the top bit).
constexpr size_t kMaxGrownWords = 65536 / 32;

uint32_t lowBits(int count)
{
    // A 32-bit shift of a 32-bit value is undefined, so counts from 32 up get the full mask here;
    // a count of 4 gives 0xF.
    return count >= 32 ? 0xFFFFFFFFu : ((1u << count) - 1u);
}

} // namespace

LogicBits* parseBasedLiteral(TreeHost* context, const char* text, const SourceLocation& location)
{
    const char* literal = text ? text : "";
    const char* p = literal;
    if (*p != '\'') raiseCompileError(location, VLX_MSG(UnableParseIntegerBase), literal);
    ++p;
    auto bits = std::make_unique<LogicBits>();
    if (*p == 's' || *p == 'S') {
        bits->isSigned = true;
        ++p;
    }
    unsigned base = 0;
    switch (*p) {
    case 'b':
    case 'B':
        base = 2;
        break;
    case 'o':
    case 'O':
        base = 8;
        break;
    case 'd':
    case 'D':
        base = 10;
        break;
    case 'h':
    case 'H':
        base = 16;
        break;
    default:
        raiseCompileError(location, VLX_MSG(UnableRecognizeBaseCharacter), literal);
    }
    ++p;
    while (*p == ' ' || *p == '\t') ++p;

    bits->valueWords.assign(1, 0);
    bits->unknownWords.assign(1, 0);
    int digits = 0, xDigits = 0, zDigits = 0;
    bool nonZeroDigit = false;
    for (; *p; ++p) {
        char c = *p;
        if (c == '_') continue;
        unsigned value = 0, unknown = 0;
        if (c == 'x' || c == 'X') {
            // For bases 2, 8 and 16, base - 1 is a digit with its bits all set, so an x marks each
            // bit of its position. For base 10 it is 9, no such mask, and the words are
            // overwritten after the loop.
            value = base - 1;
            unknown = base - 1;
            ++xDigits;
        } else if (c == 'z' || c == 'Z' || c == '?') {
            unknown = base - 1;
            ++zDigits;
        } else {
            int d = digitValue(c);
            if (d < 0)
                raiseCompileError(location, VLX_MSG(IllegalCharacterIntegerLiteral), c, literal);
            if (static_cast<unsigned>(d) >= base)
                raiseCompileError(location, VLX_MSG(DigitIllegalLiteralValue), c, literal);
            value = static_cast<unsigned>(d);
            if (d != 0) nonZeroDigit = true;
        }
        // Both word lists shift by the same base at each digit, so a bit keeps one position in the
        // two. Their lengths can still differ: 'h10000000x needs two value words but one unknown
        // word.
        multiplyAdd(bits->valueWords, base, value);
        multiplyAdd(bits->unknownWords, base, unknown);
        ++digits;
    }
    // A literal without digits has no value to read (and no top bit to fit).
    if (digits == 0) raiseCompileError(location, VLX_MSG(UnableParseIntegerBase), literal);

    if (base == 10 && (xDigits || zDigits)) {
        // A lone x or z, as in 'dx, passes without the warning; 'd1x or 'dxx gets it. Either way
        // the whole number then becomes x or z, because a decimal digit does not map to a group of
        // bits.
        if ((xDigits && zDigits) || xDigits >= 2 || zDigits >= 2 || nonZeroDigit) {
            if (context)
                warnAtLocation(context, location, VLX_MSG(DecimalIntegerLiteralShould), literal);
        }
        for (uint32_t& word : bits->unknownWords) word = 0xFFFFFFFFu;
        for (uint32_t& word : bits->valueWords) word = xDigits ? 0xFFFFFFFFu : 0u;
    }

    // The width follows the digits written, leading zeros included: 'h00F is 12 bits wide. Three
    // decimal digits need 9.97 bits, rounded up to 10. For the other bases the exact result is
    // whole, so rounding to nearest removes the floating-point error.
    if (base == 10)
        bits->width = static_cast<int>(std::ceil(std::log(10.0) * digits / std::log(2.0)));
    else
        bits->width = static_cast<int>(
            std::lround(std::log(static_cast<double>(base)) * digits / std::log(2.0)));
    return bits.release();
}

void LogicBits::resize(TreeHost* context, int size, const SourceLocation& location)
{
    if (size < width && context)
        warnAtLocation(context, location, VLX_MSG(RedundantBitsNumericLiteral), width, size);
    hasUnknown = false;
    for (uint32_t word : unknownWords)
        if (word) hasUnknown = true;
    // Pads the unknown words with zeros, meaning known bits, so that both lists can be indexed
    // alike.
    if (hasUnknown && unknownWords.size() < valueWords.size())
        unknownWords.resize(valueWords.size(), 0);
    if (size < 0) size = 0;

    if (size < width) {
        auto truncate = [size](std::vector<uint32_t>& words) {
            // Starts at the word that holds the first dropped bit. For size 40 that is word 1,
            // which keeps its low 8 bits; later words become 0. For size 32, word 1 starts at the
            // limit and is cleared whole.
            for (size_t k = static_cast<size_t>(size) / 32; k < words.size(); ++k) {
                int start = static_cast<int>(k) * 32;
                words[k] = start >= size ? 0u : (words[k] & lowBits(size - start));
            }
        };
        truncate(valueWords);
        if (hasUnknown) truncate(unknownWords);
    } else if (size > width && width > 0) {
        // The words grow to the size, so that the extension reaches every bit below it.
        size_t needed = std::min(
            (static_cast<size_t>(size) + 31) / 32, std::max(valueWords.size(), kMaxGrownWords));
        if (valueWords.size() < needed) valueWords.resize(needed, 0);
        if (unknownWords.size() < valueWords.size()) unknownWords.resize(valueWords.size(), 0);
        size_t top = static_cast<size_t>(width - 1) / 32;
        int bit = (width - 1) % 32;
        // The old top bit decides the extension, so it is read before anything is filled and while
        // width still has its old value.
        bool u = hasUnknown && ((unknownWords[top] >> bit) & 1u);
        bool v = (valueWords[top] >> bit) & 1u;
        uint32_t above = bit == 31 ? 0u : ~lowBits(bit + 1);
        auto fill = [top, above](std::vector<uint32_t>& words) {
            words[top] |= above;
            for (size_t k = top + 1; k < words.size(); ++k) words[k] = 0xFFFFFFFFu;
        };
        // An x fills both lists and a z only the unknown one, which keeps the encoding of each.
        // From width 4 to 32, 'shF becomes 0xFFFFFFFF, while the unsigned 'hF stays 0xF because
        // the new bits are already 0.
        if (u) {
            fill(unknownWords);
            if (v) fill(valueWords);
        } else if (isSigned && v) {
            fill(valueWords);
        }
    }
    width = size;
}

int32_t LogicBits::integerValue() const
{
    uint32_t value = valueWords.empty() ? 0u : valueWords[0];
    if (!unknownWords.empty()) value &= ~unknownWords[0];
    // Width 0 is excluded because the shift would be negative, and from 32 up bit 31 is already
    // the sign. A signed 4-bit 0x8 becomes 0xFFFFFFF8, which is -8.
    if (isSigned && width > 0 && width < 32 && ((value >> (width - 1)) & 1u))
        value |= ~lowBits(width);
    return static_cast<int32_t>(value);
}

} // namespace VLX
