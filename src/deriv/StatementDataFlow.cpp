// Data flow over checked statement trees: the forward flow of variable dependency states and
// the reaching definitions of every variable read.
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/SelectList.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/CaseStmnt.h"
#include "ast/stmt/CondStmnt.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/ForStmnt.h"
#include "ast/stmt/RepeatStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/StatementFlow.h"
#include "ast/stmt/SystemTask.h"
#include "ast/stmt/WhileStmnt.h"
#include "deriv/VarDefTable.h"
#include "deriv/VarDepState.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "driver/Session.h"
#include "driver/TreeHost.h"
#include "functions/ScanCall.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

VarDepState* cloneDependencyState(StatementRep& statement, const VarDepState* state)
{
    TopItem* owner = statement.parent();
    VarDepState* copy = owner != nullptr ? owner->cloneVarDepState(state) : nullptr;
    if (copy == nullptr)
        raiseCompileError(statement.location(), VLX_MSG(InternalDependencyStateOutsideModule));
    return copy;
}

VarDepState* mergeDependencyStates(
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
    if (entry != nullptr && settled != heads.end() && entry->sameFacts(*settled->second))
        return entry;
    VarDepState* head = entry;
    for (int count = 0; count < kMaxLoopPasses; ++count) {
        VarDepState* next = mergeDependencyStates(loop, entry, pass(head));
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
VarDepState* dependencyLoopHead(StatementRep& loop, StatementRep* body, VarDepState* entry)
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

// The variables the expression's calls write through their arguments (seeds) hold the values
// the calls give them: no unknowns, noise sources or stimuli. A scan target keeps what it
// carried: the scanned value adds nothing, and a failed conversion keeps the value it had. An
// element of an array adds nothing to what the array carries.
void defineWrittenVariables(GenericExpr* expression, VarDepState& state, TreeHost* context)
{
    if (expression == nullptr) return;
    ExprCollection written;
    expression->collectWrittenVariables(written);
    if (written.empty()) return;
    const std::set<const GenericExpr*> scanned = scanTargetsIn(*expression);
    for (GenericExpr* node : written) {
        if (scanned.count(node) != 0) continue;
        const SymbolicIdentifier* identifier = node->asIdentifier();
        const Symbol* symbol = identifier != nullptr ? identifier->symbol() : nullptr;
        if (symbol == nullptr || !isTrackedVariableKind(symbol->kind())) continue;
        const SelectList* indices = identifier->indexList();
        if (indices != nullptr && indices->size() != 0) continue;
        VarDepState::Anchor anchor {context, identifier->resolvedName().c_str()};
        state.assign(anchor, symbol, DependencyLevelMap());
        state.setNoiseSources(symbol, NoiseSourceSet());
        state.setAcStimNames(symbol, VarDepState::StimulusNames());
    }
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
    VarDepState* state = cloneDependencyState(*this, entry);
    // The calls of the value run before the target is stored.
    defineWrittenVariables(value_, *state, context());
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

VarDepState* ScanTask::propagateDependencies(VarDepState* entry)
{
    setInputState(entry);
    VarDepState* state = cloneDependencyState(*this, entry);
    defineWrittenVariables(call_, *state, context());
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
                result = mergeDependencyStates(
                    *this, result, item->statement->propagateDependencies(entry));
    setOutputState(result);
    return result;
}

VarDepState* CondStmnt::propagateDependencies(VarDepState* entry)
{
    setInputState(entry);
    VarDepState* result = entry;
    if (then_ != nullptr && else_ != nullptr)
        result = mergeDependencyStates(
            *this, then_->propagateDependencies(entry), else_->propagateDependencies(entry));
    else if (then_ != nullptr)
        result = mergeDependencyStates(*this, then_->propagateDependencies(entry), entry);
    else if (else_ != nullptr)
        result = mergeDependencyStates(*this, else_->propagateDependencies(entry), entry);
    setOutputState(result);
    return result;
}

VarDepState* EventBlockStmnt::propagateDependencies(VarDepState* entry)
{
    setInputState(entry);
    VarDepState* result = body_ != nullptr
        ? mergeDependencyStates(*this, body_->propagateDependencies(entry), entry)
        : entry;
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
    VarDepState* head = dependencyLoopHead(*this, body_, entry);
    setInputState(head);
    setOutputState(head);
    return head;
}

VarDepState* RepeatStmnt::propagateDependencies(VarDepState* entry)
{
    setInputState(entry);
    VarDepState* head = dependencyLoopHead(*this, body_, entry);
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
    VarDepState* start = cloneDependencyState(*this, entry);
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
        VarDepState* stepped = cloneDependencyState(*this, stepState_);
        if (stepSymbol_ != nullptr && (stepKind_ == SymbolReal || stepKind_ == SymbolRealArray))
            stepped->addAssignment({context(), stepName_}, stepSymbol_,
                inPartState(stepState_, [this] { return stepValue_->dependencyLevels(); }));
        return stepped;
    });
    conditionState_ = head;
    setOutputState(head);
    return head;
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
        do ++entry;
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
    if (items_ == nullptr) return;
    std::vector<StatementRep*> arms;
    for (CaseItem* item : *items_)
        if (item != nullptr && item->statement != nullptr) arms.push_back(item->statement);
    table.walkAlternatives(arms.size(), true,
        [&](size_t arm) { arms[arm]->trackDefinitions(table, pass); });
}

void CondStmnt::trackDefinitions(VarDefTable& table, int pass)
{
    recordReads(table, pass);
    table.recordExprTargets(condition_, this);
    if (then_ != nullptr && else_ != nullptr) {
        table.walkAlternatives(2, false, [&](size_t arm) {
            (arm == 0 ? then_ : else_)->trackDefinitions(table, pass);
        });
        return;
    }
    StatementRep* branch = then_ != nullptr ? then_ : else_;
    if (branch == nullptr) return;
    table.walkAlternatives(1, true, [&](size_t) { branch->trackDefinitions(table, pass); });
}

void EventBlockStmnt::trackDefinitions(VarDefTable& table, int pass)
{
    recordReads(table, pass);
    if (body_ == nullptr) return;
    table.walkAlternatives(1, true, [&](size_t) { body_->trackDefinitions(table, pass); });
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

} // namespace VLX
