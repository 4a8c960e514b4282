// Integer semantics of constant folding, simulated on doubles: conversions of folded values to
// 32-bit integers, and the comparison, logical and bitwise operators by their source text.
#pragma once

#include <cstdint>

namespace VLX {

// Rounded half away from zero, saturating at the 32-bit bounds (NaN gives 0).
int32_t foldRounded(double value);
// Truncated toward zero, saturating at the 32-bit bounds (NaN gives 0).
int32_t foldTruncated(double value);
// "<", "<=", ">", ">=", "==", "!=", "&&", "||" over two folded values; 0.0 for another text.
// Logical operands are true when nonzero, as in the generated C.
double foldComparison(const char* operatorText, double left, double right);
// "|", "&", "^", "<<", "<<<", ">>", ">>>" over two truncated operands, the count taken unsigned;
// complemented when `complement` is set. 0 for another text.
int32_t foldBitwise(const char* operatorText, int32_t left, int32_t count, bool complement);
// The reduction operators "&", "~&", "|", "~|", "^", "~^" (also "^~") over `width` bits of the
// pattern given in 32-bit words, least significant first (missing words read as 0).
int foldReduction(const char* operatorText, const uint32_t* words, int wordCount, int width);

} // namespace VLX
