// Data flow over checked statement trees: the forward flow of variable dependency states, the
// right-hand-side and Jacobian entries of contributions, reaching definitions and the usage
// masks that flow from every use of a value back to its assignments, the -Xcminfo warnings
// about unused assignments and the ddx request chains of assignments.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/ddxOp.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/CaseStmnt.h"
#include "ast/stmt/CondStmnt.h"
#include "ast/expr/NoiseContrib.h"
#include "ast/stmt/Event.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/ForStmnt.h"
#include "ast/stmt/RepeatStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/StatementFlow.h"
#include "ast/stmt/WhileStmnt.h"
#include "deriv/VarDefTable.h"
#include "deriv/VarDepState.h"
#include "driver/CompilerError.h"
#include "driver/CompilerSettings.h"
#include "driver/MessageCatalogue.h"
#include "driver/Messages.h"
#include "driver/CompilerOptions.h"
#include "driver/Session.h"
#include "driver/TreeHost.h"
#include "functions/AnalogOperator.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

FlowWalks& flowWalksOf(const VerilogaItem& item)
{
    TreeHost* context = item.context();
    if (context == nullptr)
        raiseCompileError(item.location(), VLX_MSG(InternalStatementPassOutsideRun));
    return context->session().flowWalks();
}

namespace {

constexpr unsigned kAllEvalBits = 31; // bits 0 to 4 of usage mask 1
constexpr unsigned kAllOutputBits = 992; // bits 5 to 9 of usage mask 2
constexpr size_t kMaxDdxDepth = 50;

VarDepState* cloneState(StatementRep& statement, const VarDepState* state)
{
    TopItem* owner = statement.parent();
    VarDepState* copy = owner != nullptr ? owner->cloneVarDepState(state) : nullptr;
    if (copy == nullptr)
        raiseCompileError(statement.location(), VLX_MSG(InternalDependencyStateOutsideModule));
    return copy;
}

VarDepState* mergeStates(
    StatementRep& statement, const VarDepState* first, const VarDepState* second)
{
    return VarDepState::merge(first, second, statement.parent());
}

// Passes of a loop body before its head is taken as unsettled: every pass that does not settle
// adds a dependency, noise source, stimulus or reaching definition to some variable, so a loop
// stops long before.
constexpr int kMaxLoopPasses = 10000;

} // namespace

// The heads that the loops inside the outermost loop being settled have settled on so far,
// kept until that loop is settled: the statement tree does not change in between, and each
// loop's body is walked by that loop alone. The outermost loop's settling holds them, in the
// run's walks.
struct SettledLoopHeads {
    std::unordered_map<const StatementRep*, const VarDepState*> heads;
};

