// Comparison building under the smoothing options, and the map from each smoothed replacement
// to the plain comparison it stands for (which the map owns until a tree takes it over).
#pragma once

#include <map>

#include "ast/expr/GenericExpr.h"

namespace VLX {

class SmoothingMap {
public:
    SmoothingMap() = default;
    SmoothingMap(const SmoothingMap&) = delete;
    SmoothingMap& operator=(const SmoothingMap&) = delete;
    ~SmoothingMap() { clear(); }

    // Takes the comparison over.
    void record(const GenericExpr* replacement, GenericExpr* comparison);
    // The comparison a replacement stands for, still owned by the map; null when none.
    GenericExpr* find(const GenericExpr* replacement) const;
    // The same, handed over to the caller.
    GenericExpr* take(const GenericExpr* replacement);
    // Deletes the comparisons the map still owns.
    void clear();
    bool empty() const { return comparisons_.empty(); }

private:
    std::map<const GenericExpr*, GenericExpr*> comparisons_;
};

struct SmoothingOptions {
    bool smartSmooth = false; // HYPERBOLIC_SMOOTHING or -Xsmart-smooth
    bool smooth = false; // -Xsmooth
};

// A relational comparison ("<", "<=", ">", ">=") of the operands (taken over): a smoothed
// comparison under smart smoothing, the smoothed replacement 0.5*(1.0+tanh(VLX_KSMOOTH*d))
// under -Xsmooth (the plain comparison recorded in the map), else the plain comparison. Two
// numeric literals always compare plainly.
GenericExpr* makeComparisonExpr(TreeHost* context, const SmoothingOptions& options,
    SmoothingMap& smoothing, GenericExpr* left, const char* operatorText, GenericExpr* right,
    const SourceLocation& location);

} // namespace VLX
