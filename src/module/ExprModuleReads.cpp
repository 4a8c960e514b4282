// What the expression side reads of a module: whether it is writing its evaluation block, and
// the symbol of a name that the symbol-numbering visitor numbers.
#include <string>

#include "ast/expr/ExprIndexVisitor.h"
#include "ast/expr/ExprPredicates.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"

namespace VLX {

bool usesEvaluationOptimization(const GenericExpr& expression)
{
    ModuleRep* module = enclosingModule(&expression);
    return module && module->isEmittingEvalBlock();
}

void ExprIndexVisitor::numberSymbol(const std::string& name)
{
    if (!module_) return;
    unsigned long long counter = counter_;
    if (Symbol* symbol = module_->findSymbol(name)) symbol->assignIndex(counter);
    counter_ = counter;
}

} // namespace VLX
