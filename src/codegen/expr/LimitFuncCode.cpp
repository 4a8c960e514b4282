// $limit: the code with derivatives, whose derivative by the call's own unknown is one, or
// minus one when the access reads its branch the other way round; the plain C text calls the
// limiter (the evaluation block's own cache for fetlim and pnjlim).
#include "functions/LimitFunc.h"

#include "ast/expr/BranchValue.h"
#include "ast/expr/ExprPredicates.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "codegen/expr/CodeValue.h"

namespace VLX {

CodeValue* LimitFunc::generateCode(std::string& code, unsigned next)
{
    auto* value = new CodeValue(toCTextWithOperatorCode(code), static_cast<int>(next));
    value->setDerivative(limitUnknown(), readsReversed() ? "-1.0" : "1.0");
    return value;
}

std::string LimitFunc::toCText() const
{
    std::string n = std::to_string(descriptorIndex_);
    std::string access = (*arguments_)[0]->toCText();
    std::string extras;
    for (size_t i = 1; i < arguments_->size(); ++i)
        extras += ", (double)" + (*arguments_)[i]->toCText();
    if (kind_ == 2)
        return " " +
            (limiterFunction_ ? limiterFunction_->cFunctionName("_limitWrapper_fnRHS_")
                              : "_limitWrapper_fnRHS_" + moduleCName_ + "_" + limiterName_) +
            "(" + access + ", pPrivateInfo->_limit_function_" + n + extras + ", ldr, pInst)";
    if (usesEvaluationOptimization(*this)) {
        // The evaluation block keeps the limiter caches in its evaluation data.
        std::string function = limiterName_ == "\"fetlim\"" ? "VLX_callFetLimitFunction("
                                                            : "VLX_callPnjLimitFunction(";
        return function + "&evalData->_limitCache[" + n + "], " + access + extras + ")";
    }
    return "VLX_callLimitFunction(ldr, pPrivateInfo->_limit_function_" + n + ", " + access +
        extras + ")";
}

std::string LimitFunc::emitSetupCode() const
{
    std::string limiter = kind_ == 0 ? "\"default\"" : (kind_ == 1 ? limiterName_ : "(char *)0");
    size_t extras = arguments_->size() - 1;
    std::string count = extras > 0 && kind_ != 2 ? std::to_string(extras) : "0";
    return "pPrivateInfo->_limit_function_" + std::to_string(descriptorIndex_) +
        " = VLX_createLimitCallDesc(pInst, " + limiter + ", " + count + ");\n";
}

} // namespace VLX