namespace {

// The state at the head of a loop: the join of the state on entry and of the states every pass
// of the body hands back, the body passed again from each new join until the join no longer
// grows. The body's statements keep the states of the last pass, which started from the settled
// head (every statement of the body sets its states on every pass). `pass` runs the body (and a
// for loop's step) from a head and gives the state it leaves.
//
// A loop entered with the facts of the head it settled on last time is settled at its entry:
// that head is a join the body no longer grows, so a pass would hand back nothing new, and the
// body's statements still hold the states of a pass from the same facts. An outer loop passes
// its body at least twice, and a loop nested n deep is then settled again from its head at each
// of those passes, not walked again n levels down.
template <class Pass>
VarDepState* settleLoopHead(StatementRep& loop, VarDepState* entry, Pass pass)
{
    FlowWalks& walks = flowWalksOf(loop);
    std::optional<SettledLoopHeads> outermost;
    if (walks.settledHeads == nullptr) outermost.emplace();
    struct Holding {
        Holding(FlowWalks& walks, SettledLoopHeads* own) : walks(walks), own(own)
        {
            if (own != nullptr) walks.settledHeads = own;
        }
        ~Holding()
        {
            if (own != nullptr) walks.settledHeads = nullptr;
        }
        FlowWalks& walks;
        SettledLoopHeads* own;
    } holding(walks, outermost ? &*outermost : nullptr);
    std::unordered_map<const StatementRep*, const VarDepState*>& heads = walks.settledHeads->heads;
    auto settled = heads.find(&loop);
    if (entry != nullptr && settled != heads.end() &&
        entry->sameFacts(*settled->second))
        return entry;
    VarDepState* head = entry;
    for (int count = 0; count < kMaxLoopPasses; ++count) {
        VarDepState* next = mergeStates(loop, entry, pass(head));
        if (next == nullptr)
            raiseCompileError(loop.location(), VLX_MSG(InternalDependencyStateOutsideModule));
        if (head != nullptr && next->sameFacts(*head)) {
            heads[&loop] = head;
            return head;
        }
        head = next;
    }
    raiseCompileError(loop.location(), VLX_MSG(InternalDependenciesLoopDoNot));
}

// The head of a while or repeat loop; the loop leaves from there (also when the body never runs).
VarDepState* loopHead(StatementRep& loop, StatementRep* body, VarDepState* entry)
{
    if (body == nullptr) return entry;
    return settleLoopHead(
        loop, entry, [body](VarDepState* head) { return body->propagateDependencies(head); });
}

// Case statements hand their usage bits on at every real walk, not only at their first, to the
// definitions that reach them then. A real walk of a loop body after its first, and all walks
// below it, keep those hand-ons here until the walk ends; they run then, when every statement
// below holds the definitions of its last real walk. Those include the definitions of any
// earlier walk (later walks start from larger tables), so the hand-ons reach every definition
// an earlier walk would have reached, and the definitions that take the bits hand them on with
// tables at least as large. The passes in between can then be walked dry. The run keeps the
// list of the walk that keeps them (FlowWalks::laterCaseFlags).

// One walk of a loop body from `path`, which becomes the table the walk leaves. A real walk
// from the table the last real walk started from in the same pass is taken from that walk: the
// statements below still hold what it recorded, and the case statements among them hand on
// nothing new from the same tables. A dry walk (walk < 0) records nothing and hands no usage
// bits on; its result depends on the table alone and is kept for every table.
template <class Pass>
void walkLoopBody(StatementRep& loop, VarDefTable& path, int walk, Pass& pass)
{
    if (walk < 0) {
        if (path.recallDryWalk(&loop)) return;
        VarDefTable entry = path;
        pass(path, walk);
        path.rememberDryWalk(&loop, entry);
        return;
    }
    if (path.recallWalk(&loop, walk)) return;
    VarDefTable entry = path;
    // The first real walk hands every bit on as it goes; a later one that no enclosing walk
    // keeps the case hand-ons of keeps them until it ends.
    std::vector<StatementRep*> later;
    FlowWalks& walks = flowWalksOf(loop);
    struct Keeping {
        Keeping(FlowWalks& walks, std::vector<StatementRep*>* kept) : walks(walks), kept(kept)
        {
            if (kept != nullptr) walks.laterCaseFlags = kept;
        }
        ~Keeping()
        {
            if (kept != nullptr) walks.laterCaseFlags = nullptr;
        }
        FlowWalks& walks;
        std::vector<StatementRep*>* kept;
    } keeping(walks, walks.laterCaseFlags == nullptr && path.mayWalkDry(&loop) ? &later : nullptr);
    pass(path, walk);
    if (keeping.kept != nullptr) {
        walks.laterCaseFlags = nullptr;
        keeping.kept = nullptr;
        for (StatementRep* statement : later) statement->propagateFlags();
    }
    // The case hand-ons of the walks that are left out are made up for above.
    path.rememberWalk(&loop, walk, entry);
}

// Reaching definitions at the head of a loop: `pass` runs the body (and a for loop's step) over
// a copy of the head, whose definitions join the head until it holds all of them. The last pass
// starts from the settled head, so the body's statements record the definitions that reach
// them on any pass.
//
// Once the body has been walked for real, its statements have handed their usage bits on (they
// do so at their first walk only, and case statements do again at the end of the last walk),
// so the passes before the last one only need the tables they leave: they walk dry, and only
// the pass from the settled head is walked for real. With the results of dry walks kept, loops
// nested in loops cost near-linear, not exponential, time.
template <class Pass>
void settleLoopDefinitions(StatementRep& loop, VarDefTable& head, int walk, Pass pass)
{
    for (int count = 0; count < kMaxLoopPasses; ++count) {
        VarDefTable path = head;
        bool dry = walk < 0 || head.mayWalkDry(&loop);
        walkLoopBody(loop, path, dry ? -1 : walk, pass);
        if (head.covers(path)) {
            if (dry && walk >= 0) {
                path = head;
                walkLoopBody(loop, path, walk, pass);
            }
            return;
        }
        head.mergeFrom(path);
    }
    raiseCompileError(loop.location(), VLX_MSG(InternalDefinitionsReachingLoopDo));
}

// Stimulus names reach a value only from the stimuli of the module, which binding the tree has
// listed (the functions hold none), or from the variables the state gives names to: with neither
// there is nothing to look for.
bool mayReachStimuli(const StatementRep& statement, const VarDepState* state)
{
    if (state != nullptr && state->mayCarryStimuli()) return true;
    const ModuleRep* module = enclosingModule(&statement);
    return module == nullptr || !module->acStimulusList().empty();
}

bool isReadVariable(const GenericExpr& node)
{
    const SymbolicIdentifier* identifier = node.asIdentifier();
    return identifier != nullptr && isVariableSymbolKind(identifier->symbolKind());
}

} // namespace

