// How the arguments of analog events bind in a module, with the crossing's expression at zero
// bias.
#include "ast/expr/GenericExpr.h"
#include "ast/expr/RealConst.h"
#include "ast/stmt/Event.h"
#include "module/ModuleRep.h"

namespace VLX {

void Event::resolveArguments(ModuleRep* module, StatementRep* eventBlock)
{
    for (GenericExpr* argument : argumentExpressions()) argument->bindInModule(eventBlock, module);
}

void CrossEvent::resolveArguments(ModuleRep* module, StatementRep* eventBlock)
{
    Event::resolveArguments(module, eventBlock);
    if (slots_[0] == nullptr) return;
    const RealConst zero(context(), "0", location(), nullptr);
    const SubstitutionMap atZeroBias {{" BranchValue", &zero}};
    zeroBiasExpression_.reset(cloneExprWith(slots_[0], atZeroBias));
    if (zeroBiasExpression_) zeroBiasExpression_->bindInModule(eventBlock, module);
}

} // namespace VLX
