// How an access of a net outside the module binds in a module: recorded with the module.
#include <cstring>

#include "ast/expr/BranchValue.h"
#include "ast/expr/ExternNetValue.h"
#include "ast/expr/PortValue.h"
#include "ast/expr/ProxyExpr.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"

namespace VLX {

void ExternNetValue::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    if (index_) index_->bindInModule(scope, owner);
    const char* access = accessName_ ? accessName_ : "";
    if (std::strcmp(access, "V") == 0)
        accessKind_ = 1;
    else if (std::strcmp(access, "I") == 0)
        accessKind_ = 2;
    else
        raiseCompileError(location(), VLX_MSG(UnrecognizedAccessName), access);
    if (auto* module = dynamic_cast<ModuleRep*>(owner))
        module->addNetOomr(path_, index_.get(), parameterNamed_ ? 2 : 1, accessKind_ == 2);
}

} // namespace VLX
