// Keyword masks of the scanner's keyword rules: each names the keyword sets in which a word is
// reserved, as the OR of the KeywordSetBits of those sets. A keyword rule tests the keyword set
// in force against its word's mask.
#pragma once

#include "lexer/ScannerHost.h"

namespace VLX {
namespace KeywordMask {

// Every keyword set.
constexpr int All = KeywordsVA10 | Keywords1364_1995 | Keywords1364_2001 | Keywords1364_2005 |
    KeywordsVAMS23 | Keywords1800_2005; // 63
// Every set but Verilog-A 1.0: the Verilog HDL words.
constexpr int Hdl = All & ~KeywordsVA10; // 62
// Every set but 1364-1995.
constexpr int Not1995 = All & ~Keywords1364_1995; // 61
// The HDL sets from 1364-2001 on.
constexpr int Hdl2001 =
    Keywords1364_2001 | Keywords1364_2005 | KeywordsVAMS23 | Keywords1800_2005; // 60
// Verilog-A 1.0 and the sets from 1364-2005 on: the "$" math functions.
constexpr int DollarMath =
    KeywordsVA10 | Keywords1364_2005 | KeywordsVAMS23 | Keywords1800_2005; // 57
// The HDL sets from 1364-2005 on.
constexpr int Hdl2005 = Keywords1364_2005 | KeywordsVAMS23 | Keywords1800_2005; // 56
// SystemVerilog 1800-2005 alone.
constexpr int SystemVerilog = Keywords1800_2005; // 32
// The analog languages: Verilog-A 1.0 and Verilog-AMS 2.3.
constexpr int Analog = KeywordsVA10 | KeywordsVAMS23; // 17

static_assert(All == 63 && Hdl == 62 && Not1995 == 61 && Hdl2001 == 60 && DollarMath == 57 &&
        Hdl2005 == 56 && SystemVerilog == 32 && Analog == 17,
    "keyword masks follow the keyword-set bits");

} // namespace KeywordMask
} // namespace VLX
