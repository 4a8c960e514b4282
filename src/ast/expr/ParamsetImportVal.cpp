// Imported module output variables inside paramsets: fixed answers, copy and C text.
#include "ast/expr/ParamsetImportVal.h"

#include "driver/ground/TopItem.h"

namespace VLX {

ParamsetImportVal::ParamsetImportVal(
    TreeHost* context, std::string name, const SourceLocation& location, TopItem* owner)
    : GenericValue(context, owner, location), name_(std::move(name))
{
}

GenericExpr* ParamsetImportVal::clone(const SubstitutionMap&) const
{
    return new ParamsetImportVal(context(), name_, location(), parent());
}

std::string ParamsetImportVal::toCText() const
{
    if (parent() == nullptr) return name_;
    return parent()->getMangledSymbolName(name_.c_str(), nullptr);
}

} // namespace VLX
