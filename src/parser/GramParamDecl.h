// One declared parameter of a parameter item: its name, default value, value ranges and array
// range, with the attributes written in front of its declarator.
#pragma once

#include <memory>
#include <vector>

#include "ast/expr/AttributeList.h"
#include "ast/expr/ParseAllocations.h"
#include "ast/expr/ValueRange.h"
#include "driver/SourceLocation.h"

namespace VLX {

class GenericExpr;

class GramParamDecl {
public:
    // Takes the default value and the value-range list over; the array range belongs to the
    // allocation registry.
    GramParamDecl(const char* name, GenericExpr* defaultValue, ValueRangeList* valueRanges,
        RangePair* arrayRange, const SourceLocation& location);
    GramParamDecl(const GramParamDecl&) = delete;
    GramParamDecl& operator=(const GramParamDecl&) = delete;
    virtual ~GramParamDecl();

    virtual void setAttributesAndLocation(
        const AttributeList& attributes, const SourceLocation& location);

    const char* name() const { return name_; }
    GenericExpr* defaultValue() const { return defaultValue_; }
    const ValueRangeList* valueRanges() const { return valueRanges_.get(); }
    RangePair* arrayRange() const { return arrayRange_; }
    const AttributeList& attributes() const { return attributes_; }
    const SourceLocation& location() const { return location_; }
    const SourceLocation& attributeLocation() const { return attributeLocation_; }

    // Hand the default value or the value ranges to a new owner; the declaration keeps none.
    std::unique_ptr<GenericExpr> takeDefaultValue();
    std::unique_ptr<ValueRangeList> takeValueRanges();
    // Forgets the array range once a module has taken the declaration over.
    void clearArrayRange() { arrayRange_ = nullptr; }

private:
    const char* name_;
    GenericExpr* defaultValue_;
    std::unique_ptr<ValueRangeList> valueRanges_;
    RangePair* arrayRange_;
    AttributeList attributes_;
    SourceLocation attributeLocation_;
    SourceLocation location_;
};

using ParamDeclList = std::vector<std::unique_ptr<GramParamDecl>>;

} // namespace VLX
