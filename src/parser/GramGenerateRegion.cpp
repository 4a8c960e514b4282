// Generate regions as module items.
#include "parser/GramGenerateRegion.h"

#include "ast/stmt/GenerateStmnt.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"

namespace VLX {

// Passes attaching, text output and block naming from a generate region on to its contents.
// setParent and setParentGenerate each record one kind of encloser and clear the other, so at most
// one of the two links is set, then both run attachContents, which descends through nested
// regions. Each constructor fills either the item list or the construct, hence the null checks
// before either is used; the region owns and deletes both.
GramGenerateRegion::~GramGenerateRegion()
{
    deleteItemList(items_);
    delete construct_;
}

void GramGenerateRegion::declareInParamset(ParamsetRep* /*paramset*/)
{
    raiseCompileError(location(), VLX_MSG(GenerateBlocksMayNot));
}

void GramGenerateRegion::writeInstanceText(std::string& text)
{
    if (items_ != nullptr)
        for (DeclarationItem* item : *items_)
            if (item != nullptr) item->writeInstanceText(text);
    if (construct_ != nullptr) construct_->writeDescription(text);
}

void GramGenerateRegion::assignBlockNames(int regionNumber)
{
    if (items_ != nullptr)
        for (DeclarationItem* item : *items_)
            if (item != nullptr) item->assignBlockNames(regionNumber);
    if (construct_ != nullptr) construct_->assignBlockNames(regionNumber);
}

void GramGenerateRegion::setParent(ModuleRep* module, GramGenerateRegion* parent)
{
    parent_ = parent;
    enclosingGenerate_ = nullptr;
    attachContents(module);
}

void GramGenerateRegion::setParentGenerate(ModuleRep* module, GenerateStmnt* construct)
{
    parent_ = nullptr;
    enclosingGenerate_ = construct;
    attachContents(module);
}

void GramGenerateRegion::attachContents(ModuleRep* module)
{
    if (items_ != nullptr) {
        for (DeclarationItem* item : *items_) {
            if (item == nullptr) continue;
            // A nested region has an empty declareInModule, so it must be picked out here and
            // attached through setParent; otherwise its contents would never reach the module.
            if (auto* region = dynamic_cast<GramGenerateRegion*>(item))
                region->setParent(module, this);
            else
                item->declareInModule(module, nullptr);
        }
    }
    if (construct_ != nullptr) construct_->attachToScope(module, this);
}

} // namespace VLX
