// An assignment used as an expression (target = value), made by the inline-assignment
// rewriting; it owns both.
#pragma once

#include <memory>

#include "ast/expr/GenericExpr.h"

namespace VLX {

class InlineAssn : public GenericExpr {
public:
    InlineAssn(ParseContext* context, GenericExpr* target, GenericExpr* value,
               const SourceLocation& location, TopItem* owner);

    GenericExpr* target() const { return target_.get(); }
    GenericExpr* value() const { return value_.get(); }

    bool isNumericLiteral() const override { return false; }
    double evaluateConstant() const override { return 0.0; }
    bool isStatic() const override { return false; }
    bool isGenvarExpression() const override { return false; }
    bool isInvariant() const override { return false; }
    bool isZeroAtZeroBias() const override { return false; }
    bool isZero() const override { return false; }
    int checkEvalOptSupport(std::string&) const override { return EvalOptSupported; }
    GenericExpr* clone(const SubstitutionMap& map) const override;

private:
    std::unique_ptr<GenericExpr> target_;
    std::unique_ptr<GenericExpr> value_;
};

}  // namespace VLX
