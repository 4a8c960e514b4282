// Parameter items: one `parameter` or `localparam` declaration with its declarators, typed
// untyped, integer, real or string.
#pragma once

#include "parser/GramModuleItem.h"
#include "parser/GramParamDecl.h"

namespace VLX {

class GramParamItem : public GramModuleItem {
public:
    // Takes the declarator list over (none gives an empty list).
    GramParamItem(ParamDeclList* parameters, const SourceLocation& location, int local);
    ~GramParamItem() override = default;

    // 0 untyped, 1 integer, 2 real, 3 string.
    virtual int typeCode() const = 0;
    const ParamDeclList& parameters() const { return parameters_; }
    int local() const { return local_; }

    void declareInModule(ModuleRep* module, NamedBlock* block) override;
    void declareInParamset(ParamsetRep* paramset) override;

private:
    void declareNumeric(
        ModuleRep* module, NamedBlock* block, GramParamDecl* declaration, int typeCode);
    void declareString(ModuleRep* module, NamedBlock* block, GramParamDecl* declaration);

    ParamDeclList parameters_;
    int local_;
};

class GramUntypedParamDecl : public GramParamItem {
public:
    using GramParamItem::GramParamItem;
    int typeCode() const override { return 0; }
};

class GramIntParamDecl : public GramParamItem {
public:
    using GramParamItem::GramParamItem;
    int typeCode() const override { return 1; }
};

class GramRealParamDecl : public GramParamItem {
public:
    using GramParamItem::GramParamItem;
    int typeCode() const override { return 2; }
};

class GramStringParamDecl : public GramParamItem {
public:
    using GramParamItem::GramParamItem;
    int typeCode() const override { return 3; }
};

// The item of a parameter-port group `#(parameter <type> ...)` by the grammar's type code:
// 0 untyped, 20 real, 21 integer, 22 string; local flag 0.
GramParamItem* makeParamPortItem(
    int type, ParamDeclList* parameters, const SourceLocation& location);

} // namespace VLX
