// Load code of contributions and assignments: the additions into the right-hand-side and
// Jacobian accumulators, the stores of assigned values with their derivative and noise
// variables, zero-resistance checks and switch-branch flow changes.
#include "codegen/ModuleCodeGen.h"
#include "codegen/stmt/LoadCode.h"

#include "ast/expr/ExprCTextBasics.h"
#include "ast/expr/GenericExpr.h"
#include "ast/expr/NoiseContrib.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/ddxOp.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "codegen/NoiseSourceList.h"
#include "codegen/expr/CTextHelpers.h"
#include "codegen/expr/CodeScratch.h"
#include "codegen/expr/LimitCorrection.h"
#include "codegen/expr/OperatorFactorText.h"
#include "codegen/expr/TempNameRegistry.h"
#include "deriv/VarDepState.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "driver/Session.h"
#include "driver/TextHelpers.h"
#include "driver/TreeHost.h"
#include "functions/AnalogOperator.h"
#include "functions/ScanCall.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"

namespace VLX {

std::string derivativeVariableText(
    const std::string& base, const std::string& unknown, const std::string& index)
{
    if (index.empty()) return base + "_d" + unknown;
    return "(*VLX_realRef(" + base + "_d" + unknown + ", " + index + "))";
}

std::string changeFlowCall(
    const Branch& branch, int accessKind, const ModuleRep& module, bool zeroDerivs)
{
    std::string flow = accessKind == 1 ? "0" : "1";
    std::string zero = zeroDerivs ? "1" : "0";
    return module.cName() + "_changeFlow(" + module.branchVarText(branch.name()) + ", " + flow +
        ", " + zero + ", _rhsVal, _quartetVal, pInst, ldr);\n";
}

ScanTargetResets::ScanTargetResets(GenericExpr* expression, const VarDepState* before,
    const Symbol* except, const ModuleRep* module, bool ddtOnly, const MoreResets& more)
{
    if (expression == nullptr) return;
    for (SysCall_scanf* call : scanCallsIn(*expression)) {
        ExprCollection written;
        call->collectWrittenVariables(written);
        if (written.empty()) continue;
        std::vector<std::string> resets;
        bool any = false;
        for (GenericExpr* target : written) {
            resets.push_back(targetResets(target, before, except, module, ddtOnly, more));
            any = any || !resets.back().empty();
        }
        if (!any) continue;
        call->setTargetResets(std::move(resets));
        calls_.push_back(call);
    }
}

ScanTargetResets::~ScanTargetResets()
{
    for (const SysCall_scanf* call : calls_) call->setTargetResets({});
}

std::string ScanTargetResets::targetResets(GenericExpr* node, const VarDepState* before,
    const Symbol* except, const ModuleRep* module, bool ddtOnly, const MoreResets& more)
{
    std::string text;
    const SymbolicIdentifier* identifier = node->asIdentifier();
    const Symbol* symbol = identifier != nullptr ? identifier->symbol() : nullptr;
    if (symbol == nullptr || symbol == except) return text;
    if (more) text = more(*identifier);
    if (before == nullptr) return text;
    const int kind = symbol->kind();
    if (kind != SymbolReal && kind != SymbolRealArray) return text;
    const SelectList* indices = identifier->indexList();
    const bool element = indices != nullptr && indices->size() != 0;
    // A whole array is not a scan target; an element without an index is refused before.
    if (kind == SymbolRealArray && !element) return text;
    const std::string& base = symbol->cIdentifier();
    const std::string index = element
        ? arrayIndexText(storageText(*identifier, identifier->resolvedName()), indices)
        : std::string();
    auto add = [&text](std::initializer_list<std::string_view> pieces) {
        if (!text.empty()) text += ", ";
        appendText(text, pieces);
    };
    for (const auto& entry : before->dependenciesRef(symbol)) {
        if (ddtOnly && (module == nullptr || !module->isBranchDdtOperator(entry.first))) continue;
        add({derivativeVariableText(base, entry.first, index), " = 0.0"});
    }
    if (ddtOnly || element) return text;
    for (const std::string& name : before->acStimNamesOf(symbol))
        add({base, "_d_", name, " = 0.0"});
    return text;
}

namespace {

// "<derivative variable> = <value>;\n", the variable as derivativeVariableText names it.
void appendDerivativeStore(std::string& text, const std::string& base,
    const std::string& unknown, const std::string& index, std::string_view value)
{
    if (index.empty())
        appendText(text, {base, "_d", unknown, " = ", value, ";\n"});
    else
        appendText(
            text, {"(*VLX_realRef(", base, "_d", unknown, ", ", index, ")) = ", value, ";\n"});
}

} // namespace

CodeValuePtr generateWithPreCode(GenericExpr& expression, std::string& text)
{
    std::string preCode;
    CodeValuePtr value(expression.generateCode(preCode, 0));
    text += preCode;
    return value;
}

bool cmOptSetting(const StatementRep& statement)
{
    TreeHost* context = statement.context();
    return context != nullptr && context->session().options().settings().cmOpt();
}

bool minimizeMemorySetting(const StatementRep& statement)
{
    TreeHost* context = statement.context();
    return context != nullptr && context->session().options().settings().minimizeMemory();
}

// --- Contributions ---------------------------------------------------------------------------

namespace {

// The equation node pair of a contribution as the branch registration enters it: the branch's
// nodes for an implicit branch (also when the contribution names the branch), else the branch
// name against ground (null).
struct EquationPair {
    std::string first;
    std::string second;
    bool grounded = true;
    const char* secondText() const { return grounded ? nullptr : second.c_str(); }
};

EquationPair equationPair(const BranchContribStmnt& contribution)
{
    EquationPair pair;
    const Branch& branch = *contribution.branch();
    if (branch.branchType() != 0) {
        pair.first = branch.name();
        return pair;
    }
    pair.first = branch.firstNode();
    pair.second = branch.secondNode();
    pair.grounded = pair.second.empty();
    return pair;
}

// An index the registries gave; an entry that was never registered stops the compilation
// instead of indexing the accumulator at -1.
std::string checkedIndex(const BranchContribStmnt& contribution, int index, const char* table,
    const std::string& unknown)
{
    if (index >= 0) return intToString(index);
    const std::string& branch = contribution.branch()->name();
    if (unknown.empty())
        raiseCompileError(contribution.location(), VLX_MSG(InternalEntryBranchNotRegistered), table,
            branch.c_str());
    raiseCompileError(contribution.location(), VLX_MSG(InternalEntryBranchUnknownNot), table,
        branch.c_str(), unknown.c_str());
}

} // namespace

void BranchContribStmnt::emitLoadCode(std::string& text, int /*indentation*/)
{
    if (branch_ == nullptr) notYetBuilt("the load code of an unresolved contribution");
    ModuleRep* module = enclosingModule(this);
    text += "\n";
    // A scan in the value leaves the variables it stores without derivatives.
    ScanTargetResets resets(value_, inputState(), nullptr, module, false);
    text += lapLinearScaleReports(*value_);
    CodeValuePtr value = generateWithPreCode(*value_, text);
    bool switchBranch = branch_->branchType() == 3;
    if (switchBranch && module) text += changeFlowCall(*branch_, accessKind_, *module, true);
    if (branch_->isStaticallyShorted()) text += emitZeroResistanceCheck();
    if (module == nullptr) notYetBuilt("the load code of a contribution outside a module");

    EquationPair pair = equationPair(*this);
    std::string rhs = checkedIndex(
        *this, module->rhsPairIndex(pair.first.c_str(), pair.secondText()), "right-hand-side", "");
    std::string valueText = value->text();
    if (branch_->isIndependentSource() && !module->isEmittingEvalBlock())
        valueText = "VLX_SOURCELEVEL*(" + valueText + ")";
    text += "_rhsVal[" + rhs + "] += " + valueText + ";\n";

    if (const DerivativeMap* derivatives = value->derivatives()) {
        for (const auto& [unknown, derivative] : *derivatives) {
            if (module->isBranchDdtOperator(unknown)) continue;
            text += "_quartetVal[" +
                checkedIndex(*this,
                    module->derivQuartetIndex(pair.first.c_str(), pair.secondText(), unknown),
                    "Jacobian", unknown) +
                "] += " + derivative + ";\n";
        }
        for (const auto& [charge, derivative] : *derivatives) {
            if (!module->isBranchDdtOperator(charge)) continue;
            AnalogOperator* op = module->findAnalogOperator(charge);
            if (op == nullptr) notYetBuilt("the charge of an unregistered ddt operator");
            std::string prefix = op->stateSuffix();
            if (switchBranch) text += changeFlowCall(*branch_, accessKind_, *module, true);
            std::string rhsQ =
                checkedIndex(*this, module->rhsPairQIndex(pair.first.c_str(), pair.secondText()),
                    "charge right-hand-side", "");
            text += "_rhsValQ[" + rhsQ + "] += " + prefix + charge + "*" + derivative + ";\n";
            for (const auto& operand : op->operandDependencies()) {
                const std::string& unknown = operand.first;
                std::string factor = prefix + charge + "_d" + unknown + "*" + derivative;
                text += "_quartetValQ[" +
                    checkedIndex(*this,
                        module->derivQuartetQIndex(pair.first.c_str(), pair.secondText(), unknown),
                        "charge Jacobian", unknown) +
                    "] += " + factor + ";\n";
                std::string correction = limitCorrectionTerm(*this, unknown, factor);
                if (!correction.empty()) text += "_rhsValQ[" + rhsQ + "] += " + correction + ";\n";
            }
        }
    }
    std::string correction = limitCorrectionSum(*this, *value);
    if (!correction.empty()) text += "_rhsVal[" + rhs + "] += " + correction + ";\n";
    emitAcContributions(text);
    text += contributionNoiseText(*this, *module);
}

std::string contributionNoiseText(const BranchContribStmnt& contribution, const ModuleRep& module)
{
    const auto* record = static_cast<const ContribNoiseRecord*>(contribution.noiseEntry());
    if (record == nullptr) return std::string();
    if (module.isEmittingEvalBlock()) {
        std::string inner = emitContribNoiseCoefficients(*record, contribution);
        return inner.empty() ? inner : "if(flags[0]) /* do noise */\n{\n" + inner + "}\n";
    }
    const std::string target = contribution.rhsPairArrayText() + "/*" + contribution.branchText() +
        ": " + contribution.branchIndexText() + "*/";
    std::string inner = emitAddNoise(record->entries, module, target);
    return inner.empty() ? inner : "if((ldr->pDoNoise)(ldr, pInst))\n{\n" + inner + "}\n";
}

std::string BranchContribStmnt::emitZeroResistanceCheck() const
{
    ModuleRep* module = enclosingModule(this);
    if (module == nullptr || branch_ == nullptr || module->isEmittingEvalBlock()) return "";
    std::string first = branch_->firstNode().empty() ? "0" : branch_->firstNode();
    std::string second = branch_->secondNode().empty() ? "0" : branch_->secondNode();
    escapeCStringInPlace(first);
    escapeCStringInPlace(second);
    std::string flag = ModuleCodeGen(*module).genCollapseFlagRef(branch_->name());
    std::string head = "VLX_Message(pInst->pSimInterface, pInst, 0, MessageTypeE_ERROR, \"";
    std::string tail = "').\");\n(pInst->pSimInterface->pSystemRequest)(\"exit\", 1, pInst, ldr, "
                       "pInst->pSimInterface);\n";
    bool shorted = false;
    if (accessKind_ == 1 && value_->isNumericLiteral()) {
        double folded = value_->evaluateConstant();
        shorted = folded == 0.0;
    }
    if (shorted)
        return "if(!(" + flag + "))\n{\n" + head +
            "Zero resistance on non-collapsed node (nodes '" + first + "' and '" + second + tail +
            "}\n";
    return "if(" + flag + ")\n{\n" + head +
        "A node was collapsed during instantiation, and now its resistance has been swept to a "
        "non-zero value (nodes '" +
        first + "' and '" + second + tail + "}\n";
}

// --- Assignments -----------------------------------------------------------------------------

bool AssignStmnt::hasNestedDdxRequests() const
{
    for (const std::vector<ddxOp*>& chain : ddxRequests_) {
        if (chain.size() >= 2) return true;
        for (ddxOp* op : chain) {
            StatementRep* scope = op ? op->scope() : nullptr;
            AssignStmnt* assignment = scope ? scope->asAssignment() : nullptr;
            if (assignment == nullptr || assignment->usageMask2() != 0) return true;
        }
    }
    return false;
}

void AssignStmnt::emitLoadCode(std::string& text, int indentation)
{
    // The usage bits are settled before any code is written, so the body goes straight into
    // the text, inside the disabled region when the core analysis does not use the value.
    if (!cmOptSetting(*this) || (usageMask1_ & 3u) != 0) {
        emitLoadBody(text, indentation);
        return;
    }
    text += "#if 0  /* NON_CORE_ANALOG */";
    emitLoadBody(text, indentation);
    text += "\n#endif\n";
}

void AssignStmnt::emitLoadBody(std::string& text, int indentation)
{
    text += "\n";
    if (targetKind_ == 12) {
        emitEvalCode(text, indentation);
        return;
    }
    const std::string unkeyed =
        targetKey_.empty() && target_ ? std::string(target_) : std::string();
    const std::string& key = targetKey_.empty() ? unkeyed : targetKey_;
    std::string targetScratch;
    const std::string& target = boundStorageText(*this, key, targetSymbol_, targetScratch);
    if (zeroesWholeArray_) {
        text += "VLX_resetArray(" + target + ");\n";
        return;
    }
    text += lapLinearScaleReports(*value_);
    BorrowedSelect select(indices_, rangeSelect_ ? 1 : 0);
    std::string element;
    if (targetKind_ == 16 || targetKind_ == 17) element = arrayIndexText(target, select.get());
    ModuleRep* module = enclosingModule(this);
    const bool ddx =
        module == nullptr || !module->evalOptimisation() || module->isEmittingEvalBlock();
    const bool nested = ddx && hasNestedDdxRequests();
    // A scan in the value leaves the variables it stores without derivatives and ddx values.
    ScanTargetResets resets(value_, inputState(), targetSymbol_, module, false,
        [this, ddx, nested](const SymbolicIdentifier& target) {
            return ddx ? scanTargetDdxResets(target, nested) : std::string();
        });
    CodeValuePtr value = generateWithPreCode(*value_, text);

    if (ddx) emitDdxCode(text, indentation, nested, false);
    if (targetKind_ == 10 || targetKind_ == 16 || targetKind_ == 27) {
        emitDerivativeAssignments(text, indentation, value.get(), element);
        emitAcStimDerivatives(text);
        emitNoiseCode(text, indentation);
    }

    std::string rounded;
    if (value_->valueType() == ValueReal &&
        (targetKind_ == 11 || targetKind_ == 15 || targetKind_ == 17))
        rounded = joinText({"VLX_doubleToInt(", value->text(), ")"});
    const std::string& valueText = rounded.empty() ? value->text() : rounded;
    bool bitSelect = indices_ != nullptr && !indices_->empty();
    switch (targetKind_) {
    case 10:
    case 27:
        appendText(text, {target, " = ", valueText, ";\n"});
        break;
    case 11:
    case 15:
    case 28:
        if (bitSelect)
            text += "VLX_setBits( pInst, &" + target + ", " + valueText + ", " +
                indexListText(select.get()) + ");\n";
        else
            appendText(text, {target, " = ", valueText, ";\n"});
        break;
    case 17:
    case 23:
        text += setArrayIntText(ownerItem(), key, target, intContextText(*value_), select.get());
        break;
    default:
        text += "VLX_setArrayReal(" + target + ", " + arrayIndexText(target, select.get()) + ", " +
            value_->toCText() + ");\n";
        break;
    }
}

void AssignStmnt::emitDerivativeAssignments(
    std::string& text, int /*indentation*/, CodeValue* value, const std::string& elementIndex)
{
    if (targetKind_ != 10 && targetKind_ != 16) return;
    if (targetSymbol_ == nullptr) notYetBuilt("the derivatives of an unresolved target");
    const std::string& base = targetSymbol_->cIdentifier();
    const DerivativeMap* derivatives = value ? value->derivatives() : nullptr;
    if (derivatives) {
        std::vector<std::string>& needed = value->neededNames();
        if (!needed.empty()) {
            text += "{\n;";
            for (const std::string& name : needed) appendText(text, {"double ", name, " = 0.0;\n"});
        }
        for (const auto& [unknown, derivative] : *derivatives)
            appendDerivativeStore(text, base, unknown, elementIndex, derivative);
        if (!needed.empty()) text += "}\n;";
    }
    if (VarDepState* before = inputState()) {
        // Both maps order their names alike: one walk along the derivatives finds each name
        // that the value gives a derivative of.
        DerivativeMap::const_iterator given;
        if (derivatives) given = derivatives->begin();
        for (const auto& entry : before->dependenciesRef(targetSymbol_)) {
            if (derivatives) {
                int order = 1;
                while (given != derivatives->end() &&
                    (order = given->first.compare(entry.first)) < 0)
                    ++given;
                if (given != derivatives->end() && order == 0) continue;
            }
            appendDerivativeStore(text, base, entry.first, elementIndex, "0.0");
        }
    }
}

void AssignStmnt::emitNoiseCode(std::string& text, int /*indentation*/)
{
    std::string noise;
    ExprCollection found;
    value_->collectMatching(found, [](const GenericExpr& node, const ExprCollection&) {
        return node.asNoiseSource() != nullptr;
    });
    for (GenericExpr* node : found) {
        static_cast<NoiseContrib*>(node)->emitNoiseSetup(noise);
        noise += ";\n";
    }
    const std::string base = targetSymbol_ ? targetSymbol_->cIdentifier() : target_;
    TempNameRegistry* registry = value_->temporaries();
    for (NoiseContrib* source : value_->noiseSources()) {
        std::unique_ptr<GenericExpr> tree(value_->derivative(source));
        if (!tree) continue;
        std::string name = "_n" + source->indexText() + "_" + base;
        if (targetKind_ == 10) {
            if (registry) insertName(registry->declaredNames(), name);
            noise += name + " = (" + tree->toCText() + ");\n";
        } else {
            if (registry)
                registry->addDerivativePair(name, targetKey_.empty() ? target_ : targetKey_);
            BorrowedSelect select(indices_, rangeSelect_ ? 1 : 0);
            noise += "(*VLX_realRef(" + name + ", " + arrayIndexText(name, select.get()) + "))" +
                " = (" + tree->toCText() + ");\n";
        }
    }
    if (noise.empty()) return;
    ModuleRep* module = enclosingModule(this);
    if (module && module->isEmittingEvalBlock())
        text += "if(flags[0]) /* do noise */\n{\n";
    else
        text += "if((ldr->pDoNoise)(ldr, pInst))\n{\n";
    text += noise + "}\n";
}

} // namespace VLX
