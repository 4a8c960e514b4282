// Default answers of the syntax-tree root and the lookups of the enclosing top-level item.
#include "driver/VerilogaItem.h"

#include "ast/stmt/AnalogFunctionSpec.h"
#include "driver/TopItem.h"
#include "module/ModuleRep.h"
#include "module/ParamsetRep.h"

namespace VLX {

std::string VerilogaItem::getMangledSymbolName(const char* symbol, void* further) const
{
    // Every item whose storage name is asked stands below a module, paramset or function.
    return parent_ ? parent_->getMangledSymbolName(symbol, further) : std::string();
}

ModuleRep* enclosingModule(const VerilogaItem* item)
{
    // Analog functions nest; the walk ends at a module or at anything else. The chain of
    // parents is finite (each is created before its children), so the walk terminates.
    const VerilogaItem* current = item;
    while (current) {
        TopItem* parent = current->parent();
        if (auto* module = dynamic_cast<ModuleRep*>(parent)) return module;
        if (!dynamic_cast<AnalogFunctionSpec*>(parent)) return nullptr;
        current = parent;
    }
    return nullptr;
}

AnalogFunctionSpec* enclosingAnalogFunction(const VerilogaItem* item)
{
    return item ? dynamic_cast<AnalogFunctionSpec*>(item->parent()) : nullptr;
}

ParamsetRep* enclosingParamset(const VerilogaItem* item)
{
    return item ? dynamic_cast<ParamsetRep*>(item->parent()) : nullptr;
}

} // namespace VLX