// --- Dependency states -----------------------------------------------------------------------

VarDepState* StatementRep::propagateDependencies(VarDepState* entry)
{
    setInputState(entry);
    setOutputState(entry);
    return entry;
}

std::set<std::string> collectAcStimNames(GenericExpr* expression, const VarDepState* state)
{
    std::set<std::string> names;
    if (expression == nullptr) return names;
    ExprCollection found;
    // The real variables read matter only when some variable of the state may carry stimuli.
    bool readsMatter = state != nullptr && state->mayCarryStimuli();
    expression->collectMatching(
        found, [readsMatter](const GenericExpr& node, const ExprCollection&) {
            if (node.acStimName() != nullptr) return true;
            if (!readsMatter) return false;
            const SymbolicIdentifier* identifier = node.asIdentifier();
            return identifier != nullptr && identifier->symbolKind() == SymbolReal;
        });
    for (GenericExpr* node : found) {
        if (const char* name = node->acStimName()) {
            names.insert(name);
            continue;
        }
        auto* identifier = static_cast<SymbolicIdentifier*>(node);
        if (state != nullptr && identifier->symbol() != nullptr)
            for (const std::string& name : state->acStimNamesOf(identifier->symbol()))
                names.insert(name);
    }
    return names;
}

VarDepState* AssignStmnt::propagateDependencies(VarDepState* entry)
{
    setInputState(entry);
    DependencyLevelMap levels = value_->dependencyLevels();
    VarDepState* state = cloneState(*this, entry);
    VarDepState::Anchor anchor {context(), target_};
    if (targetSymbol_ != nullptr) {
        if (targetKind_ == SymbolRealArray)
            state->addAssignment(anchor, targetSymbol_, levels);
        else
            state->assign(anchor, targetSymbol_, std::move(levels));
    }
    valueLevels_ = std::move(levels);
    valueLevelsKnown_ = true;
    if (parent() != nullptr && !parent()->isAnalogFunction()) {
        if (ModuleRep* module = enclosingModule(this))
            if (!isCacheableContext() || !value_->isInvariant())
                module->addVariantVariable(targetKey_);
    }
    if (targetSymbol_ != nullptr) {
        if (targetKind_ == SymbolReal)
            state->setAcStimNames(targetSymbol_,
                mayReachStimuli(*this, entry) ? collectAcStimNames(value_, entry)
                                              : std::set<std::string>());
        NoiseSourceSet sources = value_->noiseSources();
        if (targetKind_ == SymbolRealArray)
            state->addNoiseSources(targetSymbol_, sources);
        else
            state->setNoiseSources(targetSymbol_, std::move(sources));
    }
    setOutputState(state);
    return state;
}

VarDepState* CaseStmnt::propagateDependencies(VarDepState* entry)
{
    setInputState(entry);
    VarDepState* result = entry;
    if (items_ != nullptr)
        for (CaseItem* item : *items_)
            if (item != nullptr && item->statement != nullptr)
                result = mergeStates(*this, result, item->statement->propagateDependencies(entry));
    setOutputState(result);
    return result;
}

VarDepState* CondStmnt::propagateDependencies(VarDepState* entry)
{
    setInputState(entry);
    VarDepState* result = entry;
    if (then_ != nullptr && else_ != nullptr)
        result = mergeStates(
            *this, then_->propagateDependencies(entry), else_->propagateDependencies(entry));
    else if (then_ != nullptr)
        result = mergeStates(*this, then_->propagateDependencies(entry), entry);
    else if (else_ != nullptr)
        result = mergeStates(*this, else_->propagateDependencies(entry), entry);
    setOutputState(result);
    return result;
}

