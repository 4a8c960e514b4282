// What a module, a paramset, a named block and the generate constructs ask of the declaration
// items in their lists: to declare themselves, to write and name their generate parts, and the
// few kinds (branch declarations, generate regions) that are handled apart. The grammar's
// declaration items implement it.
#pragma once

#include <string>
#include <vector>

#include "driver/ground/SourceLocation.h"

namespace VLX {

class GenerateStmnt;
class ModuleRep;
class NamedBlock;
class ParamsetRep;

class DeclarationItem {
public:
    DeclarationItem() = default;
    DeclarationItem(const DeclarationItem&) = delete;
    DeclarationItem& operator=(const DeclarationItem&) = delete;
    virtual ~DeclarationItem() = default;

    // Declares the item in a paramset, or rejects it with the item's message.
    virtual void declareInParamset(ParamsetRep* paramset) = 0;
    // Declares the item in the module; block is the named block that holds the declaration.
    virtual void declareInModule(ModuleRep* module, NamedBlock* block) = 0;
    // The module structure text of generate regions; nothing for most items.
    virtual void writeInstanceText(std::string& /*text*/) { }
    virtual void assignBlockNames(int /*regionNumber*/) { }

    virtual const SourceLocation& location() const = 0;

    // Branch declarations are declared after the other items; the module queues the single
    // branch items and creates their branches at its end.
    virtual bool isBranchDeclaration() const { return false; }
    virtual void addBranches(ModuleRep* module);

    // Generate regions are attached, not declared: at module level when the module attaches
    // its regions, or as the block of a construct.
    virtual bool isGenerateRegion() const { return false; }
    virtual void attachAtModuleLevel(ModuleRep* module);
    virtual void setParentGenerate(ModuleRep* module, GenerateStmnt* construct);
    // The construct a region wraps; none for a region without one and for other items.
    virtual GenerateStmnt* construct() const { return nullptr; }
    // The construct whose block the region is; none for a region that is no such block.
    virtual GenerateStmnt* enclosingGenerate() const;
};

// The item list of a module, paramset, named block or generate block, in source order; an
// entry may be none.
using ItemList = std::vector<DeclarationItem*>;

// Deletes every item of the list and the list; nothing for none.
inline void deleteItemList(ItemList* list)
{
    if (list == nullptr) return;
    for (DeclarationItem* item : *list) delete item;
    delete list;
}

} // namespace VLX
