// Branch items and how they declare their branches in a module.
#include "parser/GramBranchDecl.h"

#include "ast/expr/GenericExpr.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/ModuleRep.h"
#include "module/ParamsetRep.h"

namespace VLX {

// Keeps one node pair with its branch names and declares a branch for each name. Declaring queues
// the item in the module, which later calls addBranches, so the item must stay alive until then.
// The list item owns such items and forwards each declaration to them in source order.
GramBranchDecl::GramBranchDecl(const char* first, GenericExpr* firstIndex, const char* second,
    GenericExpr* secondIndex, const BranchId& name, const SourceLocation& location)
    : GramModuleItem(location), first_(first), firstIndex_(firstIndex), second_(second),
      secondIndex_(secondIndex), names_ {name}
{
}

GramBranchDecl::~GramBranchDecl()
{
    delete firstIndex_;
    delete secondIndex_;
}

void GramBranchDecl::declareInModule(ModuleRep* module, NamedBlock* block)
{
    // The block test comes before the item is queued, so a refused item leaves no trace in the
    // module.
    if (block != nullptr) raiseError(VLX_MSG(BranchDeclarationsMayNot));
    module->addBranchDecl(this);
    // The names share the same index expressions. The item still owns them after these calls and
    // frees them in its destructor.
    for (const BranchId& name : names_)
        module->declareVectorBranch(
            name.name, name.range, first_, firstIndex_, second_, secondIndex_);
}

void GramBranchDecl::declareInParamset(ParamsetRep* /*paramset*/)
{
    raiseError(VLX_MSG(BranchDeclarationsNotAllowed));
}

void GramBranchDecl::addBranches(ModuleRep* module)
{
    for (const BranchId& name : names_)
        module->addBranch(name.name, name.range, first_, firstIndex_, second_, secondIndex_);
}

GramBranchListDecl::GramBranchListDecl(
    std::vector<GramBranchDecl*>* items, const SourceLocation& location)
    : GramModuleItem(location)
{
    if (items != nullptr) {
        // The content is moved out and the emptied vector deleted, which leaves this item as the
        // owner of the elements.
        items_ = std::move(*items);
        delete items;
    }
}

GramBranchListDecl::~GramBranchListDecl()
{
    for (GramBranchDecl* item : items_) delete item;
}

void GramBranchListDecl::declareInModule(ModuleRep* module, NamedBlock* block)
{
    for (GramBranchDecl* item : items_) item->declareInModule(module, block);
}

void GramBranchListDecl::declareInParamset(ParamsetRep* paramset)
{
    for (GramBranchDecl* item : items_) item->declareInParamset(paramset);
}

} // namespace VLX
