// Out-of-module net accesses: construction and copy (the whole access may be replaced by a
// map entry).
#include "ast/expr/ExternNetValue.h"

#include <cstring>

#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "module/ModuleRep.h"

namespace VLX {

ExternNetValue::ExternNetValue(TreeHost* context, const char* accessName, NameList* path,
    GenericExpr* index, const SourceLocation& location, TopItem* owner, bool parameterNamed)
    : GenericValue(context, owner, location), accessName_(accessName), path_(path),
      parameterNamed_(parameterNamed), index_(index)
{
}

void ExternNetValue::bindInParamset(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(BranchValueAccessForbidden));
}

void ExternNetValue::bindInAnalogFunction(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(BranchValueAccessForbiddenInside));
}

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

GenericExpr* ExternNetValue::clone(const SubstitutionMap& map) const
{
    auto replacement = map.find(" ExternNetValue");
    if (replacement != map.end()) return cloneExpr(replacement->second);
    std::unique_ptr<GenericExpr> index(cloneExprWith(index_.get(), map));
    return new ExternNetValue(
        context(), accessName_, path_, index.release(), location(), parent(), parameterNamed_);
}

} // namespace VLX
