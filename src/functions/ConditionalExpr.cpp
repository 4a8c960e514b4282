// The conditional operator's builder, with the blend of smoothed conditions.
#include "driver/ground/TreeHost.h"
#include "functions/ConditionalExpr.h"

#include <cstring>
#include <memory>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/QuestionColon.h"
#include "ast/expr/RealConst.h"
#include "driver/ground/CompilerOptions.h"
#include "driver/ground/CompilerSettings.h"
#include "driver/session/Session.h"
#include "functions/TanhFunc.h"

namespace VLX {

namespace {

// The form the comparison builder gives a smoothed comparison: 0.5*(1.0 + tanh(k*d)). The
// smoothing map is keyed by node address, and a key can outlive its node; a condition of any
// other form is never taken for a smoothed comparison.
bool isSmoothStepForm(const GenericExpr* expression)
{
    auto* product = exprAs<const MultExpr>(expression);
    if (product == nullptr) return false;
    auto* half = exprAs<const RealConst>(product->left());
    auto* sum = exprAs<const AddExpr>(product->right());
    return half != nullptr && sum != nullptr && std::strcmp(half->text(), "0.5") == 0 &&
        dynamic_cast<const TanhFunc*>(sum->right()) != nullptr;
}

} // namespace

GenericExpr* makeConditionalExpr(TreeHost* context, GenericExpr* condition, GenericExpr* trueValue,
    GenericExpr* falseValue, const SourceLocation& location)
{
    std::unique_ptr<GenericExpr> c(condition), a(trueValue), b(falseValue);
    bool smooth = context->session().options().settings().smooth();
    if (smooth && context->findSmoothedExpr(condition) != nullptr && isSmoothStepForm(condition)) {
        std::unique_ptr<GenericExpr> copy(cloneExpr(condition));
        std::unique_ptr<GenericExpr> one(new RealConst(context, "1.0", location, nullptr));
        std::unique_ptr<GenericExpr> complement(
            new SubtractExpr(context, one.release(), copy.release(), location, nullptr));
        std::unique_ptr<GenericExpr> left(
            new MultExpr(context, a.release(), c.release(), location, nullptr));
        std::unique_ptr<GenericExpr> right(
            new MultExpr(context, b.release(), complement.release(), location, nullptr));
        return new AddExpr(context, left.release(), right.release(), location, nullptr);
    }
    return new QuestionColon(context, c.release(), a.release(), b.release(), location, nullptr);
}

} // namespace VLX
