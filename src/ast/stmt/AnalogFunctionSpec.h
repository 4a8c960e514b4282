// An analog function: a top-level scope whose parent is a module or another analog function.
// Only the root answers are here so far; symbols it does not know are asked of its module.
#pragma once

#include "driver/TopItem.h"

namespace VLX {

class AnalogFunctionSpec : public TopItem {
public:
    using TopItem::TopItem;
    ~AnalogFunctionSpec() override = default;

    bool isAnalogFunction() const override { return true; }
    std::string getMangledSymbolName(const char* symbol, void* further) const override;
};

}  // namespace VLX

#include "module/ModuleRep.h"

namespace VLX {

inline std::string AnalogFunctionSpec::getMangledSymbolName(const char* symbol, void*) const {
    ModuleRep* module = enclosingModule(this);
    return module ? module->getMangledSymbolName(symbol, nullptr) : std::string();
}

}  // namespace VLX
