// What the expression side reads of a module: whether it is writing its evaluation block.
#include "ast/expr/ExprPredicates.h"
#include "module/ModuleRep.h"

namespace VLX {

bool usesEvaluationOptimization(const GenericExpr& expression)
{
    ModuleRep* module = enclosingModule(&expression);
    return module && module->isEmittingEvalBlock();
}

} // namespace VLX
