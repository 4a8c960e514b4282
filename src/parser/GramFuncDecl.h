// The declaration item of an analog function: its name, item lines, body and return type,
// which the module turns into the function.
#pragma once

#include <memory>

#include "ast/stmt/FunctionItem.h"
#include "parser/GramModuleItem.h"

class ParseContext;

namespace VLX {

class StatementRep;

class GramFuncDecl : public GramModuleItem {
public:
    // Takes the items and the body over and makes the name known as a user function. The item
    // is located at `endfunction`; the declaration location is that of `analog function`.
    GramFuncDecl(ParseContext* context, const char* name, FunctionItemList* items,
        StatementRep* body, int returnType, const SourceLocation& itemLocation,
        const SourceLocation& declarationLocation);
    ~GramFuncDecl() override;

    const char* name() const { return m_name; }
    // The item lines; none once they were handed to the module.
    const FunctionItemList* items() const { return m_items.get(); }
    StatementRep* body() const { return m_body.get(); }
    // 0 real, 1 integer.
    int returnType() const { return m_returnType; }
    const SourceLocation& declarationLocation() const { return m_declarationLocation; }

    // Hands the items and the body to the module, which makes the function.
    void declareInModule(ModuleRep* module, NamedBlock* block) override;
    void declareInParamset(ParamsetRep* paramset) override;

private:
    const char* m_name;
    std::unique_ptr<FunctionItemList> m_items;
    std::unique_ptr<StatementRep> m_body;
    int m_returnType;
    SourceLocation m_declarationLocation;
};

} // namespace VLX
