// The built-in math functions of one argument and atan2: construction with the argument
// clamps, folding with the domain errors and derivative trees; also the guards of the logarithms
// and the call prefix that log10 keeps from its construction.
#include "driver/ground/TreeHost.h"
#include "functions/MathFunc.h"

#include <cmath>
#include <functional>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/QuestionColon.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/UnaryOperation.h"
#include "ast/expr/WrapperExpr.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "functions/MinMaxFunc.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

// The largest double below 1.
constexpr double kAtanhBound = 0.99999999999999989;

// A null context reads as checks switched off.
bool floatingPointChecksOn(TreeHost* context)
{
    return context != nullptr && context->floatingPointChecks();
}

// New nodes of a derivative tree, at the differentiated call's location and owner.
class TreeMaker {
public:
    // Context, location and owner are taken once from the differentiated call, so every node made
    // here carries the source position of that call.
    explicit TreeMaker(const FunctionCall& call)
        : context_(call.context()), location_(call.location()), owner_(call.parent())
    {
    }
    TreeHost* context() const { return context_; }
    const SourceLocation& location() const { return location_; }
    TopItem* owner() const { return owner_; }

    // The referred expression keeps its present owner. Placing the raw pointer in a new tree
    // instead would give one node two owners.
    GenericExpr* ref(const GenericExpr* referred) const
    {
        return WrapperExpr::reference(context_, owner_, referred);
    }
    GenericExpr* real(const char* text) const
    {
        return new RealConst(context_, text, location_, owner_);
    }
    // The new node takes over both operands, as the other operators below do. An operand may
    // therefore be handed over once; further uses must go through ref().
    GenericExpr* mult(GenericExpr* left, GenericExpr* right) const
    {
        return new MultExpr(context_, left, right, location_, owner_);
    }
    GenericExpr* div(GenericExpr* left, GenericExpr* right) const
    {
        return new DivExpr(context_, left, right, location_, owner_);
    }
    GenericExpr* add(GenericExpr* left, GenericExpr* right) const
    {
        return new AddExpr(context_, left, right, location_, owner_);
    }
    GenericExpr* sub(GenericExpr* left, GenericExpr* right) const
    {
        return new SubtractExpr(context_, left, right, location_, owner_);
    }
    GenericExpr* neg(GenericExpr* operand) const
    {
        return new UnaryNegation(context_, operand, location_, owner_);
    }
    GenericExpr* sqrt(GenericExpr* operand) const
    {
        return new SqrtFunc(context_, operand, location_, owner_);
    }
    // x*x over two references to the argument.
    GenericExpr* square(const GenericExpr* x) const { return mult(ref(x), ref(x)); }

private:
    TreeHost* context_;
    SourceLocation location_;
    TopItem* owner_;
};

// The shared part of every one-argument derivative tree: "1.0" by the call itself, null when
// the argument does not depend on `by`, else the tree built over the argument's derivative.
GenericExpr* chainRule(const FunctionCall& call, const GenericExpr* by,
    const std::function<GenericExpr*(const TreeMaker&, const GenericExpr*, GenericExpr*)>& build)
{
    TreeMaker make(call);
    // The match is by node identity, not by equal text. It comes before the argument is
    // differentiated, so no derivative is built that would then go unused.
    if (by == &call) return make.real("1.0");
    GenericExpr* du = call.argument(0)->derivative(by);
    if (du == nullptr) return nullptr;
    // Ownership of du passes to the builder, which must place it in the tree exactly once.
    return build(make, call.argument(0), du);
}

// The chain rule of the functions that clamp their argument to their domain (acos, asin, acosh,
// atanh): with a clamped argument the tree is 0 where the argument's derivative is 0, which is
// where the clamp holds (0 times the infinite factor at a bound of the domain would be NaN);
// elsewhere it is the analytic tree.
GenericExpr* clampRule(const FunctionCall& call, const GenericExpr* by,
    const std::function<GenericExpr*(const TreeMaker&, const GenericExpr*, GenericExpr*)>& build)
{
    // Without a clamp there is no flat region to single out, and a derivative by the call itself
    // needs no condition either; chainRule handles both.
    if (!isArgumentClamp(call.argument(0)) || by == &call) return chainRule(call, by, build);
    TreeMaker make(call);
    GenericExpr* du = call.argument(0)->derivative(by);
    if (du == nullptr) return nullptr;
    // The tree owns du; the condition refers to it.
    GenericExpr* tree = build(make, call.argument(0), du);
    // For acos(1.5) clamped to 1, du is 0 and the analytic tree would compute 0 / sqrt(1 - 1),
    // which is NaN. The test on du selects 0.0 instead.
    auto* moves = new BooleanOperation(
        make.context(), make.ref(du), "!=", make.real("0.0"), make.location(), make.owner());
    return new QuestionColon(
        make.context(), moves, tree, make.real("0.0"), make.location(), make.owner());
}

} // namespace