VarDepState* EventBlockStmnt::propagateDependencies(VarDepState* entry)
{
    setInputState(entry);
    VarDepState* result =
        body_ != nullptr ? mergeStates(*this, body_->propagateDependencies(entry), entry) : entry;
    setOutputState(result);
    return result;
}

VarDepState* SequenceBlock::propagateDependencies(VarDepState* entry)
{
    setInputState(entry);
    VarDepState* state = entry;
    for (StatementRep* statement : statements())
        if (statement != nullptr) state = statement->propagateDependencies(state);
    setOutputState(state);
    return state;
}

VarDepState* WhileStmnt::propagateDependencies(VarDepState* entry)
{
    // The condition is tested at the head, each time the body has run too.
    VarDepState* head = loopHead(*this, body_, entry);
    setInputState(head);
    setOutputState(head);
    return head;
}

VarDepState* RepeatStmnt::propagateDependencies(VarDepState* entry)
{
    setInputState(entry);
    VarDepState* head = loopHead(*this, body_, entry);
    setOutputState(head);
    return head;
}

VarDepState* ForStmnt::propagateDependencies(VarDepState* entry)
{
    setInputState(entry);
    if (unrolled_ != nullptr) {
        VarDepState* result = unrolled_->propagateDependencies(entry);
        conditionState_ = stepState_ = nullptr;
        setOutputState(result);
        return result;
    }
    VarDepState* start = cloneState(*this, entry);
    if (initSymbol_ != nullptr) {
        VarDepState::Anchor anchor {context(), initName_};
        if (initKind_ == SymbolReal)
            start->assign(anchor, initSymbol_, initValue_->dependencyLevels());
        else if (initKind_ == SymbolRealArray)
            start->addAssignment(anchor, initSymbol_, initValue_->dependencyLevels());
    }
    // The condition is tested at the head, the step runs on what the body leaves.
    VarDepState* head = settleLoopHead(*this, start, [this](VarDepState* from) {
        stepState_ = body_ != nullptr ? body_->propagateDependencies(from) : from;
        VarDepState* stepped = cloneState(*this, stepState_);
        if (stepSymbol_ != nullptr && (stepKind_ == SymbolReal || stepKind_ == SymbolRealArray))
            stepped->addAssignment({context(), stepName_}, stepSymbol_,
                inPartState(stepState_, [this] { return stepValue_->dependencyLevels(); }));
        return stepped;
    });
    conditionState_ = head;
    setOutputState(head);
    return head;
}

// --- Right-hand-side and Jacobian entries ----------------------------------------------------

void BranchContribStmnt::registerBranches(ModuleRep* module)
{
    if (branch_ == nullptr || module == nullptr) return;
    std::string first;
    std::string second;
    bool named = branch_->branchType() != 0;
    if (named) {
        first = branch_->name();
    } else {
        // An implicit branch has no unknown of its own: its equation is its node pair, also
        // when the contribution names the branch (or an element of a branch vector).
        first = branch_->firstNode();
        second = branch_->secondNode();
    }
    const char* secondText = named || second.empty() ? nullptr : second.c_str();
    // A probe branch of a behavioural source loads no right-hand side of its own.
    if (!branch_->isBsourceProbe()) module->addRhsPair(first.c_str(), secondText);
    for (const auto& [unknown, level] : value_->dependencyLevels()) {
        if (module->isBranchDdtOperator(unknown)) {
            module->addRhsPairQ(first.c_str(), secondText);
            AnalogOperator* op = module->findAnalogOperator(unknown);
            if (op == nullptr) continue;
            for (const auto& [operandUnknown, operandLevel] : op->operandDependencies())
                module->addDerivQuartetQ(
                    first.c_str(), secondText, operandUnknown, operandLevel == 1);
        } else {
            module->addDerivQuartet(first.c_str(), secondText, unknown, level == 1);
        }
    }
}

void CaseStmnt::registerBranches(ModuleRep* module)
{
    if (items_ == nullptr) return;
    for (CaseItem* item : *items_)
        if (item != nullptr && item->statement != nullptr)
            item->statement->registerBranches(module);
}

