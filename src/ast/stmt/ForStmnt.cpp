// The for loop.
#include "ast/stmt/ForStmnt.h"
#include "ast/stmt/StatementVisitor.h"
#include "ast/stmt/StmntAction.h"

#include <memory>

#include "ast/expr/GenericExpr.h"
#include "ast/stmt/CallExpansion.h"
#include "ast/stmt/LoopTarget.h"
#include "ast/stmt/StatementDebugText.h"
#include "ast/stmt/StatementFlow.h"
#include "ast/stmt/UnrollCopy.h"

namespace VLX {

// Holds a for loop and routes the statement passes through it. Once unrolled_ is set, traversal,
// the branch passes, the expression scan and cloning work on that expansion instead of the body,
// while printing, call expansion and flag propagation still use the loop's own parts. The checked
// keys, kinds and dependency states start empty, so code that reads them depends on the earlier
// passes having run.
ForStmnt::ForStmnt(TreeHost* context, LoopTarget* initTarget, GenericExpr* initValue,
    GenericExpr* condition, LoopTarget* stepTarget, GenericExpr* stepValue, StatementRep* body,
    const SourceLocation& location)
    : StatementRep(context, location, 0), initName_(initTarget ? initTarget->name : nullptr),
      initIndices_(initTarget ? initTarget->indices : nullptr), initValue_(initValue),
      condition_(condition), stepName_(stepTarget ? stepTarget->name : nullptr),
      stepIndices_(stepTarget ? stepTarget->indices : nullptr), stepValue_(stepValue), body_(body)
{
    setStatementKind(StmtKind::ForLoop);
    // The records can go because the initializer list has already taken their names and index
    // lists; the index lists now belong to the loop.
    delete initTarget;
    delete stepTarget;
    adopt(body_);
    nestStatement(body_);
}

ForStmnt::~ForStmnt()
{
    deleteExprList(initIndices_);
    deleteExprList(stepIndices_);
    delete initValue_;
    delete condition_;
    delete stepValue_;
    delete body_;
    // The expansion is owned separately from body_, so both are deleted; the names are not owned
    // here.
    delete unrolled_;
}

std::string ForStmnt::initStorageKey() const
{
    if (!initKey_.empty()) return initKey_;
    return initName_ ? initName_ : "";
}

std::string ForStmnt::stepStorageKey() const
{
    if (!stepKey_.empty()) return stepKey_;
    return stepName_ ? stepName_ : "";
}

bool ForStmnt::inStaticContext() const
{
    constexpr int genvarKind = 15;
    // Without an expansion, both loop variables must be genvars (kind 15). The kinds start at 0,
    // so a loop whose kinds are not yet set answers false.
    if (unrolled_ == nullptr && !(initKind_ == genvarKind && stepKind_ == genvarKind)) return false;
    return StatementRep::inStaticContext();
}

bool ForStmnt::accept(StatementVisitor& visitor)
{
    // A false from filter or enterFor ends the chain, so visitFor runs only when both agree.
    return visitor.filter(*this) && visitor.enterFor(*this) && visitor.visitFor(*this);
}

void ForStmnt::traverse(StmntAction& action)
{
    // An unrolled loop shows only its expansion.
    if (unrolled_) {
        unrolled_->traverse(action);
        return;
    }
    // The action sees the loop twice: with 0 before the body and with 1 after it.
    action(*this, 0);
    if (body_) body_->traverse(action);
    action(*this, 1);
}

void ForStmnt::branchCensus(BranchCensus& census)
{
    StatementRep* below = unrolled_ != nullptr ? unrolled_ : body_;
    if (below != nullptr) below->branchCensus(census);
}

void ForStmnt::scanExpressions(ModuleRep* module)
{
    if (unrolled_ != nullptr) {
        unrolled_->scanExpressions(module);
        return;
    }
    if (body_ != nullptr) body_->scanExpressions(module);
    // The start value is read in the loop's own input state, whereas the condition and step each
    // need the state of the point where they run. Expressions find their state through their
    // scope's inputState(), hence the temporary swap.
    initValue_->checkStatementContext(this);
    inPartState(conditionState(), [this] { condition_->checkStatementContext(this); });
    inPartState(stepState(), [this] { stepValue_->checkStatementContext(this); });
}

void ForStmnt::debugPrint(std::string& text, int depth) const
{
    text += "for( ";
    text += initKey_;
    text += " = ";
    expression(text, initValue_);
    text += "; ";
    expression(text, condition_);
    text += "; ";
    expression(text, stepValue_);
    text += ") {\n";
    child(text, body_, depth + 1);
    indent(text, depth);
    text += "}\n";
}

StatementRep* ForStmnt::expandCallsInFunction(AnalogFunctionSpec* function, bool& keep)
{
    keep = true;
    expandChildInFunction(body_, function);
    // The expansion may leave a different statement in body_, so it is adopted again.
    adopt(body_);
    return this;
}

StatementRep* ForStmnt::expandCallsInModule(ModuleRep* module, bool& keep)
{
    keep = true;
    expandChildInModule(body_, module);
    adopt(body_);
    return this;
}

StatementRep* ForStmnt::cloneSubstituted(const SubstitutionMap& map) const
{
    // Both names are checked before the expansion is considered, so an unrolled loop is checked
    // too.
    checkNotGenerateIndex(*this, stepName_);
    checkNotGenerateIndex(*this, initName_);
    if (unrolled_ != nullptr) return unrolled_->cloneSubstituted(map);
    Target init = substitutedTarget(map, initName_, initIndices_);
    Target step = substitutedTarget(map, stepName_, stepIndices_);
    auto* initTarget = new LoopTarget {init.name, init.indices};
    auto* stepTarget = new LoopTarget {step.name, step.indices};
    // The smart pointers keep the finished clones from leaking if cloning a later expression
    // throws; the constructor then takes them over.
    std::unique_ptr<GenericExpr> initValue(cloneExprWith(initValue_, map));
    std::unique_ptr<GenericExpr> condition(cloneExprWith(condition_, map));
    std::unique_ptr<GenericExpr> stepValue(cloneExprWith(stepValue_, map));
    StatementRep* body = cloneChild(body_, map);
    auto* copy = new ForStmnt(context(), initTarget, initValue.release(), condition.release(),
        stepTarget, stepValue.release(), body, location());
    return withOwner(copy, *this);
}

void ForStmnt::registerBranches(ModuleRep* module)
{
    StatementRep* below = unrolled_ != nullptr ? unrolled_ : body_;
    if (below != nullptr) below->registerBranches(module);
}

void ForStmnt::propagateFlags()
{
    propagateFlagsToList(initIndices_, outStateTable(), kAllEvalBits, 0);
    propagateFlagsToList(stepIndices_, outStateTable(), kAllEvalBits, 0);
    // Only the two assigned values receive the output bits; the indices and the condition pass 0
    // for them.
    propagateDependencyFlags(initValue_, outStateTable(), kAllEvalBits, kAllOutputBits);
    propagateDependencyFlags(condition_, outStateTable(), kAllEvalBits, 0);
    propagateDependencyFlags(stepValue_, outStateTable(), kAllEvalBits, kAllOutputBits);
}

} // namespace VLX
