// Comparison building and the smoothing map.
#include "ast/expr/SmoothingMap.h"

#include <memory>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/SmoothBooleanOperation.h"

namespace VLX {

void SmoothingMap::record(const GenericExpr* replacement, GenericExpr* comparison)
{
    auto found = comparisons_.find(replacement);
    if (found != comparisons_.end()) {
        delete found->second;
        found->second = comparison;
        return;
    }
    comparisons_.emplace(replacement, comparison);
}

GenericExpr* SmoothingMap::find(const GenericExpr* replacement) const
{
    auto found = comparisons_.find(replacement);
    return found == comparisons_.end() ? nullptr : found->second;
}

GenericExpr* SmoothingMap::take(const GenericExpr* replacement)
{
    auto found = comparisons_.find(replacement);
    if (found == comparisons_.end()) return nullptr;
    GenericExpr* comparison = found->second;
    comparisons_.erase(found);
    return comparison;
}

void SmoothingMap::clear()
{
    for (auto& entry : comparisons_) delete entry.second;
    comparisons_.clear();
}

GenericExpr* makeComparisonExpr(TreeHost* context, const SmoothingOptions& options,
    SmoothingMap& smoothing, GenericExpr* left, const char* operatorText, GenericExpr* right,
    const SourceLocation& location)
{
    std::unique_ptr<GenericExpr> l(left), r(right);
    bool literals = l->isNumericLiteral() && r->isNumericLiteral();
    if (options.smartSmooth && !literals)
        return new SmoothBooleanOperation(
            context, l.release(), operatorText, r.release(), location, nullptr);
    if (!options.smooth || literals)
        return new BooleanOperation(
            context, l.release(), operatorText, r.release(), location, nullptr);

    // The recorded comparison and the replacement each own their operands.
    std::unique_ptr<GenericExpr> comparisonLeft(cloneExpr(l.get()));
    std::unique_ptr<GenericExpr> comparisonRight(cloneExpr(r.get()));
    std::unique_ptr<GenericExpr> comparison(new BooleanOperation(context, comparisonLeft.release(),
        operatorText, comparisonRight.release(), location, nullptr));
    GenericExpr* difference = makeComparisonDifference(
        context, operatorText, l.release(), r.release(), location, nullptr);
    GenericExpr* replacement = makeSmoothStep(context, difference, location, nullptr);
    smoothing.record(replacement, comparison.release());
    return replacement;
}

} // namespace VLX
