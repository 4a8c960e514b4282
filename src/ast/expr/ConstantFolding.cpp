// Integer semantics of constant folding: saturating conversions, comparisons, logical and
// bitwise operators. Every integer operation here is defined for every operand.
#include "ast/expr/ConstantFolding.h"

#include <cmath>
#include <cstring>

#include "driver/ground/TextHelpers.h"

namespace VLX {

namespace {

// Evaluates operators at compile time by comparing their source text in turn; a null operator
// matches none and falls through to the default result. Bitwise work is done on uint32_t, where
// shifts and complements of negative operands have no signed overflow, and is converted back at
// the end.
bool is(const char* text, const char* expected)
{
    return text && std::strcmp(text, expected) == 0;
}

} // namespace

int32_t foldRounded(double value)
{
    return roundToInt(value);
}

int32_t foldTruncated(double value)
{
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    // The bounds are tested before the cast because converting an out-of-range double to int32_t
    // is undefined.
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

double foldComparison(const char* op, double left, double right)
{
    if (is(op, "<")) return left < right ? 1.0 : 0.0;
    if (is(op, "<=")) return left <= right ? 1.0 : 0.0;
    if (is(op, ">")) return left > right ? 1.0 : 0.0;
    if (is(op, ">=")) return left >= right ? 1.0 : 0.0;
    if (is(op, "==")) return left == right ? 1.0 : 0.0;
    if (is(op, "!=")) return left == right ? 0.0 : 1.0;
    if (is(op, "&&")) return (left != 0.0 && right != 0.0) ? 1.0 : 0.0;
    if (is(op, "||")) return (left != 0.0 || right != 0.0) ? 1.0 : 0.0;
    return 0.0;
}

int32_t foldBitwise(const char* op, int32_t left, int32_t count, bool complement)
{
    uint32_t a = static_cast<uint32_t>(left);
    uint32_t n = static_cast<uint32_t>(count); // a negative count acts as 32 or more
    uint32_t result = 0;
    if (is(op, "|")) {
        result = a | n;
    } else if (is(op, "&")) {
        result = a & n;
    } else if (is(op, "^")) {
        result = a ^ n;
    } else if (is(op, "<<") || is(op, "<<<")) {
        // C++ leaves a shift by the full width or more undefined, so such counts give 0
        // explicitly.
        result = n >= 32 ? 0u : (a << n);
    } else if (is(op, ">>")) {
        result = n >= 32 ? 0u : (a >> n);
    } else if (is(op, ">>>")) {
        // Arithmetic shift built from logical ones: complementing before and after fills the top
        // with ones. For left -8 and count 1, ~a is 7, shifted 3, complemented back to -4. Counts
        // of 32 or more leave just the sign fill.
        if (n >= 32)
            result = left < 0 ? 0xFFFFFFFFu : 0u;
        else
            result = left < 0 ? ~(~a >> n) : (a >> n);
    }
    if (complement) result = ~result;
    return static_cast<int32_t>(result);
}

int foldReduction(const char* op, const uint32_t* words, int wordCount, int width)
{
    bool negated = op && op[0] == '~';
    const char* base = negated ? op + 1 : op;
    if (is(op, "^~")) {
        negated = true;
        base = "^";
    }
    // One pass gathers all three reductions; bits 1011 give all false, any true and parity true,
    // so "^" yields 1 and "~^" yields 0.
    bool all = true, any = false, parity = false;
    for (int bit = 0; bit < width; ++bit) {
        int word = bit / 32;
        bool set = word < wordCount && ((words[word] >> (bit % 32)) & 1u);
        all = all && set;
        any = any || set;
        parity = parity != set;
    }
    int result = 0;
    // With width 0 the loop leaves all true, so the width test is what makes an empty "&" give 0.
    if (is(base, "&"))
        result = (width > 0 && all) ? 1 : 0;
    else if (is(base, "|"))
        result = any ? 1 : 0;
    else if (is(base, "^"))
        result = parity ? 1 : 0;
    return negated ? 1 - result : result;
}

} // namespace VLX
