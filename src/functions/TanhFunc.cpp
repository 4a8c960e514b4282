// The hyperbolic tangent call: copy, folding, plain C, C with derivatives and the derivative
// tree.
#include "functions/TanhFunc.h"

#include <cmath>
#include <memory>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/WrapperExpr.h"
#include "codegen/expr/CodeScratch.h"
#include "codegen/expr/CodeValue.h"
#include "codegen/expr/TempNameRegistry.h"

namespace VLX {

GenericExpr* TanhFunc::clone(const SubstitutionMap& map) const
{
    std::unique_ptr<GenericExpr> argument(cloneExprWith(arguments().front(), map));
    return new TanhFunc(context(), argument.release(), location(), parent());
}

double TanhFunc::evaluateConstant() const
{
    return std::tanh(argument(0)->evaluateConstant());
}

std::string TanhFunc::toCText() const
{
    return scratchFormat("tanh(%s)", argument(0)->toCText().c_str());
}

CodeValue* TanhFunc::generateCode(std::string& code, unsigned next)
{
    bool dependent = argument(0)->isBiasDependent();
    std::unique_ptr<CodeValue> value(argument(0)->generateCode(code, dependent ? next + 1 : next));
    if (!dependent)
        return new CodeValue(scratchFormat("tanh(%s)", value->text().c_str()), value->nextTemp());
    int n = static_cast<int>(next);
    code += scratchFormat("_t%d = tanh(%s);\n", n, value->text().c_str());
    auto* result = new CodeValue(newTemp(temporaries(), n), value->nextTemp());
    if (const DerivativeMap* derivatives = value->derivatives()) {
        for (const auto& entry : *derivatives) {
            code += scratchFormat("_t%d_d%s = (1.0-_t%d*_t%d)*(%s);\n", n, entry.first.c_str(), n,
                n, entry.second.c_str());
            result->setDerivative(entry.first, newDerivativeTemp(temporaries(), n, entry.first));
        }
    }
    return result;
}

GenericExpr* TanhFunc::derivative(const GenericExpr* by) const
{
    TreeHost* c = context();
    const SourceLocation& at = location();
    TopItem* owner = parent();
    if (by == this) return new RealConst(c, "1.0", at, owner);
    GenericExpr* d = argument(0)->derivative(by);
    if (d == nullptr) return nullptr;
    auto tanhOf = [&]() {
        auto* node =
            new TanhFunc(c, new ExprList {WrapperExpr::reference(c, owner, argument(0))}, at);
        node->setParent(owner);
        return node;
    };
    auto* square = new MultExpr(c, tanhOf(), tanhOf(), at, owner);
    auto* factor = new SubtractExpr(c, new RealConst(c, "1.0", at, owner), square, at, owner);
    return new MultExpr(c, factor, d, at, owner);
}

} // namespace VLX
