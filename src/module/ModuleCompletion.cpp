// The steps of a module's completion that ModuleRep::completeModule (pipeline/FinishModule.cpp)
// calls in their fixed order: the checks of the analog functions and blocks, the branch table
// and the evaluation-optimisation decision. The dependency analysis and the data-flow steps are
// in deriv/ModuleRepDataFlow.cpp, those of the block cache in
// deriv/ModuleRepBlockCacheSteps.cpp, the operator argument check in
// functions/ModuleRepOperators.cpp and the order and bodies of the analog functions in
// deriv/AnalogFunctionCallSites.cpp.
#include <memory>

#include "ast/expr/ConnTerm.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/BranchCensus.h"
#include "ast/stmt/Event.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/StatementRep.h"
#include "ast/stmt/TopStmntContainer.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"
#include "driver/session/Session.h"
#include "driver/ground/TreeHost.h"
#include "module/Branch.h"
#include "module/CompletionRecords.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

// Kinds whose per-type declaration counter leaves out symbols assigned in the digital domain.
constexpr int kCountedDigitalKinds[] = {SymbolReal, SymbolInteger, SymbolString, SymbolGenvar,
    SymbolRealArray, SymbolIntegerArray, SymbolRealParam, SymbolIntegerParam, SymbolStringParam,
    SymbolIntArrayParam, SymbolRealArrayParam};

bool isCountedDigitalKind(int kind)
{
    for (int counted : kCountedDigitalKinds)
        if (counted == kind) return true;
    return false;
}

const char* nameOrEmpty(const char* name)
{
    return name ? name : "";
}

} // namespace

void ModuleRep::ContainerDeleter::operator()(TopStmntContainer* container) const
{
    delete container;
}

// Verilog initial blocks become one @(initial_step) block at the start of the analog block.
void ModuleRep::convertVerilogInitialBlocks()
{
    if (verilogInitialBlocks_.empty()) return;
    if (context()) warn(context(), VLX_MSG(ModuleLeastOneInitial), nameOrEmpty(name()));
    SourceLocation location = verilogInitialBlocks_.front()->location();
    auto* events = new EventList;
    events->push_back(new X_StepEvent(context(), "initial_step", nullptr, location, 0));
    auto* sequence = new SequenceBlock(context(), nullptr, nullptr, location);
    for (OwnedStatement& block : verilogInitialBlocks_) sequence->appendStatement(block.release());
    verilogInitialBlocks_.clear();
    auto* eventBlock = new EventBlockStmnt(context(), events, sequence, location);
    if (analogBlock_) {
        auto* outer = new SequenceBlock(context(), nullptr, nullptr, location);
        outer->appendStatement(eventBlock);
        outer->appendStatement(analogBlock_.release());
        analogBlock_.reset(outer);
    } else {
        analogBlock_.reset(eventBlock);
    }
}

// Analog functions, in declaration order.
void ModuleRep::checkAnalogFunctions()
{
    for (AnalogFunctionSpec* function : functions_) checkAnalogFunctionBody(function);
}

// Call expansion always runs on the analog initial block: it also unrolls old-style generate
// statements and sets up table models, which must not be lost when inlining of user functions
// is switched off.
void ModuleRep::checkAnalogInitialBlock()
{
    if (!analogInitialBlock_) return;
    topAnalogInitial_.reset(
        new TopStmntContainer(context(), analogInitialBlock_->location(), 2, this));
    StatementRep* expanded = analogInitialBlock_->applyCallExpansion(this);
    if (expanded != analogInitialBlock_.get()) {
        analogInitialBlock_.release();
        analogInitialBlock_.reset(expanded);
    }
    analogInitialBlock_->checkInModule(this, topAnalogInitial_.get(), nullptr);
    analogInitialBlock_->propagateDependencies(newVarDepState(scopeNameSets(), nullptr));
    analogInitialBlock_->scanExpressions(this);
}

// Call expansion and the context checks of the analog block; a branch whose potential is set
// on some paths only is noted.
BranchPathCensus ModuleRep::checkAnalogBlock()
{
    BranchPathCensus result;
    if (!analogBlock_) return result;
    topAnalog_.reset(new TopStmntContainer(context(), analogBlock_->location(), 1, this));
    StatementRep* expanded = analogBlock_->applyCallExpansion(this);
    if (expanded != analogBlock_.get()) {
        analogBlock_.release();
        analogBlock_.reset(expanded);
    }
    analogBlock_->checkInModule(this, topAnalog_.get(), nullptr);
    BranchCensus census;
    analogBlock_->branchCensus(census);
    result.branches = census.entries().size();
    for (const BranchCensus::Entry& entry : census.entries())
        if ((entry.second & CensusPotentialSometimes) != 0 &&
            (entry.second & CensusPotentialAlways) == 0) {
            notePotentialOnSomePaths(entry.first);
            ++result.potentialOnSomePaths;
        }
    return result;
}

