// A paramset. Only the root kind test and the declarations its items hand over are here so far.
#pragma once

#include <string>

#include "driver/DeclItem.h"
#include "module/Symbol.h"
#include "parser/AttributeList.h"
#include "parser/GramParamDecl.h"
#include "parser/HeldDeclarationParts.h"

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

    // seam: paramset declarations arrive with paramset elaboration; until then the paramset
    // keeps the default values and value ranges it takes over and declares nothing.
    // A parameter with type code 0 untyped, 1 integer or 2 real.
    virtual void addParam(const char* /*name*/, std::unique_ptr<GenericExpr> defaultValue,
                          std::unique_ptr<ValueRangeList> valueRanges, int /*typeCode*/,
                          int /*local*/) {
        held_.takeExpression(defaultValue.release());
        if (valueRanges) valueRanges->clear();
    }
    virtual void addIntegerVar(const char* /*name*/, const AttributeList& /*attributes*/) {}
    virtual void addRealVar(const char* /*name*/, const AttributeList& /*attributes*/) {}
    virtual void addAliasParam(const char* /*alias*/, const char* /*target*/) {}

private:
    HeldDeclarationParts held_;
};

}  // namespace VLX
