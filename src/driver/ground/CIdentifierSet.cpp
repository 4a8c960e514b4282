// Derivation of the C identifiers of symbols and the run-wide set that keeps them unique.
#include "driver/ground/CIdentifierSet.h"

#include <cctype>
#include <iterator>
#include <string_view>
#include <unordered_set>

#include "driver/ground/ReservedCNames.h"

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

namespace {

bool isValidC(const std::string& text)
{
    return CIdentifierSet::validC(text) == text;
}

std::string unchanged(const std::string& text)
{
    return text;
}

} // namespace

std::string CIdentifierSet::formAmong(
    const std::string& name, const std::vector<std::string>& family)
{
    return formAmong(name, family, isValidC, unchanged);
}

std::string CIdentifierSet::formAmong(const std::string& name,
    const std::vector<std::string>& family, bool (*fits)(const std::string&),
    std::string (*reshaped)(const std::string&))
{
    auto stays = [fits](const std::string& written) {
        return validC(written) == written && fits(written);
    };
    if (stays(name)) return name;
    CIdentifierSet names;
    for (const std::string& written : family)
        if (stays(written)) names.reserve(written);
    for (const std::string& written : family) {
        if (stays(written)) continue;
        std::string form = names.readable(reshaped(validC(written)));
        if (written == name) return form;
    }
    return names.readable(reshaped(validC(name)));
}

namespace {

bool beginsWith(const std::string& word, const char* prefix)
{
    return word.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The beginnings of the names that the generated C builds from other names: the temporaries
// of inline expansions and the auxiliaries of integrals (locals), and the slots of the
// derivative pointers of operator states and of the temporary variables (enumerators).
const char* const kGeneratedPrefixes[] = {
    "_ufnid", "_idauxtmp_", "_dbtJ_", "_TEMP_REAL", "_TEMP_INT"};

bool hasGeneratedPrefix(const std::string& word)
{
    for (const char* prefix : kGeneratedPrefixes)
        if (beginsWith(word, prefix)) return true;
    return false;
}

// The text with the letter that marks a generated form in another case: the letter of every
// "_d" in upper case (derivative companions, the "__ddx__" of ddx variables), and the first
// letter of a generated beginning in the other case. No text so escaped, nor any with digits
// appended, is of a generated form.
std::string escapedGeneratedForm(std::string text)
{
    for (size_t at = text.find("_d"); at != std::string::npos; at = text.find("_d", at + 2))
        text[at + 1] = 'D';
    if (hasGeneratedPrefix(text)) {
        unsigned char letter = static_cast<unsigned char>(text[1]);
        text[1] =
            static_cast<char>(std::isupper(letter) ? std::tolower(letter) : std::toupper(letter));
    }
    return text;
}

} // namespace

bool CIdentifierSet::isGeneratedForm(const std::string& word) const
{
    if (word.find("__ddx__") != std::string::npos || hasGeneratedPrefix(word)) return true;
    // A derivative companion: some beginning that an "_d" and at least one more character
    // follow is a name that can carry derivatives.
    for (size_t at = word.find("_d"); at != std::string::npos; at = word.find("_d", at + 1)) {
        if (at == 0 || at + 2 >= word.size()) continue;
        const std::string base = word.substr(0, at);
        if (contains(base) || isNumberedCName(base) || isGeneratedForm(base)) return true;
    }
    return false;
}

bool CIdentifierSet::takenAsCompanionOf(const std::string& word) const
{
    const std::string companion = word + "_d";
    auto next = taken_.upper_bound(companion);
    return next != taken_.end() && next->compare(0, companion.size(), companion) == 0;
}

bool CIdentifierSet::acceptable(const std::string& word, bool expansionTemp) const
{
    if (isReserved(word) || contains(word)) return false;
    if (expansionTemp) return true;
    return !isGeneratedForm(word) && !takenAsCompanionOf(word);
}

std::string CIdentifierSet::enterUnique(const std::string& text, bool expansionTemp)
{
    std::string stem = text;
    if (!expansionTemp && isGeneratedForm(stem)) stem = escapedGeneratedForm(stem);
    if (acceptable(stem, expansionTemp)) {
        taken_.insert(stem);
        return stem;
    }
    // Digits appended to the stem keep it in or out of a generated form alike (they never make
    // an "_d" nor end one), so the first suffixed form settles it for all: a stem that ends in
    // "_d" after a base would give derivative companions of the base.
    if (!expansionTemp && isGeneratedForm(stem + "0")) stem = escapedGeneratedForm(stem);
    // Where a digit suffix would give a numbered name of the generated C ("t1" -> "t10"), the
    // suffix follows an underscore ("t1_0").
    while (isNumberedCName(stem + "0")) stem += "_";
    std::string result;
    for (unsigned long long suffix = 0;; ++suffix) {
        result = stem + std::to_string(suffix);
        if (acceptable(result, expansionTemp)) break;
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

std::string CIdentifierSet::readable(const std::string& name, bool expansionTemp)
{
    return enterUnique(validC(name), expansionTemp);
}

std::string CIdentifierSet::pathed(const std::string& prefix, const std::string& scope,
    const std::string& name, bool expansionTemp)
{
    return enterUnique(validC(prefix + scope + name), expansionTemp);
}

} // namespace VLX
