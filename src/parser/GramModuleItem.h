// The base of the declaration items that grammar actions collect in a module's item list and
// that the module, a named block or a paramset asks to declare themselves.
#pragma once

#include <string>
#include <vector>

#include "ast/expr/AttributeList.h"
#include "driver/SourceLocation.h"
#include "module/ModuleItemList.h"

namespace VLX {

class ModuleRep;
class NamedBlock;
class ParamsetRep;

class GramModuleItem {
public:
    explicit GramModuleItem(const SourceLocation& location) : m_location(location) { }
    GramModuleItem(const GramModuleItem&) = delete;
    GramModuleItem& operator=(const GramModuleItem&) = delete;
    virtual ~GramModuleItem() = default;

    // Declares the item in a paramset, or rejects it with the item's message.
    virtual void declareInParamset(ParamsetRep* paramset) = 0;
    // Declares the item in the module; block is the named block that holds the declaration.
    virtual void declareInModule(ModuleRep* module, NamedBlock* block) = 0;
    // The module structure text of generate regions; nothing for most items.
    virtual void writeInstanceText(std::string& /*text*/) { }
    virtual void assignBlockNames(int /*regionNumber*/) { }

    const SourceLocation& location() const { return m_location; }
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

// Deletes every item of the list and the list; nothing for none.
inline void deleteItemList(ItemList* list)
{
    if (list == nullptr) return;
    for (GramModuleItem* item : *list) delete item;
    delete list;
}

} // namespace VLX
