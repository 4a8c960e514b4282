// exp and limexp: construction, copy and folding, the limexp registry numbering and context
// warnings.
#include <cmath>
#include <string>
#include <utility>

#include "ast/stmt/StatementRep.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"
#include "driver/ground/TreeHost.h"
#include "functions/MathFunc.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

// ---- exp

ExpFunc::ExpFunc(TreeHost* context, ExprList* arguments, const SourceLocation& location,
    bool isProtected, TopItem* owner)
    : FunctionCall(context, "exp", 1, arguments, location, owner), isProtected_(isProtected)
{
}

// Takes one ready expression instead of an argument list, so unlike the list constructor it passes
// no expected count to the base.
ExpFunc::ExpFunc(TreeHost* context, GenericExpr* argument, const SourceLocation& location,
    bool isProtected, TopItem* owner)
    : FunctionCall(context, "exp", argument, location, owner), isProtected_(isProtected)
{
}

// The protected flag must be passed on by hand, or a copy would lose the form chosen for the
// original call.
GenericExpr* ExpFunc::clone(const SubstitutionMap& map) const
{
    return new ExpFunc(context(), cloneArguments(map), location(), isProtected_, parent());
}

// Folds the argument first, then applies std::exp. The protected flag plays no part: an argument
// of 0 gives 1, while one of 1000 exceeds the range of a double and gives infinity.
double ExpFunc::evaluateConstant() const
{
    return std::exp(argument(0)->evaluateConstant());
}

// ---- limexp

LimexpFunc::LimexpFunc(
    TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner)
    : FunctionCall(context, "limexp", 1, arguments, location, owner)
{
}

// The registry index is not handed to the copy, which gets a number of its own when it is bound in
// a module.
GenericExpr* LimexpFunc::clone(const SubstitutionMap& map) const
{
    return new LimexpFunc(context(), cloneArguments(map), location(), parent());
}

// Registers this node with the enclosing module and keeps the index it returns, before the base
// class binding runs. Without an enclosing module the index stays as it was. Each binding
// registers again, so a second one would replace the stored index.
void LimexpFunc::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    if (ModuleRep* module = enclosingModule(this)) limexpIndex_ = module->addLimexp(this);
    FunctionCall::bindInModule(scope, owner);
}

// Binding in a function warns and makes no addLimexp call, so limexpIndex_ is left untouched.
void LimexpFunc::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    warnAtLocation(context(), location(), VLX_MSG(LimexpOperatorBeingUsed));
    // Without a registry index the call is emitted and lowered as exp of its argument.
    FunctionCall::bindInAnalogFunction(scope, owner);
}

// A null statement counts as a non-static context and so draws the warning; testing it first also
// keeps the call on it from being reached. The argument is checked in either case, so nested calls
// can report their own context.
void LimexpFunc::checkStatementContext(StatementRep* statement)
{
    if (statement == nullptr || !statement->inStaticContext())
        warnAtLocation(context(), location(), VLX_MSG(LimexpOperatorBeingUsedNon));
    argument(0)->checkStatementContext(statement);
}

} // namespace VLX
