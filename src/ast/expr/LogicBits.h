// The value of a based literal: value and unknown bits in 32-bit words, least significant
// first, with the width and the signed flag; read from the literal text and fitted to a size.
#pragma once

#include <cstdint>
#include <vector>

#include "driver/ground/SourceLocation.h"

class TreeHost;

namespace VLX {

struct LogicBits {
    bool hasUnknown = false; // computed when the value is fitted to its size
    std::vector<uint32_t> valueWords; // for an x bit the value bit is 1, for a z bit 0
    std::vector<uint32_t> unknownWords; // 1 where the bit is x or z
    int width = 0;
    bool isSigned = false;

    // Fits the value to the size: drops the bits above it (with a warning) or extends the top
    // bit (x as x, z as z, a signed 1 as ones).
    void resize(TreeHost* context, int size, const SourceLocation& location);
    // The first 32 value bits with the unknown bits cleared, sign-extended for a narrow
    // signed literal.
    int32_t integerValue() const;
};

// Reads the based part of a literal (from the apostrophe on); the caller owns the result.
LogicBits* parseBasedLiteral(TreeHost* context, const char* text, const SourceLocation& location);

} // namespace VLX
