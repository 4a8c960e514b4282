// The data-flow steps of a module's completion: the dependency analysis, the reaching
// definitions of the variables over the analog blocks and the classification of the memory
// states. ModuleRep::completeModule (FinishModule.cpp) calls them in their place among the
// other steps.
#include <string>
#include <vector>

#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/StatementRep.h"
#include "ast/stmt/TopStmntContainer.h"
#include "deriv/FlowContext.h"
#include "deriv/VarDefTable.h"
#include "deriv/VarDepState.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/CompilerSettings.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"
#include "driver/session/Session.h"
#include "driver/ground/TreeHost.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

const char* memoryStateModuleName(const char* name)
{
    return name ? name : "";
}

} // namespace

// Reaching definitions over the analog initial block and the analog block: variables never
// set are reported, the module learns which variables only initial-step code sets, and a second
// pass over the analog block records the definitions each statement reads.
void ModuleRep::trackVariableDefinitions()
{
    VarDefTable table;
    std::vector<std::string> names;
    for (const Symbol* symbol : variableTable_)
        if (symbol != nullptr) names.push_back(symbol->key());
    table.initUndefined(names);
    if (analogInitialBlock_) analogInitialBlock_->trackDefinitions(table, 0);
    if (analogBlock_) analogBlock_->trackDefinitions(table, 0);
    table.reportNeverSet(*this);
    initialStepOnly_ = table.collectInitialStepOnly(*this);
    if (analogBlock_) analogBlock_->trackDefinitions(table, 1);
    const CompilerSettings* settings =
        context() ? &context()->session().options().settings() : nullptr;
    if (settings && settings->cmInfo())
        for (StatementRep* statement : checkedAssignments_)
            if (auto* assignment = dynamic_cast<AssignStmnt*>(statement))
                assignment->warnUnusedAssignment();
    table.clear();
}

// The variables whose values live from one evaluation to the next: the analog initial block's
// assignments, the arrays not assigned digitally and what the flow classification of the analog
// block finds; the invariance cache is decided once they are known (prepareBlockCache, the next
// step).
MemoryStateClasses ModuleRep::classifyMemoryStates()
{
    MemoryStateClasses classes;
    FlowContext flow(this, 2);
    if (analogInitialBlock_) {
        flow.setAnalysisLevel(0);
        analogInitialBlock_->classifyFlow(flow);
        flow.forEachVariable([this](const std::string& name, const FlowContext::VariableRecord&) {
            initVariables_.emplace(name, InitVariable {0, false});
        });
        flow.clearVariables();
        flow.setAnalysisLevel(2);
    }
    classes.initVariables = initVariables_.size();
    if (!analogBlock_) {
        classes.states = memoryStates_.size();
        return classes;
    }
    for (const auto& entry : symbols_) {
        int kind = entry.second->kind();
        if ((kind == SymbolRealArray || kind == SymbolIntegerArray) &&
            entry.second->assignState() != 2) {
            memoryStates_.insert(entry.first);
            ++classes.arrays;
        }
    }
    analogBlock_->classifyFlow(flow);
    for (const std::string& state : memoryStates_)
        warnAtName(context(), name(), VLX_MSG(ModuleMemoryState), memoryStateModuleName(name()),
            state.c_str());
    if (!memoryStates_.empty()) hasMemoryStates_ = true;
    hasBehaviour_ = true;
    hasAnalogBehavior_ = true;
    classes.states = memoryStates_.size();
    return classes;
}

// Which unknowns each variable of the analog block depends on, the variable table and the
// definitions each statement reads; the static analyses may run after it.
void ModuleRep::analyseDependencies()
{
    if (!analogBlock_) return;
    analogBlock_->propagateDependencies(newVarDepState(scopeNameSets(), nullptr));
    buildVariableTable();
    trackVariableDefinitions();
    topAnalog_->setStaticAnalysisReady();
}

// The data-flow states of the module live as long as the module; a new state registers its
// derivative names in the registry given, else in the module's own.
VarDepState* ModuleRep::newVarDepState(TempNameRegistry* registry, const VarDepState* copyFrom)
{
    Session* session = runSession();
    if (session == nullptr)
        raiseCompileError(location(), VLX_MSG(InternalDependencyStateOutsideRun));
    auto state = copyFrom
        ? std::make_shared<VarDepState>(*copyFrom)
        : std::make_shared<VarDepState>(*session, registry ? registry : scopeNameSets());
    varDepStates_.push_back(state);
    return state.get();
}

VarDepState* ModuleRep::cloneVarDepState(const VarDepState* state)
{
    return newVarDepState(scopeNameSets(), state);
}

} // namespace VLX
