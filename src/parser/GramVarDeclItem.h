// Variable items: one `integer`, `real` or `string` declaration with its declared variables.
#pragma once

#include "ast/stmt/VarDeclEntry.h"
#include "parser/GramModuleItem.h"

namespace VLX {

class GramVarDeclItem : public GramModuleItem {
public:
    // Takes the entry list and the entries' initial values over (none gives an empty list).
    GramVarDeclItem(VarDeclList* variables, const SourceLocation& location);
    ~GramVarDeclItem() override;

    const VarDeclList& variables() const { return variables_; }

protected:
    VarDeclList variables_;
};

class GramIntegerVarDecl : public GramVarDeclItem {
public:
    using GramVarDeclItem::GramVarDeclItem;
    void declareInModule(ModuleRep* module, NamedBlock* block) override;
    void declareInParamset(ParamsetRep* paramset) override;
};

class GramRealVarDecl : public GramVarDeclItem {
public:
    using GramVarDeclItem::GramVarDeclItem;
    void declareInModule(ModuleRep* module, NamedBlock* block) override;
    void declareInParamset(ParamsetRep* paramset) override;
};

class GramStringVarDecl : public GramVarDeclItem {
public:
    using GramVarDeclItem::GramVarDeclItem;
    void declareInModule(ModuleRep* module, NamedBlock* block) override;
    void declareInParamset(ParamsetRep* paramset) override;
};

} // namespace VLX
