// The conditional operator's builder, with the blend of smoothed conditions.
#include "functions/ConditionalExpr.h"

#include <memory>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/QuestionColon.h"
#include "ast/expr/RealConst.h"
#include "driver/CompilerOptions.h"
#include "driver/CompilerSettings.h"
#include "driver/Session.h"
#include "parser/ParseContext.h"

namespace VLX {

GenericExpr* makeConditionalExpr(ParseContext* context, GenericExpr* condition,
    GenericExpr* trueValue, GenericExpr* falseValue, const SourceLocation& location)
{
    std::unique_ptr<GenericExpr> c(condition), a(trueValue), b(falseValue);
    bool smooth = context->session().options().settings().smooth();
    if (smooth && context->findSmoothedExpr(condition) != nullptr) {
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
