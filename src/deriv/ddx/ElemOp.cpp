// The element-operation base (operands and text by kind) and the registry of creators.
#include "deriv/ddx/ElemOp.h"

#include <algorithm>
#include <array>
#include <vector>

#include "deriv/ddx/ElemOps.h"

namespace VLX {

// Prints an elementary operation as C text according to its kind, and maps operation names to the
// creators that make them. The registry is built on the first lookup and not changed after that,
// so creator pointers handed out stay valid; one-character names are found through a table of
// pointers into it. An operation keeps the address of its name, not a copy, so that string must
// outlive it. Operands count from the front: a null first operand gives a count of 0, even with a
// second one present.
ElemOp::ElemOp(const std::string& name, int kind, StackValuePtr first, StackValuePtr second)
    : operands_ {std::move(first), std::move(second)}, operandCount_(!operands_[0] ? 0
                                                               : operands_[1]      ? 2
                                                                                   : 1),
      name_(&name), kind_(kind)
{
}

std::string ElemOp::toCText() const
{
    std::string text;
    appendCText(text);
    return text;
}

// Null operands print nothing. An infix operation encloses each operand but not itself: "<=" over
// a and b gives "(a) <= (b)", and an enclosing infix or prefix operation adds the outer
// parentheses that keep the grouping. A prefix "!" over a gives "( !(a) )".
void ElemOp::appendCText(std::string& out) const
{
    // The punctuation goes in by length, a character by itself: the declarations of a module
    // print millions of pieces.
    auto text = [&](int index) {
        if (operands_[index]) operands_[index]->appendCText(out);
    };
    switch (kind_) {
    case ElemOpInfix: {
        out += '(';
        text(0);
        // ") op (" in one piece: the operators are one or two characters.
        const std::string& name = *name_;
        if (name.size() == 1 || name.size() == 2) {
            // For "+" the length stays 5 and the piece is ") + ("; for "<=" the second character
            // goes to index 3 and the length becomes 6, giving ") <= (". The last two characters
            // are written after the length is known, as their place depends on it.
            char middle[6] = {')', ' ', name[0], ' ', ' ', '('};
            std::size_t length = 5;
            if (name.size() == 2) {
                middle[3] = name[1];
                length = 6;
            }
            middle[length - 2] = ' ';
            middle[length - 1] = '(';
            out.append(middle, length);
        } else {
            out.append(") ", 2);
            out += name;
            out.append(" (", 2);
        }
        text(1);
        out += ')';
        return;
    }
    case ElemOpPrefix:
        out.append("( ", 2);
        out += *name_;
        out += '(';
        text(0);
        out.append(") )", 3);
        return;
    case ElemOpCall:
        out += *name_;
        out += '(';
        for (int i = 0; i < operandCount_; ++i) {
            if (i) out.append(", ", 2);
            text(i);
        }
        out += ')';
        return;
    default:
        return;
    }
}

// The larger operand type, but at least 1: two operands of type 0 still give 1, as do two null
// ones.
int arithmeticResultType(const StackValuePtr& first, const StackValuePtr& second)
{
    int type = 1;
    if (first) type = std::max(type, first->resultType());
    if (second) type = std::max(type, second->resultType());
    return type;
}

namespace {

using ElemOpRegistry = std::map<std::string, std::unique_ptr<ElemOpCreator>>;

template <class Op>
void addCreator(ElemOpRegistry& map, const std::string& key, int kind, bool unary = false)
{
    map[key] = std::make_unique<ConcreteElemOpCreator<Op>>(key, kind, unary);
}

// Each operator has its own class, chosen by a template argument, so recursion replaces a run-time
// loop. The constexpr test ends it at 13, which must match the length of binaryIntOperators.
template <int N>
void addBinaryInts(ElemOpRegistry& map)
{
    if constexpr (N < 13) {
        addCreator<ElemOpBinaryInt<N>>(map, binaryIntOperators[N], ElemOpInfix);
        addBinaryInts<N + 1>(map);
    }
}

ElemOpRegistry buildRegistry();

// Built on the first use, then only read.
const ElemOpRegistry& registry()
{
    static const ElemOpRegistry map = buildRegistry();
    return map;
}

} // namespace

template <class Op>
ConcreteElemOpCreator<Op>::ConcreteElemOpCreator(const std::string& key, int kind, bool unary)
    : key_(key), kind_(kind), unary_(unary)
{
}

// The index is the template argument of ElemOpBinaryInt, so "<<" at index 6 belongs to
// ElemOpBinaryInt<6>; reordering the list would pair spellings with other classes.
const char* const binaryIntOperators[13] = {
    "<", "<=", "==", "!=", ">", ">=", "<<", ">>", "&", "^", "|", "&&", "||"};

namespace {

ElemOpRegistry buildRegistry()
{
    ElemOpRegistry map;
    addBinaryInts<0>(map);
    addCreator<ElemOpUnaryLogicalNegation>(map, "!", ElemOpPrefix, true);
    addCreator<ElemOpUnaryBitwiseNegation>(map, "~", ElemOpPrefix, true);
    addCreator<ElemOpAdd>(map, "+", ElemOpInfix);
    addCreator<ElemOpSubtract>(map, "-", ElemOpInfix);
    addCreator<ElemOpMult>(map, "*", ElemOpInfix);
    addCreator<ElemOpDiv>(map, "/", ElemOpInfix);
    addCreator<ElemOpAbs>(map, "abs", ElemOpCall);
    addCreator<ElemOpArcCos>(map, "acos", ElemOpCall);
    addCreator<ElemOpArcCosh>(map, "acosh", ElemOpCall);
    addCreator<ElemOpArcSin>(map, "asin", ElemOpCall);
    addCreator<ElemOpArcSinh>(map, "asinh", ElemOpCall);
    addCreator<ElemOpArcTan>(map, "atan", ElemOpCall);
    addCreator<ElemOpArcTan2>(map, "atan2", ElemOpCall);
    addCreator<ElemOpArcTanh>(map, "atanh", ElemOpCall);
    addCreator<ElemOpCos>(map, "cos", ElemOpCall);
    addCreator<ElemOpCosh>(map, "cosh", ElemOpCall);
    addCreator<ElemOpExp>(map, "exp", ElemOpCall);
    addCreator<ElemOpLn>(map, "log", ElemOpCall);
    addCreator<ElemOpLog10>(map, "log10", ElemOpCall);
    addCreator<ElemOpPow>(map, "pow", ElemOpCall);
    addCreator<ElemOpSin>(map, "sin", ElemOpCall);
    addCreator<ElemOpSinh>(map, "sinh", ElemOpCall);
    addCreator<ElemOpSqrt>(map, "sqrt", ElemOpCall);
    addCreator<ElemOpTan>(map, "tan", ElemOpCall);
    addCreator<ElemOpTanh>(map, "tanh", ElemOpCall);
    addCreator<ElemOpIntpow>(map, "VLX_intPow", ElemOpCall);
    addCreator<ElemOpLimexp>(map, "VLX_LIMEXP", ElemOpCall);
    addCreator<ElemOpMax>(map, "max", ElemOpPrefix);
    addCreator<ElemOpMin>(map, "min", ElemOpPrefix);
    return map;
}

} // namespace

// Forces the build ahead of the first lookup; the one-character table is still made when first
// asked for.
void fillElemOpRegistry()
{
    registry();
}

namespace {

// The creator of a one-character operator, which the derivative rules ask for all the time,
// by its character.
const ElemOpCreator* creatorOfCharacter(unsigned char character)
{
    // The table starts out all null, so a character that names no operation yields null.
    static const std::array<const ElemOpCreator*, 128> byCharacter = [] {
        std::array<const ElemOpCreator*, 128> table {};
        for (const auto& entry : registry())
            if (entry.first.size() == 1 && static_cast<unsigned char>(entry.first[0]) < 128)
                table[static_cast<unsigned char>(entry.first[0])] = entry.second.get();
        return table;
    }();
    return character < 128 ? byCharacter[character] : nullptr;
}

} // namespace

// Null for an unknown name. The cast matters where char is signed: a byte above 127 would
// otherwise be negative and pass the range test.
const ElemOpCreator* findElemOpCreator(const std::string& name)
{
    if (name.size() == 1 && static_cast<unsigned char>(name[0]) < 128)
        return creatorOfCharacter(static_cast<unsigned char>(name[0]));
    auto found = registry().find(name);
    return found == registry().end() ? nullptr : found->second.get();
}

// The first test keeps an empty name from being read past its end. The name must not be null.
const ElemOpCreator* findElemOpCreator(const char* name)
{
    if (name[0] != '\0' && name[1] == '\0' && static_cast<unsigned char>(name[0]) < 128)
        return creatorOfCharacter(static_cast<unsigned char>(name[0]));
    return findElemOpCreator(std::string(name));
}

// The names come in the map's sorted order, not in that of registration: "!" is directly followed
// by "!=".
std::vector<std::string> elemOpRegistryKeys()
{
    std::vector<std::string> keys;
    for (const auto& entry : registry()) keys.push_back(entry.first);
    return keys;
}

} // namespace VLX
