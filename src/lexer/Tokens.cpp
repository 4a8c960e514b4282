// Names of the token codes, as the grammar's token-name table spells them.
#include "lexer/Tokens.h"

#include <cstring>
#include <string>
#include <vector>

namespace VLX {

namespace {

const char* const NamedTokens[] = {
#define VLX_TOKEN(name) #name,
#include "lexer/TokenList.def"
#undef VLX_TOKEN
};

constexpr int NamedTokenCount = sizeof NamedTokens / sizeof NamedTokens[0];
// tokenName and tokenCode convert between code and table index by subtracting or adding
// TOKEN_FIRST_NAMED, which holds only while the table has one entry per code.
static_assert(
    NamedTokenCount == TOKEN_LAST_NAMED - TOKEN_FIRST_NAMED + 1, "token list and codes differ");

const char SingleCharacterTokens[] = "#(),;.{}[]=:'@<>?|^&+-*/%!~";

} // namespace

const char* tokenName(int code)
{
    if (code == TOKEN_END) return "end of file";
    if (code >= TOKEN_FIRST_NAMED && code <= TOKEN_LAST_NAMED)
        return NamedTokens[code - TOKEN_FIRST_NAMED];
    // The upper bound keeps the code inside the 256-entry table below.
    if (code > 0 && code < 256 && std::strchr(SingleCharacterTokens, code) != nullptr) {
        // Built once, on the first such call, and kept until the program ends, so the returned
        // pointers stay valid for callers.
        static const std::vector<std::string> names = [] {
            std::vector<std::string> quoted(256);
            for (const char* c = SingleCharacterTokens; *c != '\0'; ++c)
                quoted[static_cast<unsigned char>(*c)] = std::string("'") + *c + "'";
            return quoted;
        }();
        return names[static_cast<std::size_t>(code)].c_str();
    }
    return "$undefined";
}

int tokenCode(const char* name)
{
    // Index 0 answers 258. Quoted characters and "end of file" are not in this table, so they
    // answer -1.
    for (int i = 0; i < NamedTokenCount; ++i)
        if (std::strcmp(NamedTokens[i], name) == 0) return TOKEN_FIRST_NAMED + i;
    return -1;
}

} // namespace VLX
