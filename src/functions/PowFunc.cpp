// The power builder and the power node's construction and copy.
#include "functions/PowFunc.h"

#include <cmath>
#include <limits>
#include <memory>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/IntegerConst.h"
#include "ast/expr/RealConst.h"

namespace VLX {

PowFunc::PowFunc(ParseContext* context, ExprList* arguments, const SourceLocation& location,
    bool isOperatorForm, TopItem* owner)
    : FunctionCall(context, "pow", 2, arguments, location, owner), isOperatorForm_(isOperatorForm)
{
}

PowFunc::PowFunc(ParseContext* context, GenericExpr* base, GenericExpr* exponent,
    const SourceLocation& location, bool isOperatorForm, TopItem* owner)
    : PowFunc(context, new ExprList {base, exponent}, location, isOperatorForm, owner)
{
}

GenericExpr* PowFunc::clone(const SubstitutionMap& map) const
{
    return new PowFunc(context(), cloneArguments(map), location(), isOperatorForm_, parent());
}

GenericExpr* PowFunc::create(
    ParseContext* context, ExprList* arguments, const SourceLocation& location, bool isOperatorForm)
{
    if (arguments != nullptr && arguments->size() == 2 && (*arguments)[0] != nullptr &&
        (*arguments)[1] != nullptr && (*arguments)[1]->isNumericLiteral()) {
        double e = (*arguments)[1]->evaluateConstant();
        double rounded = e > 0 ? e + 0.5 : e - 0.5;
        // Integral exponents outside the 32-bit range stay general powers.
        bool inRange = std::isfinite(rounded) &&
            rounded > static_cast<double>(std::numeric_limits<int>::min()) - 1.0 &&
            rounded < static_cast<double>(std::numeric_limits<int>::max()) + 1.0;
        if (inRange) {
            int n = static_cast<int>(rounded);
            if (std::fabs(n - e) <= 1e-17) {
                if (n >= 0 && n <= 3) {
                    std::unique_ptr<GenericExpr> base((*arguments)[0]);
                    (*arguments)[0] = nullptr;
                    deleteExprList(arguments);
                    std::unique_ptr<GenericExpr> value;
                    if (isOperatorForm)
                        value.reset(new IntegerConst(context, 1, location, nullptr));
                    else
                        value.reset(new RealConst(context, "1.0", location, nullptr));
                    for (int i = 0; i < n; ++i) {
                        std::unique_ptr<GenericExpr> factor(cloneExpr(base.get()));
                        value.reset(new MultExpr(
                            context, value.release(), factor.release(), location, nullptr));
                    }
                    return value.release();
                }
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
