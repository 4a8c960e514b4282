// The module under compilation. Only what the driver uses is here so far: the kind test, the
// name and the list of child instances that the module resolver reads.
#pragma once

#include <string>
#include <vector>

#include "driver/DeclItem.h"

namespace VLX {

// One instance inside a module: the name of the instantiated master module.
struct ChildInstance {
    std::string masterName;
};

class ModuleRep : public DeclItem {
public:
    using DeclItem::DeclItem;
    ~ModuleRep() override = default;

    bool isModule() const override { return true; }
    std::string getMangledSymbolName(const char* symbol, void*) const override {
        return symbol ? std::string(symbol) : std::string();
    }

    const std::vector<ChildInstance>& childInstances() const { return childInstances_; }
    void addChildInstance(const std::string& masterName) { childInstances_.push_back({masterName}); }

private:
    std::vector<ChildInstance> childInstances_;
};

}  // namespace VLX
