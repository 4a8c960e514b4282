// The C of tanh: the plain call and the code with derivatives over the call's own temporary.
#include <memory>
#include <string>

#include "codegen/expr/CodeScratch.h"
#include "codegen/expr/CodeValue.h"
#include "codegen/expr/TempNameRegistry.h"
#include "functions/TanhFunc.h"

namespace VLX {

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

} // namespace VLX
