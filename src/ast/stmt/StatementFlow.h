// The usage-mask propagation of the data-flow pass: from a use of a value back to the
// assignments that may define it, and the AC-stimulus names an expression carries.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "ast/expr/GenericExpr.h"
#include "ast/stmt/StatementRep.h"

struct FlowWalks;

namespace VLX {

// One expression whose usage bits are still to be handed on. The bits only ever grow, so the order
// in which the expressions are visited does not change where they end, and a chain of definitions
// as long as the module is walked without native recursion.
struct PendingFlags {
    GenericExpr* expression;
    const DefinitionTable* definitions;
    unsigned mask1;
    unsigned mask2;
};

// The running walks of the run the item belongs to.
FlowWalks& flowWalksOf(const VerilogaItem& item);

// ORs the masks into the expression and hands new bits on to the definitions of the variables
// it reads and to the conditions of the enclosing `if` statements; nothing for none.
void propagateDependencyFlags(
    GenericExpr* expression, const DefinitionTable& definitions, unsigned mask1, unsigned mask2);
// The same for every expression of the list; nothing for none.
void propagateFlagsToList(
    const ExprList* list, const DefinitionTable& definitions, unsigned mask1, unsigned mask2);
// Hands the masks to the definitions of every identifier of the set, which is emptied.
void propagateFlagsToIdentifiers(ExprCollection& identifiers, const DefinitionTable& definitions,
    unsigned mask1, unsigned mask2);
// Hands the masks to the assignments among the name's definitions.
void propagateFlagsToDefinitions(
    const std::string& name, const DefinitionTable& definitions, unsigned mask1, unsigned mask2);
// The AC-stimulus names of the expression and of the real variables it reads in the state.
std::set<std::string> collectAcStimNames(GenericExpr* expression, const VarDepState* state);

// The ddx request walk runs its steps from a work list, depth first: the steps are run in their
// order, each after the steps that the one before it queued, so that a chain of definitions as
// long as the module is walked without native recursion. The walk is the run's of the asker.
void runDdxSteps(const VerilogaItem& asker, std::vector<std::function<void()>> steps);

} // namespace VLX
