// The file-handle system functions: binding with the module's $fopen numbering and the operand
// checks; the runtime calls they emit are written by the code generator.
#include "functions/FileCall.h"

#include "ast/expr/ExprAcceptDispatch.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/TextHelpers.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

// The descriptor must be non-null, and callers bind it first so that its type is read from a bound
// expression. The error points at the location passed in, which is the call's and not the
// operand's.
void requireDescriptor(const GenericExpr* descriptor, const SourceLocation& location)
{
    if (descriptor->valueType() != ValueInteger)
        raiseCompileError(location, VLX_MSG(FileDescriptorInteger));
}

} // namespace

// ---- $fopen

SysCall_fopen::SysCall_fopen(
    TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner)
    : SystemCallConstArgs(context, "$fopen", arguments, location, owner, ValueInteger),
      fileNameArg_(argument(0)), modeArg_(argument(1))
{
}

// The constructor takes the file name and mode pointers from the cloned list, so the copy never
// refers to this node's operands. The file index is not passed on; the copy draws its own when
// bound.
GenericExpr* SysCall_fopen::clone(const SubstitutionMap& map) const
{
    return new SysCall_fopen(context(), cloneArguments(map), location(), parent());
}

// The caller supplies the binding step, so module and function binding share one set of checks.
// Each operand is bound before it is asked whether it is a string, and each error points at the
// operand at fault.
template <typename Bind>
void SysCall_fopen::bindOperands(Bind bind)
{
    bind(fileNameArg_);
    if (!fileNameArg_->isStringValued())
        raiseCompileError(fileNameArg_->location(), VLX_MSG(FileNameArgumentFopen));
    // The mode is optional: a null pointer ends the checks here with the file name already
    // accepted.
    if (modeArg_ == nullptr) return;
    bind(modeArg_);
    if (!modeArg_->isStringValued())
        raiseCompileError(modeArg_->location(), VLX_MSG(ModeStringArgumentFopen));
}

// The index is drawn before the operands are bound, so each binding of the call uses up one number
// from the module's count, even if an operand is then refused.
void SysCall_fopen::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    fileIndex_ = requireModule()->allocateFileDescriptorIndex();
    bindOperands([&](GenericExpr* e) { e->bindInModule(scope, owner); });
}

void SysCall_fopen::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    // The owner decides who numbers the file: an analog function counts its own $fopen calls,
    // while any other owner, a null one included, falls back to the module's count.
    auto* function = dynamic_cast<AnalogFunctionSpec*>(owner);
    fileIndex_ = function != nullptr ? allocateFileDescriptorIndex(function)
                                     : requireModule()->allocateFileDescriptorIndex();
    bindOperands([&](GenericExpr* e) { e->bindInAnalogFunction(scope, owner); });
}

// Refused outright, before any argument is looked at.
void SysCall_fopen::bindInParamset(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(FopenCallNotAllowed));
}

void SysCall_fopen::collectMatching(ExprCollection& found, const ExprPredicate& predicate)
{
    // The call stands for no value a search looks for; its file name is read (the variables
    // of a computed name), the mode string is not.
    if (fileNameArg_ != nullptr) fileNameArg_->collectMatching(found, predicate);
}

// ---- $feof

SysCall_feof::SysCall_feof(
    TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner)
    : SystemCallConstArgs(context, "$feof", arguments, location, owner, ValueInteger),
      fdArg_(argument(0))
{
}

// The constructor picks the descriptor out of the cloned list again, so the copy does not share
// this node's operand.
GenericExpr* SysCall_feof::clone(const SubstitutionMap& map) const
{
    return new SysCall_feof(context(), cloneArguments(map), location(), parent());
}

// The descriptor is bound first and its type tested afterwards; swapping the two would test an
// unbound expression.
void SysCall_feof::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    fdArg_->bindInModule(scope, owner);
    requireDescriptor(fdArg_, location());
}

void SysCall_feof::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    fdArg_->bindInAnalogFunction(scope, owner);
    requireDescriptor(fdArg_, location());
}

void SysCall_feof::bindInParamset(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(FeofCallNotAllowed));
}

// ---- $ferror and $fgets

StringReadCall::StringReadCall(TreeHost* context, const char* name, ExprList* arguments,
    const SourceLocation& location, TopItem* owner, int stringPosition, const char* runtimeName,
    const char* stringMessage)
    : SystemCallConstArgs(context, name, arguments, location, owner, ValueInteger),
      stringArg_(argument(stringPosition)), fdArg_(argument(1 - stringPosition)),
      runtimeName_(runtimeName), stringMessage_(stringMessage)
{
}

// Shared by $ferror and $fgets, whose operands come in opposite orders. The constructor has sorted
// them already: string position 1 puts the descriptor at 1 - 1 = 0, and position 0 puts it at 1 -
// 0 = 1.
template <typename Bind>
void StringReadCall::bindOperands(Bind bind)
{
    bind(stringArg_);
    // Being string-valued is not enough: the call stores its result in this argument, so it must
    // also be a variable that can be assigned. The message comes from the derived class, as it
    // names the argument's position.
    if (!isAssignableVariableExpr(stringArg_) || !stringArg_->isStringValued())
        raiseCompileError(location(), "%s", stringMessage_);
    bind(fdArg_);
    requireDescriptor(fdArg_, location());
}

void StringReadCall::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    bindOperands([&](GenericExpr* e) { e->bindInModule(scope, owner); });
}

void StringReadCall::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    bindOperands([&](GenericExpr* e) { e->bindInAnalogFunction(scope, owner); });
}

// The message takes the call's name as a parameter because both derived calls end up here.
void StringReadCall::bindInParamset(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(CallNotAllowedInside), name().c_str());
}

// Reports the string argument as written when it is a SymbolicIdentifier node; other forms add
// nothing. The descriptor is only read, so it is never reported.
void StringReadCall::collectWrittenVariables(ExprCollection& written)
{
    if (exprAs<SymbolicIdentifier>(stringArg_) != nullptr) written.push_back(stringArg_);
}

// Passes string position 1, so $ferror(fd, str) has its descriptor at position 0.
SysCall_ferror::SysCall_ferror(
    TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner)
    : StringReadCall(context, "$ferror", arguments, location, owner, 1, "VLX_ferror",
          VLX_MSG(SecondArgumentFerrorString))
{
}

// Position, runtime name and message are constants of the constructor, so the cloned arguments are
// enough to rebuild the call.
GenericExpr* SysCall_ferror::clone(const SubstitutionMap& map) const
{
    return new SysCall_ferror(context(), cloneArguments(map), location(), parent());
}

// Passes string position 0, so $fgets(str, fd) has its descriptor at position 1.
SysCall_fgets::SysCall_fgets(
    TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner)
    : StringReadCall(context, "$fgets", arguments, location, owner, 0, "VLX_fgets",
          VLX_MSG(FirstArgumentFgetsString))
{
}

GenericExpr* SysCall_fgets::clone(const SubstitutionMap& map) const
{
    return new SysCall_fgets(context(), cloneArguments(map), location(), parent());
}

// Only the call itself is found: its target is written, not read.
void SysCall_fgets::collectMatching(ExprCollection& found, const ExprPredicate& predicate)
{
    // The descriptor is not searched either, so variables read in it are not found through this
    // call.
    collectNode(found, predicate);
}

// Each class needs its own override although the bodies look alike: *this carries the concrete
// type of the class it is written in, and that is what the dispatcher receives.
bool SysCall_fopen::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

bool SysCall_feof::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

bool SysCall_ferror::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

bool SysCall_fgets::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

} // namespace VLX
