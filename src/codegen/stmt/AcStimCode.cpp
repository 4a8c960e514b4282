// Small-signal code: the AC stimulus factors of contributions, the stimulus derivative variables
// that assignments carry through real variables, the reports of the unknowns a cross event's
// argument depends on, and the branch texts that the noise and AC code name contributions by.
#include <cstdio>
#include <memory>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/Event.h"
#include "ast/stmt/StatementClassify.h"
#include "codegen/expr/TempNameRegistry.h"
#include "deriv/VarDepState.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "driver/TextHelpers.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// The nodes of the expression that name an AC stimulus, in tree order.
ExprCollection stimulusNodes(GenericExpr& expression)
{
    ExprCollection found;
    // The nodes found still belong to the expression: callers hand each one back to derivative()
    // of that same expression, so the tree has to stay as it is while the list is in use.
    expression.collectMatching(found, [](const GenericExpr& node, const ExprCollection&) {
        return node.acStimName() != nullptr;
    });
    return found;
}

// The occurrences of real scalar variables in the expression, in tree order.
std::vector<SymbolicIdentifier*> realScalarReads(GenericExpr& expression)
{
    ExprCollection found;
    expression.collectMatching(found, [](const GenericExpr& node, const ExprCollection&) {
        // An identifier without a symbol is passed over before its kind is asked. Since a node
        // without asIdentifier() is refused here, the static_cast below holds for each node found.
        const SymbolicIdentifier* identifier = node.asIdentifier();
        return identifier && identifier->symbol() && identifier->symbolKind() == SymbolReal;
    });
    std::vector<SymbolicIdentifier*> reads;
    for (GenericExpr* node : found) reads.push_back(static_cast<SymbolicIdentifier*>(node));
    return reads;
}

// The number of a stimulus name: the digits after "acStim", -1 when none follow.
int stimulusIndex(const std::string& name)
{
    // "acStim12" gives 12. For a bare "acStim" sscanf converts nothing, its answer is not 1, and
    // the result is -1. Text after the digits is not looked at.
    int index = -1;
    if (std::sscanf(name.c_str(), "acStim%d", &index) != 1) index = -1;
    return index;
}

} // namespace

// --- Branch texts of contributions -------------------------------------------------------------

std::string BranchContribStmnt::branchText() const
{
    // A branch of non-zero type is written by its own name, as in "(b,0)"; otherwise the two nodes
    // are written, and an empty second node becomes 0, as in "(a, 0)".
    if (branch_ == nullptr) return "()";
    if (branch_->branchType() != 0) return "(" + branch_->name() + ",0)";
    const std::string& second = branch_->secondNode();
    return "(" + branch_->firstNode() + ", " + (second.empty() ? std::string("0") : second) + ")";
}

// Follows the cases of branchText(), but with the module's variable texts and without parentheses,
// so that the result fills two arguments of a generated call. An empty first node becomes 0 here
// too. Both pointers are dereferenced after the check, so notYetBuilt must not return.
std::string BranchContribStmnt::branchIndexText() const
{
    ModuleRep* module = enclosingModule(this);
    if (branch_ == nullptr || module == nullptr) notYetBuilt("the branch index text");
    if (branch_->branchType() != 0) return module->branchVarText(branch_->name()) + ", 0";
    const std::string& first = branch_->firstNode();
    const std::string& second = branch_->secondNode();
    return (first.empty() ? std::string("0") : module->branchVarText(first)) + ", " +
        (second.empty() ? std::string("0") : module->branchVarText(second));
}

// A named branch and a node without a partner are both looked up with a null second name. Without
// a branch or an enclosing module the answer is -1, which rhsPairArrayText() turns into a compile
// error.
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
    // A negative index must not reach the generated subscript, so it ends here as an error at the
    // statement's location.
    if (index < 0)
        raiseCompileError(location(), VLX_MSG(InternalRightHandSideEntry),
            branch_ ? branch_->name().c_str() : "");
    return "pPrivateInfo->_rhsPairArray[" + intToString(index) + "]";
}

// --- AC stimuli ----------------------------------------------------------------------------------

void BranchContribStmnt::emitAcContributions(std::string& text) const
{
    if (value_ == nullptr) return;
    std::string branchIndex;
    // Built on first use and then kept: branchIndexText() gives up on a missing branch or module,
    // and a contribution without stimuli has no need to ask it. The text holds at least a comma,
    // so empty means not yet built.
    auto indexText = [&]() -> const std::string& {
        if (branchIndex.empty()) branchIndex = branchIndexText();
        return branchIndex;
    };
    for (GenericExpr* node : stimulusNodes(*value_)) {
        // The derivative by the stimulus node is the factor of that stimulus: 3 for a value of
        // 3*s. The caller owns the returned tree, and a null one counts as 0.
        std::unique_ptr<GenericExpr> tree(value_->derivative(node));
        const std::string name = node->acStimName();
        if (!isAcStimName(name)) continue;
        text += "VLX_acContrib(pInst->pAC_Sources[" + intToString(stimulusIndex(name)) + "], " +
            indexText() + ", " + (tree ? tree->toCText() : std::string("0")) + ", ldr);\n";
    }
    // Stimuli can also arrive through real variables. By the chain rule, a value of 5*x where x
    // carries acStim2 contributes x_d_acStim2 times 5. The variable's name has to match the one
    // AssignStmnt::emitAcStimDerivatives writes.
    VarDepState* state = outputState();
    if (state == nullptr) return;
    for (SymbolicIdentifier* read : realScalarReads(*value_)) {
        VarDepState::StimulusNames names = state->acStimNamesOf(read->symbol());
        if (names.empty()) continue;
        std::unique_ptr<GenericExpr> tree(value_->derivative(read));
        if (!tree) continue;
        const std::string factor = tree->toCText();
        for (const std::string& name : names) {
            if (!isAcStimName(name)) continue;
            text += "VLX_acContrib(pInst->pAC_Sources[" + intToString(stimulusIndex(name)) + "], " +
                indexText() + ", " + read->symbol()->cIdentifier() + "_d_" + name + "*(" + factor +
                "), ldr);\n";
        }
    }
}

