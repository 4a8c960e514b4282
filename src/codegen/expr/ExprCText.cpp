// The plain C text of every expression class: one C expression, without derivative
// temporaries, for conditions, indices, runtime-call arguments and values whose derivatives
// are not wanted.
#include <climits>

#include "ast/expr/AC_Stim.h"
#include "ast/expr/BinaryOperation.h"
#include "ast/expr/ConcatExpr.h"
#include "ast/expr/ConnTerm.h"
#include "ast/expr/Discipline.h"
#include "ast/expr/InlineAssn.h"
#include "ast/expr/LogicValue.h"
#include "ast/expr/NoiseContrib.h"
#include "ast/expr/ProxyExpr.h"
#include "ast/expr/QuestionColon.h"
#include "ast/expr/SmoothBooleanOperation.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/ddxOp.h"
#include "codegen/expr/CTextHelpers.h"
#include "codegen/expr/CodeScratch.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"

namespace VLX {

std::string QuestionColon::toCText() const
{
    std::string falseText = falseValue_->toCText();
    std::string trueText = trueValue_->toCText();
    std::string conditionText = condition_->toCText();
    return scratchFormat(
        "( %s ? %s : %s )", conditionText.c_str(), trueText.c_str(), falseText.c_str());
}

std::string SmoothBooleanOperation::toCText() const
{
    if (printsSmoothedForm()) return smoothedForm()->toCText();
    return plainComparison()->toCText();
}

std::string InlineAssn::toCText() const
{
    std::string valueText = value_->toCText();
    return "(" + target_->toCText() + "=" + valueText + ")";
}

std::string ConcatExpr::bitwiseConcatText() const
{
    std::string text;
    if (count()) {
        text = "VLX_BitwiseConcatenate(pInst, 1, VLX_BitwiseReplicate(pInst, " +
            count()->toCText() + ", " + (replicated() ? replicated()->toCText() : "") + ")";
    } else {
        text =
            "VLX_BitwiseConcatenate(pInst, " + std::to_string(elements() ? elements()->size() : 0);
        if (elements())
            for (const GenericExpr* element : *elements())
                text += ", " + (element ? element->toCText() : std::string());
    }
    return text + ")";
}

std::string ConcatExpr::stringConcatText() const
{
    std::string text;
    if (count()) {
        text = "VLX_StringConcatenate(pInst, 1, VLX_StringReplicate(pInst, " + count()->toCText() +
            ", " + (replicated() ? replicated()->toCText() : "") + ")";
    } else {
        text =
            "VLX_StringConcatenate(pInst, " + std::to_string(elements() ? elements()->size() : 0);
        if (elements())
            for (const GenericExpr* element : *elements())
                text += ", " + (element ? element->toCText() : std::string());
    }
    return text + ")";
}

std::string ConcatExpr::toCText() const
{
    return valueType() == ValueString ? stringConcatText() : bitwiseConcatText();
}

std::string ConnTerm::toCText() const
{
    GenericExpr* expression = connected();
    return expression ? expression->toCText() : std::string("0");
}

std::string ProxyExpr::toCText() const
{
    return resolved("toCText").toCText();
}

void ProxyExpr::appendCText(std::string& text) const
{
    resolved("toCText").appendCText(text);
}

std::string AC_Stim::toCText() const
{
    return "0";
}

std::string AC_Stim::analysisListText() const
{
    std::string text = std::to_string(analysisNames().size());
    for (const std::string& name : analysisNames()) text += ", " + name;
    return text;
}

std::string NoiseContrib::toCText() const
{
    return "0";
}

std::string LogicValue::toCText() const
{
    int32_t value = integerValue();
    if (value == INT32_MIN) return scratchFormat(" %dLL ", value);
    return scratchFormat(" %d ", value);
}

std::string LogicValue::initArgsText() const
{
    const LogicBits& logic = bits();
    unsigned value = logic.valueWords.empty() ? 0u : logic.valueWords.front();
    unsigned mask = logic.unknownWords.empty() ? 0u : logic.unknownWords.front();
    return scratchFormat(" %d,%u,%u ", logic.width, value, mask);
}

std::string ddxOp::toCText() const
{
    return "_ddx_val" + std::to_string(scopeNumber());
}

std::string SymbolicIdentifier::toCText() const
{
    std::string text;
    SymbolicIdentifier::appendCText(text);
    return text;
}

void SymbolicIdentifier::appendCText(std::string& text) const
{
    ModuleRep* module = enclosingModule(this);
    int kind = symbolKind_;
    if ((kind == 1 || kind == 2) && scope() && module && !isDeclaredAsNet()) {
        const Discipline* discipline = module->nodeDiscipline(name_);
        if (!discipline)
            raiseCompileError(location(), VLX_MSG(AttemptAccessPortNo),
                symbol_ ? symbol_->hierarchicalName().c_str() : resolvedName_.c_str());
        if (discipline->domain() == 1)
            raiseCompileError(location(), VLX_MSG(AttemptAccessPortWithout), resolvedName_.c_str());
    }
    std::string scratch;
    const std::string& storage = boundStorageText(*this, resolvedName_, symbol_, scratch);
    if (!isParameterKind() && module) {
        module->notePendingFunction(storage);
    }
    const SelectList* list = indices_.get();
    switch (kind) {
    case 10:
    case 12:
    case 20:
    case 22:
    case 27:
    case 28:
    case 29:
        text += storage;
        return;
    case 11:
    case 15:
    case 21:
        if (list && list->size() > 0)
            appendText(text, {"VLX_extractBits( pInst, ", storage, ", ", indexListText(list), ")"});
        else
            text += storage;
        return;
    case 16:
    case 24:
        // A bare array reads as its storage.
        if (!list || list->size() == 0)
            text += storage;
        else
            appendText(
                text, {"VLX_getArrayReal(", storage, ", ", arrayIndexText(storage, list), ")"});
        return;
    case 17:
    case 23:
        if (!list || list->size() == 0)
            text += storage;
        else
            text += integerArrayReadText(parent(), resolvedName_, storage, list);
        return;
    case 34: {
        int index = module && path_ ? module->paramOomrIndex(*path_) : -1;
        if (index < 0)
            raiseCompileError(location(), VLX_MSG(InternalOutModuleReferenceNot),
                displayName_.empty() ? resolvedName_.c_str() : displayName_.c_str());
        appendText(text, {"pInst->OOMR[", std::to_string(index), "]"});
        return;
    }
    default:
        // A register or a digital net holds no value the analog code could read: it only
        // carries a connection of a child instance.
        if (isDigitalKind(kind)) errorAtName(VLX_MSG(RegsNetsCannotRead), displayName_);
        return;
    }
}

} // namespace VLX
