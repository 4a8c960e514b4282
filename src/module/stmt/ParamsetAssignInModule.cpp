// Paramset assignments: the checks of their targets in the paramset.
#include <string>

#include "ast/expr/GenericExpr.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/ForStmnt.h"
#include "ast/stmt/ParamsetAssignStmnt.h"
#include "ast/stmt/StatementCheckSteps.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/ParamsetRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"

namespace VLX {

// Turns the assigned name into a dotted one, so gain becomes .gain, and defines it as an output
// parameter unless the paramset already has that symbol. With an owner that is not a paramset,
// only the value is bound.
void ParamsetAssignStmnt::checkInParamset(
    TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    dottedName_ = std::string(".") + nameText(name_);
    auto* paramset = dynamic_cast<ParamsetRep*>(owner);
    if (paramset != nullptr && paramset->findSymbol(dottedName_) == nullptr)
        paramset->defineSymbol(dottedName_.c_str(), SymbolOutputParam);
    value_->bindInParamset(this, owner);
    // Tested after binding; a later non-real assignment to the same name does not remove the
    // entry.
    if (paramset != nullptr && value_->valueType() == ValueReal)
        paramset->realOutputParams().insert(dottedName_);
}

} // namespace VLX
