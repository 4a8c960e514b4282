// A generate region: `generate ... endgenerate` with its items, or one generate construct
// standing as a module item.
#pragma once

#include "parser/GramModuleItem.h"

namespace VLX {

class GramGenerateRegion : public GramModuleItem {
public:
    // Takes the item list over (none for an empty region).
    GramGenerateRegion(ItemList* items, const SourceLocation& location)
        : GramModuleItem(location), items_(items)
    {
    }
    ~GramGenerateRegion() override { deleteItemList(items_); }

    const ItemList* items() const { return items_; }
    GramGenerateRegion* parentRegion() const { return parent_; }

    // Regions are attached when the module is completed, not declared as items.
    void declareInModule(ModuleRep* /*module*/, NamedBlock* /*block*/) override { }
    void declareInParamset(ParamsetRep* paramset) override;
    // seam: the generate construct's description and block naming arrive with the generate
    // statements; until then only the region's items write and name.
    void writeInstanceText(std::string& text) override;
    void assignBlockNames(int regionNumber) override;

private:
    GramGenerateRegion* parent_ = nullptr;
    ItemList* items_;
};

} // namespace VLX
