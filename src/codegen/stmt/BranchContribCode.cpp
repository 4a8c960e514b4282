// The code of contributions: the additions into the right-hand-side and Jacobian accumulators
// of the load form, the evaluation form, the noise and AC stimulus code, zero-resistance checks,
// the branch texts and right-hand-side pair index the noise and AC code name them by, and their
// part of the mode slices.
#include <cstdio>
#include <memory>
#include <string>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/StatementClassify.h"
#include "codegen/CWriter.h"
#include "codegen/EmitContext.h"
#include "codegen/expr/LimitCorrection.h"
#include "codegen/expr/OperatorFactorText.h"
#include "codegen/expr/OperatorPrecompute.h"
#include "codegen/ModuleCodeGen.h"
#include "codegen/NoiseSourceList.h"
#include "codegen/StatementModeText.h"
#include "codegen/stmt/EvalCode.h"
#include "codegen/stmt/LoadCode.h"
#include "deriv/VarDepState.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/TextHelpers.h"
#include "functions/AnalogOperator.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"

namespace VLX {

namespace {

// The equation node pair of a contribution as the branch registration enters it: the branch's
// nodes for an implicit branch (also when the contribution names the branch), else the branch
// name against ground (null).
struct EquationPair {
    std::string first;
    std::string second;
    // Stays true for a named branch, whose pair has no second name; only the node form can clear
    // it.
    bool grounded = true;
    // The pointer leads into this pair, so the pair must outlive the lookup it is passed to.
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
    // An implicit branch with an empty second node is taken against ground: nodes "a" and "" are
    // looked up as ("a", null).
    pair.grounded = pair.second.empty();
    return pair;
}

// An index the registries gave; an entry that was never registered stops the compilation
// instead of indexing the accumulator at -1.
std::string checkedIndex(const BranchContribStmnt& contribution, int index, const char* table,
    const std::string& unknown)
{
    // Zero is a valid index; only a negative one counts as unregistered. The right-hand-side
    // lookups pass an empty unknown and get the message without one, the Jacobian lookups name the
    // unknown as well.
    if (index >= 0) return intToString(index);
    const std::string& branch = contribution.branch()->name();
    if (unknown.empty())
        raiseCompileError(contribution.location(), VLX_MSG(InternalEntryBranchNotRegistered), table,
            branch.c_str());
    raiseCompileError(contribution.location(), VLX_MSG(InternalEntryBranchUnknownNot), table,
        branch.c_str(), unknown.c_str());
}

} // namespace

// Writes the load form in the order the C code needs: what the value computes beforehand, the
// right-hand-side addition, the Jacobian entries of plain unknowns, then each charge with its own
// entries, and last the limit correction, AC and noise text. One pair from equationPair keys all
// table lookups made here, so the additions land in the same equation.
void BranchContribStmnt::emitLoadCode(EmitContext& ctx)
{
    std::string& text = ctx.text();
    ModuleRep* module = &moduleAtStage(
        enclosingModule(this), ModuleStage::derived, "the load code of a contribution", location());
    if (branch_ == nullptr)
        raiseCompileError(location(), VLX_MSG(InternalBranchContributionNotFound));
    CWriter out(text);
    out.blankLine();
    // A scan in the value leaves the variables it stores without derivatives.
    ScanTargetResets resets(value_, inputState(), nullptr, module, false);
    out.put({lapLinearScaleReports(*value_)});
    // The code the value depends on goes into the text at this point, so this must run before any
    // line that uses value->text() or a derivative.
    CodeValuePtr value = generateWithPreCode(*value_, text);
    bool switchBranch = branch_->branchType() == 3;
    if (switchBranch && module) out.put({changeFlowCall(*branch_, accessKind_, *module, true)});
    if (branch_->isStaticallyShorted()) out.put({emitZeroResistanceCheck(ctx)});

    EquationPair pair = equationPair(*this);
    std::string rhs = checkedIndex(
        *this, module->rhsPairIndex(pair.first.c_str(), pair.secondText()), "right-hand-side", "");
    std::string valueText = value->text();
    // Only the load form outside an evaluation block scales independent sources. The parentheses
    // keep the factor over the whole value: a+b becomes VLX_SOURCELEVEL*(a+b).
    if (branch_->isIndependentSource() && !ctx.inEvaluationBlock())
        valueText = "VLX_SOURCELEVEL*(" + valueText + ")";
    out.line({"_rhsVal[", rhs, "] += ", valueText, ";"});

    // A key of this map is either an unknown or the name of a ddt operator loaded as a branch. The
    // first loop adds the unknowns to _quartetVal, the second the operators to the Q accumulators;
    // without a map neither is touched.
    if (const DerivativeMap* derivatives = value->derivatives()) {
        for (const auto& [unknown, derivative] : *derivatives) {
            if (module->isBranchDdtOperator(unknown)) continue;
            out.line({"_quartetVal[",
                checkedIndex(*this,
                    module->derivQuartetIndex(pair.first.c_str(), pair.secondText(), unknown),
                    "Jacobian", unknown),
                "] += ", derivative, ";"});
        }
        for (const auto& [charge, derivative] : *derivatives) {
            if (!module->isBranchDdtOperator(charge)) continue;
            AnalogOperator* op = module->findAnalogOperator(charge);
            if (op == nullptr)
                raiseCompileError(
                    location(), VLX_MSG(InternalAnalogOperatorJacobianEntry), charge.c_str());
            std::string prefix = op->stateSuffix();
            if (switchBranch) out.put({changeFlowCall(*branch_, accessKind_, *module, true)});
            // Looked up inside the loop because checkedIndex raises on a missing entry: a
            // contribution without charges needs no registration in the charge table.
            std::string rhsQ =
                checkedIndex(*this, module->rhsPairQIndex(pair.first.c_str(), pair.secondText()),
                    "charge right-hand-side", "");
            out.line({"_rhsValQ[", rhsQ, "] += ", prefix, charge, "*", derivative, ";"});
            for (const auto& operand : op->operandDependencies()) {
                const std::string& unknown = operand.first;
                // Chain rule: the charge's derivative by the unknown times the value's derivative
                // by the charge. With charge q, unknown a and derivative 2 this gives q_da*2,
                // preceded by the state prefix.
                std::string factor = prefix + charge + "_d" + unknown + "*" + derivative;
                out.line({"_quartetValQ[",
                    checkedIndex(*this,
                        module->derivQuartetQIndex(pair.first.c_str(), pair.secondText(), unknown),
                        "charge Jacobian", unknown),
                    "] += ", factor, ";"});
                // Built from the same factor as the Jacobian entry just written, so the two must
                // change together. It goes to the charge right-hand side, and an empty text means
                // no line.
                std::string correction = limitCorrectionTerm(*this, unknown, factor);
                if (!correction.empty()) out.line({"_rhsValQ[", rhsQ, "] += ", correction, ";"});
            }
        }
    }
    // Covers the value as a whole and goes to _rhsVal; the corrections of the charges were added
    // to _rhsValQ one operand at a time above.
    std::string correction = limitCorrectionSum(*this, *value);
    if (!correction.empty()) out.line({"_rhsVal[", rhs, "] += ", correction, ";"});
    emitAcContributions(text);
    out.put({contributionNoiseText(*this, *module, ctx)});
}

// Wraps the noise text of a contribution in the guard that fits the place it is written to:
// flags[0] inside an evaluation block, the pDoNoise call elsewhere. A contribution without a noise
// record yields an empty string, which the caller can write unconditionally.
std::string contributionNoiseText(
    const BranchContribStmnt& contribution, const ModuleRep& module, const EmitContext& ctx)
{
    // The cast is unchecked, so whatever sets the noise entry must store a ContribNoiseRecord
    // there.
    const auto* record = static_cast<const ContribNoiseRecord*>(contribution.noiseEntry());
    if (record == nullptr) return std::string();
    std::string inner;
    const char* guard;
    if (ctx.inEvaluationBlock()) {
        inner = emitContribNoiseCoefficients(*record, contribution);
        guard = "if(flags[0]) /* do noise */";
    } else {
        const std::string target = contribution.rhsPairArrayText() + "/*" +
            contribution.branchText() + ": " + contribution.branchIndexText() + "*/";
        inner = emitAddNoise(record->entries, module, target);
        guard = "if((ldr->pDoNoise)(ldr, pInst))";
    }
    // Returning here avoids a guard around an empty body.
    if (inner.empty()) return inner;
    std::string text;
    CWriter(text).open({guard}).put({inner}).close();
    return text;
}

// Writes a run-time test that the collapse flag set by emitModeText still fits the contributed
// value, followed by an error message and an exit request. Inside an evaluation block, or without
// a module or branch, the result is empty.
std::string BranchContribStmnt::emitZeroResistanceCheck(const EmitContext& ctx) const
{
    ModuleRep* module = enclosingModule(this);
    if (module == nullptr || branch_ == nullptr || ctx.inEvaluationBlock()) return "";
    std::string first = branch_->firstNode().empty() ? "0" : branch_->firstNode();
    std::string second = branch_->secondNode().empty() ? "0" : branch_->secondNode();
    // The names end up inside a C string literal, so a quote or backslash in them would otherwise
    // break the generated code.
    escapeCStringInPlace(first);
    escapeCStringInPlace(second);
    std::string flag = collapseFlagRef(*module, branch_->name());
    bool shorted = false;
    // Only a literal zero with access kind 1 expects collapsed nodes, so its test fires when the
    // flag is clear. Any other value expects separate nodes and its test fires when the flag is
    // set. emitModeText uses the same condition to choose the flag and must stay in step.
    if (accessKind_ == 1 && value_->isNumericLiteral()) {
        double folded = value_->evaluateConstant();
        shorted = folded == 0.0;
    }
    std::string text;
    CWriter out(text);
    if (shorted)
        out.open({"if(!(", flag, "))"});
    else
        out.open({"if(", flag, ")"});
    out.line({"VLX_Message(pInst->pSimInterface, pInst, 0, MessageTypeE_ERROR, \"",
        shorted ? "Zero resistance on non-collapsed node"
                : "A node was collapsed during instantiation, and now its resistance has been "
                  "swept to a non-zero value",
        " (nodes '", first, "' and '", second, "').\");"});
    out.line({"(pInst->pSimInterface->pSystemRequest)(\"exit\", 1, pInst, ldr, "
              "pInst->pSimInterface);"});
    out.close();
    return text;
}

// Writes the evaluation form from the value's own C text and symbolic derivatives, without
// Jacobian entries. Charges reach _rhsValQ by two routes: operators standing in the value itself,
// and variables read by the value that depend on a ddt.
void BranchContribStmnt::emitEvalCode(EmitContext& ctx)
{
    std::string& text = ctx.text();
    CWriter out(text);
    out.blankLine();
    const bool operators = value() && holdsOperator(*value());
    // Written before the module and branch are checked, so the operator code appears even when the
    // contribution itself adds nothing.
    if (operators) out.put({operatorPrecomputeText(value())});
    ModuleRep* module = enclosingModule(this);
    Branch* contributed = branch();
    if (!module || !contributed) return;
    bool switchBranch = contributed->branchType() == 3;
    if (switchBranch) out.put({changeFlowCall(*contributed, accessKind(), *module, false)});
    if (contributed->isStaticallyShorted()) out.put({emitZeroResistanceCheck(ctx)});
    // A null second name stands for ground. These follow the same rule as equationPair: nodes for
    // branch type 0, otherwise the branch name alone.
    const char* first = nullptr;
    const char* second = nullptr;
    if (contributed->branchType() == 0) {
        first = contributed->firstNode().c_str();
        if (!contributed->secondNode().empty()) second = contributed->secondNode().c_str();
    } else {
        first = contributed->name().c_str();
    }
    const std::string valueText = value() ? value()->toCText() : std::string();
    out.line(
        {"_rhsVal[", std::to_string(module->rhsPairIndex(first, second)), "] += ", valueText, ";"});
    if (!value()) return;
    const std::string reactive = std::to_string(module->rhsPairQIndex(first, second));
    const OperatorDerivativeMap derivatives =
        operators ? reactiveOperatorDerivatives(*value()) : OperatorDerivativeMap();
    for (const auto& entry : derivatives) {
        AnalogOperator* op = entry.first;
        // Only a ddt loaded as a branch has a charge state the function can read.
        if (!module->isBranchDdtOperator(op->stateName())) continue;
        if (switchBranch) out.put({changeFlowCall(*contributed, accessKind(), *module, false)});
        out.line({"_rhsValQ[", reactive, "] += ", op->stateSuffix(), op->stateName(), "*",
            entry.second, ";"});
    }
    // Chain rule through variables: if the value reads x and x depends on the ddt unknown q, the
    // line adds q*x_dq*(derivative of the value by x), with the operator's prefix on q. A null
    // derivative adds no line.
    for (GenericExpr* node : realVariableReads(*value())) {
        SymbolicIdentifier* read = readAt(node);
        for (const std::string& unknown : ddtUnknownsOf(*module, inputState(), read->symbol())) {
            std::unique_ptr<GenericExpr> derivative(value()->derivative(read));
            if (!derivative) continue;
            AnalogOperator* op = module->findAnalogOperator(unknown);
            out.line({"_rhsValQ[", reactive, "] += ", op ? op->stateSuffix() : std::string(),
                unknown, "*", read->symbol()->cIdentifier(), "_d", unknown, "*(",
                derivative->toCText(), ");"});
        }
    }
    emitAcContributions(text);
}

namespace {

// The number of a stimulus name: the digits after "acStim", -1 when none follow.
int stimulusIndex(const std::string& name)
{
    int index = -1;
    if (std::sscanf(name.c_str(), "acStim%d", &index) != 1) index = -1;
    return index;
}

} // namespace

// Gives the names for display, with ground as 0: "(a, b)" for nodes, "(a, 0)" for a grounded node,
// "(br,0)" for a branch that is looked up by name.
std::string BranchContribStmnt::branchText() const
{
    if (branch_ == nullptr) return "()";
    if (branch_->branchType() != 0) return "(" + branch_->name() + ",0)";
    const std::string& second = branch_->secondNode();
    return "(" + branch_->firstNode() + ", " + (second.empty() ? std::string("0") : second) + ")";
}

// Gives the two arguments that place a contribution in the matrix, without parentheses, since
// emitAcContributions inserts them directly into a call's argument list. An empty node becomes 0.
// It needs a module at the checked stage and raises without a branch.
std::string BranchContribStmnt::branchIndexText() const
{
    ModuleRep* module = &moduleAtStage(
        enclosingModule(this), ModuleStage::checked, "the branch index text", location());
    if (branch_ == nullptr)
        raiseCompileError(location(), VLX_MSG(InternalBranchContributionNotFound));
    if (branch_->branchType() != 0) return branchVarText(*module, branch_->name()) + ", 0";
    const std::string& first = branch_->firstNode();
    const std::string& second = branch_->secondNode();
    return (first.empty() ? std::string("0") : branchVarText(*module, first)) + ", " +
        (second.empty() ? std::string("0") : branchVarText(*module, second));
}

// Returns -1 when the branch or module is absent and otherwise passes on the registry's answer,
// which can be negative too; rhsPairArrayText turns both into a compile error.
int BranchContribStmnt::rhsPairIndex() const
{
    ModuleRep* module = enclosingModule(this);
    if (branch_ == nullptr || module == nullptr) return -1;
    if (branch_->branchType() != 0) return module->rhsPairIndex(branch_->name().c_str(), nullptr);
    const std::string& second = branch_->secondNode();
    return module->rhsPairIndex(
        branch_->firstNode().c_str(), second.empty() ? nullptr : second.c_str());
}

std::string BranchContribStmnt::rhsPairArrayText() const
{
    int index = rhsPairIndex();
    if (index < 0)
        raiseCompileError(location(), VLX_MSG(InternalRightHandSideEntry),
            branch_ ? branch_->name().c_str() : "");
    return "pPrivateInfo->_rhsPairArray[" + intToString(index) + "]";
}

// Writes one VLX_acContrib call for each stimulus in the value, scaled by the value's derivative
// by it, and then for each stimulus that arrives through a variable the value reads.
void BranchContribStmnt::emitAcContributions(std::string& text) const
{
    if (value_ == nullptr) return;
    CWriter out(text);
    std::string branchIndex;
    // The index text is built at the first call written and then reused. Contributions without
    // stimuli thus never run the stage check and branch check in branchIndexText.
    auto indexText = [&]() -> const std::string& {
        if (branchIndex.empty()) branchIndex = branchIndexText();
        return branchIndex;
    };
    for (GenericExpr* node : stimulusNodes(*value_)) {
        std::unique_ptr<GenericExpr> tree(value_->derivative(node));
        const std::string name = node->acStimName();
        if (!isAcStimName(name)) continue;
        // A stimulus with no derivative is still written, with factor 0; the variable loop below
        // skips the read instead.
        out.line({"VLX_acContrib(pInst->pAC_Sources[", intToString(stimulusIndex(name)), "], ",
            indexText(), ", ", tree ? tree->toCText() : std::string("0"), ", ldr);"});
    }
    VarDepState* state = outputState();
    if (state == nullptr) return;
    // Chain rule again: for a variable x that carries acStim2, the call uses source 2 and the
    // amplitude x_d_acStim2*(derivative of the value by x).
    for (SymbolicIdentifier* read : realScalarReads(*value_)) {
        VarDepState::StimulusNames names = state->acStimNamesOf(read->symbol());
        if (names.empty()) continue;
        std::unique_ptr<GenericExpr> tree(value_->derivative(read));
        if (!tree) continue;
        const std::string factor = tree->toCText();
        for (const std::string& name : names) {
            if (!isAcStimName(name)) continue;
            out.line({"VLX_acContrib(pInst->pAC_Sources[", intToString(stimulusIndex(name)), "], ",
                indexText(), ", ", read->symbol()->cIdentifier(), "_d_", name, "*(", factor,
                "), ldr);"});
        }
    }
}

// Contributes to the mode slices only for array initialisers and statically shorted branches. The
// clear pass hands such statements to the pass generator, and the output passes write the
// initialisers and the collapse flag.
void BranchContribStmnt::emitModeText(EmitContext& ctx, int mode)
{
    std::string& text = ctx.text();
    if (mode & kClear) setEmissionMark(false);
    ModuleRep* module = moduleOf(*this);
    Branch* contributed = branch();
    bool shorted = contributed && contributed->isStaticallyShorted();
    std::string arrays = laplaceZiArrayInit(value());
    // Array initialisers count only when the mode is exactly kClear, a shorted branch whenever the
    // clear bit is set. The return keeps a combined mode from also writing output here.
    if ((mode == kClear && !arrays.empty()) || ((mode & kClear) && shorted)) {
        if (module) modePassGenerator(ctx, *this).genStatementsText(this, mode);
        return;
    }
    if (!(mode & kOutput)) return;
    if (mode == kCOutput) CWriter(text).put({arrays});
    if (!shorted || !module) return;
    // The flag is 1 only for a literal zero with access kind 1. The C output assigns it to the
    // reference that emitZeroResistanceCheck tests later; the description output writes it as i{1}
    // or i{0}.
    bool collapses = accessKind() == 1 && value() && value()->isNumericLiteral() &&
        value()->evaluateConstant() == 0.0;
    const char* flag = collapses ? "1" : "0";
    if (mode == kCOutput) {
        CWriter(text).line({collapseFlagRef(*module, contributed->name()), " = ", flag, ";"});
    } else if (mode == kDescriptionOutput) {
        Symbol* symbol = module->findSymbol(contributed->name());
        text += "(= " + (symbol ? symbol->name() : contributed->name()) + " i{" + flag + "})";
    }
}

} // namespace VLX
