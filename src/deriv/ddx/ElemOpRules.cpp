// The derivative rules of the element operations: forward-mode chain rules in which every
// intermediate value is pushed as a temporary of its own. Nothing is simplified here; the
// context folds zeros and copies afterwards.
#include "deriv/ddx/DdxContext.h"
#include "deriv/ddx/ElemOps.h"

namespace VLX {

namespace {

using OpPtr = std::unique_ptr<ElemOp>;

// A real unit, so that a quotient over it is real as well: for an integer operand a = 2, 1 / (1 +
// a * a) in integers would be 1 / 5 = 0, while the arctangent rule needs 0.2.
StackValuePtr one()
{
    return explicitReal(1.0, "1.0");
}
// The real 0 from which the cosine and arccosine rules subtract to change a sign.
StackValuePtr zero()
{
    return explicitReal(0.0, "0");
}

// Builds the last step of a rule without pushing it: the rule returns it, while the steps before
// it go through pushOperation and are used by their temporaries. Op needs the two-operand
// constructor, which the four arithmetic operations have.
template <class Op>
OpPtr make(StackValuePtr first, StackValuePtr second)
{
    return std::make_unique<Op>(std::move(first), std::move(second));
}

// (factor of the pushed steps) * a' for the one-operand functions whose factor is pushed
// before a' is requested.
OpPtr factorTimesDerivative(
    const StackValuePtr& factor, const StackValuePtr& a, const Differentiator& by)
{
    StackValuePtr da = a->derivative(by);
    return make<ElemOpMult>(factor, da);
}

// factor * a' where a' is not 0, else 0: the rule of the functions that clamp their argument
// to their domain (asin, acos, acosh, atanh). At a bound of the domain the factor is infinite,
// and a clamp holding the argument there has a' = 0, whose product with it would be NaN. A
// constant a' needs no test.
OpPtr clampedFactorTimesDerivative(
    DdxContext& c, const StackValuePtr& factor, const StackValuePtr& a, const Differentiator& by)
{
    StackValuePtr da = a->derivative(by);
    double constant = 0.0;
    // A constant a' is known now, so no run-time test is pushed; a product with a constant 0 is
    // left to the context's folding.
    if (da->constantValue(constant)) return make<ElemOpMult>(factor, da);
    // Example: asin at a = 1 has the factor sqrt(1.0 / 0), which is infinite. With a' = 0 the
    // condition is false and the product is skipped; with any other a' it is formed.
    StackValuePtr moves = c.pushOperation("!=", da, explicitInt(0));
    c.pushCondition(true, moves);
    StackValuePtr product = c.pushOperation("*", factor, da);
    // Must name the same branch and condition as the push above, so that what follows is no longer
    // conditional.
    c.popCondition(true, moves);
    // The closing sum stands outside the condition, so the result is assigned in both cases. It
    // relies on the product's temporary reading 0 where the multiplication was skipped.
    return make<ElemOpAdd>(product, explicitInt(0));
}

// sqrt(1.0 / denominator) * a', the rule of asin, asinh and acosh after the denominator.
StackValuePtr reciprocalRoot(DdxContext& c, const StackValuePtr& denominator)
{
    StackValuePtr t3 = c.pushOperation("/", one(), denominator);
    return c.pushOperation("sqrt", t3, nullptr);
}

// The name of the operation that passes an operator's derivatives (it prints otherwise).
const std::string& passedDerivativesName()
{
    // Static because ElemOp keeps only the address of its name; a local string would leave every
    // such operation with a dangling pointer.
    static const std::string name("VLX_passedDerivatives");
    return name;
}

} // namespace

// Outside the unnamed namespace because the integer operations in ElemOps.h call it. It returns an
// operation rather than a bare 0, since a derivative is always handed back as an ElemOp.
OpPtr zeroSumDerivative()
{
    StackValuePtr i0 = explicitInt(0);
    return make<ElemOpAdd>(i0, i0);
}

// The value and the operand take the base's two operand places, so the factor needs a member of
// its own and does not show in operandCount(). The call kind does not affect the text, as
// appendCText is overridden to print the value alone.
ElemOpPassedDerivatives::ElemOpPassedDerivatives(
    StackValuePtr value, StackValuePtr operand, StackValuePtr factor)
    : ElemOp(passedDerivativesName(), ElemOpCall, std::move(value), std::move(operand)),
      factor_(std::move(factor))
{
}

OpPtr ElemOpPassedDerivatives::derivative(DdxContext& c, const Differentiator& by, StackValuePtr)
{
    StackValuePtr own = operand(0)->derivative(by);
    // By a ddx probe the operand's derivative is not even requested; adding 0 just turns the
    // value's own derivative into an operation.
    if (!by.isModuleUnknown()) return make<ElemOpAdd>(own, explicitInt(0));
    // The product rule has no second term here, because the factor does not change with any
    // quantity.
    StackValuePtr passed = c.pushOperation("*", operand(1)->derivative(by), factor_);
    return make<ElemOpAdd>(own, passed);
}

OpPtr ElemOpAdd::derivative(DdxContext&, const Differentiator& by, StackValuePtr)
{
    StackValuePtr db = operand(1)->derivative(by);
    StackValuePtr da = operand(0)->derivative(by);
    return make<ElemOpAdd>(da, db);
}

OpPtr ElemOpSubtract::derivative(DdxContext&, const Differentiator& by, StackValuePtr)
{
    StackValuePtr db = operand(1)->derivative(by);
    StackValuePtr da = operand(0)->derivative(by);
    // b' is requested first, yet a' has to stay the first operand: unlike in the sum, exchanging
    // them would flip the sign.
    return make<ElemOpSubtract>(da, db);
}

OpPtr ElemOpMult::derivative(DdxContext& c, const Differentiator& by, StackValuePtr)
{
    const StackValuePtr& a = operand(0);
    const StackValuePtr& b = operand(1);
    // An operation holds two operands at most, so each product of a' * b + a * b' needs a
    // temporary of its own before the sum can be returned.
    StackValuePtr t1 = c.pushOperation("*", a->derivative(by), b);
    StackValuePtr t2 = c.pushOperation("*", a, b->derivative(by));
    return make<ElemOpAdd>(t1, t2);
}

OpPtr ElemOpDiv::derivative(DdxContext& c, const Differentiator& by, StackValuePtr)
{
    const StackValuePtr& a = operand(0);
    const StackValuePtr& b = operand(1);
    StackValuePtr t1 = c.pushOperation("*", a->derivative(by), b);
    StackValuePtr t2 = c.pushOperation("*", a, b->derivative(by));
    // The order matters: a' * b comes first. With a = 6, b = 2 and a' = b' = 1 this gives 2 - 6 =
    // -4, and over b * b = 4 the derivative is -1.
    StackValuePtr t3 = c.pushOperation("-", t1, t2);
    StackValuePtr t4 = c.pushOperation("*", b, b);
    return make<ElemOpDiv>(t3, t4);
}

OpPtr ElemOpExp::derivative(DdxContext&, const Differentiator& by, StackValuePtr target)
{
    // The operation's own result serves as the factor, since exp is its own derivative; no second
    // exp is pushed.
    return make<ElemOpMult>(target, operand(0)->derivative(by));
}

OpPtr ElemOpSqrt::derivative(DdxContext& c, const Differentiator& by, StackValuePtr target)
{
    // Half of a' over the root already held in target: at a = 9 with a' = 1 this is 0.5 / 3, with
    // no second sqrt.
    StackValuePtr t1 = c.pushOperation("*", explicitReal(0.5, "0.5"), operand(0)->derivative(by));
    return make<ElemOpDiv>(t1, target);
}

OpPtr ElemOpLn::derivative(DdxContext&, const Differentiator& by, StackValuePtr)
{
    return make<ElemOpDiv>(operand(0)->derivative(by), operand(0));
}

OpPtr ElemOpLog10::derivative(DdxContext& c, const Differentiator& by, StackValuePtr)
{
    // log10(a) is ln(a) / ln(10), so the derivative is a' / (a * ln(10)). The constant carries its
    // value for the engine and the macro name for the printed text.
    StackValuePtr t1 = c.pushOperation("*", operand(0), explicitReal(2.302585092994046, "M_LN10"));
    return make<ElemOpDiv>(operand(0)->derivative(by), t1);
}

OpPtr ElemOpSin::derivative(DdxContext& c, const Differentiator& by, StackValuePtr)
{
    StackValuePtr t1 = c.pushOperation("cos", operand(0), nullptr);
    return factorTimesDerivative(t1, operand(0), by);
}

OpPtr ElemOpCos::derivative(DdxContext& c, const Differentiator& by, StackValuePtr)
{
    StackValuePtr t1 = c.pushOperation("sin", operand(0), nullptr);
    // The negative sine is written as 0 - sin(a), the same form the lowering gives a unary minus.
    StackValuePtr t2 = c.pushOperation("-", zero(), t1);
    return factorTimesDerivative(t2, operand(0), by);
}

OpPtr ElemOpTan::derivative(DdxContext& c, const Differentiator& by, StackValuePtr)
{
    StackValuePtr t1 = c.pushOperation("cos", operand(0), nullptr);
    // The factor 1 / cos(a)^2 is formed by squaring the reciprocal, so cos is pushed once.
    StackValuePtr t2 = c.pushOperation("/", one(), t1);
    StackValuePtr t3 = c.pushOperation("*", t2, t2);
    return factorTimesDerivative(t3, operand(0), by);
}

OpPtr ElemOpSinh::derivative(DdxContext& c, const Differentiator& by, StackValuePtr)
{
    StackValuePtr t1 = c.pushOperation("cosh", operand(0), nullptr);
    return factorTimesDerivative(t1, operand(0), by);
}

OpPtr ElemOpCosh::derivative(DdxContext& c, const Differentiator& by, StackValuePtr)
{
    StackValuePtr t1 = c.pushOperation("sinh", operand(0), nullptr);
    return factorTimesDerivative(t1, operand(0), by);
}

OpPtr ElemOpTanh::derivative(DdxContext& c, const Differentiator& by, StackValuePtr)
{
    StackValuePtr t1 = c.pushOperation("tanh", operand(0), nullptr);
    StackValuePtr t2 = c.pushOperation("*", t1, t1);
    // 1 - tanh(a)^2, from a tanh pushed here rather than from target.
    StackValuePtr t3 = c.pushOperation("-", one(), t2);
    return factorTimesDerivative(t3, operand(0), by);
}

OpPtr ElemOpArcSin::derivative(DdxContext& c, const Differentiator& by, StackValuePtr)
{
    StackValuePtr unit = one();
    StackValuePtr t1 = c.pushOperation("*", operand(0), operand(0));
    StackValuePtr t2 = c.pushOperation("-", unit, t1);
    // The root is an argument of the call, so its steps are pushed before a' is requested inside.
    // At a = 0.6 they give 1 - 0.36 = 0.64, then 1.5625, then the factor 1.25.
    return clampedFactorTimesDerivative(c, reciprocalRoot(c, t2), operand(0), by);
}

OpPtr ElemOpArcCos::derivative(DdxContext& c, const Differentiator& by, StackValuePtr)
{
    StackValuePtr unit = one();
    StackValuePtr t1 = c.pushOperation("*", operand(0), operand(0));
    StackValuePtr t2 = c.pushOperation("-", unit, t1);
    StackValuePtr t4 = reciprocalRoot(c, t2);
    // The arcsine's factor with its sign changed: -1.25 at a = 0.6.
    StackValuePtr t5 = c.pushOperation("-", zero(), t4);
    return clampedFactorTimesDerivative(c, t5, operand(0), by);
}

OpPtr ElemOpArcTan::derivative(DdxContext& c, const Differentiator& by, StackValuePtr)
{
    StackValuePtr unit = one();
    StackValuePtr t1 = c.pushOperation("*", operand(0), operand(0));
    StackValuePtr t2 = c.pushOperation("+", unit, t1);
    StackValuePtr t3 = c.pushOperation("/", unit, t2);
    // The denominator 1 + a * a is at least 1, so the factor stays finite and the unclamped rule
    // is enough.
    return factorTimesDerivative(t3, operand(0), by);
}

OpPtr ElemOpArcTan2::derivative(DdxContext& c, const Differentiator& by, StackValuePtr)
{
    const StackValuePtr& a = operand(0);
    const StackValuePtr& b = operand(1);
    StackValuePtr t1 = c.pushOperation("*", a, a);
    StackValuePtr t2 = c.pushOperation("*", b, b);
    StackValuePtr t3 = c.pushOperation("+", t1, t2);
    StackValuePtr t4 = c.pushOperation("*", b, a->derivative(by));
    StackValuePtr t5 = c.pushOperation("*", a, b->derivative(by));
    // (b * a' - a * b') / (a * a + b * b), where a is the first argument of atan2. With a = 1, b =
    // 2, a' = 1 and b' = 0 it is 2 / 5 = 0.4.
    StackValuePtr t6 = c.pushOperation("-", t4, t5);
    return make<ElemOpDiv>(t6, t3);
}

OpPtr ElemOpArcSinh::derivative(DdxContext& c, const Differentiator& by, StackValuePtr)
{
    StackValuePtr unit = one();
    StackValuePtr t1 = c.pushOperation("*", operand(0), operand(0));
    StackValuePtr t2 = c.pushOperation("+", unit, t1);
    return factorTimesDerivative(reciprocalRoot(c, t2), operand(0), by);
}

OpPtr ElemOpArcCosh::derivative(DdxContext& c, const Differentiator& by, StackValuePtr)
{
    StackValuePtr unit = one();
    StackValuePtr t1 = c.pushOperation("*", operand(0), operand(0));
    // Here the unit is subtracted from the square, the reverse of the arcsine: the domain begins
    // at a = 1, where the difference is 0 and the factor infinite.
    StackValuePtr t2 = c.pushOperation("-", t1, unit);
    return clampedFactorTimesDerivative(c, reciprocalRoot(c, t2), operand(0), by);
}

OpPtr ElemOpArcTanh::derivative(DdxContext& c, const Differentiator& by, StackValuePtr)
{
    StackValuePtr unit = one();
    StackValuePtr t1 = c.pushOperation("*", operand(0), operand(0));
    StackValuePtr t2 = c.pushOperation("-", unit, t1);
    // No root here: at a = 0.5 the factor is 1 / 0.75, and at a = 1 or -1 it is infinite, hence
    // the clamped rule.
    StackValuePtr t3 = c.pushOperation("/", unit, t2);
    return clampedFactorTimesDerivative(c, t3, operand(0), by);
}

// a' * (VLX_intPow(a, b - 1) * b), the exponent being constant. The product is formed only
// where the exponent is not 0: VLX_intPow(0, -1) * 0 would be NaN at a = 0.
OpPtr ElemOpIntpow::derivative(DdxContext& c, const Differentiator& by, StackValuePtr)
{
    const StackValuePtr& a = operand(0);
    const StackValuePtr& b = operand(1);
    // The integer 1 leaves an integer exponent an integer for VLX_intPow. For a = 3 and b = 2 the
    // steps are VLX_intPow(3, 1) = 3, then 3 * 2 = 6, then a' * 6.
    StackValuePtr t1 = c.pushOperation("-", b, explicitInt(1));
    StackValuePtr nonZero = c.pushOperation("!=", b, explicitInt(0));
    c.pushCondition(true, nonZero);
    StackValuePtr t2 = c.pushOperation("VLX_intPow", a, t1);
    StackValuePtr t3 = c.pushOperation("*", t2, b);
    c.popCondition(true, nonZero);
    // Stands after the condition is closed, so the derivative is assigned for b = 0 too; t3 then
    // has to read 0.
    return make<ElemOpMult>(a->derivative(by), t3);
}

// exp(min(a, limit)) * a': limexp is exp up to its limit and a straight line above it.
OpPtr ElemOpLimexp::derivative(DdxContext& c, const Differentiator& by, StackValuePtr)
{
    StackValuePtr limit = explicitReal(kLimexpLinearFrom, kLimexpLinearFromText);
    // Clamping the argument gives both parts with one formula: at a = 100 the slope is exp(80),
    // that of the straight line, and at a = 2 it is exp(2).
    StackValuePtr t1 = c.pushOperation("min", operand(0), limit);
    StackValuePtr t2 = c.pushOperation("exp", t1, nullptr);
    return factorTimesDerivative(t2, operand(0), by);
}

// b * pow(a, b - 1) * a' + (a > 0 ? pow(a, b) * log(a) : 0) * b': the logarithm only where
// the base is positive, so that pow(a, 2) at a < 0 and pow(a, 1) at 0 keep their derivatives.
OpPtr ElemOpPow::derivative(DdxContext& c, const Differentiator& by, StackValuePtr)
{
    const StackValuePtr& a = operand(0);
    const StackValuePtr& b = operand(1);
    StackValuePtr t1 = c.pushOperation("-", b, one());
    StackValuePtr t2 = c.pushOperation("pow", a, t1);
    StackValuePtr t3 = c.pushOperation("*", b, t2);
    // The term by the base is outside the condition, so it holds for a negative base: at a = -3
    // and b = 2 it is 2 * pow(-3, 1) * a' = -6 * a'.
    StackValuePtr t4 = c.pushOperation("*", t3, a->derivative(by));
    StackValuePtr positive = c.pushOperation(">", a, explicitInt(0));
    c.pushCondition(true, positive);
    StackValuePtr t5 = c.pushOperation("pow", a, b);
    StackValuePtr t6 = c.pushOperation("log", a, nullptr);
    StackValuePtr t7 = c.pushOperation("*", t5, t6);
    c.popCondition(true, positive);
    // Where a is not positive, t7 was skipped and has to read 0, which leaves only the term by the
    // base.
    StackValuePtr t8 = c.pushOperation("*", t7, b->derivative(by));
    return make<ElemOpAdd>(t4, t8);
}

OpPtr ElemOpAbs::derivative(DdxContext& c, const Differentiator& by, StackValuePtr)
{
    StackValuePtr i0 = explicitInt(0);
    // An integer abs has derivative 0, like the other integer-valued operations.
    if (resultType() != 2) return make<ElemOpAdd>(i0, i0);
    const StackValuePtr& a = operand(0);
    StackValuePtr t1 = c.pushOperation("+", a->derivative(by), i0);
    StackValuePtr i2 = explicitInt(2);
    StackValuePtr i1 = explicitInt(1);
    // The comparison yields 1 or 0, which 2 * t2 - 1 turns into the sign without a branch: a = -3
    // gives -1, a = 5 gives 1, and a = 0 counts as positive.
    StackValuePtr t2 = c.pushOperation(">=", a, i0);
    StackValuePtr t3 = c.pushOperation("*", i2, t2);
    StackValuePtr t4 = c.pushOperation("-", t3, i1);
    return make<ElemOpMult>(t1, t4);
}

OpPtr ElemOpMinMax::derivative(DdxContext& c, const Differentiator& by, StackValuePtr)
{
    StackValuePtr i0 = explicitInt(0);
    if (resultType() != 2) return make<ElemOpAdd>(i0, i0);
    const StackValuePtr& a = operand(0);
    const StackValuePtr& b = operand(1);
    // The subclass supplies ">" for max and "<" for min, so true means that a is the result. Both
    // comparisons are strict: at a = b the derivative is that of b.
    StackValuePtr chosen = c.pushOperation(comparison(), a, b);
    c.pushCondition(true, chosen);
    // Adding 0 gives a' a temporary assigned only under this condition; using a' directly in the
    // final sum would count it in both cases.
    StackValuePtr t2 = c.pushOperation("+", a->derivative(by), i0);
    c.popCondition(true, chosen);
    c.pushCondition(false, chosen);
    StackValuePtr t3 = c.pushOperation("+", b->derivative(by), i0);
    c.popCondition(false, chosen);
    // Just one of the two temporaries is assigned for given operands, so the sum is the chosen
    // derivative as long as the other reads 0.
    return make<ElemOpAdd>(t2, t3);
}

} // namespace VLX
