// Helpers of the grammar actions that build analog-function declarations.
#include "parser/FunctionDeclBuilding.h"

#include <memory>

#include "ast/stmt/FunctionItem.h"
#include "ast/stmt/StatementRep.h"
#include "parser/GramFuncDecl.h"

namespace VLX {

// Collects the item lines of an analog function and hands them with the body to the declaration
// item. The steps pass their results as void pointers and cast them back unchecked, so each must
// receive exactly the type the earlier step returned.
void* newFunctionItem(const char* keyword, void* variables)
{
    std::unique_ptr<VarDeclList> names(static_cast<VarDeclList*>(variables));
    auto* item = new FunctionItem;
    item->keyword = keyword;
    if (names) item->names = std::move(*names);
    return item;
}

void* appendFunctionItem(void* list, void* item)
{
    std::unique_ptr<FunctionItem> line(static_cast<FunctionItem*>(item));
    // The first line starts the list, and later calls return the same pointer. A null line adds
    // nothing.
    auto* items = list ? static_cast<FunctionItemList*>(list) : new FunctionItemList;
    if (line) items->push_back(std::move(*line));
    return items;
}

GramModuleItem* makeFuncDecl(ParseContext* context, const char* name, void* items, void* body,
    int returnType, const SourceLocation& endLocation, const SourceLocation& declarationLocation)
{
    return new GramFuncDecl(context, name, static_cast<FunctionItemList*>(items),
        static_cast<StatementRep*>(body), returnType, endLocation, declarationLocation);
}

} // namespace VLX
