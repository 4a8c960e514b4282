// How generate constructs attach to a module: setting their region and parent, binding their
// expressions and attaching the blocks they hold.
#include "ast/expr/GenericExpr.h"
#include "ast/stmt/GenerateStmnt.h"
#include "module/ModuleRep.h"

namespace VLX {

void BeginGenerate::attachToScope(ModuleRep* module, DeclarationItem* region)
{
    region_ = region;
    setParent(module);
    if (items_ == nullptr) return;
    for (DeclarationItem* item : *items_) attachBlock(module, item, this);
}

void CaseGenerate::attachToScope(ModuleRep* module, DeclarationItem* region)
{
    region_ = region;
    setParent(module);
    if (selector_ != nullptr) selector_->bindInModule(this, module);
    for (CaseGenerateItem* item : items_)
        if (item != nullptr) item->attachToCase(module, this, region);
}

void CaseGenerateItem::attachToCase(
    ModuleRep* module, CaseGenerate* owningCase, DeclarationItem* region)
{
    region_ = region;
    owningCase_ = owningCase;
    setParent(module);
    if (values_ != nullptr)
        for (GenericExpr* value : *values_)
            if (value != nullptr) value->bindInModule(this, module);
    attachBlock(module, block_, this);
}

void IfGenerate::attachToScope(ModuleRep* module, DeclarationItem* region)
{
    region_ = region;
    setParent(module);
    if (condition_ != nullptr) condition_->bindInModule(this, module);
    attachBlock(module, thenBlock_, this);
    attachBlock(module, elseBlock_, this);
}

void LoopGenerate::attachToScope(ModuleRep* module, DeclarationItem* region)
{
    region_ = region;
    setParent(module);
    if (initValue_ != nullptr) initValue_->bindInModule(this, module);
    if (condition_ != nullptr) condition_->bindInModule(this, module);
    if (stepValue_ != nullptr) stepValue_->bindInModule(this, module);
    attachBlock(module, body_, this);
}

} // namespace VLX
