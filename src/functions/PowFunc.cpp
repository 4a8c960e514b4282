// The power builder and the power node: construction and copy, folding and the derivative
// tree.
#include "functions/PowFunc.h"

#include <cmath>
#include <limits>
#include <memory>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/IntegerConst.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/WrapperExpr.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "functions/MathFunc.h"

namespace VLX {

// Builds and differentiates powers. The static create() inspects a literal exponent first and
// turns small whole powers into products, so a PowFunc node stands only for what remains. The
// operator-form flag travels through copies and derivative trees because it decides the result
// type. Derivative trees construct their nodes directly, without passing through create(), so
// their powers are not expanded into products.
PowFunc::PowFunc(TreeHost* context, ExprList* arguments, const SourceLocation& location,
    bool isOperatorForm, TopItem* owner)
    : FunctionCall(context, "pow", 2, arguments, location, owner), isOperatorForm_(isOperatorForm)
{
}

PowFunc::PowFunc(TreeHost* context, GenericExpr* base, GenericExpr* exponent,
    const SourceLocation& location, bool isOperatorForm, TopItem* owner)
    : PowFunc(context, new ExprList {base, exponent}, location, isOperatorForm, owner)
{
}

GenericExpr* PowFunc::clone(const SubstitutionMap& map) const
{
    return new PowFunc(context(), cloneArguments(map), location(), isOperatorForm_, parent());
}

ValueType PowFunc::valueType() const
{
    // The function form is real whatever its arguments; the operator form takes the wider argument
    // type, so two integer operands give an integer.
    if (!isOperatorForm_) return ValueReal;
    ValueType base = argument(0)->valueType();
    ValueType exponent = argument(1)->valueType();
    return base > exponent ? base : exponent;
}

double PowFunc::evaluateConstant() const
{
    double base = argument(0)->evaluateConstant();
    double exponent = argument(1)->evaluateConstant();
    double value = std::pow(base, exponent);
    // Only NaN is reported, as for a base of -8 with exponent 0.5. An infinite result, such as 0
    // to the power -1, is returned as it is.
    if (std::isnan(value))
        raiseCompileError(location(), VLX_MSG(InvalidArgumentsPow), base, exponent);
    return value;
}

GenericExpr* PowFunc::derivative(const GenericExpr* by) const
{
    std::unique_ptr<GenericExpr> df(argument(0)->derivative(by));
    std::unique_ptr<GenericExpr> dg(argument(1)->derivative(by));
    if (!df && !dg) return nullptr;
    TreeHost* c = context();
    const SourceLocation& at = location();
    TopItem* owner = parent();
    // Each use calls the lambda again for a fresh reference node, so no node is placed twice in
    // the new tree.
    auto wf = [&]() { return WrapperExpr::reference(c, owner, argument(0)); };
    auto wg = [&]() { return WrapperExpr::reference(c, owner, argument(1)); };
    auto power = [&](GenericExpr* exponent) {
        return new PowFunc(c, wf(), exponent, at, isOperatorForm_, owner);
    };
    auto ln = [&]() { return new LnFunc(c, wf(), at, owner); };
    // Both sides vary: f^g * (g' * ln f + g * (f' / f)). Each derivative is released into the tree
    // exactly once.
    if (df && dg) {
        auto* logTerm = new MultExpr(c, dg.release(), ln(), at, owner);
        auto* ratio = new DivExpr(c, df.release(), wf(), at, owner);
        auto* sum = new AddExpr(c, logTerm, new MultExpr(c, wg(), ratio, at, owner), at, owner);
        return new MultExpr(c, power(wg()), sum, at, owner);
    }
    // With a fixed exponent the result is g * (f^(g-1) * f'), which needs neither the logarithm
    // nor the division by f. For x^4 this gives 4 * (x^(4-1) * dx), which is still defined at x =
    // 0.
    if (df) {
        auto* lowered = new SubtractExpr(c, wg(), new RealConst(c, "1.0", at, owner), at, owner);
        return new MultExpr(
            c, wg(), new MultExpr(c, power(lowered), df.release(), at, owner), at, owner);
    }
    return new MultExpr(c, power(wg()), new MultExpr(c, ln(), dg.release(), at, owner), at, owner);
}

GenericExpr* PowFunc::create(
    TreeHost* context, ExprList* arguments, const SourceLocation& location, bool isOperatorForm)
{
    if (arguments != nullptr && arguments->size() == 2 && (*arguments)[0] != nullptr &&
        (*arguments)[1] != nullptr && (*arguments)[1]->isNumericLiteral()) {
        double e = (*arguments)[1]->evaluateConstant();
        // The cast below truncates toward zero, so half is added away from zero first: 2.0 becomes
        // 2.5 and then 2, -2.0 becomes -2.5 and then -2.
        double rounded = e > 0 ? e + 0.5 : e - 0.5;
        // Integral exponents outside the 32-bit range stay general powers.
        bool inRange = std::isfinite(rounded) &&
            rounded > static_cast<double>(std::numeric_limits<int>::min()) - 1.0 &&
            rounded < static_cast<double>(std::numeric_limits<int>::max()) + 1.0;
        // This test must precede the cast, since converting a NaN, an infinity or an out-of-range
        // double to int is undefined.
        if (inRange) {
            int n = static_cast<int>(rounded);
            // An exponent of 2.5 rounds to 3, differs by 0.5 and stays a general power.
            if (std::fabs(n - e) <= 1e-17) {
                if (n >= 0 && n <= 3) {
                    // Takes the base out of the list and clears its slot, so that releasing the
                    // list does not free it too.
                    std::unique_ptr<GenericExpr> base((*arguments)[0]);
                    (*arguments)[0] = nullptr;
                    deleteExprList(arguments);
                    std::unique_ptr<GenericExpr> value;
                    if (isOperatorForm)
                        value.reset(new IntegerConst(context, 1, location, nullptr));
                    else
                        value.reset(new RealConst(context, "1.0", location, nullptr));
                    // Multiplies clones onto the starting 1, so n = 3 gives ((1 * x) * x) * x and
                    // n = 0 leaves just the 1. The original base is freed on return.
                    for (int i = 0; i < n; ++i) {
                        std::unique_ptr<GenericExpr> factor(cloneExpr(base.get()));
                        value.reset(new MultExpr(
                            context, value.release(), factor.release(), location, nullptr));
                    }
                    return value.release();
                }
                // Other whole exponents, such as -1 or 4, keep the power node but get an integer
                // constant. The base moves into the new list, so only the old exponent and the
                // list itself are deleted.
                GenericExpr* base = (*arguments)[0];
                delete (*arguments)[1];
                delete arguments;
                return new PowFunc(context, base, new IntegerConst(context, n, location, nullptr),
                    location, isOperatorForm, nullptr);
            }
        }
    }
    return new PowFunc(context, arguments, location, isOperatorForm, nullptr);
}

} // namespace VLX
