// The conditional operator: condition ? true value : false value, all three owned.
#pragma once

#include <memory>

#include "ast/expr/GenericExpr.h"

namespace VLX {

class QuestionColon : public GenericExpr {
public:
    QuestionColon(ParseContext* context, GenericExpr* condition, GenericExpr* trueValue,
                  GenericExpr* falseValue, const SourceLocation& location, TopItem* owner);

    GenericExpr* condition() const { return condition_.get(); }
    GenericExpr* trueValue() const { return trueValue_.get(); }
    GenericExpr* falseValue() const { return falseValue_.get(); }

    bool isNumericLiteral() const override {
        return condition_->isNumericLiteral() && trueValue_->isNumericLiteral() &&
               falseValue_->isNumericLiteral();
    }
    bool isZeroAtZeroBias() const override { return false; }
    bool isZero() const override { return false; }
    int checkEvalOptSupport(std::string&) const override { return EvalOptSupported; }
    NoiseSourceSet noiseSources() const override;
    GenericExpr* clone(const SubstitutionMap& map) const override;

private:
    // Declared in the order the destructor releases them: true value, false value, condition.
    std::unique_ptr<GenericExpr> condition_;
    std::unique_ptr<GenericExpr> falseValue_;
    std::unique_ptr<GenericExpr> trueValue_;
};

}  // namespace VLX
