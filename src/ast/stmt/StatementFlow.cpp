// Data flow over checked statement trees: the right-hand-side and Jacobian entries of
// contributions, the usage masks that flow from every use of a value back to its assignments
// and the ddx request chains of assignments.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/ddxOp.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/CondStmnt.h"
#include "ast/stmt/Event.h"
#include "ast/stmt/StatementFlow.h"
#include "ast/stmt/SystemTask.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"
#include "driver/session/Session.h"
#include "driver/ground/TreeHost.h"
#include "module/Branch.h"
#include "module/SymbolKind.h"

namespace VLX {

FlowWalks& flowWalksOf(const VerilogaItem& item)
{
    TreeHost* context = item.context();
    if (context == nullptr)
        raiseCompileError(item.location(), VLX_MSG(InternalStatementPassOutsideRun));
    return context->session().flowWalks();
}

bool isReadVariable(const GenericExpr& node)
{
    const SymbolicIdentifier* identifier = node.asIdentifier();
    return identifier != nullptr && isVariableSymbolKind(identifier->symbolKind());
}

// --- Usage masks -----------------------------------------------------------------------------

namespace {

void handOnDependencyFlags(
    GenericExpr* expression, const DefinitionTable& definitions, unsigned mask1, unsigned mask2);

} // namespace

void propagateDependencyFlags(
    GenericExpr* expression, const DefinitionTable& definitions, unsigned mask1, unsigned mask2)
{
    if (expression == nullptr) return;
    FlowWalks& walks = flowWalksOf(*expression);
    if (walks.pendingFlags != nullptr) {
        walks.pendingFlags->push_back({expression, &definitions, mask1, mask2});
        return;
    }
    std::vector<PendingFlags> pending {{expression, &definitions, mask1, mask2}};
    struct Running {
        Running(FlowWalks& walks, std::vector<PendingFlags>* work) : walks(walks)
        {
            walks.pendingFlags = work;
        }
        ~Running() { walks.pendingFlags = nullptr; }
        FlowWalks& walks;
    } running(walks, &pending);
    while (!pending.empty()) {
        PendingFlags next = pending.back();
        pending.pop_back();
        handOnDependencyFlags(next.expression, *next.definitions, next.mask1, next.mask2);
    }
}

namespace {

void handOnDependencyFlags(
    GenericExpr* expression, const DefinitionTable& definitions, unsigned mask1, unsigned mask2)
{
    unsigned old1 = expression->dependencyFlags();
    unsigned old2 = expression->dependencyFlags2();
    // An expression that holds the bits already is handed them again all the same: the
    // definitions that reach its reads grow between the walks of a loop and from the first pass
    // over the block to the second, and those that joined since have not had them. Those that
    // have are passed over (the walk visits a definition once under the bits).
    const bool fresh = (mask1 & ~old1) != 0 || (mask2 & ~old2) != 0;
    expression->setDependencyFlags(old1 | mask1);
    expression->setDependencyFlags2(old2 | mask2);

    // One walk gathers the read variables and the nodes that hand bits on of their own, each
    // kind then in the order of the walk.
    ExprCollection gathered;
    expression->collectMatching(gathered, [](const GenericExpr& node, const ExprCollection&) {
        return node.handsFlagsToArguments() || isReadVariable(node);
    });
    ExprCollection identifiers;
    ExprCollection operators;
    ExprCollection noiseSources;
    ExprCollection stimuli;
    identifiers.reserve(gathered.size());
    for (GenericExpr* node : gathered) {
        if (isReadVariable(*node)) identifiers.push_back(node);
        if (!node->handsFlagsToArguments()) continue;
        if (node->asAnalogOperator() != nullptr) operators.push_back(node);
        if (node->asNoiseSource() != nullptr) noiseSources.push_back(node);
        if (node->acStimName() != nullptr) stimuli.push_back(node);
    }
    propagateFlagsToIdentifiers(identifiers, definitions, mask1, mask2);
    // Analog operators, then noise sources, then AC stimuli hand bits of their own to their
    // arguments.
    for (const ExprCollection* nodes : {&operators, &noiseSources, &stimuli})
        for (GenericExpr* node : *nodes) node->propagateFlagsToArguments(definitions);

    // The conditions around the expression took the bits it held before.
    if (!fresh) return;
    // A condition that holds the bits already has handed them (or will, from the work list) to
    // the conditions around it, with the same arguments as here: the climb ends there.
    StatementRep* scope = expression->scope();
    for (CondStmnt* conditional = scope != nullptr ? scope->enclosingConditional() : nullptr;
         conditional != nullptr; conditional = conditional->enclosingConditional()) {
        GenericExpr* condition = conditional->condition();
        if (condition != nullptr && (mask1 & ~condition->dependencyFlags()) == 0) break;
        propagateDependencyFlags(condition, conditional->outStateTable(), mask1, 0);
    }
}

} // namespace

void propagateFlagsToIdentifiers(
    ExprCollection& identifiers, const DefinitionTable& definitions, unsigned mask1, unsigned mask2)
{
    ExprCollection taken;
    taken.swap(identifiers);
    for (GenericExpr* node : taken) {
        const SymbolicIdentifier* identifier = node != nullptr ? node->asIdentifier() : nullptr;
        if (identifier != nullptr)
            propagateFlagsToDefinitions(identifier->resolvedName(), definitions, mask1, mask2,
                consoleOf(identifier->context()));
    }
}

void propagateFlagsToList(
    const ExprList* list, const DefinitionTable& definitions, unsigned mask1, unsigned mask2)
{
    if (list == nullptr) return;
    for (GenericExpr* expression : *list)
        propagateDependencyFlags(expression, definitions, mask1, mask2);
}

void propagateFlagsToDefinitions(const std::string& name, const DefinitionTable& definitions,
    unsigned mask1, unsigned mask2, const Console& console)
{
    auto found = definitions.find(name);
    if (found == definitions.end()) {
        console.toOutput("Failure to find '" + name + "' in hist.\n", true);
        return;
    }
    // The bits only grow, so the order of the definitions does not matter, and a definition
    // that was handed these bits once (through any read) holds them for good.
    uint64_t key = (uint64_t(mask1) << 32) | mask2;
    found->second.forEachMemberOnce(key, [mask1, mask2](StatementRep* statement) {
        AssignStmnt* assignment = statement != nullptr ? statement->asAssignment() : nullptr;
        if (assignment == nullptr) return;
        if (assignment->addUsage(mask1, mask2))
            propagateDependencyFlags(
                assignment->value(), assignment->outStateTable(), mask1, mask2);
    });
}

// --- ddx requests ----------------------------------------------------------------------------

namespace {

void runDdxStep(const DdxStep& step)
{
    switch (step.kind) {
    case DdxStep::Kind::Definition:
        step.reader->requestDdxFrom(step.definition, step.chain);
        return;
    case DdxStep::Kind::Prefix:
        step.assignment->takeDdxRequest(step.chain);
        return;
    case DdxStep::Kind::Reader:
        step.reader->checkDdxDependence(step.chain, step.definitions);
        return;
    }
}

} // namespace

DdxChainTable& ddxChainTableOf(const VerilogaItem& item)
{
    std::shared_ptr<DdxChainTable>& chains = flowWalksOf(item).ddxChains;
    if (!chains) chains = std::make_shared<DdxChainTable>();
    return *chains;
}

const DdxChainEntry* ddxRequestAt(const SymbolicIdentifier& reader, const DdxChainEntry* chain)
{
    if (reader.enclosingDdx() == nullptr) return chain;
    DdxChainTable& chains = ddxChainTableOf(reader);
    const DdxChainEntry* request = chains.empty();
    for (ddxOp* op = reader.enclosingDdx(); op != nullptr; op = op->enclosingDdx())
        request = chains.extend(request, op);
    for (ddxOp* op : chain->chain) request = chains.extend(request, op);
    return request;
}

namespace {

// The chains the ddx request walk registers from one request, found as the least sets closed
// under its rules: an assignment that holds a chain holds its prefixes, and hands it to the
// definitions of the bias-dependent real variables its value reads, as the readers ask for it.
// Each new chain of an assignment is handed on once, in any order.
class DdxClosure {
public:
    // False at the first step the walk would fail at, with every chain added taken back.
    bool reach(const DefinitionSet& definitions, const DdxChainEntry* request)
    {
        bool reached = askDefinitions(definitions, request);
        for (std::size_t next = 0; reached && next < taken_.size(); ++next)
            reached = handOn(*taken_[next].first, taken_[next].second);
        if (!reached) takeBack();
        return reached;
    }

private:
    // The walk's registration of a chain at an assignment (AssignStmnt::registerDdxRequest).
    bool take(AssignStmnt* assignment, const DdxChainEntry* chain)
    {
        if (chain->chain.size() >= kMaxDdxDepth) return false;
        if (chain->chain.empty() || assignment->ddxRequests().holds(chain)) return true;
        for (const DdxChainEntry* prefix = chain->prefix; prefix->prefix != nullptr;
             prefix = prefix->prefix)
            if (assignment->addDdxRequest(prefix)) taken_.emplace_back(assignment, prefix);
        assignment->addDdxRequest(chain);
        taken_.emplace_back(assignment, chain);
        return true;
    }

