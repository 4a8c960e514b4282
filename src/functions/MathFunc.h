// The built-in math functions: the simple family (a name, an argument count and, for the
// functions whose C counterparts leave their safe range, a clamp of the first argument), exp,
// the logarithms, limexp and last_crossing. Each call owns its argument list.
#pragma once

#include "functions/FunctionCall.h"

namespace VLX {

// One simple math function: its constructor checks the count and applies the clamp.
#define VLX_SIMPLE_MATH_FUNC(Class)                                                                \
    class Class : public FunctionCall {                                                            \
    public:                                                                                        \
        Class(ParseContext* context, ExprList* arguments, const SourceLocation& location,          \
            TopItem* owner);                                                                       \
        GenericExpr* clone(const SubstitutionMap& map) const override;                             \
    };

VLX_SIMPLE_MATH_FUNC(AbsFunc)
VLX_SIMPLE_MATH_FUNC(ArcCosFunc)
VLX_SIMPLE_MATH_FUNC(ArcCoshFunc)
VLX_SIMPLE_MATH_FUNC(ArcSinFunc)
VLX_SIMPLE_MATH_FUNC(ArcSinhFunc)
VLX_SIMPLE_MATH_FUNC(ArcTanFunc)
VLX_SIMPLE_MATH_FUNC(ArcTanhFunc)
VLX_SIMPLE_MATH_FUNC(ArcTan2_Func)
VLX_SIMPLE_MATH_FUNC(CeilFunc)
VLX_SIMPLE_MATH_FUNC(CeilLog2_Func)
VLX_SIMPLE_MATH_FUNC(CosFunc)
VLX_SIMPLE_MATH_FUNC(CoshFunc)
VLX_SIMPLE_MATH_FUNC(FloorFunc)
VLX_SIMPLE_MATH_FUNC(HypotFunc)
VLX_SIMPLE_MATH_FUNC(SinFunc)
VLX_SIMPLE_MATH_FUNC(SinhFunc)
VLX_SIMPLE_MATH_FUNC(SqrtFunc)
VLX_SIMPLE_MATH_FUNC(TanFunc)
VLX_SIMPLE_MATH_FUNC(LimexpFunc)

#undef VLX_SIMPLE_MATH_FUNC

// exp(x); the flag allows the linearised form.
class ExpFunc : public FunctionCall {
public:
    ExpFunc(ParseContext* context, ExprList* arguments, const SourceLocation& location, bool flag,
        TopItem* owner = nullptr);
    bool linearisationAllowed() const { return flag_; }
    GenericExpr* clone(const SubstitutionMap& map) const override;

private:
    bool flag_;
};

// log(x), the base-10 logarithm ("log10"); the flag applies the argument guard max(x, 1e-300).
class LogFunc : public FunctionCall {
public:
    LogFunc(ParseContext* context, ExprList* arguments, const SourceLocation& location, bool flag,
        TopItem* owner = nullptr);
    bool argumentGuard() const { return flag_; }
    GenericExpr* clone(const SubstitutionMap& map) const override;

private:
    bool flag_;
};

// ln(x), the natural logarithm (named "log" like its C function); the flag applies the argument
// guard max(x, 1e-300).
class LnFunc : public FunctionCall {
public:
    LnFunc(ParseContext* context, ExprList* arguments, const SourceLocation& location, bool flag,
        TopItem* owner = nullptr);
    bool argumentGuard() const { return flag_; }
    GenericExpr* clone(const SubstitutionMap& map) const override;

private:
    bool flag_;
};

// last_crossing(expression, direction); its crossing state is numbered by the module.
class LastCrossingFunc : public FunctionCall {
public:
    LastCrossingFunc(ParseContext* context, ExprList* arguments, const SourceLocation& location,
        TopItem* owner = nullptr);
    int crossingIndex() const { return crossingIndex_; }
    GenericExpr* clone(const SubstitutionMap& map) const override;

private:
    int crossingIndex_ = -1;
};

} // namespace VLX
