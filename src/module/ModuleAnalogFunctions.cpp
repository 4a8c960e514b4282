// The analog functions of a module: making them from their declarations, finding them by name,
// naming them in C and deleting them with the module.
#include <memory>
#include <string>
#include <vector>

#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/StatementRep.h"
#include "driver/ground/CIdentifierSet.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

AnalogFunctionSpec* ModuleRep::addAnalogFunction(const char* name, std::vector<FunctionItem>* items,
    StatementRep* body, int returnType, const SourceLocation& location)
{
    std::unique_ptr<std::vector<FunctionItem>> ownedItems(items);
    std::unique_ptr<StatementRep> ownedBody(body);
    std::string key = name ? name : "";
    if (functionsByName_.count(key))
        raiseErrorAtName(context(), name, VLX_MSG(SymbolBeingRedefined), key.c_str());
    defineSymbol(key, SymbolAnalogFunction);
    static const std::vector<FunctionItem> noItems;
    auto function = std::make_unique<AnalogFunctionSpec>(context(), name,
        ownedItems ? *ownedItems : noItems, ownedBody.release(), returnType, this, location);
    functions_.push_back(function.get());
    functionsByName_[key] = function.get();
    return function.release();
}

std::string ModuleRep::analogFunctionCName(const std::string& name) const
{
    std::vector<std::string> written;
    for (const AnalogFunctionSpec* function : functions_)
        written.emplace_back(function->name() ? function->name() : "");
    return CIdentifierSet::formAmong(name, written);
}

AnalogFunctionSpec* ModuleRep::findAnalogFunction(const std::string& name) const
{
    auto found = functionsByName_.find(name);
    return found == functionsByName_.end() ? nullptr : found->second;
}

void ModuleRep::deleteAnalogFunctions()
{
    for (AnalogFunctionSpec* function : functions_) delete function;
    functions_.clear();
    functionsByName_.clear();
}

} // namespace VLX