// Symbols assigned in the digital domain leave the per-type declaration counters.
void ModuleRep::uncountDigitalSymbols()
{
    for (const auto& entry : symbols_) {
        const Symbol& symbol = *entry.second;
        if (symbol.assignState() != 2 || !isCountedDigitalKind(symbol.kind())) continue;
        auto counter = declarationCounts_.find(symbol.kind());
        if (counter != declarationCounts_.end()) --counter->second;
    }
}

void ModuleRep::scanAnalogBlockExpressions()
{
    if (analogBlock_) analogBlock_->scanExpressions(this);
}

// A module with analog functions has behaviour.
void ModuleRep::noteFunctionBehaviour()
{
    if (!functions_.empty()) hasBehaviour_ = true;
}

// A compact model decides the evaluation optimisation and reports it; other modules go without.
EvalOptDecision ModuleRep::decideEvalOptimisation()
{
    EvalOptDecision decision;
    if (!isCompactModel()) {
        evalOpt_.enabled = false;
        return decision;
    }
    evalOpt_.decide(*this);
    writeEvalOptReport();
    decision.decided = true;
    decision.enabled = evalOpt_.enabled;
    if (evalOpt_.enabled) {
        setUsesEvalOptimisation(true);
        for (const auto& entry : evalOpt_.readTable) evalUsedValues_.insert(entry.first);
        decision.readValues = evalOpt_.readTable.size();
    }
    return decision;
}

void ModuleRep::checkAnalogFunctionBody(AnalogFunctionSpec* function)
{
    if (function) function->checkBody();
}

void ModuleRep::notePotentialOnSomePaths(Branch* branch)
{
    if (branch != nullptr) branch->clearPotentialOnAllPaths();
}

// Probe classes (1: both nodes probe nodes, 2: otherwise) are set together; a branch with no
// probe node drops its ground names and takes the next number.
BranchNumbering ModuleRep::numberBranches()
{
    BranchNumbering numbering;
    int next = 0;
    for (auto& entry : branches_) {
        Branch& branch = *entry.second;
        if (branch.probeNode1() == 0)
            branch.setProbeNodes(isProbeNode(branch.firstNode().c_str()) ? 1 : 2,
                isProbeNode(branch.secondNode().c_str()) ? 1 : 2);
        if (branch.probeNode1() == 1 || branch.probeNode2() == 1) {
            ++numbering.probeBranches;
            continue;
        }
        branch.dropGroundNodes(*this);
        branch.setIndex(next++);
    }
    numbering.numbered = static_cast<std::size_t>(next);
    return numbering;
}

void ModuleRep::checkBranchAccesses()
{
    for (auto& entry : branches_) entry.second->checkProbeAccess(*this);
    for (auto& entry : branches_) entry.second->useExternalPortNodes(*this);
}

void ModuleRep::dropBranchGroundNodes()
{
    for (auto& entry : branches_) entry.second->dropGroundNodes(*this);
}

// The census is also kept with the module, whose C text counts the flow flags from it.
BranchKindCensus ModuleRep::countBranchKinds()
{
    BranchKindCensus census;
    for (auto& entry : branches_) {
        Branch& branch = *entry.second;
        if (branch.isBsourceProbe())
            ++census.bsourceProbes;
        else if (!branch.isStaticallyShorted() && branch.branchType() == 3)
            ++census.switches;
    }
    bsourceProbeBranches_ += census.bsourceProbes;
    switchBranches_ += census.switches;
    return census;
}

void ModuleRep::addConnectionExpression(ConnTerm* term)
{
    if (term) deferredExprs_.push_back(term);
}

// While these bind, an unresolved name with a hierarchical path becomes a parameter reference
// out of the module.
void ModuleRep::bindDeferredExpressions()
{
    bindingDeferred_ = true;
    for (GenericExpr* expression : deferredExprs_)
        if (expression) expression->bindInModule(nullptr, this);
    deferredExprs_.clear();
    bindingDeferred_ = false;
}

} // namespace VLX
