// Derivation of the C identifiers of symbols and the run-wide set that keeps them unique.
#include "driver/CIdentifierSet.h"

#include <cctype>
#include <iterator>
#include <string_view>
#include <unordered_set>

#include "driver/ReservedCNames.h"

namespace VLX {

namespace {

// The reserved words of C (C11 and C23, with GNU C's asm and typeof).
const char* const kCKeywords[] = {"_Alignas", "_Alignof", "_Atomic", "_BitInt", "_Bool", "_Complex",
    "_Decimal128", "_Decimal32", "_Decimal64", "_Generic", "_Imaginary", "_Noreturn",
    "_Static_assert", "_Thread_local", "alignas", "alignof", "asm", "auto", "bool", "break", "case",
    "char", "const", "constexpr", "continue", "default", "do", "double", "else", "enum", "extern",
    "false", "float", "for", "goto", "if", "inline", "int", "long", "nullptr", "register",
    "restrict", "return", "short", "signed", "sizeof", "static", "static_assert", "struct",
    "switch", "thread_local", "true", "typedef", "typeof", "typeof_unqual", "union", "unsigned",
    "void", "volatile", "while"};

} // namespace

bool CIdentifierSet::isCKeyword(const std::string& word)
{
    // Every new identifier is asked about; one hashed look-up answers.
    static const std::unordered_set<std::string_view> keywords(
        std::begin(kCKeywords), std::end(kCKeywords));
    return keywords.count(std::string_view(word)) != 0;
}

bool CIdentifierSet::isReserved(const std::string& word)
{
    return isCKeyword(word) || isReservedCName(word) || isNumberedCName(word);
}

std::string CIdentifierSet::validC(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 1);
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        out += (std::isalnum(u) && u < 0x80) || c == '_' ? c : '_';
    }
    if (out.empty() || std::isdigit(static_cast<unsigned char>(out[0]))) out.insert(0, "_");
    return out;
}

std::string CIdentifierSet::formAmong(
    const std::string& name, const std::vector<std::string>& family)
{
    if (validC(name) == name) return name;
    CIdentifierSet names;
    for (const std::string& written : family)
        if (validC(written) == written) names.reserve(written);
    for (const std::string& written : family) {
        if (validC(written) == written) continue;
        std::string form = names.readable(written);
        if (written == name) return form;
    }
    return names.readable(name);
}

std::string CIdentifierSet::enterUnique(const std::string& text)
{
    if (!isReserved(text) && taken_.insert(text).second) return text;
    // Where a digit suffix would give a numbered name of the generated C ("t1" -> "t10"), the
    // suffix follows an underscore ("t1_0").
    std::string stem = text;
    while (isNumberedCName(stem + "0")) stem += "_";
    std::string result;
    for (unsigned long long suffix = 0;; ++suffix) {
        result = stem + std::to_string(suffix);
        if (!isReserved(result) && !contains(result)) break;
    }
    taken_.insert(result);
    return result;
}

namespace {

// True when no reserved word (CIdentifierSet::isReserved) is the prefix followed by a number.
// The prefix ends in a letter or "_", so that every such word has the same numbered form.
bool numbersAfterAreFree(const std::string& prefix)
{
    for (const char* keyword : kCKeywords)
        if (isNumberAfter(keyword, prefix)) return false;
    return !fixedCNameTakesNumberAfter(prefix) && !isNumberedCName(prefix + "0");
}

} // namespace

std::string CIdentifierSet::numbered()
{
    static const bool numberedFree = numbersAfterAreFree("_id");
    std::string result = "_id" + std::to_string(taken_.size());
    // Numbered identifiers are never reserved words: only the set is asked.
    if (numberedFree && taken_.insert(result).second) return result;
    // A clash can only come from identifiers given in another mode; keep the set's size rule
    // but never hand out a taken identifier.
    return enterUnique(result);
}

std::string CIdentifierSet::readable(const std::string& name)
{
    return enterUnique(validC(name));
}

std::string CIdentifierSet::pathed(
    const std::string& prefix, const std::string& scope, const std::string& name)
{
    return enterUnique(validC(prefix + scope + name));
}

} // namespace VLX
