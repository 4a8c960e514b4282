// One declared parameter of a parameter item.
#include "parser/GramParamDecl.h"

#include "ast/expr/GenericExpr.h"

namespace VLX {

// Holds one declared parameter until its default value and value ranges are taken out, which can
// happen once each: a later take yields null. Whatever was not taken is freed with the object.
GramParamDecl::GramParamDecl(const char* name, GenericExpr* defaultValue,
    ValueRangeList* valueRanges, RangePair* arrayRange, const SourceLocation& location)
    : name_(name), defaultValue_(defaultValue), valueRanges_(valueRanges), arrayRange_(arrayRange),
      location_(location)
{
    // Marks the attributes as having no location until setAttributesAndLocation supplies one.
    attributeLocation_.beginLine = -1;
}

GramParamDecl::~GramParamDecl()
{
    delete defaultValue_;
}

void GramParamDecl::setAttributesAndLocation(
    const AttributeList& attributes, const SourceLocation& location)
{
    if (&attributes != &attributes_) attributes_ = attributes;
    attributeLocation_ = location;
}

std::unique_ptr<GenericExpr> GramParamDecl::takeDefaultValue()
{
    std::unique_ptr<GenericExpr> value(defaultValue_);
    // Cleared so that the destructor doesn't delete the value the caller now owns.
    defaultValue_ = nullptr;
    return value;
}

std::unique_ptr<ValueRangeList> GramParamDecl::takeValueRanges()
{
    return std::move(valueRanges_);
}

} // namespace VLX
