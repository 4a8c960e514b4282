// One from or exclude entry of a parameter's value range: an interval with its brackets, or
// a single value (held as both bounds).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ast/expr/GenericExpr.h"

namespace VLX {

class ValueRange {
public:
    // Takes both bounds over; low and high may be the same expression.
    ValueRange(char opening, GenericExpr* low, GenericExpr* high, char closing, bool isFrom)
        : low_(low), high_(high), opening_(opening), closing_(closing), from_(isFrom)
    {
    }
    ValueRange(const ValueRange&) = delete;
    ValueRange& operator=(const ValueRange&) = delete;
    ~ValueRange()
    {
        if (high_ != low_) delete high_;
        delete low_;
    }

    GenericExpr* low() const { return low_; }
    GenericExpr* high() const { return high_; }
    char opening() const { return opening_; }
    char closing() const { return closing_; }
    bool isFrom() const { return from_; }
    // True when the low bound is a concatenation: a set of allowed or excluded values.
    bool isValueSet() const;
    // True for a single value (exclude v): one expression is both bounds.
    bool isSingleValue() const { return low_ == high_ && !isValueSet(); }

    // A C condition, true when the value text lies in the range (outside it for exclude).
    std::string toCCheck(const std::string& value) const;
    // The range in structure text.
    std::string toStructureText() const;
    // The range of a string parameter in structure text: the values of its set, a single value
    // being the set that holds it. A string parameter takes no interval (its declaration
    // refuses one).
    std::string toStringRangeStructureText() const;
    // The range attribute of the XML interface description.
    std::string toXmlText() const;

private:
    GenericExpr* low_;
    GenericExpr* high_;
    char opening_;
    char closing_;
    bool from_;
};

// The from/exclude entries of one parameter, in source order.
using ValueRangeList = std::vector<std::unique_ptr<ValueRange>>;

} // namespace VLX
