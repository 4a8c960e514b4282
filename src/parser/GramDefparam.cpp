// The defparam item: its assignments are queued in the module.
#include "parser/GramDefparam.h"

#include "ast/expr/GenericExpr.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/ModuleRep.h"

namespace VLX {

// Takes the parsed assignments over and later passes their values to the module one by one. Each
// value has a single owner at any time: this item until it is declared, the module afterwards.
GramDefparam::GramDefparam(DefparamAssignList* assignments, const SourceLocation& location)
    : GramModuleItem(location)
{
    if (assignments != nullptr) {
        assignments_ = std::move(*assignments);
        delete assignments;
    }
}

GramDefparam::~GramDefparam()
{
    // Values already handed over are null here, and deleting null does nothing.
    for (DefparamAssign& assignment : assignments_) delete assignment.value;
}

void GramDefparam::declareInModule(ModuleRep* module, NamedBlock* /*block*/)
{
    for (DefparamAssign& assignment : assignments_) {
        GenericExpr* value = assignment.value;
        // Cleared before the call, so the destructor cannot free a value the module has received,
        // even if the call throws.
        assignment.value = nullptr;
        module->addDefparam(assignment.path, value);
    }
}

void GramDefparam::declareInParamset(ParamsetRep* /*paramset*/)
{
    raiseCompileError(location(), VLX_MSG(DefparamsNotAllowedWithin));
}

} // namespace VLX
