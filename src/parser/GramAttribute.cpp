// Attribute records: copies and the tests of the value.
#include "parser/GramAttribute.h"

#include "ast/expr/StringConst.h"

namespace VLX {

// Copies an attribute with its own clone of the value, so either copy can be destroyed alone, and
// answers questions about string values. The tests go by the node's type, so a missing value
// counts as no string.
GramAttribute::GramAttribute(const GramAttribute& other)
    : AttributeEntry(other), name_(other.name_), value_(cloneExpr(other.value_.get())),
      valueWritten_(other.valueWritten_)
{
}

bool GramAttribute::isString() const
{
    return dynamic_cast<const StringConst*>(value_.get()) != nullptr;
}

std::string GramAttribute::stringValue() const
{
    auto* text = dynamic_cast<const StringConst*>(value_.get());
    return text != nullptr && text->text() != nullptr ? text->text() : "";
}

} // namespace VLX
