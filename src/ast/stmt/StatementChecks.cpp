// Context checks of statement trees against the item that owns them (a module's analog blocks,
// an analog function's body, a paramset's statements), and the later scan of a module tree's
// expressions and event blocks against their enclosing statements. The checks that need the
// module's or the paramset's records are defined with the modules.
#include <string>

#include "ast/expr/ExprTexts.h"
#include "ast/expr/GenericExpr.h"
#include "ast/expr/SmoothingPolicy.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/CaseStmnt.h"
#include "ast/stmt/CondStmnt.h"
#include "ast/stmt/DeclarationItem.h"
#include "ast/stmt/Event.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/ForStmnt.h"
#include "ast/stmt/NamedBlock.h"
#include "ast/stmt/ParamsetAssignStmnt.h"
#include "ast/stmt/RepeatStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/StatementCheckSteps.h"
#include "ast/stmt/WhileStmnt.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "driver/Messages.h"
#include "driver/TreeHost.h"
#include "module/SymbolKind.h"

namespace VLX {

// Supplies two walks over a statement tree. In the first, the owner, the parent and an optional
// if-branch guard travel down the tree: a statement attaches itself, binds its expressions and
// checks its children, while kinds the owner does not allow raise an error instead. The second,
// scanExpressions, belongs after it, because it consults the parents and expressions that the
// first walk has set up. Rules shared between owners take a CheckOwner, which bindIn and
// checkChild turn into the owner's own call; both ignore null.
void bindIn(CheckOwner owner, GenericExpr* expression, StatementRep* statement, TopItem* item)
{
    if (expression == nullptr) return;
    switch (owner) {
    case CheckOwner::Module:
        expression->bindInModule(statement, item);
        break;
    case CheckOwner::Function:
        expression->bindInAnalogFunction(statement, item);
        break;
    case CheckOwner::Paramset:
        expression->bindInParamset(statement, item);
        break;
    }
}

void checkChild(CheckOwner owner, StatementRep* child, TopItem* item, StatementRep* parent,
    const IfBranchGuard* guard)
{
    // Bodies and list entries arrive here untested, so a missing statement has to stop before the
    // dispatch dereferences it.
    if (child == nullptr) return;
    switch (owner) {
    case CheckOwner::Module:
        child->checkInModule(item, parent, guard);
        break;
    case CheckOwner::Function:
        child->checkInAnalogFunction(item, parent, guard);
        break;
    case CheckOwner::Paramset:
        child->checkInParamset(item, parent, guard);
        break;
    }
}

// --- Every statement -------------------------------------------------------------------------

void StatementRep::checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    // The default for statements without a paramset rule of their own: they are attached and
    // accepted, and neither guard nor expressions are looked at.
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

// Does nothing by default, so a parent can scan any non-null child without asking for its kind.
void StatementRep::scanExpressions(ModuleRep*)
{
}

// --- Assignments -----------------------------------------------------------------------------

void checkTargetIndices(CheckOwner owner, const ExprList& indices, bool rangeSelect, int kind,
    const char* name, StatementRep* statement, TopItem* item, const char* integerMessage)
{
    // A range select adds one to the limit. A scalar with two indices therefore fails when
    // rangeSelect is false and passes when it is true; array variables skip the count.
    size_t allowed = 1 + (rangeSelect ? 1 : 0);
    if (!isArrayVariableKind(kind) && indices.size() > allowed)
        raiseErrorAtName(
            statement->context(), name, VLX_MSG(AttemptedArrayAccessNon), nameText(name));
    for (GenericExpr* index : indices) {
        if (index == nullptr) continue;
        // Binding precedes the type test, so valueType() is asked of an index already bound in the
        // owner's scope.
        bindIn(owner, index, statement, item);
        if (index->valueType() != ValueInteger)
            raiseErrorAtName(statement->context(), name, integerMessage, nameText(name));
    }
}

// Works from the target to the value and then to the indices, because the target's kind decides on
// smoothing, on the type check and on whether an index is required.
void AssignStmnt::checkInAnalogFunction(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    // A path of one name is just the identifier and passes; two or more names raise the error.
    if (hasHierarchicalPath(path_))
        raiseErrorAtName(context(), target_, VLX_MSG(HierarchicalPathsNotSupported),
            joinHierarchicalPath(*path_, " ").c_str());
    // Null when the owner is absent or is another kind of item. The symbol looked up below then
    // stays null too.
    auto* function = dynamic_cast<AnalogFunctionSpec*>(owner);
    int kind = owner != nullptr ? owner->getSymbolKind(target_) : 0;
    // A target the function does not know would be written nowhere.
    if (kind == SymbolNone)
        raiseErrorAtName(context(), target_, VLX_MSG(SymbolNameUndefined), nameText(target_));
    // Assigning to a parameter of these kinds only draws a warning, so the target and the value
    // are still resolved and checked below.
    if (kind == SymbolStringParam)
        warnAtName(1, context(), target_, VLX_MSG(AttemptAssignValueInput), nameText(target_));
    else if (kind == SymbolIntArrayParam || kind == SymbolRealArrayParam)
        warnAtName(1, context(), target_, VLX_MSG(AttemptAssignValueArray), nameText(target_));
    Symbol* symbol = function != nullptr ? function->findVariable(nameText(target_)) : nullptr;
    resolveTarget(nameText(target_), symbol, kind);
    // Real and real array targets skip the smoothing policy. For other kinds it runs before the
    // binding, so that the expression bound is the one value_ holds afterwards.
    if (kind != SymbolReal && kind != SymbolRealArray) applySmoothingPolicy(context(), value_);
    value_->bindInAnalogFunction(this, owner);
    value_->checkAssignTypes(kind);
    if (indices_ != nullptr)
        checkTargetIndices(CheckOwner::Function, *indices_, rangeSelect_, kind, target_, this,
            owner, VLX_MSG(IndexIntegerValued));
    else if (isArrayVariableKind(kind))
        raiseErrorAtName(
            context(), target_, VLX_MSG(MissingArrayIndexAssignment), nameText(target_));
}

// --- Contributions ---------------------------------------------------------------------------

void BranchContribStmnt::checkInAnalogFunction(
    TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    // The contribution is refused as a whole, so none of its expressions is bound.
    raiseCompileError(location(), VLX_MSG(ContributionsNotAllowedWithin));
}

void BranchContribStmnt::checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    raiseCompileError(location(), VLX_MSG(ContributionsNotAllowedWithinParamsets));
}

