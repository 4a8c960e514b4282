// The one naming scheme for elements of vector ports, nodes, branches and reg vectors:
// " <type>i<index> <base>", " <type>i_<magnitude> <base>" for a negative index and
// " <type>ie<number> <base>" for an index expression registered under that number.
#pragma once

#include <string>

class Console;

namespace VLX {

// Form of the index part of an element name.
enum class ElementIndexForm { Literal, Negative, Expression };

// The parts of an element name as written.
struct ElementNameParts {
    int typeCode = 0;
    ElementIndexForm form = ElementIndexForm::Literal;
    long long number = 0; // the index, its magnitude or the expression's number
    std::string base;
};

// A blank followed by a digit, or by "_" and a digit.
bool isVectorElementName(const char* text);
// The symbol kind of a base with the type code; other codes print
// "unsupported decodeVectorType = <code>." and give 0.
int vectorTypeToKind(int typeCode, const Console& console);
// The type code of a base of the symbol kind; 0 for kinds without one.
int vectorKindToType(int kind);
// The text of an element name.
std::string formatElementName(
    int typeCode, ElementIndexForm form, long long number, const std::string& base);
// Reads the text after its leading blank as "<code>i<n> <base>", "<code>i_<n> <base>" or
// "<code>ie<n> <base>", in this order; false when the text is no element name.
bool parseElementName(const char* text, ElementNameParts& parts);

} // namespace VLX