void CondStmnt::registerBranches(ModuleRep* module)
{
    if (then_ != nullptr) then_->registerBranches(module);
    if (else_ != nullptr) else_->registerBranches(module);
}

void EventBlockStmnt::registerBranches(ModuleRep* module)
{
    if (body_ != nullptr) body_->registerBranches(module);
}

void ForStmnt::registerBranches(ModuleRep* module)
{
    StatementRep* below = unrolled_ != nullptr ? unrolled_ : body_;
    if (below != nullptr) below->registerBranches(module);
}

void WhileStmnt::registerBranches(ModuleRep* module)
{
    if (body_ != nullptr) body_->registerBranches(module);
}

void RepeatStmnt::registerBranches(ModuleRep* module)
{
    if (body_ != nullptr) body_->registerBranches(module);
}

void SequenceBlock::registerBranches(ModuleRep* module)
{
    for (StatementRep* statement : statements())
        if (statement != nullptr) statement->registerBranches(module);
}

// --- Reaching definitions --------------------------------------------------------------------

namespace {

// The entry of the name in a table of definitions whose names are met in byte order: `next` is
// where the entry of the name met before ended, so an entry already there is found at once and
// a new one goes in just before it.
DefinitionSet& entryInOrder(
    DefinitionTable& table, DefinitionTable::iterator& next, const std::string& name)
{
    if (next != table.end() && next->first == name) return (next++)->second;
    auto placed = table.try_emplace(next, name);
    next = std::next(placed);
    return placed->second;
}

// The first pass keeps what reached the reads then, under the same names. The first time the
// table is copied whole; later real walks of the first pass (loop bodies) assign into the entries
// in place, which those who asked for them keep.
void keepFirstPass(DefinitionTable& firstPass, const DefinitionTable& reaching)
{
    if (firstPass.empty()) {
        firstPass = reaching;
        return;
    }
    auto next = firstPass.begin();
    for (const auto& [name, reached] : reaching) entryInOrder(firstPass, next, name) = reached;
}

} // namespace

void StatementRep::recordReads(VarDefTable& table, int pass, bool handOn)
{
    if (pass < 0) return;
    // Once for every name, however often the statement reads it; the names come in byte order.
    auto reaching = reachingDefinitions_.begin();
    for (auto entry = namesRead_.begin(); entry != namesRead_.end();) {
        const std::string& name = entry->first;
        table.definitionsOf(name, entryInOrder(reachingDefinitions_, reaching, name));
        do
            ++entry;
        while (entry != namesRead_.end() && entry->first == name);
    }
    if (pass == 0) keepFirstPass(firstPassDefinitions_, reachingDefinitions_);
    if (handOn) propagateFlags();
}

void AssignStmnt::trackDefinitions(VarDefTable& table, int pass)
{
    recordReads(table, pass);
    table.recordExprTargets(value_, this);
    if (indices_ != nullptr)
        table.addDefinition(targetKey_, this);
    else
        table.setDefinition(targetKey_, this);
}

void BranchContribStmnt::trackDefinitions(VarDefTable& table, int pass)
{
    recordReads(table, pass);
}

void CaseStmnt::trackDefinitions(VarDefTable& table, int pass)
{
    // The selector and the item values hand their bits on at every real walk, at its end when
    // a loop walk keeps them.
    std::vector<StatementRep*>* kept = flowWalksOf(*this).laterCaseFlags;
    bool later = pass >= 0 && kept != nullptr;
    recordReads(table, pass, !later);
    if (later) kept->push_back(this);
    VarDefTable entry = table;
    if (items_ == nullptr) return;
    for (CaseItem* item : *items_) {
        if (item == nullptr || item->statement == nullptr) continue;
        VarDefTable path = entry;
        item->statement->trackDefinitions(path, pass);
        table.mergeFrom(path);
    }
}

void CondStmnt::trackDefinitions(VarDefTable& table, int pass)
{
    recordReads(table, pass);
    table.recordExprTargets(condition_, this);
    if (then_ != nullptr && else_ != nullptr) {
        VarDefTable first = table;
        then_->trackDefinitions(first, pass);
        else_->trackDefinitions(table, pass);
        table.mergeFrom(first);
        return;
    }
    StatementRep* branch = then_ != nullptr ? then_ : else_;
    if (branch == nullptr) return;
    VarDefTable path = table;
    branch->trackDefinitions(path, pass);
    table.mergeFrom(path);
}

