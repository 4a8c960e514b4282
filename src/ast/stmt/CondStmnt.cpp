// The conditional statement.
#include "ast/stmt/CondStmnt.h"
#include "ast/stmt/StatementVisitor.h"
#include "ast/stmt/StmntAction.h"

#include "ast/expr/GenericExpr.h"
#include "ast/expr/SmoothingPolicy.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/BranchCensus.h"
#include "ast/stmt/CallExpansion.h"
#include "ast/stmt/StatementDebugText.h"
#include "ast/stmt/TopStmntContainer.h"
#include "ast/stmt/UnrollCopy.h"

namespace VLX {

// Implements the conditional statement, which owns a condition, a then part and an else part that
// may be null. The passes handle the condition first where they need it and then descend into the
// parts that exist, then before else. A conditional in the else part is an "else if": it is
// chained rather than nested, and elseIfChainLongerThan follows those links. In the module check,
// a top-level conditional also tells its parts which arm they are in through a guard. Call
// expansion may replace either part, after which both are adopted again.
CondStmnt::CondStmnt(TreeHost* context, GenericExpr* condition, StatementRep* thenPart,
    StatementRep* elsePart, const SourceLocation& location)
    : StatementRep(context, location, 0), condition_(condition), then_(thenPart), else_(elsePart)
{
    adopt(then_);
    adopt(else_);
    nestStatement(then_);
    // "else if": the chain goes on.
    if (dynamic_cast<const CondStmnt*>(else_) != nullptr)
        chainStatement(else_);
    else
        nestStatement(else_);
}

std::vector<CondStmnt*> CondStmnt::elseIfChainLongerThan(std::size_t arms)
{
    // Steps to the else part if it is itself a conditional; a missing or plain final else ends the
    // chain and is not counted.
    auto next = [](const CondStmnt* arm) {
        return arm->else_ != nullptr ? arm->else_->asConditional() : nullptr;
    };
    // Counted first: most conditionals head no chain that long, and get nothing built.
    std::size_t length = 1;
    for (const CondStmnt* arm = next(this); arm != nullptr; arm = next(arm)) ++length;
    std::vector<CondStmnt*> chain;
    // For if, else if, else if, else the length is 3: `arms` of 2 returns all three conditionals,
    // `arms` of 3 returns an empty vector.
    if (length <= arms) return chain;
    chain.reserve(length);
    for (CondStmnt* arm = this; arm != nullptr; arm = next(arm)) chain.push_back(arm);
    return chain;
}

CondStmnt::~CondStmnt()
{
    delete condition_;
    delete then_;
    delete else_;
}

bool CondStmnt::inStaticContext() const
{
    auto find = [this] {
        // Only the condition decides; the two parts are not looked at.
        return StatementRep::inStaticContext() && condition_ != nullptr &&
            condition_->isGenvarExpression();
    };
    TopStmntContainer* top = topContainer();
    return top != nullptr ? top->genvarReadWalk().staticContext(this, find) : find();
}

bool CondStmnt::accept(StatementVisitor& visitor)
{
    // A false from filter or enterCond ends the visit before visitCond is called.
    return visitor.filter(*this) && visitor.enterCond(*this) && visitor.visitCond(*this);
}

void CondStmnt::traverse(StmntAction& action)
{
    action(*this, 0);
    if (then_) then_->traverse(action);
    if (else_) else_->traverse(action);
    action(*this, 1);
}

void CondStmnt::branchCensus(BranchCensus& census)
{
    // The then part counts straight into the caller's census, the else part into a fresh one, so
    // that the two can be merged as alternatives instead of being added up.
    if (then_ != nullptr) then_->branchCensus(census);
    BranchCensus other;
    if (else_ != nullptr) else_->branchCensus(other);
    // Merged even when there is no else part; the alternative is then an empty census.
    mergeAlternativeCensus(census, other);
}

void CondStmnt::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard)
{
    attach(owner, parent);
    applySmoothingPolicy(context(), condition_);
    condition_->bindInModule(this, owner);
    // Guards are made only when none was passed in and the statement is at top level. A
    // conditional that itself received a guard passes null on to its parts.
    if (guard == nullptr && isAtTopLevel()) {
        // The number tells the arm: 1 for the then part, 2 for the else part. Both guards live in
        // this block and are passed by address, so they are valid only during the two calls below.
        IfBranchGuard thenGuard {this, condition_, 1};
        IfBranchGuard elseGuard {this, condition_, 2};
        if (then_ != nullptr) then_->checkInModule(owner, this, &thenGuard);
        if (else_ != nullptr) else_->checkInModule(owner, this, &elseGuard);
        return;
    }
    if (then_ != nullptr) then_->checkInModule(owner, this, nullptr);
    if (else_ != nullptr) else_->checkInModule(owner, this, nullptr);
}

void CondStmnt::checkInAnalogFunction(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    applySmoothingPolicy(context(), condition_);
    condition_->bindInAnalogFunction(this, owner);
    // No guard is made for function bodies, whatever the nesting.
    if (then_ != nullptr) then_->checkInAnalogFunction(owner, this, nullptr);
    if (else_ != nullptr) else_->checkInAnalogFunction(owner, this, nullptr);
}

void CondStmnt::checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    condition_->bindInParamset(this, owner);
    if (then_ != nullptr) then_->checkInParamset(owner, this, nullptr);
    if (else_ != nullptr) else_->checkInParamset(owner, this, nullptr);
}

void CondStmnt::scanExpressions(ModuleRep* module)
{
    // The condition must exist; it is used without a null test.
    condition_->checkStatementContext(this);
    if (then_ != nullptr) then_->scanExpressions(module);
    if (else_ != nullptr) else_->scanExpressions(module);
}

void CondStmnt::debugPrint(std::string& text, int depth) const
{
    text += "if( ";
    expression(text, condition_);
    text += " ) then {\n";
    child(text, then_, depth + 1);
    // The else block is written even when there is no else part.
    text += "} else {\n";
    child(text, else_, depth + 1);
    indent(text, depth);
    text += "}";
}

StatementRep* CondStmnt::expandCallsInFunction(AnalogFunctionSpec* function, bool& keep)
{
    // The result may be a new statement that contains this one, so the caller must not delete this
    // one when its slot changes.
    keep = true;
    // Expanded before the condition's calls are hoisted; set-ups needed inside a part stay in that
    // part and do not run ahead of the test.
    expandChildInFunction(then_, function);
    expandChildInFunction(else_, function);
    adopt(then_);
    adopt(else_);
    CallList calls;
    gatherCalls(condition_, *this, enclosingModule(function), calls);
    return hoistInFunction(calls, *this, function);
}

StatementRep* CondStmnt::cloneSubstituted(const SubstitutionMap& map) const
{
    std::unique_ptr<GenericExpr> condition(cloneExprWith(condition_, map));
    // The condition and the then part are held by smart pointers because a later clone may throw.
    // The else part is cloned last, so a raw pointer is enough until the constructor takes all
    // three over.
    std::unique_ptr<StatementRep> thenPart(cloneChild(then_, map));
    StatementRep* elsePart = cloneChild(else_, map);
    auto* copy =
        new CondStmnt(context(), condition.release(), thenPart.release(), elsePart, location());
    return withOwner(copy, *this);
}

void CondStmnt::registerBranches(ModuleRep* module)
{
    if (then_ != nullptr) then_->registerBranches(module);
    if (else_ != nullptr) else_->registerBranches(module);
}

void CondStmnt::propagateFlags()
{
}

} // namespace VLX
