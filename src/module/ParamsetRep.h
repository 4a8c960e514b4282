// A paramset. Only the root kind test is here so far.
#pragma once

#include <string>

#include "driver/DeclItem.h"

namespace VLX {

class ParamsetRep : public DeclItem {
public:
    using DeclItem::DeclItem;
    ~ParamsetRep() override = default;

    bool isParamset() const override { return true; }
    std::string getMangledSymbolName(const char* symbol, void*) const override {
        return symbol ? std::string(symbol) : std::string();
    }
};

}  // namespace VLX
