// A generate region: `generate ... endgenerate` with its items, or one generate construct
// standing as a module item.
#pragma once

#include "parser/GramModuleItem.h"

namespace VLX {

class GenerateStmnt;

class GramGenerateRegion final : public GramModuleItem {
public:
    // Takes the item list over (none for an empty region).
    GramGenerateRegion(ItemList* items, const SourceLocation& location)
        : GramModuleItem(location), items_(items)
    {
    }
    // Takes the construct over.
    GramGenerateRegion(GenerateStmnt* construct, const SourceLocation& location)
        : GramModuleItem(location), construct_(construct)
    {
    }
    ~GramGenerateRegion() override;

    const ItemList* items() const { return items_; }
    GenerateStmnt* construct() const override { return construct_; }
    GramGenerateRegion* parentRegion() const { return parent_; }
    // The construct whose block this region is; none for a region that is not such a block.
    GenerateStmnt* enclosingGenerate() const override { return enclosingGenerate_; }
    bool isGenerateRegion() const override { return true; }

    // Regions are attached by setParent when the module is completed, not declared as items.
    void declareInModule(ModuleRep* /*module*/, NamedBlock* /*block*/) override { }
    void declareInParamset(ParamsetRep* paramset) override;
    void writeInstanceText(std::string& text) override;
    void assignBlockNames(int regionNumber) override;

    // Attaches the region in the module under the parent region (none at module level): nested
    // regions are attached in turn, the other items are declared into the module, then the
    // construct is attached.
    void setParent(ModuleRep* module, GramGenerateRegion* parent);
    void attachAtModuleLevel(ModuleRep* module) override { setParent(module, nullptr); }
    // The same for a region that is the block of a construct.
    void setParentGenerate(ModuleRep* module, GenerateStmnt* construct) override;

private:
    // Declares or attaches the items, then attaches the construct.
    void attachContents(ModuleRep* module);

    GramGenerateRegion* parent_ = nullptr;
    GenerateStmnt* enclosingGenerate_ = nullptr;
    ItemList* items_ = nullptr;
    GenerateStmnt* construct_ = nullptr;
};

} // namespace VLX
