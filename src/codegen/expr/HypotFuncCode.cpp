// The C of hypot: the plain text sqrt(x*x + y*y) and the code with the runtime derivative call
// per unknown.
#include <memory>
#include <string>

#include "codegen/CWriter.h"
#include "codegen/expr/CodeScratch.h"
#include "codegen/expr/CodeValue.h"
#include "codegen/expr/TempNameRegistry.h"
#include "functions/MathFunc.h"

namespace VLX {

// Each argument's text is pasted twice, so the C evaluates it twice; generateCode pastes the texts
// of the generated argument values instead.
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
    // Number next is kept for the result. The code of x starts at next + 1 and that of y where x
    // stopped, so the temporaries never collide.
    std::unique_ptr<CodeValue> vx(x->generateCode(code, next + 1));
    std::unique_ptr<CodeValue> vy(y->generateCode(code, static_cast<unsigned>(vx->nextTemp())));
    const char* tx = vx->text().c_str();
    const char* ty = vy->text().c_str();
    const std::string number = std::to_string(t);
    CWriter out(code);
    out.line({"_t", number, " = sqrt(", tx, "*", tx, " + ", ty, "*", ty, ");"});
    auto* result = new CodeValue(newTemp(temporaries(), t), vy->nextTemp());
    auto line = [&](const std::string& unknown, const std::string& sum) {
        out.line({"_t", number, "_d", unknown, " = VLX_hypotDeriv(", sum, ", _t", number, ");"});
        result->setDerivative(unknown, newDerivativeTemp(temporaries(), t, unknown));
    };
    // The empty map stands in for a missing derivative map, so the loops below need no null test.
    static const DerivativeMap none;
    const DerivativeMap& dx = vx->derivatives() ? *vx->derivatives() : none;
    const DerivativeMap& dy = vy->derivatives() ? *vy->derivatives() : none;
    // An unknown of both arguments gets one line with the sum x*dx + y*dy. With x = 3, y = 4, dx =
    // 1 and dy = 2 the sum is 11.
    for (const auto& entry : dx) {
        std::string sum = vx->text() + "*" + entry.second;
        auto other = dy.find(entry.first);
        if (other != dy.end()) sum += " + " + vy->text() + "*" + other->second;
        line(entry.first, sum);
    }
    // Only unknowns that x lacks remain here; repeating a shared one would overwrite its full sum
    // with the y part.
    for (const auto& entry : dy)
        if (dx.count(entry.first) == 0) line(entry.first, vy->text() + "*" + entry.second);
    return result;
}

} // namespace VLX
