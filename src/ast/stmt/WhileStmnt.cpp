// The while loop.
#include "ast/stmt/WhileStmnt.h"
#include "ast/stmt/StatementVisitor.h"
#include "ast/stmt/StmntAction.h"

#include "ast/expr/GenericExpr.h"
#include "ast/expr/SmoothingPolicy.h"
#include "ast/stmt/CallExpansion.h"
#include "ast/stmt/StatementCheckSteps.h"
#include "ast/stmt/StatementDebugText.h"
#include "ast/stmt/StatementFlow.h"
#include "ast/stmt/UnrollCopy.h"

namespace VLX {

// The body may be null, and the methods below test for it. The condition may not: scanExpressions
// calls it without a test.
WhileStmnt::WhileStmnt(
    TreeHost* context, GenericExpr* condition, StatementRep* body, const SourceLocation& location)
    : StatementRep(context, location, 0), condition_(condition), body_(body)
{
    adopt(body_);
    nestStatement(body_);
}

// Both parts belong to the loop, so a copy must never share them with its original.
WhileStmnt::~WhileStmnt()
{
    delete condition_;
    delete body_;
}

// The three calls run in order and stop at the first false, which is also the result. The body is
// not entered from here.
bool WhileStmnt::accept(StatementVisitor& visitor)
{
    return visitor.filter(*this) && visitor.enterWhile(*this) && visitor.visitWhile(*this);
}

// The action sees the loop twice, with 0 before the body and 1 after it. An action meant to work
// once per loop must test that number.
void WhileStmnt::traverse(StmntAction& action)
{
    action(*this, 0);
    if (body_) body_->traverse(action);
    action(*this, 1);
}

void WhileStmnt::branchCensus(BranchCensus& census)
{
    if (body_ != nullptr) body_->branchCensus(census);
}

namespace {

// The condition comes as a reference to the loop's own pointer, so a replacement made by the
// smoothing step is kept in the loop. That step runs before binding so that the final expression
// is the one bound. The body gets a null guard, as a loop passes on no if-branch guard.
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
    if (body_ != nullptr) body_->scanExpressions(module);
    condition_->checkStatementContext(this);
}

void WhileStmnt::debugPrint(std::string& text, int depth) const
{
    text += "while( ";
    expression(text, condition_);
    text += ") {";
    child(text, body_, depth + 1);
    indent(text, depth);
    text += "}\n";
}

StatementRep* WhileStmnt::expandCallsInFunction(AnalogFunctionSpec* function, bool& keep)
{
    // The loop itself stays in the tree, so keep is set and this is returned. Expansion may leave
    // another statement in body_, which is why it is adopted again.
    keep = true;
    expandChildInFunction(body_, function);
    adopt(body_);
    return this;
}

StatementRep* WhileStmnt::expandCallsInModule(ModuleRep* module, bool& keep)
{
    keep = true;
    expandChildInModule(body_, module);
    adopt(body_);
    return this;
}

StatementRep* WhileStmnt::cloneSubstituted(const SubstitutionMap& map) const
{
    // The smart pointer holds the copied condition while the body is copied, so an exception there
    // does not leak it. The new loop then takes it over.
    std::unique_ptr<GenericExpr> condition(cloneExprWith(condition_, map));
    StatementRep* body = cloneChild(body_, map);
    return withOwner(new WhileStmnt(context(), condition.release(), body, location()), *this);
}

void WhileStmnt::registerBranches(ModuleRep* module)
{
    if (body_ != nullptr) body_->registerBranches(module);
}

void WhileStmnt::propagateFlags()
{
    // The loop adds no output bits for its condition, hence the zero mask.
    propagateDependencyFlags(condition_, outStateTable(), kAllEvalBits, 0);
}

} // namespace VLX
