// Calls of analog functions that stay calls: the code with derivatives, a call of the callee's
// C function that also fills the partials by each argument, chained with the derivatives of
// the arguments; the plain C text is the call of the value function.
#include "functions/UserFunctionCall.h"

#include <memory>
#include <string>
#include <vector>

#include "ast/expr/ExprCTextBasics.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "codegen/CWriter.h"
#include "codegen/expr/CodeScratch.h"
#include "codegen/expr/CodeValue.h"
#include "codegen/expr/TempNameRegistry.h"
#include "module/SymbolKind.h"

namespace VLX {

bool UserFunctionCall::stringFormal(size_t position) const
{
    return callee_ && position < callee_->argumentNames().size() &&
        callee_->argumentKind(position) == SymbolStringFunctionArg;
}

std::string UserFunctionCall::argumentText(
    size_t position, const std::string& text, bool real) const
{
    if (integerFormal(position) && real) return "VLX_doubleToInt(" + text + ")";
    return text;
}

CodeValue* UserFunctionCall::generateCode(std::string& code, unsigned next)
{
    if (replacement_) return replacement_->generateCode(code, next);
    int t = static_cast<int>(next);
    if (returnsInteger_) return new CodeValue(toCTextWithOperatorCode(code), t);
    bool dependent = isBiasDependent();
    const ExprList& actuals = arguments();
    std::vector<std::unique_ptr<CodeValue>> values;
    unsigned running = dependent ? next + 1 : next;
    for (size_t i = 0; i < actuals.size(); ++i) {
        // A string carries no derivatives: it is passed as the value-only call passes it.
        if (stringFormal(i))
            values.emplace_back(new CodeValue(actuals[i]->toCText(), static_cast<int>(running)));
        else
            values.emplace_back(actuals[i]->generateCode(code, running));
        running = static_cast<unsigned>(values.back()->nextTemp());
    }
    std::string list;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) list += ", ";
        list += argumentText(i, values[i]->text(), actuals[i]->valueType() == ValueReal);
    }
    std::string function = calleeCName("_fn_") + "(";
    if (!dependent)
        return new CodeValue(function + list + ", 0, ldr, pInst)", static_cast<int>(running));
    CWriter out(code);
    out.openBrace().line({"    double _drv[", std::to_string(values.size()), "];"});
    out.line({"    _t", std::to_string(t), " = ", function, list, ", _drv, ldr, pInst);"});
    auto* result = new CodeValue(newTemp(temporaries(), t), static_cast<int>(running));
    appendArgumentChainRule(t, dependencyLevels(), values, temporaries(), *result, code);
    out.close();
    return result;
}

std::string UserFunctionCall::toCText() const
{
    if (replacement_) return replacement_->toCText();
    std::string text = calleeCName("_fnRHS_") + "(";
    const ExprList& actuals = arguments();
    for (size_t i = 0; i < actuals.size(); ++i) {
        if (i > 0) text += ", ";
        text += integerFormal(i) ? intContextText(*actuals[i]) : actuals[i]->toCText();
    }
    auto* caller = dynamic_cast<const AnalogFunctionSpec*>(parent());
    return text + ", ldr, pInst, " + (caller ? caller->valuePointersArgument() : "0") + ")";
}

} // namespace VLX