// Construction and copy of the one-argument functions, each with its clamp.
#define VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(Class, functionName, clamp)                              \
    Class::Class(                                                                                  \
        TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner)    \
        : FunctionCall(context, functionName, 1, arguments, location, owner)                       \
    {                                                                                              \
        clamp;                                                                                     \
    }                                                                                              \
    Class::Class(                                                                                  \
        TreeHost* context, GenericExpr* argument, const SourceLocation& location, TopItem* owner)  \
        : FunctionCall(context, functionName, argument, location, owner)                           \
    {                                                                                              \
        clamp;                                                                                     \
    }                                                                                              \
    GenericExpr* Class::clone(const SubstitutionMap& map) const                                    \
    {                                                                                              \
        return new Class(context(), cloneArguments(map), location(), parent());                    \
    }

// In these definitions (void)0 means that no clamp is applied. Both constructors run the clamp
// step, and clone goes through the list constructor, so it runs for copies too. The limit of 500
// keeps cosh and sinh finite: cosh(500) is about 7e216, well under the largest double. The atanh
// bound stays short of 1, where 1 - x would be zero.
VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(AbsFunc, "abs", (void)0)
VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(CeilFunc, "ceil", (void)0)
VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(FloorFunc, "floor", (void)0)
VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(CeilLog2_Func, "clog2", (void)0)
VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(CosFunc, "cos", (void)0)
VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(SinFunc, "sin", (void)0)
VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(TanFunc, "tan", (void)0)
VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(ArcCosFunc, "acos", clampArgument(-1.0, 1.0))
VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(ArcSinFunc, "asin", clampArgument(-1.0, 1.0))
VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(ArcTanFunc, "atan", (void)0)
VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(CoshFunc, "cosh", clampArgument(-500.0, 500.0))
VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(SinhFunc, "sinh", clampArgument(-500.0, 500.0))
VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(ArcCoshFunc, "acosh", clampArgumentBelow(1.0))
VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(ArcSinhFunc, "asinh", (void)0)
VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(ArcTanhFunc, "atanh", clampArgument(-kAtanhBound, kAtanhBound))
VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(SqrtFunc, "sqrt", (void)0)

#undef VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC

// ---- abs, ceil, floor, clog2

ValueType AbsFunc::valueType() const
{
    // The type follows the argument, so the absolute value of an integer expression stays an
    // integer expression.
    return argument(0)->valueType();
}

double AbsFunc::evaluateConstant() const
{
    return std::fabs(argument(0)->evaluateConstant());
}

GenericExpr* AbsFunc::derivative(const GenericExpr* by) const
{
    return chainRule(*this, by, [](const TreeMaker& make, const GenericExpr* u, GenericExpr* du) {
        // The slope is -du for a negative argument and du otherwise. With du = 2, an argument of
        // -3 gives -2 and an argument of 3 gives 2; exactly 0 takes the positive side.
        auto* negative = new BooleanOperation(
            make.context(), make.ref(u), "<", make.real("0"), make.location(), make.owner());
        // The negation owns du; the false branch refers to it.
        return new QuestionColon(
            make.context(), negative, make.neg(du), make.ref(du), make.location(), make.owner());
    });
}

double CeilFunc::evaluateConstant() const
{
    return std::ceil(argument(0)->evaluateConstant());
}

GenericExpr* CeilFunc::derivative(const GenericExpr* by) const
{
    // The function is flat between its steps, so it reports null, the same answer as for an
    // independent argument. The jumps add no term.
    return by == this ? TreeMaker(*this).real("1.0") : nullptr;
}

double FloorFunc::evaluateConstant() const
{
    return std::floor(argument(0)->evaluateConstant());
}

GenericExpr* FloorFunc::derivative(const GenericExpr* by) const
{
    return by == this ? TreeMaker(*this).real("1.0") : nullptr;
}