// --- case ------------------------------------------------------------------------------------

namespace {

// The selector is bound before the items because checkStringMix() sets it against each of their
// values. The caller supplies the message for a repeated default. The items' statements get a null
// guard, so a guard given to the case statement ends there.
void checkCase(CheckOwner owner, CaseStmnt& statement, GenericExpr* selector,
    const CaseItemList* items, TopItem* item, const char* defaultMessage)
{
    bindIn(owner, selector, &statement, item);
    bool sawDefault = false;
    if (items == nullptr) return;
    for (CaseItem* caseItem : *items) {
        if (caseItem == nullptr) continue;
        // An item without values is the default. With the value lists {1}, none, none, the second
        // item sets sawDefault and the third raises the error.
        if (caseItem->values == nullptr || caseItem->values->empty()) {
            if (sawDefault) raiseCompileError(statement.location(), "%s", defaultMessage);
            sawDefault = true;
        } else {
            for (GenericExpr* value : *caseItem->values) {
                if (value == nullptr) continue;
                bindIn(owner, value, &statement, item);
                if (selector != nullptr) selector->checkStringMix(*value);
            }
        }
        checkChild(owner, caseItem->statement, item, &statement, nullptr);
    }
}

} // namespace

void CaseStmnt::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    // Smoothing has to come before the call: selector_ is passed by value, so checkCase() works on
    // the pointer held at that moment.
    applySmoothingPolicy(context(), selector_);
    checkCase(
        CheckOwner::Module, *this, selector_, items_, owner, VLX_MSG(MultipleDefaultStatementsNot));
}

// The selector is bound without the smoothing step of the module form; the paramset form does the
// same.
void CaseStmnt::checkInAnalogFunction(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    checkCase(CheckOwner::Function, *this, selector_, items_, owner,
        VLX_MSG(MultipleDefaultStatementsNotAllowed));
}

void CaseStmnt::checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    checkCase(CheckOwner::Paramset, *this, selector_, items_, owner,
        VLX_MSG(MultipleDefaultStatementsNotAllowed));
}

void CaseStmnt::scanExpressions(ModuleRep* module)
{
    // Of the case's own expressions only the selector is checked; the item values are left out.
    selector_->checkStatementContext(this);
    if (items_ == nullptr) return;
    for (CaseItem* item : *items_)
        if (item != nullptr && item->statement != nullptr) item->statement->scanExpressions(module);
}