    // A reader's request reaching its definitions (SymbolicIdentifier::requestDdxOf). A scan
    // task takes it without handing it on.
    bool askDefinitions(const DefinitionSet& definitions, const DdxChainEntry* request)
    {
        for (StatementRep* definition : definitions.members()) {
            if (definition == nullptr) continue;
            AssignStmnt* assignment = definition->asAssignment();
            if (assignment != nullptr) {
                if (!take(assignment, request)) return false;
                continue;
            }
            auto* scan = dynamic_cast<ScanTask*>(definition);
            if (scan == nullptr) return false;
            if (!request->chain.empty() && scan->addDdxRequest(request))
                scansTaken_.emplace_back(scan, request);
        }
        return true;
    }

    // A chain new at the assignment handed to the readers of its value
    // (AssignStmnt::passDdxRequestOn and SymbolicIdentifier::checkDdxDependence).
    bool handOn(AssignStmnt& assignment, const DdxChainEntry* chain)
    {
        for (const AssignStmnt::DdxReader& reader : assignment.ddxReaders()) {
            if (reader.handsOnAsIs) {
                for (AssignStmnt* definition : reader.assignments)
                    if (!take(definition, chain)) return false;
                continue;
            }
            if (reader.identifier->symbolKind() == 16) return false;
            if (reader.definitions == nullptr) continue;
            if (!askDefinitions(*reader.definitions, ddxRequestAt(*reader.identifier, chain)))
                return false;
        }
        return true;
    }

