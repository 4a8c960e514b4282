// The evaluation-optimisation visitor: asks every node whether the block can hold it and quotes
// the walked statement's file and line in each reason.
#include "ast/expr/ExprOptCheckVisitor.h"

#include "ast/expr/GenericExpr.h"

namespace VLX {

bool ExprOptCheckVisitor::filter(GenericExpr&)
{
    return reasons_->size() < kMaxEvalOptReasons;
}

bool ExprOptCheckVisitor::onNode(GenericExpr& node)
{
    std::string reason;
    if (node.checkEvalOptSupport(reason) != EvalOptNotSupported) return true;
    reasons_->push_back("'" + location().beginFileName() + "', " +
        std::to_string(location().beginLine) + ": " + reason);
    return reasons_->size() < kMaxEvalOptReasons;
}

} // namespace VLX
