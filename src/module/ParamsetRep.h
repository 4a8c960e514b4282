// A paramset: the parameters, variables and statements that configure a module, as the parser
// files it in the design.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "driver/DeclItem.h"
#include "module/Symbol.h"
#include "parser/GramModuleItem.h"
#include "parser/AttributeList.h"
#include "parser/GramParamDecl.h"
#include "parser/HeldDeclarationParts.h"

namespace VLX {

class StatementRep;

// A paramset's statements in source order; the paramset owns them.
using ParamsetStatementList = std::vector<StatementRep*>;

class ParamsetRep : public DeclItem {
public:
    using DeclItem::DeclItem;
    // The parser's paramset: the two lists pass into the paramset's ownership; it is located
    // at its first statement.
    ParamsetRep(ParseContext* context, int fileId, const char* name, const char* moduleName,
        ItemList* declarations, ParamsetStatementList* statements, int index);
    ~ParamsetRep() override;

    bool isParamset() const override { return true; }
    std::string getMangledSymbolName(const char* symbol, void*) const override
    {
        return symbol ? std::string(symbol) : std::string();
    }

    int fileId() const { return fileId_; }
    const char* moduleName() const { return moduleName_; }
    int index() const { return index_; }
    const ItemList* declarations() const { return declarations_; }
    const ParamsetStatementList* statements() const { return statements_; }

    // Declares the items, adds the system parameters, checks the parameters and binds the
    // statements.
    // seam: declaring items in a paramset, its symbol table and statement binding arrive with
    // paramset elaboration; until then elaboration checks nothing.
    void elaborate() { }

    // seam: the paramset's symbol table and its outvar dependencies arrive with paramset
    // elaboration; until then it knows no symbol (getSymbolKind answers 0) and the check of
    // outvar-dependent variables checks nothing.
    virtual Symbol* findSymbol(const std::string& /*key*/) const { return nullptr; }
    virtual void checkOutvarDependentUse(const char* /*name*/, StatementRep* /*scope*/) { }

    // seam: paramset declarations arrive with paramset elaboration; until then the paramset
    // keeps the default values and value ranges it takes over and declares nothing.
    // A parameter with type code 0 untyped, 1 integer or 2 real.
    virtual void addParam(const char* /*name*/, std::unique_ptr<GenericExpr> defaultValue,
        std::unique_ptr<ValueRangeList> valueRanges, int /*typeCode*/, int /*local*/)
    {
        held_.takeExpression(defaultValue.release());
        if (valueRanges) valueRanges->clear();
    }
    virtual void addIntegerVar(const char* /*name*/, const AttributeList& /*attributes*/) { }
    virtual void addRealVar(const char* /*name*/, const AttributeList& /*attributes*/) { }
    virtual void addAliasParam(const char* /*alias*/, const char* /*target*/) { }

private:
    HeldDeclarationParts held_;
    int fileId_ = 0;
    const char* moduleName_ = nullptr;
    int index_ = 0;
    ItemList* declarations_ = nullptr;
    ParamsetStatementList* statements_ = nullptr;
};

} // namespace VLX
