// The conditional operator: noise sources of its values and copy.
#include "ast/expr/QuestionColon.h"

namespace VLX {

QuestionColon::QuestionColon(ParseContext* context, GenericExpr* condition,
                             GenericExpr* trueValue, GenericExpr* falseValue,
                             const SourceLocation& location, TopItem* owner)
    : GenericExpr(context, owner, location),
      condition_(condition),
      falseValue_(falseValue),
      trueValue_(trueValue) {}

NoiseSourceSet QuestionColon::noiseSources() const {
    NoiseSourceSet sources;
    if (trueValue_) mergeNoiseSources(sources, trueValue_->noiseSources());
    if (falseValue_) mergeNoiseSources(sources, falseValue_->noiseSources());
    return sources;
}

GenericExpr* QuestionColon::clone(const SubstitutionMap& map) const {
    std::unique_ptr<GenericExpr> condition(cloneExprWith(condition_.get(), map));
    std::unique_ptr<GenericExpr> trueValue(cloneExprWith(trueValue_.get(), map));
    std::unique_ptr<GenericExpr> falseValue(cloneExprWith(falseValue_.get(), map));
    return new QuestionColon(context(), condition.release(), trueValue.release(),
                             falseValue.release(), location(), parent());
}

}  // namespace VLX
