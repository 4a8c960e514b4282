// The right-hand-side correction terms of contributions that depend on limiter unknowns.
#include "codegen/expr/LimitCorrection.h"

#include "codegen/expr/CodeValue.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/TextHelpers.h"
#include "driver/ground/VerilogaItem.h"
#include "functions/LimitFunc.h"
#include "module/ModuleRep.h"
#include "module/ModuleStage.h"

namespace VLX {

namespace {

bool emittingEvalBlock(const VerilogaItem& item)
{
    const ModuleRep* module = enclosingModule(&item);
    return module != nullptr && module->isEmittingEvalBlock();
}

// A limiter number the module's registry does not hold: an internal error.
[[noreturn]] void unknownLimiter(const VerilogaItem& item, const ModuleRep& module, int index)
{
    std::string limiter = "limiter " + intToString(index);
    std::string owner = std::string("the module '") + (module.name() ? module.name() : "") + "'";
    raiseCompileError(
        item.location(), VLX_MSG(InternalNotAvailable), limiter.c_str(), owner.c_str());
}

// True when limiter `index` reads its branch reversed. The limiters are registered as the
// module binds its items, so the checked module has them all.
bool readsReversed(const VerilogaItem& item, int index)
{
    const ModuleRep* module = &moduleAtStage(enclosingModule(&item), ModuleStage::checked,
        "the correction of a limiter", item.location());
    if (index < 0 || index >= static_cast<int>(module->limitCalls().size()))
        unknownLimiter(item, *module, index);
    const auto* call = dynamic_cast<const LimitFunc*>(
        module->limitCalls()[static_cast<std::size_t>(index)]);
    if (call == nullptr) unknownLimiter(item, *module, index);
    return call->readsReversed();
}

// `factor` is the derivative by the limiter's unknown, which stands for the branch's quantity;
// the limiter keeps the value the access reads, so a reversed access negates the difference
// between the unlimited and the limited value.
std::string correctionTerm(const VerilogaItem& item, bool evalBlock, int index,
    const std::string& factor)
{
    std::string term;
    // The evaluation block sees only its evaluation data, which keeps the limit cache.
    if (evalBlock)
        term = "VLX_calcBuiltinLimitCorrTerm(&evalData->_limitCache[" + intToString(index) + "], " +
            factor + ", isLimited)";
    else
        term = "VLX_RHS_LIMIT_CORRECTION(" + intToString(index) + ", " + factor + ")";
    return readsReversed(item, index) ? "(-" + term + ")" : term;
}

} // namespace

std::string limitCorrectionTerm(
    const VerilogaItem& item, const std::string& unknown, const std::string& factor)
{
    if (!isLimitTempName(unknown)) return std::string();
    return correctionTerm(
        item, emittingEvalBlock(item), limitTempIndex(unknown), factor);
}

std::string limitCorrectionSum(const VerilogaItem& item, const CodeValue& value)
{
    std::string sum;
    bool evalBlock = emittingEvalBlock(item);
    const DerivativeMap* derivatives = value.derivatives();
    if (derivatives == nullptr) return sum;
    for (const auto& entry : *derivatives) {
        if (!isLimitTempName(entry.first)) continue;
        if (!sum.empty()) sum += " + ";
        sum += correctionTerm(item, evalBlock, limitTempIndex(entry.first), entry.second);
    }
    return sum;
}

std::string limitCorrectedText(const VerilogaItem& item, const CodeValue& value)
{
    return limitCorrectedText(item, value.text(), value);
}

std::string limitCorrectedText(
    const VerilogaItem& item, const std::string& text, const CodeValue& value)
{
    std::string correction = limitCorrectionSum(item, value);
    if (correction.empty()) return text;
    return "(" + text + " + " + correction + ")";
}

} // namespace VLX
