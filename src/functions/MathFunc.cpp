// The built-in math functions: names, argument counts, clamps and copies.
#include "functions/MathFunc.h"

namespace VLX {

namespace {
// The largest double below 1.
constexpr double kAtanhBound = 0.9999999999999999;
} // namespace

#define VLX_DEFINE_SIMPLE_MATH_FUNC(Class, functionName, count, clamp)                             \
    Class::Class(ParseContext* context, ExprList* arguments, const SourceLocation& location,       \
        TopItem* owner)                                                                            \
        : FunctionCall(context, functionName, count, arguments, location, owner)                   \
    {                                                                                              \
        clamp;                                                                                     \
    }                                                                                              \
    GenericExpr* Class::clone(const SubstitutionMap& map) const                                    \
    {                                                                                              \
        return new Class(context(), cloneArguments(map), location(), parent());                    \
    }

VLX_DEFINE_SIMPLE_MATH_FUNC(AbsFunc, "abs", 1, (void)0)
VLX_DEFINE_SIMPLE_MATH_FUNC(ArcCosFunc, "acos", 1, clampArgument(-1.0, 1.0))
VLX_DEFINE_SIMPLE_MATH_FUNC(ArcCoshFunc, "acosh", 1, clampArgumentBelow(1.0))
VLX_DEFINE_SIMPLE_MATH_FUNC(ArcSinFunc, "asin", 1, clampArgument(-1.0, 1.0))
VLX_DEFINE_SIMPLE_MATH_FUNC(ArcSinhFunc, "asinh", 1, (void)0)
VLX_DEFINE_SIMPLE_MATH_FUNC(ArcTanFunc, "atan", 1, (void)0)
VLX_DEFINE_SIMPLE_MATH_FUNC(ArcTanhFunc, "atanh", 1, clampArgument(-kAtanhBound, kAtanhBound))
VLX_DEFINE_SIMPLE_MATH_FUNC(ArcTan2_Func, "atan2", 2, (void)0)
VLX_DEFINE_SIMPLE_MATH_FUNC(CeilFunc, "ceil", 1, (void)0)
VLX_DEFINE_SIMPLE_MATH_FUNC(CeilLog2_Func, "clog2", 1, (void)0)
VLX_DEFINE_SIMPLE_MATH_FUNC(CosFunc, "cos", 1, (void)0)
VLX_DEFINE_SIMPLE_MATH_FUNC(CoshFunc, "cosh", 1, clampArgument(-500.0, 500.0))
VLX_DEFINE_SIMPLE_MATH_FUNC(FloorFunc, "floor", 1, (void)0)
VLX_DEFINE_SIMPLE_MATH_FUNC(HypotFunc, "hypot", 2, (void)0)
VLX_DEFINE_SIMPLE_MATH_FUNC(SinFunc, "sin", 1, (void)0)
VLX_DEFINE_SIMPLE_MATH_FUNC(SinhFunc, "sinh", 1, clampArgument(-500.0, 500.0))
VLX_DEFINE_SIMPLE_MATH_FUNC(SqrtFunc, "sqrt", 1, (void)0)
VLX_DEFINE_SIMPLE_MATH_FUNC(TanFunc, "tan", 1, (void)0)
VLX_DEFINE_SIMPLE_MATH_FUNC(LimexpFunc, "limexp", 1, (void)0)

#undef VLX_DEFINE_SIMPLE_MATH_FUNC

ExpFunc::ExpFunc(ParseContext* context, ExprList* arguments, const SourceLocation& location,
    bool flag, TopItem* owner)
    : FunctionCall(context, "exp", 1, arguments, location, owner), flag_(flag)
{
}

GenericExpr* ExpFunc::clone(const SubstitutionMap& map) const
{
    return new ExpFunc(context(), cloneArguments(map), location(), flag_, parent());
}

LogFunc::LogFunc(ParseContext* context, ExprList* arguments, const SourceLocation& location,
    bool flag, TopItem* owner)
    : FunctionCall(context, "log10", 1, arguments, location, owner), flag_(flag)
{
    if (flag) guardArgument();
}

GenericExpr* LogFunc::clone(const SubstitutionMap& map) const
{
    // The copied argument already holds the guard.
    return new LogFunc(context(), cloneArguments(map), location(), false, parent());
}

LnFunc::LnFunc(ParseContext* context, ExprList* arguments, const SourceLocation& location,
    bool flag, TopItem* owner)
    : FunctionCall(context, "log", 1, arguments, location, owner), flag_(flag)
{
    if (flag) guardArgument();
}

GenericExpr* LnFunc::clone(const SubstitutionMap& map) const
{
    return new LnFunc(context(), cloneArguments(map), location(), false, parent());
}

LastCrossingFunc::LastCrossingFunc(
    ParseContext* context, ExprList* arguments, const SourceLocation& location, TopItem* owner)
    : FunctionCall(context, "last_crossing", 2, arguments, location, owner)
{
}

GenericExpr* LastCrossingFunc::clone(const SubstitutionMap& map) const
{
    return new LastCrossingFunc(context(), cloneArguments(map), location(), parent());
}

} // namespace VLX