double CeilLog2_Func::evaluateConstant() const
{
    double x = argument(0)->evaluateConstant();
    if (x <= 0.0) raiseCompileError(location(), VLX_MSG(NegativeZeroArgumentClog2), x);
    // Infinity and NaN are returned unchanged, because frexp leaves the exponent unspecified for
    // them. NaN gets this far since its comparison with 0 is false.
    if (!std::isfinite(x)) return x;
    // The smallest n with 2^n >= x, exactly: x = m * 2^e with m in [0.5, 1).
    int exponent = 0;
    double mantissa = std::frexp(x, &exponent);
    // A mantissa of 0.5 marks an exact power of two, which needs one less. 8 is 0.5 * 2^4 and
    // gives 3; 5 is 0.625 * 2^3 and also gives 3; 1 is 0.5 * 2^1 and gives 0. Values below 1 give
    // zero or negative results, such as -1 for 0.3.
    return mantissa == 0.5 ? exponent - 1 : exponent;
}

GenericExpr* CeilLog2_Func::derivative(const GenericExpr* by) const
{
    // Treated as a step function, like ceil and floor: no dependence except on the call itself.
    return by == this ? TreeMaker(*this).real("1.0") : nullptr;
}

// ---- cos, sin, tan

double CosFunc::evaluateConstant() const
{
    return std::cos(argument(0)->evaluateConstant());
}

GenericExpr* CosFunc::derivative(const GenericExpr* by) const
{
    return chainRule(*this, by, [](const TreeMaker& make, const GenericExpr* u, GenericExpr* du) {
        // Builds -(sin(u) * du), with the new sine reading the argument by reference.
        return make.neg(
            make.mult(new SinFunc(make.context(), make.ref(u), make.location(), make.owner()), du));
    });
}

double SinFunc::evaluateConstant() const
{
    return std::sin(argument(0)->evaluateConstant());
}

GenericExpr* SinFunc::derivative(const GenericExpr* by) const
{
    return chainRule(*this, by, [](const TreeMaker& make, const GenericExpr* u, GenericExpr* du) {
        return make.mult(
            new CosFunc(make.context(), make.ref(u), make.location(), make.owner()), du);
    });
}

double TanFunc::evaluateConstant() const
{
    return std::tan(argument(0)->evaluateConstant());
}

GenericExpr* TanFunc::derivative(const GenericExpr* by) const
{
    return chainRule(*this, by, [](const TreeMaker& make, const GenericExpr* u, GenericExpr* du) {
        // Each call makes a separate cosine node, because the product owns both of its operands
        // and would otherwise hold the same node twice.
        auto cosOf = [&]() {
            return new CosFunc(make.context(), make.ref(u), make.location(), make.owner());
        };
        return make.div(du, make.mult(cosOf(), cosOf()));
    });
}

// ---- acos, asin, atan, atan2

double ArcCosFunc::evaluateConstant() const
{
    return std::acos(argument(0)->evaluateConstant());
}

GenericExpr* ArcCosFunc::derivative(const GenericExpr* by) const
{
    return clampRule(*this, by, [](const TreeMaker& make, const GenericExpr* x, GenericExpr* d) {
        // The denominator sqrt(1 - x*x) reaches zero at both ends of the domain, which is why
        // clampRule is used here and in asin. At x = 0.6 and d = 1 the result is -1 / 0.8 = -1.25.
        return make.neg(make.div(d, make.sqrt(make.sub(make.real("1.0"), make.square(x)))));
    });
}

double ArcSinFunc::evaluateConstant() const
{
    return std::asin(argument(0)->evaluateConstant());
}

GenericExpr* ArcSinFunc::derivative(const GenericExpr* by) const
{
    return clampRule(*this, by, [](const TreeMaker& make, const GenericExpr* x, GenericExpr* d) {
        // Same tree as for acos, without the negation.
        return make.div(d, make.sqrt(make.sub(make.real("1.0"), make.square(x))));
    });
}

double ArcTanFunc::evaluateConstant() const
{
    return std::atan(argument(0)->evaluateConstant());
}

GenericExpr* ArcTanFunc::derivative(const GenericExpr* by) const
{
    return chainRule(*this, by, [](const TreeMaker& make, const GenericExpr* x, GenericExpr* d) {
        // The denominator is at least 1 for real x, so no clamp or special case is needed.
        return make.div(d, make.add(make.real("1.0"), make.square(x)));
    });
}

ArcTan2_Func::ArcTan2_Func(
    TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner)
    : FunctionCall(context, "atan2", 2, arguments, location, owner)
{
}

GenericExpr* ArcTan2_Func::clone(const SubstitutionMap& map) const
{
    return new ArcTan2_Func(context(), cloneArguments(map), location(), parent());
}

double ArcTan2_Func::evaluateConstant() const
{
    // The first argument is y and the second is x, as in the C function. The order matters: (1, 0)
    // folds to pi/2 and (0, 1) to 0.
    double y = argument(0)->evaluateConstant();
    double x = argument(1)->evaluateConstant();
    return std::atan2(y, x);
}

