// The smoothing options comparisons are built under, and the map from each smoothed replacement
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

} // namespace VLX
