// Function calls: the argument checks every call makes at construction.
#include "functions/FunctionCall.h"

#include "ast/expr/ExprAction.h"
#include "driver/CompilerError.h"

namespace VLX {

FunctionCall::FunctionCall(ParseContext* context, const char* name, int expectedCount,
                           ExprList* arguments, const SourceLocation& location, TopItem* owner)
    : GenericExpr(context, owner, location),
      name_(name ? name : ""),
      expectedCount_(expectedCount),
      arguments_(arguments ? arguments : new ExprList) {
    int received = static_cast<int>(arguments_->size());
    if (received != expectedCount_) {
        deleteExprList(arguments_);
        raiseCompileError(location, "Expected %d argument(s) for function %s; received %d arguments.",
                          expectedCount_, name_.c_str(), received);
    }
    for (GenericExpr* argument : *arguments_) {
        if (!argument) {
            deleteExprList(arguments_);
            raiseCompileError(location, "Null arguments are not allowed for '%s'.", name_.c_str());
        }
    }
}

FunctionCall::FunctionCall(ParseContext* context, const char* name, GenericExpr* argument,
                           const SourceLocation& location, TopItem* owner)
    : FunctionCall(context, name, 1, new ExprList{argument}, location, owner) {}

FunctionCall::~FunctionCall() { deleteExprList(arguments_); }

void FunctionCall::applyPostOrder(ExprAction& action) {
    for (GenericExpr* argument : *arguments_)
        if (argument) argument->applyPostOrder(action);
    action.apply(*this);
}

}  // namespace VLX
