// An analog function: a top-level scope whose parent is a module or another analog function.
// Only the root answers are here so far; symbols it does not know are asked of its module.
#pragma once

#include "driver/TopItem.h"
#include "module/Symbol.h"

namespace VLX {

class AnalogFunctionSpec : public TopItem {
public:
    using TopItem::TopItem;
    ~AnalogFunctionSpec() override = default;

    bool isAnalogFunction() const override { return true; }
    std::string getMangledSymbolName(const char* symbol, void* further) const override;
    // Names the function does not declare are answered by its module.
    int getSymbolKind(const char* name) const override;

    // seam: the function's argument and variable tables arrive with analog-function
    // declarations; until then it declares no name itself, finds no variable record and no
    // argument is bias-dependent.
    virtual int ownSymbolKind(const char* /*name*/) const { return 0; }
    virtual Symbol* findVariable(const std::string& /*key*/) const { return nullptr; }
    virtual bool isBiasDependentArgument(const std::string& /*key*/) const { return false; }
};

}  // namespace VLX

#include "module/ModuleRep.h"

namespace VLX {

inline std::string AnalogFunctionSpec::getMangledSymbolName(const char* symbol, void*) const {
    ModuleRep* module = enclosingModule(this);
    return module ? module->getMangledSymbolName(symbol, nullptr) : std::string();
}

inline int AnalogFunctionSpec::getSymbolKind(const char* name) const {
    int kind = ownSymbolKind(name);
    if (kind) return kind;
    ModuleRep* module = enclosingModule(this);
    return module ? module->getSymbolKind(name) : 0;
}

}  // namespace VLX
