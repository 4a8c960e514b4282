// $limit: construction checks and copies.
#include "functions/LimitFunc.h"

#include <memory>

#include "ast/expr/BranchValue.h"
#include "driver/CompilerError.h"

namespace VLX {

LimitFunc::LimitFunc(ParseContext* context, GenericExpr* access, int kind, const char* limiterName,
    ExprList* extraArguments, const SourceLocation& location, TopItem* owner)
    : GenericExpr(context, owner, location), kind_(kind),
      limiterName_(kind == 0 ? "default" : (limiterName != nullptr ? limiterName : ""))
{
    std::unique_ptr<GenericExpr> ownedAccess(access);
    ExprList* extras = extraArguments;
    auto* branch = dynamic_cast<BranchValue*>(access);
    if (branch == nullptr) {
        deleteExprList(extras);
        raiseCompileError(location, "In '$limit()', the limited quantity must be a branch access.");
    }
    if (kind == 1 && limiterName_.size() < 3) {
        deleteExprList(extras);
        raiseCompileError(location,
            "In '$limit()', invalid limit function name argument (argument 1). Name "
            "has zero length");
    }
    arguments_ = new ExprList {ownedAccess.release()};
    branchValue_ = branch;
    if (extras != nullptr) {
        arguments_->insert(arguments_->end(), extras->begin(), extras->end());
        delete extras;
    }
}

LimitFunc::~LimitFunc()
{
    deleteExprList(arguments_);
}

GenericExpr* LimitFunc::clone(const SubstitutionMap& map) const
{
    std::unique_ptr<ExprList> all(cloneExprList(arguments_, map));
    std::unique_ptr<GenericExpr> access(all->front());
    all->erase(all->begin());
    ExprList* extras = all->empty() ? nullptr : all.release();
    return new LimitFunc(
        context(), access.release(), kind_, limiterName_.c_str(), extras, location(), parent());
}

} // namespace VLX
