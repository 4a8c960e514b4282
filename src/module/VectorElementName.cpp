// Writing and reading vector element names.
#include "module/VectorElementName.h"

#include <cctype>

#include "driver/ground/Diagnostics.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// Type code to the kind of the base, in code order from 1.
const int kTypeKinds[] = {SymbolVectorPort, SymbolVectorNode, SymbolVectorBranch, SymbolRegVector,
    SymbolRegVector2, SymbolRegVectorPort};
// The table's length is the highest valid type code, so both conversions below follow when a kind
// is appended; reordering entries would change the meaning of codes already written into names.
const int kTypeCount = static_cast<int>(sizeof(kTypeKinds) / sizeof(kTypeKinds[0]));

bool isDigit(char c)
{
    // std::isdigit is defined only for EOF and unsigned char values, so a negative char must be
    // converted first.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Reads an optionally signed decimal number; false without digits or beyond the range.
bool readNumber(const char*& p, long long& value)
{
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    if (!isDigit(*p)) return false;
    unsigned long long magnitude = 0;
    for (; isDigit(*p); ++p) {
        magnitude = magnitude * 10 + static_cast<unsigned>(*p - '0');
        // Testing after each digit keeps magnitude at no more than 2147483648 before the next
        // multiplication, so the 64-bit value cannot wrap. 2147483648 itself passes only after a
        // minus sign.
        if (magnitude > 0x7fffffffULL + (negative ? 1 : 0)) return false;
    }
    value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    return true;
}

// Reads a blank-separated base name: white space, then everything up to the next white space.
bool readBase(const char* p, std::string& base)
{
    if (!std::isspace(static_cast<unsigned char>(*p))) return false;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    const char* begin = p;
    while (*p && !std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (p == begin) return false;
    base.assign(begin, p);
    return true;
}

} // namespace

bool isVectorElementName(const char* text)
{
    // At most three characters are read, and text[2] only after text[1] proved to be "_", so a
    // short string is not overrun. A true result does not promise that parseElementName succeeds:
    // " 5x" passes here and fails there.
    if (!text || text[0] != ' ') return false;
    if (isDigit(text[1])) return true;
    return text[1] == '_' && isDigit(text[2]);
}

int vectorTypeToKind(int typeCode, const Console& console)
{
    if (typeCode >= 1 && typeCode <= kTypeCount) return kTypeKinds[typeCode - 1];
    console.toOutput("unsupported decodeVectorType = " + std::to_string(typeCode) + ".\n", false);
    return 0;
}

int vectorKindToType(int kind)
{
    // The search runs upward, so the lowest code would win if two entries held the same kind.
    // Codes start at 1, which keeps 0 free to mean no match.
    for (int code = 1; code <= kTypeCount; ++code)
        if (kTypeKinds[code - 1] == kind) return code;
    return 0;
}

std::string formatElementName(
    int typeCode, ElementIndexForm form, long long number, const std::string& base)
{
    std::string text = " " + std::to_string(typeCode) + "i";
    // The underscore stands in for the minus sign, so number must be the magnitude: type 2,
    // Negative, 3 and base "n" give " 2i_3 n".
    if (form == ElementIndexForm::Negative) text += "_";
    if (form == ElementIndexForm::Expression) text += "e";
    text += std::to_string(number);
    text += " ";
    text += base;
    return text;
}

bool parseElementName(const char* text, ElementNameParts& parts)
{
    if (!text || text[0] != ' ') return false;
    const char* p = text + 1;
    // Each form: a type code, "i", the form's letters, a number, a blank and the base.
    const struct {
        const char* letters;
        ElementIndexForm form;
    } forms[] = {{"", ElementIndexForm::Literal}, {"_", ElementIndexForm::Negative},
        {"e", ElementIndexForm::Expression}};
    for (const auto& form : forms) {
        // Each form starts again from the type code, because a failed attempt has already moved q.
        // For " 2i_3 n" the literal form stops at "_", then the negative form reads code 2, number
        // 3 and base "n".
        const char* q = p;
        long long code = 0;
        if (!readNumber(q, code) || *q++ != 'i') continue;
        const char* letters = form.letters;
        while (*letters && *q == *letters) ++q, ++letters;
        if (*letters) continue;
        long long number = 0;
        if (!readNumber(q, number)) continue;
        std::string base;
        if (!readBase(q, base)) continue;
        // The parts are written only after the whole pattern has matched, so a failed parse leaves
        // the caller's values untouched. Text after the base's closing white space is ignored.
        parts.typeCode = static_cast<int>(code);
        parts.form = form.form;
        parts.number = number;
        parts.base = std::move(base);
        return true;
    }
    return false;
}

} // namespace VLX
