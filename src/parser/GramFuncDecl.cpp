// The declaration item of an analog function.
#include "parser/GramFuncDecl.h"

#include <string>

#include "ast/expr/GenericExpr.h"
#include "ast/stmt/StatementRep.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/ModuleRep.h"
#include "parser/ParseContext.h"

namespace VLX {

GramFuncDecl::GramFuncDecl(ParseContext* context, const char* name, FunctionItemList* items,
    StatementRep* body, int returnType, const SourceLocation& itemLocation,
    const SourceLocation& declarationLocation)
    : GramModuleItem(itemLocation), m_name(name), m_items(items ? items : new FunctionItemList),
      m_body(body), m_returnType(returnType), m_declarationLocation(declarationLocation)
{
    context->addUserFunctionName(name ? name : "");
}

GramFuncDecl::~GramFuncDecl()
{
    if (!m_items) return;
    for (FunctionItem& item : *m_items)
        for (VarDeclEntry& entry : item.names) delete entry.initialValue;
}

void GramFuncDecl::declareInModule(ModuleRep* module, NamedBlock* block)
{
    if (block != nullptr) {
        m_body.reset();
        raiseCompileError(location(), VLX_MSG(FunctionsMayNotDeclared));
    }
    // The module deletes the items once the function is made; only their range lists, which
    // belong to the allocation registry, stay in use.
    for (FunctionItem& item : *m_items)
        for (VarDeclEntry& entry : item.names) {
            delete entry.initialValue;
            entry.initialValue = nullptr;
        }
    module->addAnalogFunction(
        m_name, m_items.release(), m_body.release(), m_returnType, m_declarationLocation);
}

void GramFuncDecl::declareInParamset(ParamsetRep* /*paramset*/)
{
    raiseCompileError(location(), VLX_MSG(FunctionsMayNotDeclaredInside));
}

} // namespace VLX