// Builds (x*dy - y*dx) / (y*y + x*x). It does not use chainRule, which differentiates only the
// first argument.
GenericExpr* ArcTan2_Func::derivative(const GenericExpr* by) const
{
    TreeMaker make(*this);
    if (by == this) return make.real("1.0");
    const GenericExpr* y = argument(0);
    const GenericExpr* x = argument(1);
    GenericExpr* dy = y->derivative(by);
    GenericExpr* dx = x->derivative(by);
    // Only when both arguments are independent is the whole derivative absent; past this point at
    // least one term exists.
    if (dy == nullptr && dx == nullptr) return nullptr;
    GenericExpr* numerator = nullptr;
    // A null derivative drops its term rather than being multiplied as zero. For y = 1, x = 2, dy
    // = 1 and no dx, the result is 2 / 5 = 0.4. When only dx remains, its minus sign has to be
    // kept by a negation.
    if (dy != nullptr && dx != nullptr)
        numerator = make.sub(make.mult(make.ref(x), dy), make.mult(make.ref(y), dx));
    else if (dy != nullptr)
        numerator = make.mult(make.ref(x), dy);
    else
        numerator = make.neg(make.mult(make.ref(y), dx));
    return make.div(numerator, make.add(make.square(y), make.square(x)));
}

// ---- cosh, sinh, acosh, asinh, atanh

double CoshFunc::evaluateConstant() const
{
    return std::cosh(argument(0)->evaluateConstant());
}

GenericExpr* CoshFunc::derivative(const GenericExpr* by) const
{
    return chainRule(*this, by, [](const TreeMaker& make, const GenericExpr* x, GenericExpr* d) {
        // No sign change here, unlike the derivative of cos. The new sinh goes through its own
        // constructor and so gets the clamp step with the same limits as cosh.
        return make.mult(
            new SinhFunc(make.context(), make.ref(x), make.location(), make.owner()), d);
    });
}

double SinhFunc::evaluateConstant() const
{
    return std::sinh(argument(0)->evaluateConstant());
}

GenericExpr* SinhFunc::derivative(const GenericExpr* by) const
{
    return chainRule(*this, by, [](const TreeMaker& make, const GenericExpr* x, GenericExpr* d) {
        // The derivative of sinh is cosh, again with matching clamp limits.
        return make.mult(
            new CoshFunc(make.context(), make.ref(x), make.location(), make.owner()), d);
    });
}

double ArcCoshFunc::evaluateConstant() const
{
    double x = argument(0)->evaluateConstant();
    // The logarithmic formula below needs x >= 1, or the square root would be taken of a negative
    // number. The bound itself is accepted and folds to log(1) = 0.
    if (x < 1.0) raiseCompileError(location(), VLX_MSG(InvalidArgumentAcosh), x);
    // For x = 1.25 the root is 0.75, the sum is 2 and the result is ln 2, about 0.693.
    return std::log(std::sqrt(x * x - 1.0) + x);
}

GenericExpr* ArcCoshFunc::derivative(const GenericExpr* by) const
{
    return clampRule(*this, by, [](const TreeMaker& make, const GenericExpr* x, GenericExpr* d) {
        // Rebuilds acosh over a reference to the argument to choose the sign of the root: 1.0
        // while the value is positive, -1.0 otherwise. For x = 1.25 and d = 1 the sign is 1.0 and
        // the derivative is 1 / 0.75, about 1.333.
        auto* value = new ArcCoshFunc(make.context(), make.ref(x), make.location(), make.owner());
        auto* positive = new BooleanOperation(
            make.context(), value, ">", make.real("0.0"), make.location(), make.owner());
        auto* sign = new QuestionColon(make.context(), positive, make.real("1.0"),
            make.real("-1.0"), make.location(), make.owner());
        return make.div(make.mult(sign, d), make.sqrt(make.sub(make.square(x), make.real("1.0"))));
    });
}

double ArcSinhFunc::evaluateConstant() const
{
    double x = argument(0)->evaluateConstant();
    // asinh is defined for every real number, so no range test precedes it. For x = 0.75 the root
    // is 1.25, the sum is 2 and the result is ln 2.
    return std::log(std::sqrt(x * x + 1.0) + x);
}

GenericExpr* ArcSinhFunc::derivative(const GenericExpr* by) const
{
    return chainRule(*this, by, [](const TreeMaker& make, const GenericExpr* x, GenericExpr* d) {
        // The value under the root is at least 1, so chainRule is enough and no clamp is involved.
        return make.div(d, make.sqrt(make.add(make.real("1.0"), make.square(x))));
    });
}

