// The smoothed forms of relational comparisons: the smoothed step over a tanh call, the
// smoothed comparison node's construction and copy (which build its forms), and the
// comparisons the grammar builds under the smoothing options.
#include "functions/SmoothedComparison.h"

#include <memory>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/ConstSymbol.h"
#include "ast/expr/QuestionColon.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/SmoothBooleanOperation.h"
#include "functions/TanhFunc.h"

namespace VLX {

namespace {

// Put into the tree as a symbol by name, in two places that must agree: the factor inside tanh and
// the guard that tests it against zero.
const char* const kSmoothConstant = "VLX_KSMOOTH";

} // namespace

GenericExpr* makeSmoothStep(
    TreeHost* context, GenericExpr* difference, const SourceLocation& location, TopItem* owner)
{
    // Each part is held by a smart pointer until the next node takes it over, so a part still held
    // is freed if building a later one raises.
    std::unique_ptr<GenericExpr> d(difference);
    std::unique_ptr<GenericExpr> product(
        new MultExpr(context, new TextualSymbol(context, kSmoothConstant, location, owner),
            d.release(), location, owner));
    std::unique_ptr<GenericExpr> tanh(new TanhFunc(context, product.release(), location, owner));
    std::unique_ptr<GenericExpr> sum(new AddExpr(
        context, new RealConst(context, "1.0", location, owner), tanh.release(), location, owner));
    return new MultExpr(
        context, new RealConst(context, "0.5", location, owner), sum.release(), location, owner);
}

// Takes ownership of both operands and keeps them unchanged as the source for clone. The plain and
// smoothed forms are built from copies, so no operand node belongs to two trees.
SmoothBooleanOperation::SmoothBooleanOperation(TreeHost* context, GenericExpr* left,
    const char* operatorText, GenericExpr* right, const SourceLocation& location, TopItem* owner)
    : GenericExpr(context, owner, location), left_(left), right_(right), operator_(operatorText)
{
    setKind(ExprKind::SmoothComparison);
    std::unique_ptr<GenericExpr> plainLeft(cloneExpr(left_.get()));
    std::unique_ptr<GenericExpr> plainRight(cloneExpr(right_.get()));
    plain_.reset(new BooleanOperation(
        context, plainLeft.release(), operator_, plainRight.release(), location, owner));
    // Two literals, as in 3 > 2, have a fixed result and need no smoothing. smoothed_ then stays
    // null, so its users must allow for that.
    if (left_->isNumericLiteral() && right_->isNumericLiteral()) return;

    // A second pair of copies is needed because plain_ has taken the first.
    std::unique_ptr<GenericExpr> a(cloneExpr(left_.get()));
    std::unique_ptr<GenericExpr> b(cloneExpr(right_.get()));
    std::unique_ptr<GenericExpr> step(makeSmoothStep(context,
        makeComparisonDifference(context, operator_, a.release(), b.release(), location, owner),
        location, owner));
    // The form built is k > 0 ? step : plain. The guard matters because with k = 0 the tanh term
    // vanishes and the step would be 0.5 whatever the operands are.
    std::unique_ptr<GenericExpr> guard(
        new BooleanOperation(context, new TextualSymbol(context, kSmoothConstant, location, owner),
            ">", new RealConst(context, "0", location, owner), location, owner));
    // Copied because plain_ stays a member in its own right while the conditional owns its own
    // fallback.
    std::unique_ptr<GenericExpr> fallback(cloneExpr(plain_.get()));
    smoothed_.reset(new QuestionColon(
        context, guard.release(), step.release(), fallback.release(), location, owner));
}

// The map is applied to the two operands only; the constructor rebuilds both forms from the
// results. If the substitution turns both into literals, the copy has no smoothed form.
GenericExpr* SmoothBooleanOperation::clone(const SubstitutionMap& map) const
{
    std::unique_ptr<GenericExpr> left(cloneExprWith(left_.get(), map));
    std::unique_ptr<GenericExpr> right(cloneExprWith(right_.get(), map));
    // The constructor copies its operands again for the plain and smoothed forms; if that
    // raises, the partly built node releases the operands it took.
    GenericExpr* l = left.release();
    GenericExpr* r = right.release();
    return new SmoothBooleanOperation(context(), l, operator_, r, location(), parent());
}

// Takes ownership of both operands on every path. Two literals always give a plain comparison,
// whatever the options say.
GenericExpr* makeComparisonExpr(TreeHost* context, const SmoothingOptions& options,
    SmoothingMap& smoothing, GenericExpr* left, const char* operatorText, GenericExpr* right,
    const SourceLocation& location)
{
    std::unique_ptr<GenericExpr> l(left), r(right);
    bool literals = l->isNumericLiteral() && r->isNumericLiteral();
    // Tested first, so it wins when both options are set. The node carries the plain and the
    // smoothed form itself, and nothing is recorded in the map.
    if (options.smartSmooth && !literals)
        return new SmoothBooleanOperation(
            context, l.release(), operatorText, r.release(), location, nullptr);
    if (!options.smooth || literals)
        return new BooleanOperation(
            context, l.release(), operatorText, r.release(), location, nullptr);

    // The recorded comparison and the replacement each own their operands.
    std::unique_ptr<GenericExpr> comparisonLeft(cloneExpr(l.get()));
    // The originals go into the difference below, so the recorded comparison needs copies made
    // before they are released.
    std::unique_ptr<GenericExpr> comparisonRight(cloneExpr(r.get()));
    std::unique_ptr<GenericExpr> comparison(new BooleanOperation(context, comparisonLeft.release(),
        operatorText, comparisonRight.release(), location, nullptr));
    // A raw pointer for a moment only: makeSmoothStep takes it over in the next statement.
    GenericExpr* difference = makeComparisonDifference(
        context, operatorText, l.release(), r.release(), location, nullptr);
    GenericExpr* replacement = makeSmoothStep(context, difference, location, nullptr);
    // Ties the step to the comparison it stands for, so that the plain form can still be found
    // from the returned node. The comparison is handed over to the map here, while the replacement
    // goes to the caller.
    smoothing.record(replacement, comparison.release());
    return replacement;
}

} // namespace VLX
