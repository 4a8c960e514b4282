// The evaluation-optimisation decision of a compact-model module: every reason against
// evaluating the analog block as an initial-step block plus a stateless evaluation block, and
// the initial-step block the optimised form starts from.
#include "driver/ground/TreeHost.h"
#include "module/EvalOptState.h"

#include <cstring>

#include "ast/expr/ExprOptCheckVisitor.h"
#include "ast/stmt/Event.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/StmntOptCheckVisitor.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"
#include "driver/session/Session.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

// An event block one of whose events is an initial-step event.
bool isInitialStepBlock(StatementRep* statement)
{
    // The cast also yields null for a null statement, which then counts as no initial-step block.
    auto* block = dynamic_cast<EventBlockStmnt*>(statement);
    if (block == nullptr) return false;
    for (Event* event : block->events()) {
        auto* step = dynamic_cast<X_StepEvent*>(event);
        // One matching event is enough, whatever else the block waits for; events of other kinds
        // or without a name are passed over.
        if (step != nullptr && step->name() != nullptr &&
            std::strcmp(step->name(), "initial_step") == 0)
            return true;
    }
    return false;
}

} // namespace

void EvalOptState::addSwitchBranchReasons(const ModuleRep& module)
{
    for (const auto& entry : module.branches()) {
        // Tested before each branch, so the list ends at the limit: with 18 reasons present, at
        // most two branches are named.
        if (reasonsFull()) break;
        Branch& branch = *entry.second;
        if (branch.branchType() == ImplicitCurrentBranch || branch.isStaticallyShorted()) continue;
        // Classifies the nodes when not done yet; a probe-node branch is never switched.
        if (branch.isBsourceProbe() || branch.branchType() != SwitchBranch) continue;
        // An empty node name stands for ground and is printed as "<gnd>".
        const std::string& first = branch.firstNode();
        const std::string& second = branch.secondNode();
        reasons.push_back(formatText(VLX_MSG(EvalOptSwitchBranch), branch.name().c_str(),
            first.empty() ? "<gnd>" : first.c_str(), second.empty() ? "<gnd>" : second.c_str()));
    }
}

// Appends to the reasons without clearing them, so a second call on the same state would repeat
// them.
void EvalOptState::decide(ModuleRep& module)
{
    StatementRep* analog = module.analogBlock();
    // No analog block means nothing to optimise: the module is disabled with no reason listed.
    if (analog == nullptr) {
        enabled = false;
        return;
    }
    // Without a context the setting reads as off, which alone adds a reason and rules the
    // optimised form out.
    bool minimizeMemory = module.context() != nullptr &&
        module.context()->session().options().settings().minimizeMemory();
    if (!module.memoryStates().empty()) reasons.push_back(VLX_MSG(EvalOptMemoryStatesExist));
    if (!minimizeMemory) reasons.push_back(VLX_MSG(EvalOptMinimizeMemoryNotSet));
    if (module.initialStepBlocks().size() > 1)
        reasons.push_back(VLX_MSG(EvalOptSeveralInitialSteps));
    if (module.hasVectorNets()) reasons.push_back(VLX_MSG(EvalOptVectorNets));

    // Both visitors write into the same list as this method, so the limit counts reasons from all
    // sources together.
    ExprOptCheckVisitor expressionVisitor(&reasons);
    StmntOptCheckVisitor statementVisitor(&module, &expressionVisitor, &reasons);
    auto* sequence = dynamic_cast<SequenceBlock*>(analog);
    // A lone statement is walked whole and no initial-step block is picked from it.
    if (sequence == nullptr) {
        analog->accept(statementVisitor);
        enabled = reasons.empty();
        return;
    }
    for (StatementRep* statement : sequence->statements()) {
        if (reasonsFull()) break;
        if (statement == nullptr) continue;
        // Only the first top-level initial-step block is taken out of the walk, so its contents
        // raise no reasons. A later one is visited like any other statement, and having several is
        // already a reason by itself.
        if (initialStepBlock == nullptr && isInitialStepBlock(statement)) {
            initialStepBlock = statement;
            continue;
        }
        statement->accept(statementVisitor);
    }
    addSwitchBranchReasons(module);
    // Here the flag is only ever lowered: if it was false on entry it stays false even with no
    // reasons. Floating-point checks are switched off in the context only when the optimised form
    // is kept.
    if (!reasons.empty())
        enabled = false;
    else if (enabled && module.context() != nullptr)
        module.context()->setFloatingPointChecks(false);
}

} // namespace VLX