    void takeBack()
    {
        for (auto taken = taken_.rbegin(); taken != taken_.rend(); ++taken)
            taken->first->dropDdxRequest(taken->second);
        taken_.clear();
        for (auto taken = scansTaken_.rbegin(); taken != scansTaken_.rend(); ++taken)
            taken->first->dropDdxRequest(taken->second);
        scansTaken_.clear();
    }

    // Every chain added, with its assignment, in the order of the additions; those from the
    // first unhanded one on are still to be handed on.
    std::vector<std::pair<AssignStmnt*, const DdxChainEntry*>> taken_;
    // The chains added at scan tasks, which hand nothing on.
    std::vector<std::pair<ScanTask*, const DdxChainEntry*>> scansTaken_;
};

} // namespace

bool registerDdxClosure(const DefinitionSet& definitions, const DdxChainEntry* request)
{
    return DdxClosure().reach(definitions, request);
}

DdxStepBatch::DdxStepBatch(const VerilogaItem& asker)
    : walks_(flowWalksOf(asker)), owner_(walks_.ddxWalk == nullptr)
{
    if (owner_) {
        owned_ = std::make_unique<DdxWalk>();
        walks_.ddxWalk = owned_.get();
    }
    walk_ = walks_.ddxWalk;
    mark_ = walk_->steps.size();
}

DdxStepBatch::~DdxStepBatch()
{
    if (owner_) walks_.ddxWalk = nullptr;
}

void DdxStepBatch::run()
{
    std::vector<DdxStep>& steps = walk_->steps;
    // Last in, first out: the batch's first step goes on top.
    std::reverse(steps.begin() + static_cast<std::ptrdiff_t>(mark_), steps.end());
    if (!owner_) return;
    while (!steps.empty()) {
        DdxStep next = steps.back();
        steps.pop_back();
        runDdxStep(next);
    }
}

} // namespace VLX
