// The unit's default transition as the `default_transition directive sets it: the value is a
// parsed expression, which must be a numeric literal and not negative.
#include "driver/session/CompilationUnit.h"

#include "ast/expr/GenericExpr.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"

void CompilationUnit::setDefaultTransition(
    VLX::GenericExpr* expression, const SourceLocation& location)
{
    double value = 0.0;
    if (expression) {
        if (!expression->isNumericLiteral())
            raiseCompileError(expression->location(), VLX_MSG(DefaultTransitionValueExplicit));
        value = expression->evaluateConstant();
        if (value < 0)
            raiseCompileError(expression->location(), VLX_MSG(NegativeArgumentsDefaultTransition));
    }
    pendingDefaultTransitions_[location.beginLine] = value;
}
