// The usage-mask propagation of the data-flow pass: from a use of a value back to the
// assignments that may define it, and the AC-stimulus names an expression carries.
#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ast/expr/GenericExpr.h"
#include "ast/stmt/DdxRequests.h"
#include "ast/stmt/StatementRep.h"

struct FlowWalks;

namespace VLX {

constexpr unsigned kAllEvalBits = 31; // bits 0 to 4 of usage mask 1
constexpr unsigned kAllOutputBits = 992; // bits 5 to 9 of usage mask 2
constexpr size_t kMaxDdxDepth = 50;

// True when the node is an identifier of a variable.
bool isReadVariable(const GenericExpr& node);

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
// Hands the masks to the assignments among the name's definitions; a name without definitions
// is reported on the console given.
void propagateFlagsToDefinitions(const std::string& name, const DefinitionTable& definitions,
    unsigned mask1, unsigned mask2, const Console& console);
// The AC-stimulus names of the expression and of the real variables it reads in the state.
std::set<std::string> collectAcStimNames(GenericExpr* expression, const VarDepState* state);

class AssignStmnt;
class SymbolicIdentifier;

// The ddx chains of the run the item belongs to.
DdxChainTable& ddxChainTableOf(const VerilogaItem& item);

// The request a reader of a variable makes of the variable's definitions for a chain: the
// operators around the reader differentiate first, innermost first, and the chain after them.
// Outside ddx the request is the chain itself.
const DdxChainEntry* ddxRequestAt(const SymbolicIdentifier& reader, const DdxChainEntry* chain);

// Registers the request at the definitions and everything the ddx request walk would register
// from there, when the walk would end without a failure: the chains each assignment ends up
// with do not depend on the order of the walk's steps, only its first failure does. False, with
// nothing registered, when some step would fail; the walk then runs in its order to report it.
bool registerDdxClosure(const DefinitionSet& definitions, const DdxChainEntry* request);

// One step of the ddx request walk.
struct DdxStep {
    enum class Kind {
        // The reader's request reaches one definition of its variable.
        Definition,
        // The assignment takes the chain (a prefix of a request) and hands it on.
        Prefix,
        // The reader, a bias-dependent variable of an assignment's value, takes the chain.
        Reader,
    };
    Kind kind;
    SymbolicIdentifier* reader;
    StatementRep* definition;
    AssignStmnt* assignment;
    const DdxChainEntry* chain;
    // A reader's definitions at the read (SymbolicIdentifier::ddxDefinitions).
    const DefinitionSet* definitions;
};

// The work list of a running ddx request walk.
struct DdxWalk {
    std::vector<DdxStep> steps;
};

// The steps of one request of the ddx request walk. The walk runs its steps from a work list,
// depth first: the steps of a batch are run in their order, each after the steps that the one
// before it queued, so that a chain of definitions as long as the module is walked without
// native recursion. The first batch of a walk owns the list and runs it to its end.
class DdxStepBatch {
public:
    // The walk is the run's of the asker.
    explicit DdxStepBatch(const VerilogaItem& asker);
    ~DdxStepBatch();
    DdxStepBatch(const DdxStepBatch&) = delete;
    DdxStepBatch& operator=(const DdxStepBatch&) = delete;

    void add(const DdxStep& step) { walk_->steps.push_back(step); }
    // Queues the batch; the batch that owns the list runs the walk.
    void run();

private:
    FlowWalks& walks_;
    // Only the first batch of a walk holds the walk.
    std::unique_ptr<DdxWalk> owned_;
    DdxWalk* walk_;
    std::size_t mark_;
    bool owner_;
};

} // namespace VLX
