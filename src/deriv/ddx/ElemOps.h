// The element-operation classes of the ddx engine; their C texts and result types are in
// ElemOps.cpp, their derivative rules in ElemOpRules.cpp.
#pragma once

#include "deriv/ddx/ElemOp.h"

namespace VLX {

// The derivative rule every integer-valued operation shares: the zero sum 0 + 0.
std::unique_ptr<ElemOp> zeroSumDerivative();

// The 13 integer operators by their index: 0 "<", 1 "<=", 2 "==", 3 "!=", 4 ">", 5 ">=",
// 6 "<<", 7 ">>", 8 "&", 9 "^", 10 "|", 11 "&&", 12 "||".
template <int N>
class ElemOpBinaryInt : public ElemOp {
public:
    using ElemOp::ElemOp;
    std::unique_ptr<ElemOp> derivative(DdxContext&, const Differentiator&, StackValuePtr) override
    {
        return zeroSumDerivative();
    }
    int resultType() const override { return 1; }
};
extern const char* const binaryIntOperators[13];

class ElemOpUnaryLogicalNegation : public ElemOp {
public:
    using ElemOp::ElemOp;
    std::unique_ptr<ElemOp> derivative(DdxContext&, const Differentiator&, StackValuePtr) override
    {
        return zeroSumDerivative();
    }
    int resultType() const override { return 1; }
};

class ElemOpUnaryBitwiseNegation : public ElemOp {
public:
    using ElemOp::ElemOp;
    std::unique_ptr<ElemOp> derivative(DdxContext&, const Differentiator&, StackValuePtr) override
    {
        return zeroSumDerivative();
    }
    int resultType() const override { return 1; }
};

// The four arithmetic operations also have a two-operand constructor for the derivative rules.
#define VLX_ARITHMETIC_ELEM_OP(Class, Name)                                                        \
    class Class : public ElemOp {                                                                  \
    public:                                                                                        \
        using ElemOp::ElemOp;                                                                      \
        Class(StackValuePtr first, StackValuePtr second)                                           \
            : ElemOp(ruleName(), ElemOpInfix, std::move(first), std::move(second))                 \
        {                                                                                          \
        }                                                                                          \
        std::unique_ptr<ElemOp> derivative(                                                        \
            DdxContext& context, const Differentiator& by, StackValuePtr target) override;         \
        int resultType() const override { return arithmeticResultType(operand(0), operand(1)); }   \
                                                                                                   \
    private:                                                                                       \
        static const std::string& ruleName()                                                       \
        {                                                                                          \
            static const std::string name(Name);                                                   \
            return name;                                                                           \
        }                                                                                          \
    };
VLX_ARITHMETIC_ELEM_OP(ElemOpAdd, "+")
VLX_ARITHMETIC_ELEM_OP(ElemOpSubtract, "-")
VLX_ARITHMETIC_ELEM_OP(ElemOpMult, "*")
#undef VLX_ARITHMETIC_ELEM_OP

// An integer quotient prints with a guard against a zero divisor.
class ElemOpDiv : public ElemOp {
public:
    using ElemOp::ElemOp;
    ElemOpDiv(StackValuePtr first, StackValuePtr second)
        : ElemOp(ruleName(), ElemOpInfix, std::move(first), std::move(second))
    {
    }
    std::unique_ptr<ElemOp> derivative(
        DdxContext& context, const Differentiator& by, StackValuePtr target) override;
    int resultType() const override { return arithmeticResultType(operand(0), operand(1)); }
    void appendCText(std::string& out) const override;

private:
    static const std::string& ruleName()
    {
        static const std::string name("/");
        return name;
    }
};

// The real-valued call functions: result type 2 whatever the operands.
#define VLX_REAL_CALL_ELEM_OP(Class)                                                               \
    class Class : public ElemOp {                                                                  \
    public:                                                                                        \
        using ElemOp::ElemOp;                                                                      \
        std::unique_ptr<ElemOp> derivative(                                                        \
            DdxContext& context, const Differentiator& by, StackValuePtr target) override;         \
        int resultType() const override { return 2; }                                              \
    };
VLX_REAL_CALL_ELEM_OP(ElemOpExp)
VLX_REAL_CALL_ELEM_OP(ElemOpSqrt)
VLX_REAL_CALL_ELEM_OP(ElemOpLn)
VLX_REAL_CALL_ELEM_OP(ElemOpLog10)
VLX_REAL_CALL_ELEM_OP(ElemOpSin)
VLX_REAL_CALL_ELEM_OP(ElemOpCos)
VLX_REAL_CALL_ELEM_OP(ElemOpTan)
VLX_REAL_CALL_ELEM_OP(ElemOpSinh)
VLX_REAL_CALL_ELEM_OP(ElemOpCosh)
VLX_REAL_CALL_ELEM_OP(ElemOpTanh)
VLX_REAL_CALL_ELEM_OP(ElemOpArcSin)
VLX_REAL_CALL_ELEM_OP(ElemOpArcCos)
VLX_REAL_CALL_ELEM_OP(ElemOpArcTan)
VLX_REAL_CALL_ELEM_OP(ElemOpArcTan2)
VLX_REAL_CALL_ELEM_OP(ElemOpArcSinh)
VLX_REAL_CALL_ELEM_OP(ElemOpArcCosh)
VLX_REAL_CALL_ELEM_OP(ElemOpArcTanh)
VLX_REAL_CALL_ELEM_OP(ElemOpIntpow)
VLX_REAL_CALL_ELEM_OP(ElemOpLimexp)
VLX_REAL_CALL_ELEM_OP(ElemOpPow)
#undef VLX_REAL_CALL_ELEM_OP

// The argument above which limexp continues as the straight line that touches exp there, as
// the runtime's limexp does: its slope is exp of the argument clamped to this limit.
constexpr double kLimexpLinearFrom = 80.0;
constexpr const char* kLimexpLinearFromText = "80.0";

// fabs or abs by the operand's type.
class ElemOpAbs : public ElemOp {
public:
    using ElemOp::ElemOp;
    std::unique_ptr<ElemOp> derivative(
        DdxContext& context, const Differentiator& by, StackValuePtr target) override;
    int resultType() const override { return operand(0)->resultType(); }
    void appendCText(std::string& out) const override;
};

// min and max share their result type and rule; they differ in the comparison and the text.
class ElemOpMinMax : public ElemOp {
public:
    using ElemOp::ElemOp;
    std::unique_ptr<ElemOp> derivative(
        DdxContext& context, const Differentiator& by, StackValuePtr target) override;
    int resultType() const override;
    void appendCText(std::string& out) const override;

protected:
    virtual const char* comparison() const = 0;
    virtual const char* macroName() const = 0;
};

class ElemOpMax : public ElemOpMinMax {
public:
    using ElemOpMinMax::ElemOpMinMax;

protected:
    const char* comparison() const override { return ">"; }
    const char* macroName() const override { return "VLX_MAX("; }
};

class ElemOpMin : public ElemOpMinMax {
public:
    using ElemOpMinMax::ElemOpMinMax;

protected:
    const char* comparison() const override { return "<"; }
    const char* macroName() const override { return "VLX_MIN("; }
};

// The value of an analog operator whose code with derivatives passes the derivatives of its
// operand by the unknowns through, times a factor of the runtime (transition, slew, idtmod read
// without range reduction). It prints the operator's value, the first operand; the second is the
// operand lowered. By an unknown of the module it changes by the value's own derivative plus the
// factor times the operand's; by a probe of a ddx it changes as the value alone does (not at
// all: the operator's value is no function of the probe).
class ElemOpPassedDerivatives : public ElemOp {
public:
    // The factor is a value no quantity changes.
    ElemOpPassedDerivatives(StackValuePtr value, StackValuePtr operand, StackValuePtr factor);
    std::unique_ptr<ElemOp> derivative(
        DdxContext& context, const Differentiator& by, StackValuePtr target) override;
    int resultType() const override { return 2; }
    void appendCText(std::string& out) const override { operand(0)->appendCText(out); }

private:
    StackValuePtr factor_;
};

} // namespace VLX
