// One declared parameter of a parameter item: its name, default value, value ranges and array
// range, with the attributes written in front of its declarator.
#pragma once

#include <memory>
#include <vector>

#include "ast/expr/AttributeList.h"
#include "ast/expr/ParseAllocations.h"
#include "ast/expr/ValueRange.h"
#include "ast/stmt/DeclaredParameter.h"
#include "driver/ground/SourceLocation.h"

namespace VLX {

class GenericExpr;

class GramParamDecl final : public DeclaredParameter {
public:
    // Takes the default value and the value-range list over; the array range belongs to the
    // allocation registry.
    GramParamDecl(const char* name, GenericExpr* defaultValue, ValueRangeList* valueRanges,
        RangePair* arrayRange, const SourceLocation& location);
    GramParamDecl(const GramParamDecl&) = delete;
    GramParamDecl& operator=(const GramParamDecl&) = delete;
    ~GramParamDecl() override;

    virtual void setAttributesAndLocation(
        const AttributeList& attributes, const SourceLocation& location);

    const char* name() const override { return name_; }
    GenericExpr* defaultValue() const override { return defaultValue_; }
    const ValueRangeList* valueRanges() const override { return valueRanges_.get(); }
    RangePair* arrayRange() const override { return arrayRange_; }
    const AttributeList& attributes() const override { return attributes_; }
    const SourceLocation& location() const { return location_; }
    const SourceLocation& attributeLocation() const { return attributeLocation_; }

    std::unique_ptr<GenericExpr> takeDefaultValue() override;
    std::unique_ptr<ValueRangeList> takeValueRanges() override;
    void clearArrayRange() override { arrayRange_ = nullptr; }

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