void EventBlockStmnt::trackDefinitions(VarDefTable& table, int pass)
{
    recordReads(table, pass);
    if (body_ == nullptr) return;
    VarDefTable path = table;
    body_->trackDefinitions(path, pass);
    table.mergeFrom(path);
}

void SequenceBlock::trackDefinitions(VarDefTable& table, int pass)
{
    recordReads(table, pass);
    for (StatementRep* statement : statements())
        if (statement != nullptr) statement->trackDefinitions(table, pass);
}

void WhileStmnt::trackDefinitions(VarDefTable& table, int pass)
{
    // The condition is tested at the head, which the entry and every pass of the body reach;
    // the loop leaves from there.
    settleLoopDefinitions(*this, table, pass, [this](VarDefTable& path, int walk) {
        path.recordExprTargets(condition_, this);
        if (body_ != nullptr) body_->trackDefinitions(path, walk);
    });
    recordReads(table, pass);
    table.recordExprTargets(condition_, this);
}

void RepeatStmnt::trackDefinitions(VarDefTable& table, int pass)
{
    recordReads(table, pass);
    table.recordExprTargets(count_, this);
    if (body_ == nullptr) return;
    settleLoopDefinitions(*this, table, pass,
        [this](VarDefTable& path, int walk) { body_->trackDefinitions(path, walk); });
}

void ForStmnt::trackDefinitions(VarDefTable& table, int pass)
{
    if (unrolled_ != nullptr) {
        table.setDefinition(initKey_, this);
        table.setDefinition(stepKey_, this);
        recordReads(table, pass);
        unrolled_->trackDefinitions(table, pass);
        return;
    }
    // A dry walk records no reads: the entry's table is kept for a real walk only.
    std::optional<VarDefTable> reads;
    if (pass >= 0) reads = table;
    table.setDefinition(initKey_, this);
    settleLoopDefinitions(*this, table, pass, [this](VarDefTable& path, int walk) {
        if (body_ != nullptr) body_->trackDefinitions(path, walk);
        path.addDefinition(stepKey_, this);
    });
    if (!reads) return;
    // The initial value reads the definitions on entry, the condition those at the head and the
    // step those the body leaves, which the head holds too.
    reads->mergeFrom(table);
    recordReads(*reads, pass);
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
    if ((mask1 & ~old1) == 0 && (mask2 & ~old2) == 0) return;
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
        if (dynamic_cast<AnalogOperator*>(node) != nullptr) operators.push_back(node);
        if (node->asNoiseSource() != nullptr) noiseSources.push_back(node);
        if (node->acStimName() != nullptr) stimuli.push_back(node);
    }
    propagateFlagsToIdentifiers(identifiers, definitions, mask1, mask2);
    // Analog operators, then noise sources, then AC stimuli hand bits of their own to their
    // arguments.
    for (const ExprCollection* nodes : {&operators, &noiseSources, &stimuli})
        for (GenericExpr* node : *nodes) node->propagateFlagsToArguments(definitions);

    // A condition that holds the bits already has handed them (or will, from the work list) to
    // the conditions around it, with the same arguments as here: the climb ends there.
    StatementRep* scope = expression->scope();
    for (StatementRep* up = scope != nullptr ? scope->parentStatement() : nullptr; up != nullptr;
         up = up->parentStatement()) {
        CondStmnt* conditional = up->asConditional();
        if (conditional == nullptr) continue;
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
            propagateFlagsToDefinitions(identifier->resolvedName(), definitions, mask1, mask2);
    }
}

void propagateFlagsToList(
    const ExprList* list, const DefinitionTable& definitions, unsigned mask1, unsigned mask2)
{
    if (list == nullptr) return;
    for (GenericExpr* expression : *list)
        propagateDependencyFlags(expression, definitions, mask1, mask2);
}

