// Inline assignments: construction and copy.
#include "ast/expr/InlineAssn.h"

namespace VLX {

InlineAssn::InlineAssn(ParseContext* context, GenericExpr* target, GenericExpr* value,
                       const SourceLocation& location, TopItem* owner)
    : GenericExpr(context, owner, location), target_(target), value_(value) {}

GenericExpr* InlineAssn::clone(const SubstitutionMap& map) const {
    std::unique_ptr<GenericExpr> target(cloneExprWith(target_.get(), map));
    std::unique_ptr<GenericExpr> value(cloneExprWith(value_.get(), map));
    return new InlineAssn(context(), target.release(), value.release(), location(), parent());
}

}  // namespace VLX
