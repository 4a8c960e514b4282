// hypot(x, y): folding, plain C, C with the runtime derivative call per unknown, the derivative
// tree and the lowering into products, a sum and a square root.
#include <cmath>
#include <memory>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/WrapperExpr.h"
#include "codegen/expr/CodeScratch.h"
#include "codegen/expr/CodeValue.h"
#include "codegen/expr/TempNameRegistry.h"
#include "deriv/ddx/DdxContext.h"
#include "deriv/ddx/StackValue.h"
#include "functions/MathFunc.h"

namespace VLX {

HypotFunc::HypotFunc(
    TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner)
    : FunctionCall(context, "hypot", 2, arguments, location, owner)
{
}

GenericExpr* HypotFunc::clone(const SubstitutionMap& map) const
{
    return new HypotFunc(context(), cloneArguments(map), location(), parent());
}

double HypotFunc::evaluateConstant() const
{
    double a = argument(0)->evaluateConstant();
    double b = argument(1)->evaluateConstant();
    return std::sqrt(b * b + a * a);
}

std::string HypotFunc::toCText() const
{
    std::string x = argument(0)->toCText();
    std::string y = argument(1)->toCText();
    return "sqrt(" + x + "*" + x + " + " + y + "*" + y + ")";
}

CodeValue* HypotFunc::generateCode(std::string& code, unsigned next)
{
    GenericExpr* x = argument(0);
    GenericExpr* y = argument(1);
    int t = static_cast<int>(next);
    if (!x->isBiasDependent() && !y->isBiasDependent())
        return new CodeValue(toCTextWithOperatorCode(code), t);
    std::unique_ptr<CodeValue> vx(x->generateCode(code, next + 1));
    std::unique_ptr<CodeValue> vy(y->generateCode(code, static_cast<unsigned>(vx->nextTemp())));
    const char* tx = vx->text().c_str();
    const char* ty = vy->text().c_str();
    code += scratchFormat("_t%d = sqrt(%s*%s + %s*%s);\n", t, tx, tx, ty, ty);
    auto* result = new CodeValue(newTemp(temporaries(), t), vy->nextTemp());
    auto line = [&](const std::string& unknown, const std::string& sum) {
        code += scratchFormat(
            "_t%d_d%s = VLX_hypotDeriv(%s, _t%d);\n", t, unknown.c_str(), sum.c_str(), t);
        result->setDerivative(unknown, newDerivativeTemp(temporaries(), t, unknown));
    };
    static const DerivativeMap none;
    const DerivativeMap& dx = vx->derivatives() ? *vx->derivatives() : none;
    const DerivativeMap& dy = vy->derivatives() ? *vy->derivatives() : none;
    for (const auto& entry : dx) {
        std::string sum = vx->text() + "*" + entry.second;
        auto other = dy.find(entry.first);
        if (other != dy.end()) sum += " + " + vy->text() + "*" + other->second;
        line(entry.first, sum);
    }
    for (const auto& entry : dy)
        if (dx.count(entry.first) == 0) line(entry.first, vy->text() + "*" + entry.second);
    return result;
}

GenericExpr* HypotFunc::derivative(const GenericExpr* by) const
{
    TreeHost* c = context();
    const SourceLocation& at = location();
    TopItem* owner = parent();
    if (by == this) return new RealConst(c, "1.0", at, owner);
    const GenericExpr* x = argument(0);
    const GenericExpr* y = argument(1);
    GenericExpr* dx = x->derivative(by);
    GenericExpr* dy = y->derivative(by);
    if (dx == nullptr && dy == nullptr) return nullptr;
    auto ref = [&](const GenericExpr* referred) -> GenericExpr* {
        return WrapperExpr::reference(c, owner, referred);
    };
    GenericExpr* px = dx ? new MultExpr(c, ref(x), dx, at, owner) : nullptr;
    GenericExpr* py = dy ? new MultExpr(c, ref(y), dy, at, owner) : nullptr;
    GenericExpr* numerator = px && py ? new AddExpr(c, px, py, at, owner) : (px ? px : py);
    GenericExpr* sum = new AddExpr(c, new MultExpr(c, ref(x), ref(x), at, owner),
        new MultExpr(c, ref(y), ref(y), at, owner), at, owner);
    return new DivExpr(c, numerator, new SqrtFunc(c, sum, at, owner), at, owner);
}

StackValuePtr HypotFunc::toStackValue(DdxContext& context)
{
    StackValuePtr a = argument(0)->toStackValue(context);
    StackValuePtr b = argument(1)->toStackValue(context);
    StackValuePtr p = context.pushOperation("*", a, a);
    StackValuePtr q = context.pushOperation("*", b, b);
    StackValuePtr r = context.pushOperation("+", p, q);
    return context.pushOperation("sqrt", r, StackValuePtr());
}

} // namespace VLX
