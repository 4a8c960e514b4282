// Token codes that the scanner answers and the parser consumes: 0 is the end of the input (or a
// switch of the current scanner), 1 the echo token of the echo passes, character codes stand for
// single-character tokens, and the named tokens run from 258 in the order of TokenList.def, which
// is the order of the grammar's token-name table (code = 255 + position, position 0 being the end
// of file, 1 "error" and 2 "$undefined").
#pragma once

namespace VLX {

enum TokenCode : int {
    TOKEN_END = 0,
    TOKEN_ECHO = 1,
    TOKEN_ERROR = 256,
    TOKEN_UNDEFINED = 257,
#define VLX_TOKEN(name) name,
    TOKEN_FIRST_NAMED_MINUS_ONE = 257,
#include "lexer/TokenList.def"
#undef VLX_TOKEN
    TOKEN_LAST_NAMED_PLUS_ONE
};

constexpr int TOKEN_FIRST_NAMED = 258;
constexpr int TOKEN_LAST_NAMED = TOKEN_LAST_NAMED_PLUS_ONE - 1;

// The grammar's name of a token code: "end of file" for 0, the enumerator name for a named token,
// the character in apostrophes for a single-character token (for example "'('"), and
// "$undefined" for any other code.
const char* tokenName(int code);

// The token code of a named token, or -1 when the name is no token name.
int tokenCode(const char* name);

} // namespace VLX
