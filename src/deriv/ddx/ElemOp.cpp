// The element-operation base (operands and text by kind) and the registry of creators.
#include "deriv/ddx/ElemOp.h"

#include <algorithm>
#include <array>
#include <vector>

#include "deriv/ddx/ElemOps.h"

namespace VLX {

ElemOp::ElemOp(std::string name, int kind, StackValuePtr first, StackValuePtr second)
    : operands_ {std::move(first), std::move(second)}, operandCount_(!operands_[0] ? 0
                                                               : operands_[1]      ? 2
                                                                                   : 1),
      name_(std::move(name)), kind_(kind)
{
}

std::string ElemOp::toCText() const
{
    std::string text;
    appendCText(text);
    return text;
}

void ElemOp::appendCText(std::string& out) const
{
    auto text = [&](int index) {
        if (operands_[index]) operands_[index]->appendCText(out);
    };
    switch (kind_) {
    case ElemOpInfix:
        out += "(";
        text(0);
        out += ") ";
        out += name_;
        out += " (";
        text(1);
        out += ")";
        return;
    case ElemOpPrefix:
        out += "( ";
        out += name_;
        out += "(";
        text(0);
        out += ") )";
        return;
    case ElemOpCall:
        out += name_;
        out += "(";
        for (int i = 0; i < operandCount_; ++i) {
            if (i) out += ", ";
            text(i);
        }
        out += ")";
        return;
    default:
        return;
    }
}

int arithmeticResultType(const StackValuePtr& first, const StackValuePtr& second)
{
    int type = 1;
    if (first) type = std::max(type, first->resultType());
    if (second) type = std::max(type, second->resultType());
    return type;
}

namespace {

using ElemOpRegistry = std::map<std::string, std::unique_ptr<ElemOpCreator>>;

// Filled once, on the first use, then only read.
ElemOpRegistry& registry()
{
    static ElemOpRegistry map;
    return map;
}

bool& registryFilled()
{
    static bool filled = false;
    return filled;
}

template <class Op>
void addCreator(const std::string& key, int kind, bool unary = false)
{
    registry()[key] = std::make_unique<ConcreteElemOpCreator<Op>>(key, kind, unary);
}

template <int N>
void addBinaryInts()
{
    if constexpr (N < 13) {
        addCreator<ElemOpBinaryInt<N>>(binaryIntOperators[N], ElemOpInfix);
        addBinaryInts<N + 1>();
    }
}

} // namespace

template <class Op>
ConcreteElemOpCreator<Op>::ConcreteElemOpCreator(const std::string& key, int kind, bool unary)
    : key_(key), kind_(kind), unary_(unary)
{
}

const char* const binaryIntOperators[13] = {
    "<", "<=", "==", "!=", ">", ">=", "<<", ">>", "&", "^", "|", "&&", "||"};

void fillElemOpRegistry()
{
    if (registryFilled()) return;
    addBinaryInts<0>();
    addCreator<ElemOpUnaryLogicalNegation>("!", ElemOpPrefix, true);
    addCreator<ElemOpUnaryBitwiseNegation>("~", ElemOpPrefix, true);
    addCreator<ElemOpAdd>("+", ElemOpInfix);
    addCreator<ElemOpSubtract>("-", ElemOpInfix);
    addCreator<ElemOpMult>("*", ElemOpInfix);
    addCreator<ElemOpDiv>("/", ElemOpInfix);
    addCreator<ElemOpAbs>("abs", ElemOpCall);
    addCreator<ElemOpArcCos>("acos", ElemOpCall);
    addCreator<ElemOpArcCosh>("acosh", ElemOpCall);
    addCreator<ElemOpArcSin>("asin", ElemOpCall);
    addCreator<ElemOpArcSinh>("asinh", ElemOpCall);
    addCreator<ElemOpArcTan>("atan", ElemOpCall);
    addCreator<ElemOpArcTan2>("atan2", ElemOpCall);
    addCreator<ElemOpArcTanh>("atanh", ElemOpCall);
    addCreator<ElemOpCos>("cos", ElemOpCall);
    addCreator<ElemOpCosh>("cosh", ElemOpCall);
    addCreator<ElemOpExp>("exp", ElemOpCall);
    addCreator<ElemOpLn>("log", ElemOpCall);
    addCreator<ElemOpLog10>("log10", ElemOpCall);
    addCreator<ElemOpPow>("pow", ElemOpCall);
    addCreator<ElemOpSin>("sin", ElemOpCall);
    addCreator<ElemOpSinh>("sinh", ElemOpCall);
    addCreator<ElemOpSqrt>("sqrt", ElemOpCall);
    addCreator<ElemOpTan>("tan", ElemOpCall);
    addCreator<ElemOpTanh>("tanh", ElemOpCall);
    addCreator<ElemOpIntpow>("VLX_intPow", ElemOpCall);
    addCreator<ElemOpLimexp>("VLX_LIMEXP", ElemOpCall);
    addCreator<ElemOpMax>("max", ElemOpPrefix);
    addCreator<ElemOpMin>("min", ElemOpPrefix);
    registryFilled() = true;
}

const ElemOpCreator* findElemOpCreator(const std::string& name)
{
    // The one-character operators, which the derivative rules ask for all the time, by their
    // character once the registry is full.
    if (name.size() == 1 && registryFilled()) {
        static const std::array<const ElemOpCreator*, 128> byCharacter = [] {
            std::array<const ElemOpCreator*, 128> table {};
            for (const auto& entry : registry())
                if (entry.first.size() == 1 && static_cast<unsigned char>(entry.first[0]) < 128)
                    table[static_cast<unsigned char>(entry.first[0])] = entry.second.get();
            return table;
        }();
        const auto character = static_cast<unsigned char>(name[0]);
        if (character < 128) return byCharacter[character];
    }
    auto found = registry().find(name);
    return found == registry().end() ? nullptr : found->second.get();
}

std::vector<std::string> elemOpRegistryKeys()
{
    std::vector<std::string> keys;
    for (const auto& entry : registry()) keys.push_back(entry.first);
    return keys;
}

} // namespace VLX
