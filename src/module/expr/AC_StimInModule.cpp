// How a small-signal stimulus binds in a module: it registers with the module, which numbers it.
#include <string>

#include "ast/expr/AC_Stim.h"
#include "ast/expr/ConcatExpr.h"
#include "ast/expr/NoiseContrib.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/TreeHost.h"
#include "module/ModuleRep.h"

namespace VLX {

void AC_Stim::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    if (auto* module = dynamic_cast<ModuleRep*>(owner)) {
        stimulusIndex_ = module->addAcStimulus(this);
        std::string name = "acStim" + std::to_string(stimulusIndex_);
        stimulusName_ = context() ? context()->internText(name) : nullptr;
    }
    for (auto& expression : expressions_)
        if (expression) expression->bindInModule(scope, owner);
}

} // namespace VLX