void propagateFlagsToDefinitions(
    const std::string& name, const DefinitionTable& definitions, unsigned mask1, unsigned mask2)
{
    auto found = definitions.find(name);
    if (found == definitions.end()) {
        Diagnostics::toOutput("Failure to find '" + name + "' in hist.\n", true);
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

bool AssignStmnt::addUsage(unsigned mask1, unsigned mask2)
{
    if ((mask1 & ~usageMask1_) == 0 && (mask2 & ~usageMask2_) == 0) return false;
    usageMask1_ |= mask1;
    usageMask2_ |= mask2;
    return true;
}

void AssignStmnt::propagateFlags()
{
    if (indices_ == nullptr) return;
    for (GenericExpr* index : *indices_)
        propagateDependencyFlags(index, outStateTable(), kAllEvalBits, 0);
}

void BranchContribStmnt::propagateFlags()
{
    propagateDependencyFlags(value_, outStateTable(), kAllEvalBits, kAllOutputBits);
    propagateDependencyFlags(first_.index, outStateTable(), kAllEvalBits, 0);
    propagateDependencyFlags(second_.index, outStateTable(), kAllEvalBits, 0);
}

void CaseStmnt::propagateFlags()
{
    ExprCollection identifiers;
    auto collect = [&](GenericExpr* expression) {
        if (expression != nullptr)
            expression->collectMatching(
                identifiers, [](const GenericExpr& node, const ExprCollection&) {
                    return isReadVariable(node);
                });
    };
    collect(selector_);
    if (items_ != nullptr)
        for (CaseItem* item : *items_)
            if (item != nullptr && item->values != nullptr)
                for (GenericExpr* value : *item->values) collect(value);
    propagateFlagsToIdentifiers(identifiers, outStateTable(), kAllEvalBits, kAllOutputBits);
}

void CondStmnt::propagateFlags()
{
}

void EventBlockStmnt::propagateFlags()
{
    for (Event* event : *events_)
        if (event != nullptr)
            for (GenericExpr* argument : event->argumentExpressions())
                propagateDependencyFlags(argument, outStateTable(), kAllEvalBits, 0);
}

void ForStmnt::propagateFlags()
{
    propagateFlagsToList(initIndices_, outStateTable(), kAllEvalBits, 0);
    propagateFlagsToList(stepIndices_, outStateTable(), kAllEvalBits, 0);
    propagateDependencyFlags(initValue_, outStateTable(), kAllEvalBits, kAllOutputBits);
    propagateDependencyFlags(condition_, outStateTable(), kAllEvalBits, 0);
    propagateDependencyFlags(stepValue_, outStateTable(), kAllEvalBits, kAllOutputBits);
}

void WhileStmnt::propagateFlags()
{
    propagateDependencyFlags(condition_, outStateTable(), kAllEvalBits, 0);
}

void RepeatStmnt::propagateFlags()
{
    propagateDependencyFlags(count_, outStateTable(), kAllEvalBits, 0);
}

void SequenceBlock::propagateFlags()
{
}

// --- Warnings about unused assignments -------------------------------------------------------

void AssignStmnt::warnUnusedAssignment()
{
    if (!context()->session().options().settings().cmInfo()) return;
    const char* name = target_ ? target_ : "";
    if (usageMask1_ != 0) {
        if ((usageMask1_ & 3u) == 0)
            warnAtLocation(1, context(), location(), VLX_MSG(AssignmentNotUsedDc), name);
        return;
    }
    auto* module = dynamic_cast<ModuleRep*>(parent());
    if (module != nullptr && targetSymbol_ != nullptr && module->isOutputVariable(targetSymbol_)) {
        warnAtLocation(1, context(), location(), VLX_MSG(AssignmentOutvarRelatedNot), name);
        return;
    }
    if (std::string(name).compare(0, 6, "_ufnid") == 0) return;
    warnAtLocation(1, context(), location(), VLX_MSG(AssignmentMaySuperfluous), name);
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

    // A reader's request reaching its definitions (SymbolicIdentifier::requestDdxOf).
    bool askDefinitions(const DefinitionSet& definitions, const DdxChainEntry* request)
    {
        for (StatementRep* definition : definitions.members()) {
            if (definition == nullptr) continue;
            AssignStmnt* assignment = definition->asAssignment();
            if (assignment == nullptr || !take(assignment, request)) return false;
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
    }

    // Every chain added, with its assignment, in the order of the additions; those from the
    // first unhanded one on are still to be handed on.
    std::vector<std::pair<AssignStmnt*, const DdxChainEntry*>> taken_;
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

void AssignStmnt::registerDdxRequest(const std::vector<ddxOp*>& chain)
{
    registerDdxRequest(ddxChainTableOf(*this).intern(chain));
}

void AssignStmnt::registerDdxRequest(const DdxChainEntry* chain)
{
    std::size_t length = chain->chain.size();
    if (length >= kMaxDdxDepth)
        raiseCompileError(
            location(), VLX_MSG(DdxRequestExceededMaximum), static_cast<int>(kMaxDdxDepth));
    if (ddxRequests_.holds(chain) || length == 0) return;
    if (length > 1) {
        // A registered prefix stays registered: its step would end at once. The others are
        // taken first, shortest first.
        std::vector<const DdxChainEntry*> prefixes;
        for (const DdxChainEntry* prefix = chain->prefix; prefix->prefix != nullptr;
             prefix = prefix->prefix)
            if (!ddxRequests_.holds(prefix)) prefixes.push_back(prefix);
        if (!prefixes.empty()) {
            DdxStepBatch steps(*this);
            for (auto prefix = prefixes.rbegin(); prefix != prefixes.rend(); ++prefix)
                steps.add({DdxStep::Kind::Prefix, nullptr, nullptr, this, *prefix, nullptr});
            // The whole chain is not registered (above).
            steps.add({DdxStep::Kind::Prefix, nullptr, nullptr, this, chain, nullptr});
            steps.run();
            return;
        }
    }
    // The chain's own step would be the only one and would run next: it is taken here.
    ddxRequests_.add(chain);
    passDdxRequestOn(chain);
}

void AssignStmnt::takeDdxRequest(const DdxChainEntry* chain)
{
    if (!ddxRequests_.add(chain)) return;
    passDdxRequestOn(chain);
}

// The bias-dependent real variables the right side reads carry the request on to the
// assignments that define them.
void AssignStmnt::passDdxRequestOn(const DdxChainEntry* chain)
{
    const std::vector<DdxReader>& readers = ddxReaders();
    // A variable that hands the chain on as it is asks its assignments straight away, each one
    // that lacks the chain in a step of its own: the step its read would queue for the
    // assignment, in the same place. An assignment that holds the chain already is left out,
    // its step would end at once: the chains an assignment holds only grow.
    auto hasWork = [chain](const DdxReader& reader) {
        if (!reader.handsOnAsIs) return true;
        for (AssignStmnt* assignment : reader.assignments)
            if (!assignment->ddxRequests().holds(chain)) return true;
        return false;
    };
    auto first = std::find_if(readers.begin(), readers.end(), hasWork);
    if (first == readers.end()) return;
    DdxStepBatch steps(*this);
    for (auto reader = first; reader != readers.end(); ++reader) {
        if (!reader->handsOnAsIs) {
            steps.add({DdxStep::Kind::Reader, reader->identifier, nullptr, nullptr, chain,
                reader->definitions});
            continue;
        }
        for (AssignStmnt* assignment : reader->assignments)
            if (!assignment->ddxRequests().holds(chain))
                steps.add({DdxStep::Kind::Definition, reader->identifier, assignment, nullptr,
                    chain, nullptr});
    }
    steps.run();
}

// Worked out at the first request the assignment hands on: the walks run after the data-flow
// and definitions passes, which settle both what the value reads depends on and which
// definitions reach the reads, and nothing changes them while requests are handed on.
const std::vector<AssignStmnt::DdxReader>& AssignStmnt::ddxReaders()
{
    if (ddxReaders_) return *ddxReaders_;
    ddxReaders_ = std::make_unique<std::vector<DdxReader>>();
    for (GenericExpr* read : identifiersRead()) {
        // The reads are the tree's own nodes, held for change.
        auto* identifier = const_cast<SymbolicIdentifier*>(read->asIdentifier());
        if (!identifier) continue;
        int kind = identifier->symbolKind();
        if ((kind != 10 && kind != 16) || !identifier->isBiasDependent()) continue;
        DdxReader reader {identifier, identifier->ddxDefinitions(), false, {}};
        reader.handsOnAsIs = kind == 10 && identifier->enclosingDdx() == nullptr;
        if (reader.handsOnAsIs && reader.definitions != nullptr) {
            for (StatementRep* definition : reader.definitions->members()) {
                if (definition == nullptr) continue;
                AssignStmnt* assignment = definition->asAssignment();
                if (assignment == nullptr) {
                    reader.handsOnAsIs = false;
                    reader.assignments.clear();
                    break;
                }
                reader.assignments.push_back(assignment);
            }
        }
        ddxReaders_->push_back(std::move(reader));
    }
    return *ddxReaders_;
}

} // namespace VLX
