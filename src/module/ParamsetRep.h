// A paramset. Only the root kind test is here so far.
#pragma once

#include <string>

#include "driver/DeclItem.h"
#include "module/Symbol.h"

namespace VLX {

class StatementRep;

class ParamsetRep : public DeclItem {
public:
    using DeclItem::DeclItem;
    ~ParamsetRep() override = default;

    bool isParamset() const override { return true; }
    std::string getMangledSymbolName(const char* symbol, void*) const override {
        return symbol ? std::string(symbol) : std::string();
    }

    // seam: the paramset's symbol table and its outvar dependencies arrive with paramset
    // elaboration; until then it knows no symbol (getSymbolKind answers 0) and the check of
    // outvar-dependent variables checks nothing.
    virtual Symbol* findSymbol(const std::string& /*key*/) const { return nullptr; }
    virtual void checkOutvarDependentUse(const char* /*name*/, StatementRep* /*scope*/) {}
};

}  // namespace VLX