// --- if --------------------------------------------------------------------------------------

void CondStmnt::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard)
{
    attach(owner, parent);
    applySmoothingPolicy(context(), condition_);
    condition_->bindInModule(this, owner);
    // A guard starts only at a top-level if that received none. An if inside a guarded branch sees
    // a non-null guard and hands null to its own branches, so a guard is not passed beyond the
    // next if.
    if (guard == nullptr && isAtTopLevel()) {
        // The last field tells the branches apart, 1 for then and 2 for else. Both guards take
        // condition_ after smoothing and binding, and both live on this call's stack, so a child
        // must not keep the pointer once its check returns.
        IfBranchGuard thenGuard {this, condition_, 1};
        IfBranchGuard elseGuard {this, condition_, 2};
        if (then_ != nullptr) then_->checkInModule(owner, this, &thenGuard);
        if (else_ != nullptr) else_->checkInModule(owner, this, &elseGuard);
        return;
    }
    if (then_ != nullptr) then_->checkInModule(owner, this, nullptr);
    if (else_ != nullptr) else_->checkInModule(owner, this, nullptr);
}

// No guard is created or passed on in a function; both branches get null whatever came in.
void CondStmnt::checkInAnalogFunction(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    applySmoothingPolicy(context(), condition_);
    condition_->bindInAnalogFunction(this, owner);
    if (then_ != nullptr) then_->checkInAnalogFunction(owner, this, nullptr);
    if (else_ != nullptr) else_->checkInAnalogFunction(owner, this, nullptr);
}

void CondStmnt::checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    // The condition is bound without the smoothing step that the module and function forms run
    // first.
    condition_->bindInParamset(this, owner);
    if (then_ != nullptr) then_->checkInParamset(owner, this, nullptr);
    if (else_ != nullptr) else_->checkInParamset(owner, this, nullptr);
}

void CondStmnt::scanExpressions(ModuleRep* module)
{
    condition_->checkStatementContext(this);
    if (then_ != nullptr) then_->scanExpressions(module);
    if (else_ != nullptr) else_->scanExpressions(module);
}

// --- while and repeat ------------------------------------------------------------------------

namespace {

// The condition is a reference to the statement's own pointer, so anything the smoothing step
// stores there stays in the statement. Unlike for if, smoothing runs for paramsets as well.
void checkWhile(CheckOwner owner, StatementRep& statement, GenericExpr*& condition,
    StatementRep* body, TopItem* item)
{
    applySmoothingPolicy(statement.context(), condition);
    bindIn(owner, condition, &statement, item);
    checkChild(owner, body, item, &statement, nullptr);
}

} // namespace

void WhileStmnt::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    checkWhile(CheckOwner::Module, *this, condition_, body_, owner);
}

void WhileStmnt::checkInAnalogFunction(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    checkWhile(CheckOwner::Function, *this, condition_, body_, owner);
}

void WhileStmnt::checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    checkWhile(CheckOwner::Paramset, *this, condition_, body_, owner);
}

void WhileStmnt::scanExpressions(ModuleRep* module)
{
    // The body goes before the condition, the reverse of the order for if, so a problem in the
    // body is met first.
    if (body_ != nullptr) body_->scanExpressions(module);
    condition_->checkStatementContext(this);
}

void RepeatStmnt::checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    // The refusal covers the whole statement, so the body is not visited.
    raiseCompileError(location(), VLX_MSG(RepeatStatementNotYet));
}

void RepeatStmnt::scanExpressions(ModuleRep* module)
{
    if (body_ != nullptr) body_->scanExpressions(module);
}

// --- for -------------------------------------------------------------------------------------

void checkLoopIndices(CheckOwner owner, const ExprList* indices, int kind, const char* name,
    StatementRep& statement, TopItem* item, const char* tooManyMessage)
{
    // Without a list there is nothing to bind: a scalar is accepted and an array variable raises
    // the error.
    if (indices == nullptr) {
        if (isArrayVariableKind(kind))
            raiseErrorAtName(statement.context(), name, VLX_MSG(MissingArrayIndex), nameText(name));
        return;
    }
    // A scalar passes with one index, and a second raises the message the caller chose; array
    // variables have no upper limit here.
    if (!isArrayVariableKind(kind) && indices->size() > 1)
        raiseErrorAtName(statement.context(), name, tooManyMessage, nameText(name));
    for (GenericExpr* index : *indices) {
        if (index == nullptr) continue;
        bindIn(owner, index, &statement, item);
        if (index->valueType() != ValueInteger)
            raiseErrorAtName(
                statement.context(), name, VLX_MSG(ArrayIndexIntegerValued), nameText(name));
    }
}

