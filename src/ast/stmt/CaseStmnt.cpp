// The case statement.
#include "ast/stmt/CaseStmnt.h"
#include "ast/stmt/StatementVisitor.h"
#include "ast/stmt/StmntAction.h"

#include "ast/expr/ExprTexts.h"
#include "ast/expr/GenericExpr.h"
#include "ast/expr/SmoothingPolicy.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/BranchCensus.h"
#include "ast/stmt/CallExpansion.h"
#include "ast/stmt/StatementCheckSteps.h"
#include "ast/stmt/StatementDebugText.h"
#include "ast/stmt/StatementFlow.h"
#include "ast/stmt/TopStmntContainer.h"
#include "ast/stmt/UnrollCopy.h"
#include "driver/ground/CompilerError.h"

namespace VLX {

// Implements the case statement, which owns a selector and a list of items, each pairing a value
// list with one statement. An item whose value list is null or empty is the default. The passes
// here walk the items in list order, step over null entries and hand the work down to the item
// statements. The three check passes attach the statement first and then share checkCase, which
// binds the selector and values before it descends. The constructor adopts the item statements, so
// a pass that replaces one must adopt the replacement.
void deleteCaseItemList(CaseItemList* items)
{
    if (items == nullptr) return;
    for (CaseItem* item : *items) {
        if (item == nullptr) continue;
        // CaseItem is a plain struct with raw pointers and no destructor, so its values and
        // statement have to go before it does.
        deleteExprList(item->values);
        delete item->statement;
        delete item;
    }
    delete items;
}

CaseStmnt::CaseStmnt(TreeHost* context, GenericExpr* selector, CaseItemList* items, int kind,
    const SourceLocation& location)
    : StatementRep(context, location, 0), selector_(selector), items_(items), kind_(kind)
{
    setStatementKind(StmtKind::Case);
    if (items_ != nullptr)
        for (CaseItem* item : *items_)
            if (item != nullptr) {
                adopt(item->statement);
                nestStatement(item->statement);
            }
}

CaseStmnt::~CaseStmnt()
{
    delete selector_;
    deleteCaseItemList(items_);
}

bool CaseStmnt::inStaticContext() const
{
    // Static only if the base class says so, the selector exists and is a genvar expression, and
    // every value present is one too. The default has no values to test, so it never spoils the
    // answer.
    auto find = [this] {
        if (!StatementRep::inStaticContext()) return false;
        if (selector_ == nullptr || !selector_->isGenvarExpression()) return false;
        if (items_ != nullptr)
            for (const CaseItem* item : *items_) {
                if (item == nullptr || item->values == nullptr) continue;
                for (const GenericExpr* value : *item->values)
                    if (value != nullptr && !value->isGenvarExpression()) return false;
            }
        return true;
    };
    // With a top container, its genvar read walk is handed the computation and gives the answer; a
    // statement outside one computes it directly.
    TopStmntContainer* top = topContainer();
    return top != nullptr ? top->genvarReadWalk().staticContext(this, find) : find();
}

bool CaseStmnt::accept(StatementVisitor& visitor)
{
    // The steps short-circuit: a false from filter or enterCase means visitCase is not called, and
    // the caller gets false.
    return visitor.filter(*this) && visitor.enterCase(*this) && visitor.visitCase(*this);
}

void CaseStmnt::traverse(StmntAction& action)
{
    // The action sees this statement twice, with 0 before the item statements and with 1 after
    // them.
    action(*this, 0);
    if (items_ != nullptr)
        for (CaseItem* item : *items_)
            if (item != nullptr && item->statement != nullptr) item->statement->traverse(action);
    action(*this, 1);
}

void CaseStmnt::branchCensus(BranchCensus& census)
{
    BranchCensus scratch;
    if (items_ == nullptr) return;
    for (CaseItem* item : *items_) {
        if (item == nullptr || item->statement == nullptr) continue;
        item->statement->branchCensus(scratch);
        mergeAlternativeCensus(census, scratch);
    }
}

namespace {

void checkCase(CheckOwner owner, CaseStmnt& statement, GenericExpr* selector,
    const CaseItemList* items, TopItem* item, const char* defaultMessage)
{
    // The selector is bound even when there is no item list. Note that `item` is the enclosing top
    // item here, while `caseItem` is the entry of the case.
    bindIn(owner, selector, &statement, item);
    bool sawDefault = false;
    if (items == nullptr) return;
    for (CaseItem* caseItem : *items) {
        if (caseItem == nullptr) continue;
        // One default may stand at any position. With the items {1}, {}, {2}, {} the second sets
        // sawDefault and the fourth raises the error, reported at the location of the whole case.
        if (caseItem->values == nullptr || caseItem->values->empty()) {
            if (sawDefault) raiseCompileError(statement.location(), "%s", defaultMessage);
            sawDefault = true;
        } else {
            for (GenericExpr* value : *caseItem->values) {
                if (value == nullptr) continue;
                bindIn(owner, value, &statement, item);
                // Compared only after both the selector and this value have been bound.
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
    // Applied before checkCase binds the selector; the function and paramset checks have no such
    // step.
    applySmoothingPolicy(context(), selector_);
    checkCase(
        CheckOwner::Module, *this, selector_, items_, owner, VLX_MSG(MultipleDefaultStatementsNot));
}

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
    // Needs a selector: it is used here without a null test.
    selector_->checkStatementContext(this);
    if (items_ == nullptr) return;
    for (CaseItem* item : *items_)
        if (item != nullptr && item->statement != nullptr) item->statement->scanExpressions(module);
}

void CaseStmnt::debugPrint(std::string& text, int depth) const
{
    text += "switch( ";
    expression(text, selector_);
    text += ") {\n";
    if (items_ != nullptr)
        for (const CaseItem* item : *items_) {
            if (item == nullptr) continue;
            indent(text, depth + 1);
            // The default has no word of its own in this text: it comes out as "case :", with
            // nothing between the two.
            text += "case ";
            if (item->values != nullptr) joinSourceTexts(text, *item->values);
            text += ":\n";
            child(text, item->statement, depth + 2);
            text += "\n";
        }
    indent(text, depth + 1);
    text += "}\n";
}

StatementRep* CaseStmnt::expandCallsInFunction(AnalogFunctionSpec* function, bool& keep)
{
    // Tells expandChild in the caller not to delete this statement when the result is a different
    // one, because the hoisted result still contains it.
    keep = true;
    if (items_ != nullptr)
        for (CaseItem* item : *items_)
            if (item != nullptr) {
                // The items are expanded before the selector, and each result stays in its own
                // slot. Set-ups for calls inside an item therefore run only with that item, not
                // ahead of the case.
                expandChildInFunction(item->statement, function);
                // The slot may now hold a new statement that the constructor never saw.
                adopt(item->statement);
            }
    CallList calls;
    gatherCalls(selector_, *this, enclosingModule(function), calls);
    // With no calls gathered this returns the case itself; otherwise the set-ups come first and
    // the case follows them.
    return hoistInFunction(calls, *this, function);
}

StatementRep* CaseStmnt::cloneSubstituted(const SubstitutionMap& map) const
{
    std::unique_ptr<GenericExpr> selector(cloneExprWith(selector_, map));
    auto items = std::make_unique<CaseItemList>();
    try {
        if (items_ != nullptr)
            for (const CaseItem* item : *items_) {
                if (item == nullptr) {
                    // Null entries are copied as null, so the copy keeps the positions of the
                    // original list.
                    items->push_back(nullptr);
                    continue;
                }
                auto* copied = new CaseItem;
                // Put in the list before it is filled, so that if cloning the values or the
                // statement throws, the handler below finds the half-built item and frees it. Its
                // unset members are still null.
                items->push_back(copied);
                copied->values = cloneExprList(item->values, map);
                copied->statement = cloneChild(item->statement, map);
            }
    } catch (...) {
        // The unique_ptr alone would free just the vector, not the items it points to, so the list
        // is released to the function that deletes both.
        deleteCaseItemList(items.release());
        throw;
    }
    auto* copy = new CaseStmnt(
        context(), selector.release(), items_ ? items.release() : nullptr, kind_, location());
    return withOwner(copy, *this);
}

void CaseStmnt::registerBranches(ModuleRep* module)
{
    if (items_ == nullptr) return;
    for (CaseItem* item : *items_)
        if (item != nullptr && item->statement != nullptr)
            item->statement->registerBranches(module);
}

void CaseStmnt::propagateFlags()
{
    // Gathers the variables read by the selector and by all item values into one collection, which
    // is passed on in a single call at the end. The item statements are not entered.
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

} // namespace VLX
