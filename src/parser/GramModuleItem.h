// The base of the declaration items that grammar actions collect in a module's item list and
// that the module, a named block or a paramset asks to declare themselves (the operations they
// are asked for are those of DeclarationItem).
#pragma once

#include <string>
#include <vector>

#include "ast/expr/AttributeList.h"
#include "ast/stmt/DeclarationItem.h"
#include "driver/ground/SourceLocation.h"

namespace VLX {

class ModuleRep;
class NamedBlock;
class ParamsetRep;

class GramModuleItem : public DeclarationItem {
public:
    explicit GramModuleItem(const SourceLocation& location) : m_location(location) { }

    const SourceLocation& location() const override { return m_location; }
    const AttributeList& attributes() const { return m_attributes; }
    // Where the attribute instance stood; its begin line is -1 when the attributes came
    // without a location.
    const SourceLocation& attributeLocation() const { return m_attributeLocation; }

    // The item's list becomes a copy of the given one (sharing the records), unless it is the
    // item's own list, and the attribute location becomes the given one.
    void setAttributesAndLocation(const AttributeList& attributes, const SourceLocation& location)
    {
        if (&attributes != &m_attributes) m_attributes = attributes;
        m_attributeLocation = location;
    }
    // The same copy, without a location.
    void setAttributes(const AttributeList& attributes)
    {
        if (&attributes != &m_attributes) m_attributes = attributes;
        m_attributeLocation.beginLine = -1;
    }

private:
    AttributeList m_attributes;
    SourceLocation m_attributeLocation;
    SourceLocation m_location;
};

} // namespace VLX