double ArcTanhFunc::evaluateConstant() const
{
    double x = argument(0)->evaluateConstant();
    // Both bounds are excluded: at 1 the quotient below would divide by zero, and at -1 the
    // logarithm would be taken of zero.
    if (x >= 1.0 || x <= -1.0) raiseCompileError(location(), VLX_MSG(InvalidArgumentAtanh), x);
    // For x = 0.6 the quotient is 1.6 / 0.4 = 4, and half of ln 4 is about 0.693.
    return std::log((x + 1.0) / (1.0 - x)) * 0.5;
}

GenericExpr* ArcTanhFunc::derivative(const GenericExpr* by) const
{
    return clampRule(*this, by, [](const TreeMaker& make, const GenericExpr* x, GenericExpr* d) {
        // The denominator shrinks towards zero near the bounds, hence clampRule. At x = 0.6 and d
        // = 1 the result is 1 / 0.64 = 1.5625.
        return make.div(d, make.sub(make.real("1.0"), make.square(x)));
    });
}

// ---- sqrt

double SqrtFunc::evaluateConstant() const
{
    return std::sqrt(argument(0)->evaluateConstant());
}

GenericExpr* SqrtFunc::derivative(const GenericExpr* by) const
{
    return chainRule(*this, by, [](const TreeMaker& make, const GenericExpr* x, GenericExpr* d) {
        // The root is built anew over a reference to the argument, not shared with this call. For
        // x = 9 and d = 1 the tree gives 1 / 6.
        return make.div(d, make.mult(make.real("2.0"), make.sqrt(make.ref(x))));
    });
}

// ---- ln and log10

LogFunc::LogFunc(TreeHost* context, ExprList* arguments, const SourceLocation& location, bool flag,
    TopItem* owner)
    : FunctionCall(context, "log10", 1, arguments, location, owner), flag_(flag)
{
    if (flag) guardArgument();
    callPrefix_ = floatingPointChecksOn(context)
        ? "VLX_CHKLOG10(pInst, ldr, " + std::to_string(location.beginLine) + ", "
        : std::string("log10(");
}

GenericExpr* LogFunc::clone(const SubstitutionMap& map) const
{
    // The copied argument already holds the guard.
    return new LogFunc(context(), cloneArguments(map), location(), false, parent());
}

double LogFunc::evaluateConstant() const
{
    double x = argument(0)->evaluateConstant();
    // Zero is refused along with negative values, since its logarithm is minus infinity.
    if (x <= 0.0) raiseCompileError(location(), VLX_MSG(NegativeArgumentLog10), x);
    return std::log10(x);
}

GenericExpr* LogFunc::derivative(const GenericExpr* by) const
{
    return chainRule(*this, by, [](const TreeMaker& make, const GenericExpr* x, GenericExpr* d) {
        // The constant is ln 10, which converts from the natural logarithm: d / (x * ln 10). For x
        // = 10 and d = 1 this is about 0.0434.
        return make.div(d, make.mult(make.ref(x), make.real("2.30258509299404568402")));
    });
}

LnFunc::LnFunc(TreeHost* context, ExprList* arguments, const SourceLocation& location, bool flag,
    TopItem* owner)
    : FunctionCall(context, "log", 1, arguments, location, owner), flag_(flag)
{
    if (flag) guardArgument();
}

// Takes a single argument directly and does not guard it, unlike the list constructor when its
// flag is set.
LnFunc::LnFunc(
    TreeHost* context, GenericExpr* argument, const SourceLocation& location, TopItem* owner)
    : FunctionCall(context, "ln", argument, location, owner)
{
}

GenericExpr* LnFunc::clone(const SubstitutionMap& map) const
{
    // Passes false for the same reason as the copy of log10: guarding again would wrap the already
    // guarded argument a second time.
    return new LnFunc(context(), cloneArguments(map), location(), false, parent());
}

double LnFunc::evaluateConstant() const
{
    double x = argument(0)->evaluateConstant();
    // Checked before the logarithm is taken, so a constant of zero or below ends in a compile
    // error instead of folding to minus infinity or NaN.
    if (x <= 0.0) raiseCompileError(location(), VLX_MSG(NegativeArgumentLn), x);
    return std::log(x);
}

GenericExpr* LnFunc::derivative(const GenericExpr* by) const
{
    return chainRule(*this, by, [](const TreeMaker& make, const GenericExpr* x, GenericExpr* d) {
        // The plain quotient d / x; unlike log10 it needs no scale factor.
        return make.div(d, make.ref(x));
    });
}

} // namespace VLX