void ForStmnt::scanExpressions(ModuleRep* module)
{
    // An unrolled loop is scanned through its expansion alone; the original body, initial value,
    // condition and step are skipped.
    if (unrolled_ != nullptr) {
        unrolled_->scanExpressions(module);
        return;
    }
    if (body_ != nullptr) body_->scanExpressions(module);
    initValue_->checkStatementContext(this);
    // The condition and the step are each checked under a part state of their own, while the
    // initial value is checked without one.
    inPartState(conditionState(), [this] { condition_->checkStatementContext(this); });
    inPartState(stepState(), [this] { stepValue_->checkStatementContext(this); });
}

// --- Blocks ----------------------------------------------------------------------------------

void checkStatements(
    CheckOwner owner, SequenceBlock& block, TopItem* item, const IfBranchGuard* guard)
{
    // Statements are checked in source order, each with this block as parent and with the guard
    // the block itself received.
    for (StatementRep* statement : block.statements())
        checkChild(owner, statement, item, &block, guard);
}

void SequenceBlock::checkInAnalogFunction(
    TopItem* owner, StatementRep* parent, const IfBranchGuard* guard)
{
    attach(owner, parent);
    // An empty declaration list counts as none, so only a block that really declares something is
    // refused.
    if (hasDeclarations(declarations_.get()))
        raiseCompileError(location(), VLX_MSG(AttemptDeclareLocalVariables));
    checkStatements(CheckOwner::Function, *this, owner, guard);
}

void SequenceBlock::checkInParamset(
    TopItem* owner, StatementRep* parent, const IfBranchGuard* guard)
{
    attach(owner, parent);
    if (hasDeclarations(declarations_.get()))
        raiseCompileError(location(), VLX_MSG(AttemptDeclareLocalVariables));
    checkStatements(CheckOwner::Paramset, *this, owner, guard);
}

void SequenceBlock::scanExpressions(ModuleRep* module)
{
    // Entries may be null, since cloneStatements() keeps a place in the list for a statement whose
    // copy is none.
    for (StatementRep* statement : statements())
        if (statement != nullptr) statement->scanExpressions(module);
}

void NamedBlock::checkInAnalogFunction(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    // Refused even without declarations, and reported at the block's name; the statements inside
    // are not checked.
    raiseErrorAtName(context(), blockName_, VLX_MSG(NamedBlocksInsideAnalog));
}

void NamedBlock::checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    raiseErrorAtName(context(), blockName_, VLX_MSG(NamedBlocksInsideParamsets));
}

// --- Event blocks ----------------------------------------------------------------------------

void EventBlockStmnt::checkInAnalogFunction(
    TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    raiseCompileError(location(), VLX_MSG(EventsNotAllowedInside));
}

void EventBlockStmnt::checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    raiseCompileError(location(), VLX_MSG(EventsNotAllowedInsideParamsets));
}

// Relies on the parent recorded when the tree was checked, so it must not run before that check.
// The body is scanned first, whatever the events turn out to be.
void EventBlockStmnt::scanExpressions(ModuleRep* module)
{
    if (body_ != nullptr) body_->scanExpressions(module);
    StatementRep* parent = parentStatement();
    // The event rules below apply only under a parent outside a static context, and only when
    // hasNonStepEvent() holds.
    if (parent == nullptr || parent->inStaticContext() || !hasNonStepEvent()) return;
    // One event that is not a timer is enough for the error: a timer together with another kind
    // raises it, while timers alone fall through to the warning or strict error below.
    for (const Event* event : *events_)
        if (event != nullptr && dynamic_cast<const TimerEvent*>(event) == nullptr)
            raiseCompileError(location(), VLX_MSG(EventStatementsForbiddenContext));
    warnOrStrictErrorAtLocation(context(), location(), VLX_MSG(TimerEventPresentTime));
}

// --- Paramset assignments --------------------------------------------------------------------

void ParamsetAssignStmnt::checkInAnalogFunction(
    TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    raiseCompileError(location(), VLX_MSG(ParamsetAssignmentStatementsNot));
}

// Refused in modules just as in analog functions, without binding the assigned value.
void ParamsetAssignStmnt::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    raiseCompileError(location(), VLX_MSG(ParamsetAssignmentStatementsNotAllowed));
}

} // namespace VLX
