// Concatenations and replications: the replication-count check and copies.
#include "ast/expr/ConcatExpr.h"

#include "driver/CompilerError.h"

namespace VLX {

ConcatExpr::ConcatExpr(ParseContext* context, ExprList* elements, const SourceLocation& location,
                       TopItem* owner)
    : GenericValue(context, owner, location), elements_(elements) {}

ConcatExpr::ConcatExpr(ParseContext* context, ExprList* countList, ConcatExpr* replicated,
                       const SourceLocation& location, TopItem* owner)
    : GenericValue(context, owner, location), replicated_(replicated) {
    if (!countList || countList->size() != 1) {
        deleteExprList(countList);
        raiseCompileError(location,
                          "Illegal syntax for a replicated concatenation.\n Only one expression "
                          "allowed for replication term.");
    }
    count_.reset(countList->front());
    delete countList;
}

ConcatExpr::ConcatExpr(ParseContext* context, GenericExpr* count, ConcatExpr* replicated,
                       const SourceLocation& location, TopItem* owner)
    : GenericValue(context, owner, location), count_(count), replicated_(replicated) {}

ConcatExpr::~ConcatExpr() { deleteExprList(elements_); }

ValueType ConcatExpr::valueType() const {
    // seam: binding stores the value type of a concatenation.
    if (!bound_) notYetBuilt("valueType");
    return valueType_;
}

GenericExpr* ConcatExpr::clone(const SubstitutionMap& map) const {
    if (!count_ && !replicated_) {
        std::unique_ptr<ExprList> elements(cloneExprList(elements_, map));
        ExprList* list = elements.release();
        return new ConcatExpr(context(), list, location(), parent());
    }
    std::unique_ptr<GenericExpr> count(cloneExprWith(count_.get(), map));
    std::unique_ptr<GenericExpr> inner(cloneExprWith(replicated_.get(), map));
    return new ConcatExpr(context(), count.release(), static_cast<ConcatExpr*>(inner.release()),
                          location(), parent());
}

}  // namespace VLX
