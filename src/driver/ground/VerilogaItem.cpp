// Default answers of the syntax-tree root and the lookups of the enclosing top-level item.
#include "driver/ground/VerilogaItem.h"

#include "driver/ground/TopItem.h"

namespace VLX {

std::string VerilogaItem::getMangledSymbolName(const char* symbol, void* further) const
{
    // Every item whose storage name is asked stands below a module, paramset or function.
    return parent_ ? parent_->getMangledSymbolName(symbol, further) : std::string();
}

TopItem* enclosingModuleItem(const VerilogaItem* item)
{
    // Analog functions nest; the walk ends at a module or at anything else. The chain of
    // parents is finite (each is created before its children), so the walk terminates.
    const VerilogaItem* current = item;
    while (current) {
        TopItem* parent = current->parent();
        if (!parent) return nullptr;
        if (parent->asModule()) return parent;
        if (!parent->asAnalogFunction()) return nullptr;
        current = parent;
    }
    return nullptr;
}

ModuleRep* enclosingModule(const VerilogaItem* item)
{
    TopItem* module = enclosingModuleItem(item);
    return module ? module->asModule() : nullptr;
}

AnalogFunctionSpec* enclosingAnalogFunction(const VerilogaItem* item)
{
    TopItem* parent = item ? item->parent() : nullptr;
    return parent ? parent->asAnalogFunction() : nullptr;
}

ParamsetRep* enclosingParamset(const VerilogaItem* item)
{
    TopItem* parent = item ? item->parent() : nullptr;
    return parent ? parent->asParamset() : nullptr;
}

} // namespace VLX