// The new derivatives are summed in auxiliary variables and copied to the target at the end,
// because the right side may read the target itself.
void AssignStmnt::emitAcStimDerivatives(std::string& text)
{
    if (targetKind_ != SymbolReal || targetSymbol_ == nullptr || value_ == nullptr) return;
    VarDepState::StimulusNames before;
    VarDepState::StimulusNames after;
    if (inputState()) before = inputState()->acStimNamesOf(targetSymbol_);
    if (outputState()) after = outputState()->acStimNamesOf(targetSymbol_);
    if (before.empty() && after.empty()) return;
    const std::string& target = targetSymbol_->cIdentifier();
    const std::string aux = "_idauxtmp_" + target;
    // Names carried only before the assignment stay in the set so that their variables are
    // overwritten. With acStim0 before and acStim1 after, acStim0 gets no terms and is stored as
    // zero instead of keeping its old value.
    VarDepState::StimulusNames all = before;
    all.insert(after.begin(), after.end());
    TempNameRegistry* registry = value_->temporaries();
    for (const std::string& name : all) {
        if (registry) insertName(registry->declaredNames(), aux + "_d_" + name);
        // The terms below are added with +=, so each sum has to start at zero; two stimulus nodes
        // of the same name then add up.
        text += aux + "_d_" + name + " = 0.0;\n";
    }
    for (GenericExpr* node : stimulusNodes(*value_)) {
        std::unique_ptr<GenericExpr> tree(value_->derivative(node));
        text += aux + "_d_" + node->acStimName() +
            " += " + (tree ? tree->toCText() : std::string("0")) + ";\n";
    }
    VarDepState* state = outputState();
    for (SymbolicIdentifier* read : realScalarReads(*value_)) {
        std::unique_ptr<GenericExpr> tree(value_->derivative(read));
        if (!tree || state == nullptr) continue;
        // Parentheses go around the factor where it is used, so that a sum such as a+b is
        // multiplied as a whole.
        const std::string factor = tree->toCText();
        for (const std::string& name : state->acStimNamesOf(read->symbol()))
            text += aux + "_d_" + name + " += " + read->symbol()->cIdentifier() + "_d_" + name +
                "*(" + factor + ");\n";
    }
    // Copying comes last, when the old derivatives have been read. For x = 2*x + 3*s with an old
    // derivative of 4, the auxiliary goes 0, 3, 3 + 4*2 = 11, and 11 is stored; zeroing the
    // target's variable first would have given 3.
    for (const std::string& name : all)
        text += target + "_d_" + name + " = " + aux + "_d_" + name + ";\n";
}

// --- Cross events --------------------------------------------------------------------------------

void CrossEvent::emitCrossArgDerivReport(std::string& text) const
{
    GenericExpr* argument = slot(0);
    if (argument == nullptr) return;
    ModuleRep* module = enclosingModule(argument);
    DependencyLevelMap unknowns = argument->dependencyLevels();
    if (unknowns.empty() || module == nullptr) return;
    const std::string table = "pPrivateInfo->crossArgDerivVars_" + intToString(index());
    // An empty node name and "0" both give index 0; other nodes are written as the module's
    // variable text.
    auto nodeText = [&](const std::string& node) {
        return node.empty() || node == "0" ? std::string("0") : module->branchVarText(node);
    };
    // Rows are numbered without gaps in the order of the map, so two unknowns fill rows 0 and 1
    // and the call below passes a count of 2. The table needs room for one row per unknown.
    std::size_t i = 0;
    for (const auto& entry : unknowns) {
        std::pair<std::string, std::string> nodes = module->dependencyName(entry.first);
        const std::string row = table + "[" + sizeToString(i) + "]";
        text += row + "[0] = " + nodeText(nodes.first) + ";\n";
        text += row + "[1] = " + nodeText(nodes.second) + ";\n";
        ++i;
    }
    // The generated code tests the simulator's callback pointer before calling it. The rows are
    // filled ahead of that test, whether or not the callback is set.
    text += "if(pInst->pSimInterface->pReportDerivForCross)\n    "
            "(pInst->pSimInterface->pReportDerivForCross)(pInst->pEvents[" +
        intToString(index()) + "], " + sizeToString(unknowns.size()) + ", " + table + ");\n";
}

} // namespace VLX
