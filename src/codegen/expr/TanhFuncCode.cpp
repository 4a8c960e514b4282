// The C of tanh: the plain call and the code with derivatives over the call's own temporary.
#include <memory>
#include <string>

#include "codegen/CWriter.h"
#include "codegen/expr/CodeScratch.h"
#include "codegen/expr/CodeValue.h"
#include "codegen/expr/TempNameRegistry.h"
#include "functions/TanhFunc.h"

namespace VLX {

std::string TanhFunc::toCText() const
{
    return scratchFormat("tanh(%s)", argument(0)->toCText().c_str());
}

// A dependent call reserves number next for its result and starts the argument one higher; an
// independent one takes no temporary of its own and stays an inline expression.
CodeValue* TanhFunc::generateCode(std::string& code, unsigned next)
{
    bool dependent = argument(0)->isBiasDependent();
    std::unique_ptr<CodeValue> value(argument(0)->generateCode(code, dependent ? next + 1 : next));
    if (!dependent)
        return new CodeValue(scratchFormat("tanh(%s)", value->text().c_str()), value->nextTemp());
    int n = static_cast<int>(next);
    const std::string number = std::to_string(n);
    CWriter out(code);
    out.line({"_t", number, " = tanh(", value->text(), ");"});
    auto* result = new CodeValue(newTemp(temporaries(), n), value->nextTemp());
    if (const DerivativeMap* derivatives = value->derivatives()) {
        for (const auto& entry : *derivatives) {
            // Uses the identity that the derivative of tanh(x) is 1 - tanh(x)^2, so the result
            // temporary must already be assigned. A result of 0.5 gives the factor 0.75. The
            // parentheses keep a derivative that is a sum whole.
            out.line({"_t", number, "_d", entry.first, " = (1.0-_t", number, "*_t", number, ")*(",
                entry.second, ");"});
            // Registers the same name that the line above assigns; the two spellings must stay in
            // step.
            result->setDerivative(entry.first, newDerivativeTemp(temporaries(), n, entry.first));
        }
    }
    return result;
}

} // namespace VLX
