// $simparam and $simprobe: binding with their module numbering and checks, and the callback
// set-up lines of $simparam; their C texts are written by the code generator.
#include "functions/SimParamCall.h"

#include "ast/expr/ExprAcceptDispatch.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/TextHelpers.h"
#include "module/ModuleRep.h"

namespace VLX {

// ---- $simparam

SysCallSimParam::SysCallSimParam(
    TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner)
    : SystemCallConstArgs(context, "$simparam", arguments, location, owner, ValueReal)
{
}

// The copy is built from the cloned argument list alone, so it starts unbound: its number is -1
// and its name and default pointers are null until it is bound itself.
GenericExpr* SysCallSimParam::clone(const SubstitutionMap& map) const
{
    return new SysCallSimParam(context(), cloneArguments(map), location(), parent());
}

// Shared by the module and analog function bindings, which differ only in the callable that binds
// one argument. Number, name and default are handled in the same order for both.
template <typename Bind>
void SysCallSimParam::bindArguments(Bind bind)
{
    // The number is taken before the arguments are checked, so a call that then fails its checks
    // has already been added to the module.
    simParamIndex_ = requireModule()->addSimParamQuery(this);
    nameArg_ = argument(0);
    bind(nameArg_);
    // The type is read after bind, so a name that is not a plain literal has been bound before it
    // is judged.
    if (nameArg_->isStringValued() == false)
        raiseCompileError(nameArg_->location(), VLX_MSG(SimparamArgumentOneString));
    defaultArg_ = argument(1);
    // The default is optional. Without it defaultArg_ stays null, and toStructureText leaves it
    // out.
    if (defaultArg_ == nullptr) return;
    bind(defaultArg_);
    if (defaultArg_->isStringValued())
        raiseCompileError(defaultArg_->location(), VLX_MSG(SimparamExpectsNumericValue));
}

void SysCallSimParam::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    bindArguments([&](GenericExpr* e) { e->bindInModule(scope, owner); });
}

void SysCallSimParam::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    bindArguments([&](GenericExpr* e) { e->bindInAnalogFunction(scope, owner); });
}

void SysCallSimParam::bindInParamset(StatementRep*, TopItem*)
{
    // Raised before any binding is recorded, so the call gets no module number here.
    raiseCompileError(location(), VLX_MSG(SimparamCallNotYet));
}

std::string SysCallSimParam::toStructureText() const
{
    // Both pointers are filled by binding, hence the null tests: a call not yet bound gives
    // "($simparam )", and a bound one gives the name, then a space and the default if there is
    // one.
    std::string text = "($simparam ";
    if (nameArg_ != nullptr) text += nameArg_->toStructureText();
    if (defaultArg_ != nullptr) text += " " + defaultArg_->toStructureText();
    return text + ")";
}

// ---- $simprobe

SysCallSimProbe::SysCallSimProbe(
    TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner)
    : SystemCallConstArgs(context, "$simprobe", arguments, location, owner, ValueReal),
      probeArg1_(argument(0)), probeArg2_(argument(1)), defaultArg_(argument(2))
{
}

GenericExpr* SysCallSimProbe::clone(const SubstitutionMap& map) const
{
    return new SysCallSimProbe(context(), cloneArguments(map), location(), parent());
}

// Only the default value is asked for dependencies; the two naming strings are passed over.
void SysCallSimProbe::registerDependencies()
{
    if (defaultArg_ != nullptr) defaultArg_->registerDependencies();
}

// As with the dependencies, only the default value is checked against the statement.
void SysCallSimProbe::checkStatementContext(StatementRep* statement)
{
    if (defaultArg_ != nullptr) defaultArg_->checkStatementContext(statement);
}

void SysCallSimProbe::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    // Each binding takes a fresh index from the module, so binding the same node twice would use
    // up two.
    probeIndex_ = requireModule()->takeSimProbeIndex();
    probeArg1_->bindInModule(scope, owner);
    probeArg2_->bindInModule(scope, owner);
    if (defaultArg_ != nullptr) defaultArg_->bindInModule(scope, owner);
    // Must stay last: it reads the value types of the arguments bound just above.
    typeCheck();
}

void SysCallSimProbe::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    // The same steps as in bindInModule, but each argument is bound by the analog function rules.
    recordBinding(scope, owner);
    probeIndex_ = requireModule()->takeSimProbeIndex();
    probeArg1_->bindInAnalogFunction(scope, owner);
    probeArg2_->bindInAnalogFunction(scope, owner);
    if (defaultArg_ != nullptr) defaultArg_->bindInAnalogFunction(scope, owner);
    typeCheck();
}

void SysCallSimProbe::bindInParamset(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(SimprobeCallNotAllowed));
}

// Both names must be strings. The default is refused only when it is a string, so every other
// value type passes, not just reals.
void SysCallSimProbe::typeCheck()
{
    if (probeArg1_->valueType() != ValueString || probeArg2_->valueType() != ValueString)
        raiseCompileError(location(), VLX_MSG(FirstTwoArgumentsSimprobe));
    if (defaultArg_ != nullptr && defaultArg_->valueType() == ValueString)
        raiseCompileError(location(), VLX_MSG(RdArgumentSimprobeReal));
}

bool SysCallSimParam::accept(ExprVisitor& visitor)
{
    // Passing *this from here gives the dispatcher this class as the static type, so the visitor
    // can tell the call from other expressions.
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

bool SysCallSimProbe::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

} // namespace VLX
