// $limit: construction checks and copies.
#include "driver/ground/TreeHost.h"
#include "functions/LimitFunc.h"

#include <memory>

#include "ast/expr/BranchValue.h"
#include "ast/expr/ExprAcceptDispatch.h"
#include "ast/expr/ExprActions.h"
#include "ast/expr/ExprPredicates.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/session/Session.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// Holds a $limit call from construction through binding to the text and dependency queries made on
// it. The constructor puts the limited access and the extra arguments into one owned list, with
// the access first, and the tree walks run over that list. Binding in a module registers the call
// there and stores an index, from which the name of the call's own unknown is formed. A limiter
// given as an analog function is also looked up and checked at that point, so its details are
// available only after binding.
const char kLimitPrefix[] = "_lim_";

// True while a generate statement or genvar loop is being copied out.
bool copiedByGenerate(TreeHost* context)
{
    // A null context counts as no copy in progress.
    return context != nullptr && context->session().generateCopyDepth() > 0;
}

} // namespace

LimitFunc::LimitFunc(TreeHost* context, GenericExpr* access, int kind, const char* limiterName,
    ExprList* extraArguments, const SourceLocation& location, TopItem* owner)
    : GenericExpr(context, owner, location), kind_(kind),
      limiterName_(kind == 0 ? "default" : (limiterName != nullptr ? limiterName : ""))
{
    setKind(ExprKind::Limit);
    // The access is owned here until it enters the list, because the destructor does not run for
    // an object whose constructor throws. For the same reason the extras are deleted by hand
    // before each error.
    std::unique_ptr<GenericExpr> ownedAccess(access);
    ExprList* extras = extraArguments;
    auto* branch = exprAs<BranchValue>(access);
    if (branch == nullptr) {
        deleteExprList(extras);
        raiseCompileError(location, VLX_MSG(LimitLimitedQuantityBranch));
    }
    // The literal's text includes its two quotes, so an empty name has size 2 and the shortest
    // accepted one, such as "a", has size 3.
    if (kind == 1 && limiterName_.size() < 3) {
        deleteExprList(extras);
        raiseCompileError(location, VLX_MSG(LimitInvalidLimitFunction));
    }
    arguments_ = new ExprList {ownedAccess.release()};
    // A second, non-owning pointer to the first list entry; the list alone deletes it.
    branchValue_ = branch;
    if (extras != nullptr) {
        arguments_->insert(arguments_->end(), extras->begin(), extras->end());
        // The elements now belong to arguments_, so only the emptied-out container is deleted, not
        // the expressions.
        delete extras;
    }
}

LimitFunc::~LimitFunc()
{
    deleteExprList(arguments_);
}

// The copy starts unbound: descriptor index, limiter function and module name are not carried
// over, and it needs its own binding. The constructor checks the access again, so a substitution
// that turns it into something other than a branch value is refused.
GenericExpr* LimitFunc::clone(const SubstitutionMap& map) const
{
    if (copiedByGenerate(context()))
        raiseCompileError(location(), VLX_MSG(LimitFunctionNotCurrently));
    std::unique_ptr<ExprList> all(cloneExprList(arguments_, map));
    // The constructor takes the access apart from the extras, so the first entry is detached from
    // the copied list. If nothing remains, null is passed and the empty container is freed here.
    std::unique_ptr<GenericExpr> access(all->front());
    all->erase(all->begin());
    ExprList* extras = all->empty() ? nullptr : all.release();
    return new LimitFunc(
        context(), access.release(), kind_, limiterName_.c_str(), extras, location(), parent());
}

void LimitFunc::bindInParamset(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    raiseCompileError(location(), VLX_MSG(LimitCallMayNot));
}

void LimitFunc::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    raiseCompileError(location(), VLX_MSG(LimitCallMayNotAppear));
}

