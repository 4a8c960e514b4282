// The common part of every statement: the container chain, scope path, attribute and
// static-context queries, and the pass operations not yet built.
#include "ast/stmt/StatementRep.h"

#include <algorithm>
#include <cstring>

#include "ast/stmt/ForStmnt.h"
#include "ast/stmt/StatementVisitor.h"
#include "ast/stmt/StmntAction.h"
#include "ast/stmt/TopStmntContainer.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/session/Session.h"
#include "driver/ground/TreeHost.h"
#include "platform/RunStack.h"

namespace VLX {

// Common behaviour of statement nodes: it bounds the depth of the tree while it is built, answers
// questions about enclosing statements, and supplies defaults for the passes. A new parent set
// through setParentStatement moves the session to another tree generation, and ancestry() then
// works out its remembered enclosing statements again on the next question. Scope paths, name
// look-ups and the event-block and initial-step queries start from that record, then let the
// enclosing statement found there answer through its own virtual methods.
const unsigned StatementRep::kMaxNestingDepth = 50000;
const unsigned StatementRep::kMaxChainLength = 100000;

// The child continues the chain, so its nesting depth is only carried over, not increased. A chain
// length of 1 that takes a child of length 1 becomes 2.
void StatementRep::chainStatement(const StatementRep* child)
{
    if (child == nullptr) return;
    nestingDepth_ = std::max(nestingDepth_, child->nestingDepth_);
    // Only a child at least as long as the current chain extends it: at length 3, a child of 2
    // changes nothing and a child of 3 gives 4.
    if (child->chainLength_ < chainLength_) return;
    chainLength_ = child->chainLength_ + 1;
    if (chainLength_ > kMaxChainLength)
        raiseCompileError(location(), VLX_MSG(ElseIfChainsMoreArms), kMaxChainLength);
    // The scaled limit is tested after the fixed one, so a chain over both is reported with the
    // fixed number.
    const unsigned held = RunStack::scaledLimit(kMaxChainLength);
    if (chainLength_ > held) raiseCompileError(location(), VLX_MSG(ElseIfChainsStackHolds), held);
}

// The mirror of chainStatement: depth grows by one over the deepest child, while chain length is
// only carried up. A new statement given children of depths 4 and 2 ends at 5.
void StatementRep::nestStatement(const StatementRep* child)
{
    if (child == nullptr) return;
    chainLength_ = std::max(chainLength_, child->chainLength_);
    if (child->nestingDepth_ < nestingDepth_) return;
    nestingDepth_ = child->nestingDepth_ + 1;
    if (nestingDepth_ > kMaxNestingDepth)
        raiseCompileError(location(), VLX_MSG(StatementsNestBlocksConditionals), kMaxNestingDepth);
    const unsigned held = RunStack::scaledLimit(kMaxNestingDepth);
    if (nestingDepth_ > held)
        raiseCompileError(location(), VLX_MSG(StatementsNestStackHolds), held);
}

void StatementRep::setParentStatement(StatementRep* parent)
{
    parentStatement_ = parent;
    // Without this notice, ancestry() would keep returning enclosing statements found under the
    // former parent.
    if (TreeHost* host = context()) host->session().noteStatementParentChanged();
}

const StatementRep::Ancestry& StatementRep::ancestry() const
{
    // Generations start at 1: 0 is the one a statement outside a run never holds on to.
    TreeHost* host = context();
    const unsigned long long generation =
        host != nullptr ? host->session().statementTreeGeneration() : 0;
    if (generation != 0 && ancestry_.generation == generation) return ancestry_;
    Ancestry found;
    if (const StatementRep* parent = parentStatement_) {
        // The parent's record is brought up to date first; within a run it is kept there, so
        // siblings asked later climb a single step.
        const Ancestry& above = parent->ancestry();
        found.top = parent->topContainer();
        // The parent itself wins when it qualifies, otherwise its own nearest one is inherited;
        // the fields below follow the same rule.
        found.initialStep = parent->decidesInitialStep() ? parent : above.initialStep;
        found.namedBlock = parent->declaresNames() ? parent : above.namedBlock;
        CondStmnt* conditional = const_cast<StatementRep*>(parent)->asConditional();
        found.conditional = conditional != nullptr ? conditional : above.conditional;
        found.eventBlock = parent->isEventBlock() ? parent : above.eventBlock;
    }
    found.generation = generation;
    ancestry_ = found;
    return ancestry_;
}

TopStmntContainer* StatementRep::topContainer() const
{
    return ancestry().top;
}

bool StatementRep::inEventBlock() const
{
    // Only event blocks and top containers (the analog block among them) answer; the climb goes
    // from one to the next, the nearer of the enclosing event block and top container.
    for (const StatementRep* at = this; at != nullptr;) {
        // Tested before the event block, so an analog block ends the climb with false whatever
        // encloses it.
        if (at->isAnalogBlock()) return false;
        if (at->isEventBlock()) return true;
        const Ancestry& above = at->ancestry();
        // An event block below the nearest enclosing top container has that container as its
        // own nearest one.
        const StatementRep* event = above.eventBlock;
        // If a container lies between this statement and the event block, the event block's top
        // differs from ours and the container must be visited first.
        at = event != nullptr && (above.top == nullptr || event->ancestry().top == above.top)
            ? event
            : above.top;
    }
    return false;
}

bool StatementRep::inCompactModelOpBlock() const
{
    // The attribute's presence decides; its value is not read. Empty entries and unnamed
    // attributes are skipped.
    for (const auto& attribute : attributes_)
        if (attribute && attribute->name() &&
            std::strcmp(attribute->name(), "vlx_compact_model_op") == 0)
            return true;
    return parentStatement_ != nullptr && parentStatement_->inCompactModelOpBlock();
}

bool StatementRep::inStaticContext() const
{
    return parentStatement_ != nullptr && parentStatement_->inStaticContext();
}

std::string StatementRep::scopePath(const char* separator) const
{
    // A class that returns true from declaresNames must override scopePath, or this base version
    // would leave its name out of the path.
    const StatementRep* block = ancestry().namedBlock;
    return block != nullptr ? block->scopePath(separator) : std::string();
}

std::string StatementRep::scopePrefix(const char* separator) const
{
    std::string path = scopePath(separator);
    if (!path.empty()) path += separator ? separator : "";
    return path;
}

void StatementRep::traverse(StmntAction& action)
{
    // Both phases run back to back because the base has no children to visit between them.
    action(*this, 0);
    action(*this, 1);
}

bool StatementRep::accept(StatementVisitor& visitor)
{
    return visitor.filter(*this) && visitor.enterStatement(*this) && visitor.visitStatement(*this);
}

bool StatementRep::isNewIdentifier(GenericExpr* identifier)
{
    // Most statements read a handful of identifiers: a search of the list costs less than a set.
    constexpr std::size_t kSearchedList = 16;
    if (identifiersRead_.size() < kSearchedList)
        return std::find(identifiersRead_.begin(), identifiersRead_.end(), identifier) ==
            identifiersRead_.end();
    // The set is filled once, when the list reaches 16 entries. The insert below then records as
    // well as tests, so the caller must append an identifier reported as new to keep list and set
    // equal.
    if (recordedIdentifiers_.empty())
        recordedIdentifiers_.insert(identifiersRead_.begin(), identifiersRead_.end());
    return recordedIdentifiers_.insert(identifier).second;
}

std::string StatementRep::resolveScopedName(const char* name, const TopItem* owner) const
{
    if (name == nullptr || owner == nullptr) return std::string();
    // The innermost enclosing statement that declares the name scopes it; above the outermost
    // statement the name is the owner's own.
    for (const StatementRep* parent = ancestry().namedBlock; parent != nullptr;
         parent = parent->ancestry().namedBlock) {
        // The nearest declaring block settles the answer: if the owner lacks that key the result
        // is empty, and outer blocks are not tried. With path "a b" and name "x" the key is "a b
        // x".
        if (parent->hasSymbol(name)) {
            std::string key = parent->scopePrefix(" ") + name;
            return owner->getSymbolKind(key.c_str()) != 0 ? key : std::string();
        }
    }
    return owner->getSymbolKind(name) != 0 ? std::string(name) : std::string();
}

std::string StatementRep::scopedModuleKey(const char* name) const
{
    std::string key;
    if (name == nullptr) return key;
    for (const StatementRep* parent = ancestry().namedBlock; parent != nullptr;
         parent = parent->ancestry().namedBlock) {
        if (parent->hasSymbol(name)) {
            key = parent->scopePrefix(" ") + name;
            break;
        }
    }
    // No enclosing block declared the name, so it stays unqualified; the module is not asked
    // whether it knows it.
    if (key.empty()) key = name;
    return key;
}

// Every statement class that unrolling reaches makes its own copy; any other is refused.
StatementRep* StatementRep::cloneSubstituted(const SubstitutionMap& /*map*/) const
{
    raiseCompileError(location(), VLX_MSG(InternalStatementNotCopied), className());
}

void deleteStatementList(StatementList* list)
{
    // The list owns its statements, so no other holder may use them afterwards.
    if (list == nullptr) return;
    for (StatementRep* statement : *list) delete statement;
    delete list;
}

bool StatementRep::isAtTopLevel() const
{
    for (const StatementRep* up = parentStatement(); up != nullptr; up = up->parentStatement()) {
        if (up->statementKind() == StmtKind::TopContainer) return true;
        // Sequence blocks and unrolled loops are transparent; any other parent below the top
        // container makes the answer false, as does running out of parents.
        if (up->isSequenceBlock()) continue;
        if (up->statementKind() == StmtKind::ForLoop &&
            static_cast<const ForStmnt*>(up)->unrolled() != nullptr)
            continue;
        return false;
    }
    return false;
}

bool StatementRep::inInitialStep() const
{
    // The search starts above this statement, so a class that decides the question must override
    // inInitialStep to answer for itself.
    const StatementRep* decider = ancestry().initialStep;
    return decider != nullptr && decider->inInitialStep();
}

void StatementRep::checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
}

void StatementRep::checkInAnalogFunction(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
}

void StatementRep::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
}

void StatementRep::scanExpressions(ModuleRep*)
{
}

StatementRep* StatementRep::expandCallsInFunction(AnalogFunctionSpec*, bool& keep)
{
    // Returning itself with keep set means no replacement, so the driver deletes nothing.
    keep = true;
    return this;
}

StatementRep* StatementRep::expandCallsInModule(ModuleRep*, bool& keep)
{
    keep = true;
    return this;
}

StatementRep* StatementRep::applyFunctionCallExpansion(AnalogFunctionSpec* function)
{
    bool keep = false;
    StatementRep* result = expandCallsInFunction(function, keep);
    // A replacement that still holds this statement must set keep. Otherwise the object is gone on
    // return, and the caller must use only the returned pointer.
    if (result != this && !keep) delete this;
    return result;
}

StatementRep* StatementRep::applyCallExpansion(ModuleRep* module)
{
    bool keep = false;
    StatementRep* result = expandCallsInModule(module, keep);
    // The same ownership rule as in applyFunctionCallExpansion applies to module code.
    if (result != this && !keep) delete this;
    return result;
}

} // namespace VLX
