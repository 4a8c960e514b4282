// last_crossing(expression, direction): numbering in the module's crossing registry, the
// context rules; the C text that reads the crossing state is written by the code generator.
#include "ast/stmt/StatementRep.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "functions/MathFunc.h"
#include "module/ModuleRep.h"

namespace VLX {

LastCrossingFunc::LastCrossingFunc(
    TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner)
    : FunctionCall(context, "last_crossing", 2, arguments, location, owner)
{
}

GenericExpr* LastCrossingFunc::clone(const SubstitutionMap& map) const
{
    return new LastCrossingFunc(context(), cloneArguments(map), location(), parent());
}

void LastCrossingFunc::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    if (ModuleRep* module = enclosingModule(this)) crossingIndex_ = module->addLastCrossing(this);
    FunctionCall::bindInModule(scope, owner);
}

void LastCrossingFunc::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    raiseCompileError(location(), VLX_MSG(LastCrossingFunctionNot));
}

void LastCrossingFunc::bindInParamset(StatementRep* scope, TopItem* owner)
{
    // A paramset has no crossing state to read.
    recordBinding(scope, owner);
    raiseCompileError(location(), VLX_MSG(LastCrossingFunctionNotAllowed));
}

void LastCrossingFunc::checkStatementContext(StatementRep* statement)
{
    if (statement == nullptr || !statement->inStaticContext())
        raiseCompileError(location(), VLX_MSG(LastCrossingFunctionForbidden));
    FunctionCall::checkStatementContext(statement);
}

} // namespace VLX
