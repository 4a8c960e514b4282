// The right-hand-side correction terms of contributions that depend on limiter unknowns.
#include "codegen/expr/LimitCorrection.h"

#include "ast/stmt/StatementRep.h"
#include "codegen/expr/CodeValue.h"
#include "driver/TextHelpers.h"
#include "functions/LimitFunc.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

bool emittingEvalBlock(const StatementRep& statement)
{
    const ModuleRep* module = enclosingModule(&statement);
    return module != nullptr && module->isEmittingEvalBlock();
}

std::string correctionTerm(bool evalBlock, int index, const std::string& factor)
{
    // The evaluation block sees only its evaluation data, which keeps the limit cache.
    if (evalBlock)
        return "VLX_calcBuiltinLimitCorrTerm(&evalData->_limitCache[" + intToString(index) + "], " +
            factor + ", isLimited)";
    return "VLX_RHS_LIMIT_CORRECTION(" + intToString(index) + ", " + factor + ")";
}

} // namespace

std::string limitCorrectionTerm(
    const StatementRep& statement, const std::string& unknown, const std::string& factor)
{
    if (!isLimitTempName(unknown)) return std::string();
    return correctionTerm(emittingEvalBlock(statement), limitTempIndex(unknown), factor);
}

std::string limitCorrectionSum(const StatementRep& statement, const CodeValue& value)
{
    std::string sum;
    bool evalBlock = emittingEvalBlock(statement);
    const DerivativeMap* derivatives = value.derivatives();
    if (derivatives == nullptr) return sum;
    for (const auto& entry : *derivatives) {
        if (!isLimitTempName(entry.first)) continue;
        if (!sum.empty()) sum += " + ";
        sum += correctionTerm(evalBlock, limitTempIndex(entry.first), entry.second);
    }
    return sum;
}

} // namespace VLX
