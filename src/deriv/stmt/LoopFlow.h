// The settling of loops in the data-flow passes: the dependency state at the head of a loop
// and the definitions that reach it, the body passed again until they no longer grow.
#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "ast/stmt/StatementFlow.h"
#include "ast/stmt/StatementRep.h"
#include "deriv/VarDefTable.h"
#include "deriv/VarDepState.h"
#include "deriv/stmt/StatementFlowSteps.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/session/Session.h"

namespace VLX {

// Passes of a loop body before its head is taken as unsettled: every pass that does not settle
// adds a dependency, noise source, stimulus or reaching definition to some variable, so a loop
// stops long before.
constexpr int kMaxLoopPasses = 10000;

// The heads that the loops inside the outermost loop being settled have settled on so far,
// kept until that loop is settled: the statement tree does not change in between, and each
// loop's body is walked by that loop alone. The outermost loop's settling holds them, in the
// run's walks.
struct SettledLoopHeads {
    std::unordered_map<const StatementRep*, const VarDepState*> heads;
};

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
inline VarDepState* dependencyLoopHead(StatementRep& loop, StatementRep* body, VarDepState* entry)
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

} // namespace VLX
