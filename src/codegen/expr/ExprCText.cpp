// The plain C text of every expression class: one C expression, without derivative
// temporaries, for conditions, indices, runtime-call arguments and values whose derivatives
// are not wanted.
#include <climits>
#include <cstring>
#include <vector>

#include "ast/expr/AC_Stim.h"
#include "ast/expr/BinaryOperation.h"
#include "ast/expr/BranchValue.h"
#include "ast/expr/ConcatExpr.h"
#include "ast/expr/ConnTerm.h"
#include "ast/expr/Discipline.h"
#include "ast/expr/ExprPredicates.h"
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

// The group of operators whose left-associated chains may be written flat: '+' for sums and
// differences, '*' for products, 0 for any other node.
char chainGroup(const GenericExpr* node)
{
    if (dynamic_cast<const AddExpr*>(node) || dynamic_cast<const SubtractExpr*>(node)) return '+';
    if (dynamic_cast<const MultExpr*>(node)) return '*';
    return 0;
}

bool isLogicOperand(const GenericExpr* operand)
{
    auto* logic = dynamic_cast<const LogicValue*>(operand);
    return logic && (logic->bits().hasUnknown || logic->bits().width > 32);
}

} // namespace

std::string BinaryOperation::toCText() const
{
    std::string text;
    BinaryOperation::appendCText(text);
    return text;
}

void BinaryOperation::appendCText(std::string& text) const
{
    // A chain of sums or products longer than kParenthesizedChainLevels is written in the
    // flat form beyond that depth, as the code with derivatives writes it.
    if (const char group = chainGroup(this)) {
        std::vector<const BinaryOperation*> spine {this};
        for (const GenericExpr* next = left_.get(); chainGroup(next) == group;
             next = spine.back()->left_.get())
            spine.push_back(static_cast<const BinaryOperation*>(next));
        if (spine.size() > kParenthesizedChainLevels) {
            appendFlatChainCText(text, spine);
            return;
        }
    }
    // The right operand's text is made first; the left one goes straight after the opening
    // parenthesis.
    std::string right = right_->toCText();
    const std::size_t start = text.size();
    text += '(';
    left_->appendCText(text);
    int strings = (left_->valueType() == ValueString) + (right_->valueType() == ValueString);
    if (strings == 1)
        raiseCompileError(left_->location(), VLX_MSG(IncompatibleTypesBinaryOperation), operator_);
    if (strings == 2) {
        if (!isRelationalOperator(operator_))
            raiseCompileError(left_->location(), VLX_MSG(OperationNotSupportedString), operator_);
        std::string left = text.substr(start + 1);
        text.resize(start);
        appendText(text, {"(strcmp(", left, ", ", right, ")", operator_, "0)"});
        return;
    }
    appendText(text, {operator_, right, ")"});
}

void BinaryOperation::appendFlatChainCText(
    std::string& text, const std::vector<const BinaryOperation*>& spine)
{
    // spine runs from the top of the chain down its left operands; the lowest
    // kParenthesizedChainLevels - 1 levels keep their parentheses and the rest share the
    // outermost ones. The texts are made in the order the nested form makes them: the right
    // operands from the top down, then the left end, and the type checks from the bottom up.
    const std::size_t flat = spine.size() - kParenthesizedChainLevels + 1;
    std::vector<std::string> rights;
    rights.reserve(flat);
    for (std::size_t i = 0; i < flat; ++i) rights.push_back(spine[i]->right_->toCText());
    text += '(';
    spine[flat]->appendCText(text);
    for (std::size_t i = flat; i-- > 0;) {
        const BinaryOperation& node = *spine[i];
        const int strings =
            (node.left_->valueType() == ValueString) + (node.right_->valueType() == ValueString);
        if (strings != 0)
            raiseCompileError(node.left_->location(),
                strings == 1 ? VLX_MSG(IncompatibleTypesBinaryOperation)
                             : VLX_MSG(OperationNotSupportedString),
                node.operator_);
        // A sign straight after an exponent letter would join a number before it into one
        // preprocessing number ("0x1e+1").
        const char last = text.empty() ? ' ' : text.back();
        if ((node.operator_[0] == '+' || node.operator_[0] == '-') &&
            (last == 'e' || last == 'E' || last == 'p' || last == 'P'))
            text += ' ';
        appendText(text, {node.operator_, rights[i]});
    }
    text += ')';
}

std::string BitwiseOperation::toCText() const
{
    std::string right = this->right()->toCText();
    std::string left = this->left()->toCText();
    std::string op = operatorText();
    // The left shifts convert their left operand; every other operand is used as it is.
    rejectRealCOperands(op == "<<" || op == "<<<");
    // A negative count is no valid C shift: compared as unsigned it fails the bound as well.
    std::string inRange = "(((unsigned)(" + right + ") < 32) ? ";
    std::string text;
    if (op == "<<" || op == "<<<")
        text = inRange + "((int)((unsigned)(" + left + ")<<" + right + ")) : 0)";
    else if (op == ">>")
        text = inRange + "((unsigned long long)((" + left + ") & 0xFFFFFFFFUL)>>" + right + ")" +
            " : 0)";
    else if (op == ">>>")
        text = inRange + "(" + left + ">>" + right + ") : (" + left + " < 0) ? -1 : 0 )";
    else
        text = "(" + left + " " + op + " " + right + ")";
    if (negationText()) text = "(" + std::string(negationText()) + text + ")";
    return text;
}

std::string EqualOperation::toCText() const
{
    bool caseEqual = std::strcmp(operatorText(), "===") == 0;
    std::string rel = caseEqual ? "==" : "!=";
    std::string neg = caseEqual ? "" : "!";
    bool leftLogic = isLogicOperand(left());
    bool rightLogic = isLogicOperand(right());
    auto logicText = [](const GenericExpr* operand) {
        return "VLX_initLogic(" + static_cast<const LogicValue*>(operand)->initArgsText() + ")";
    };
    if (leftLogic && rightLogic)
        return "(" + neg + "VLX_compareLogic(" + logicText(left()) + "," + logicText(right()) +
            ", 0))";
    if (leftLogic)
        return "(" + neg + "VLX_compareLogInt(" + logicText(left()) + "," +
            intContextText(*right()) + ", 0))";
    if (rightLogic)
        return "(" + neg + "VLX_compareLogInt(" + logicText(right()) + "," +
            intContextText(*left()) + ", 0))";
    std::string rightText = right()->toCText();
    return "(" + left()->toCText() + rel + rightText + ")";
}

std::string DivExpr::toCText() const
{
    std::string right = this->right()->toCText();
    std::string left = this->left()->toCText();
    int type = valueType();
    DivisionFlags flags = divisionFlags(*this, *this->right(), type <= ValueInteger);
    return guardedDivisionText(context(), left, right, type, location(), flags.guard, flags.loader);
}

std::string RemainderExpr::toCText() const
{
    std::string right = this->right()->toCText();
    std::string left = this->left()->toCText();
    if (this->left()->valueType() != ValueReal && this->right()->valueType() != ValueReal) {
        DivisionFlags flags = divisionFlags(*this, *this->right(), true);
        return guardedRemainderText(context(), left, right, location(), flags.guard, flags.loader);
    }
    return "(fmod(" + left + ", " + right + "))";
}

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
