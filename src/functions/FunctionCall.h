// The base of calls of math and user functions: the function name, the expected number of
// arguments and the argument list, which the call owns.
#pragma once

#include <memory>
#include <string>

#include "ast/expr/GenericExpr.h"

namespace VLX {

class FunctionCall : public GenericExpr {
public:
    bool accept(ExprVisitor& visitor) override;
    std::string toStructureText() const override;
    // Takes the list over; a list of another length or with a null entry is refused.
    FunctionCall(ParseContext* context, const char* name, int expectedCount, ExprList* arguments,
                 const SourceLocation& location, TopItem* owner);
    // A call of one argument.
    FunctionCall(ParseContext* context, const char* name, GenericExpr* argument,
                 const SourceLocation& location, TopItem* owner);
    ~FunctionCall() override;

    const ExprList& arguments() const { return *arguments_; }
    int expectedCount() const { return expectedCount_; }

    std::string displayName() const override { return name_ + "()"; }
    // The arguments in order, then the call itself.
    void applyPostOrder(ExprAction& action) override;

    virtual std::string name() const { return name_; }

private:
    std::string name_;
    int expectedCount_;
    ExprList* arguments_;
};

}  // namespace VLX