void LimitFunc::bindInModule(StatementRep* scope, TopItem* owner)
{
    auto* module = dynamic_cast<ModuleRep*>(owner);
    // The index makes the unknown's name unique to this call's registration, for example "_lim_2"
    // for index 2; until then it is -1.
    if (module) descriptorIndex_ = module->addLimitCall(this, branchValue_);
    recordBinding(scope, owner);
    for (GenericExpr* argument : *arguments_) {
        if (!argument) raiseCompileError(location(), VLX_MSG(NullArgumentsNotAllowed), "$limit");
        argument->bindInModule(scope, owner);
    }
    // Types are examined in a second pass, once all arguments are bound.
    for (GenericExpr* argument : *arguments_)
        if (argument->valueType() == ValueString)
            raiseCompileError(
                argument->location(), VLX_MSG(FunctionReceivedStringArgument), "$limit");
    // Only a user-defined limiter needs the lookup and signature checks that follow.
    if (kind_ != 2) return;
    const char* name = limiterName_.c_str();
    limiterFunction_ = module ? module->findAnalogFunction(limiterName_) : nullptr;
    if (!limiterFunction_) raiseCompileError(location(), VLX_MSG(LimitNotAnalogFunction), name);
    if (limiterFunction_->returnType() == 1)
        raiseCompileError(location(), VLX_MSG(LimitUserDefinedAnalog), name);
    int passed = static_cast<int>(arguments_->size());
    int formals = static_cast<int>(limiterFunction_->argumentNames().size());
    // The function takes one parameter more than the call's list holds. With an access and two
    // extras, passed is 3 and formals must be 4; a function with 5 formals is reported as
    // expecting 3 extras where 2 were given.
    if (formals != passed + 1) {
        if (formals < 2) raiseCompileError(location(), VLX_MSG(LimitUserDefinedAnalogFunction));
        raiseCompileError(location(), VLX_MSG(LimitUserDefinedAnalogFunctionLimiter), name,
            formals - 2, passed - 1);
    }
    for (const std::string& formal : limiterFunction_->argumentNames())
        if (limiterFunction_->getSymbolKind(formal.c_str()) != SymbolRealFunctionArg)
            raiseCompileError(location(), VLX_MSG(LimitAllArgumentsUser), name, formal.c_str());
    // The module cannot be null here, since without one the lookup result is null and the error
    // above has been raised.
    moduleCName_ = module->cName();
    limiterFunction_->setLimiterFlag();
}

namespace {

bool isQuoted(const std::string& name, const char* limiter)
{
    return name == std::string("\"") + limiter + "\"";
}

} // namespace

int LimitFunc::checkEvalOptSupport(std::string& reason) const
{
    // The comparison includes the quotes, so only string literals match. An analog function that
    // happens to be named pnjlim is stored without quotes and is refused, as is "default". The
    // reason is written only on refusal.
    if (isQuoted(limiterName_, "fetlim") || isQuoted(limiterName_, "pnjlim"))
        return EvalOptSupported;
    reason = "only the limiters fetlim and pnjlim are supported in $limit()";
    return EvalOptNotSupported;
}

std::string LimitFunc::limitUnknown() const
{
    return kLimitPrefix + std::to_string(descriptorIndex_);
}

std::string LimitFunc::firstDependencyName() const
{
    // The first entry exists and is not null, as the constructor accepts nothing but a branch
    // value there.
    DependencyLevelMap levels = (*arguments_)[0]->dependencyLevels();
    return levels.empty() ? std::string() : levels.begin()->first;
}

void LimitFunc::applyPostOrder(ExprAction& action)
{
    for (GenericExpr* argument : *arguments_)
        if (argument) argument->applyPostOrder(action);
    action.apply(*this);
}

void LimitFunc::collectMatching(ExprCollection& found, const ExprPredicate& predicate)
{
    collectNode(found, predicate);
    for (GenericExpr* argument : *arguments_)
        if (argument) argument->collectMatching(found, predicate);
}

void LimitFunc::checkStatementContext(StatementRep* statement)
{
    for (GenericExpr* argument : *arguments_)
        if (argument != nullptr) argument->checkStatementContext(statement);
}

void LimitFunc::collectWrittenVariables(ExprCollection& written)
{
    for (GenericExpr* argument : *arguments_)
        if (argument != nullptr) argument->collectWrittenVariables(written);
}

bool LimitFunc::isBiasDependent() const
{
    for (GenericExpr* argument : *arguments_)
        if (argument != nullptr && argument->isBiasDependent()) return true;
    return false;
}

std::string LimitFunc::toStructureText() const
{
    std::string text = "($limit";
    for (const GenericExpr* argument : *arguments_) {
        text += " ";
        // A null argument leaves just its separating space, so the later ones keep their
        // positions.
        if (argument != nullptr) text += argument->toStructureText();
    }
    return text + ")";
}

std::string LimitFunc::toSourceText() const
{
    std::string text = "$limit(";
    for (size_t i = 0; i < arguments_->size(); ++i) {
        if (i > 0) text += " ,";
        if ((*arguments_)[i] != nullptr) text += (*arguments_)[i]->toSourceText();
    }
    return text + ")";
}

bool LimitFunc::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterOperation);
}

} // namespace VLX
