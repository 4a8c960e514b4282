// The plain C text of every expression class: one C expression, without derivative
// temporaries, for conditions, indices, runtime-call arguments and values whose derivatives
// are not wanted.
#include <climits>
#include <cstring>

#include "ast/expr/AC_Stim.h"
#include "ast/expr/BinaryOperation.h"
#include "ast/expr/BranchValue.h"
#include "ast/expr/ConcatExpr.h"
#include "ast/expr/ConnTerm.h"
#include "ast/expr/Discipline.h"
#include "ast/expr/ExternNetValue.h"
#include "ast/expr/HierarchicalReference.h"
#include "ast/expr/InlineAssn.h"
#include "ast/expr/LogicValue.h"
#include "ast/expr/NoiseContrib.h"
#include "ast/expr/PortValue.h"
#include "ast/expr/ProxyExpr.h"
#include "ast/expr/QuestionColon.h"
#include "ast/expr/SmoothBooleanOperation.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/ddxOp.h"
#include "codegen/expr/CTextHelpers.h"
#include "codegen/expr/CodeScratch.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// The C identifier of the module symbol of exactly this name, for the evaluation-block texts.
std::string symbolIdentifier(
    const ModuleRep& module, const std::string& name, const SourceLocation& location)
{
    Symbol* symbol = module.findSymbol(name);
    if (!symbol) raiseCompileError(location, VLX_MSG(InternalNotModuleSymbolTable), name.c_str());
    return symbol->cIdentifier();
}

} // namespace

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

std::string BranchValue::solutionVectorText(const ModuleRep& module) const
{
    const std::string& a = branch_->firstNode();
    const std::string& b = branch_->secondNode();
    bool r = reversed_;
    if (branch_->accessKind(accessName_) == 1) {
        auto sol = [&](const std::string& node) {
            return "realVars[_V_SOL" + symbolIdentifier(module, node, location()) + "]";
        };
        if (!a.empty() && !b.empty())
            return r ? "(" + sol(b) + " - " + sol(a) + ")" : "(" + sol(a) + " - " + sol(b) + ")";
        if (!a.empty()) return r ? "(-" + sol(a) + ")" : sol(a);
        if (!b.empty()) return r ? sol(b) : "(-" + sol(b) + ")";
        return std::string();
    }
    if (branch_->name().empty()) return "0";
    std::string text =
        "realVars[_I_SOL" + symbolIdentifier(module, branch_->name(), location()) + "]";
    return r ? "(-" + text + ")" : text;
}

std::string BranchValue::toCText() const
{
    if (!branch_) raiseCompileError(location(), VLX_MSG(InternalBranchAccessNotBound));
    ModuleRep* module = enclosingModule(this);
    if (module && module->isEmittingEvalBlock() && module->isEvalInput(branch_->name()))
        return solutionVectorText(*module);
    const std::string& first = branch_->firstNode();
    const std::string& second = branch_->secondNode();
    if (branch_->accessKind(accessName_) == 1) {
        std::string text;
        if (!first.empty() && !second.empty())
            text = "VLX_V2(" + storageText(*this, first, firstIndex_.get()) + ", " +
                storageText(*this, second, secondIndex_.get()) + ", ldr, pInst)";
        else if (!first.empty())
            text = "VLX_V(" + storageText(*this, first, firstIndex_.get()) + ", ldr, pInst)";
        else if (!second.empty())
            text = "(-VLX_V(" + storageText(*this, second, secondIndex_.get()) + ", ldr, pInst))";
        else
            return "0";
        return reversed_ ? "(-" + text + ")" : text;
    }
    if (branch_->name().empty()) return "0";
    std::string storage = storageText(*this, branch_->name(), firstIndex_.get());
    return reversed_ ? "(-VLX_I(" + storage + ", ldr, pInst))"
                     : "VLX_I(" + storage + ", ldr, pInst)";
}

std::string PortValue::toCText() const
{
    if (branchName_.empty()) return "0";
    ModuleRep* module = enclosingModule(this);
    if (module && module->isEmittingEvalBlock())
        return "realVars[_I_SOL" + symbolIdentifier(*module, branchName_, location()) + "]";
    return "VLX_I(" + storageText(*this, branchName_) + ", ldr, pInst)";
}

// The registry index of an out-of-module net access; an unregistered reference is an
// internal error, never a text.
static int netOomrIndex(const ExternNetValue& node, const ModuleRep* module)
{
    int index = module ? module->findNetOomr(node.netPath(), node.index(),
                             node.isParameterNamed() ? 2 : 1, node.accessKind() == 2 ? 1 : 0)
                       : -1;
    if (index < 0) {
        std::string name;
        for (const char* part : *node.netPath()) {
            if (!name.empty()) name += ".";
            name += part ? part : "";
        }
        raiseCompileError(node.location(), VLX_MSG(InternalOutModuleReferenceNot), name.c_str());
    }
    return index;
}

std::string ExternNetValue::toCText() const
{
    if (!path_ || (accessKind_ != 1 && accessKind_ != 2)) return std::string();
    int index = netOomrIndex(*this, enclosingModule(this));
    return std::string(accessKind_ == 1 ? "VLX_V" : "VLX_I") + "(pInst->netOOMR[" +
        std::to_string(index) + "], ldr, pInst)";
}

std::string HierarchicalReference::toCText() const
{
    ModuleRep* module = enclosingModule(this);
    std::string side = selector_ ? selector_ : "";
    std::string text;
    if (module && attributeName_ && std::strcmp(attributeName_, "abstol") == 0 &&
        (side == "flow" || side == "potential")) {
        std::string prefix = "VLX_" + side + "AbsTol(";
        std::string net = netName_ ? netName_ : "";
        Branch* branch = module->findBranch(net);
        if (branch && branch->branchType() == 0 && !branch->firstNode().empty()) {
            if (!branch->secondNode().empty())
                text = "VLX_MIN(" + prefix + storageText(*this, branch->firstNode()) + ")," +
                    prefix + storageText(*this, branch->secondNode()) + "))";
            else
                text = prefix + storageText(*this, branch->firstNode()) + ")";
        } else {
            int kind = module->getSymbolKind(net.c_str());
            if (kind == 1 || kind == 6 || kind == 8) {
                text = prefix + storageText(*this, net) + ")";
            } else if ((kind == 2 || kind == 9) && index_) {
                const char* element =
                    module->encodeVectorElementName(netName_, index_.get(), location());
                text = prefix + storageText(*this, element ? element : "") + ")";
            }
        }
    }
    if (text.empty())
        raiseCompileError(
            location(), VLX_MSG(UnableResolveHierarchicalAccess), netName_ ? netName_ : "");
    return text;
}

} // namespace VLX
