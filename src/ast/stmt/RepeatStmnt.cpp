// The repeat loop.
#include "ast/stmt/RepeatStmnt.h"
#include "ast/stmt/StatementVisitor.h"
#include "ast/stmt/StmntAction.h"

#include "ast/expr/GenericExpr.h"
#include "ast/stmt/CallExpansion.h"
#include "ast/stmt/StatementDebugText.h"
#include "ast/stmt/StatementFlow.h"
#include "ast/stmt/UnrollCopy.h"
#include "driver/ground/CompilerError.h"

namespace VLX {

// Holds a count expression and a body, both owned, and passes most passes straight on to the body.
// Traversal, branch census, expression scan and branch registration accept a missing body. The
// expansion passes may put another statement in the body slot, so they adopt the body again
// afterwards. Paramsets refuse the loop with an error.
RepeatStmnt::RepeatStmnt(
    TreeHost* context, GenericExpr* count, StatementRep* body, const SourceLocation& location)
    : StatementRep(context, location, 0), count_(count), body_(body)
{
    adopt(body_);
    nestStatement(body_);
}

RepeatStmnt::~RepeatStmnt()
{
    delete count_;
    delete body_;
}

bool RepeatStmnt::accept(StatementVisitor& visitor)
{
    return visitor.filter(*this) && visitor.enterRepeat(*this) && visitor.visitRepeat(*this);
}

// The action runs twice on the loop, with 0 before the body and 1 after it, so it can open and
// close state around the nested statements.
void RepeatStmnt::traverse(StmntAction& action)
{
    action(*this, 0);
    if (body_) body_->traverse(action);
    action(*this, 1);
}

void RepeatStmnt::branchCensus(BranchCensus& census)
{
    if (body_ != nullptr) body_->branchCensus(census);
}

void RepeatStmnt::checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    raiseCompileError(location(), VLX_MSG(RepeatStatementNotYet));
}

void RepeatStmnt::scanExpressions(ModuleRep* module)
{
    if (body_ != nullptr) body_->scanExpressions(module);
}

void RepeatStmnt::debugPrint(std::string& text, int depth) const
{
    text += "repeat( ";
    expression(text, count_);
    text += ") {";
    child(text, body_, depth + 1);
    indent(text, depth);
    text += "}\n";
}

StatementRep* RepeatStmnt::expandCallsInFunction(AnalogFunctionSpec* function, bool& keep)
{
    keep = true;
    expandChildInFunction(body_, function);
    // The slot may now hold a different statement than the one the constructor adopted. The loop
    // itself stays, hence keep is true and this is returned.
    adopt(body_);
    return this;
}

StatementRep* RepeatStmnt::expandCallsInModule(ModuleRep* module, bool& keep)
{
    keep = true;
    expandChildInModule(body_, module);
    adopt(body_);
    return this;
}

StatementRep* RepeatStmnt::cloneSubstituted(const SubstitutionMap& map) const
{
    // Held by a smart pointer so that the copied count is freed if cloning the body throws.
    std::unique_ptr<GenericExpr> count(cloneExprWith(count_, map));
    StatementRep* body = cloneChild(body_, map);
    // The constructor leaves the copy's counter number at -1; it does not take over this loop's
    // number.
    return withOwner(new RepeatStmnt(context(), count.release(), body, location()), *this);
}

void RepeatStmnt::registerBranches(ModuleRep* module)
{
    if (body_ != nullptr) body_->registerBranches(module);
}

void RepeatStmnt::propagateFlags()
{
    // Only the count's flags are handled here; the body is not visited.
    propagateDependencyFlags(count_, outStateTable(), kAllEvalBits, 0);
}

} // namespace VLX
