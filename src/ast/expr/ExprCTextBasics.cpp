// Text builders of the plain C text of expressions.
#include "ast/expr/ExprCTextBasics.h"

#include "ast/expr/GenericExpr.h"
#include "ast/expr/SelectList.h"

namespace VLX {

// Builds C source text for integer operands, array positions and storage names. The position
// builder uses the index list builder for several indices, and both give empty text when there is
// no selection.
std::string intContextText(const GenericExpr& expression)
{
    std::string text = expression.toCText();
    if (expression.valueType() == ValueReal) return "VLX_doubleToInt(" + text + ")";
    return text;
}

std::string indexListText(const SelectList* list)
{
    if (!list || list->size() == 0) return std::string();
    std::string text = std::to_string(list->flags()) + ", " + std::to_string(list->size());
    // A null index still adds its comma, with empty text after it. Flags 0 with indices i and j
    // give "0, 2, i, j".
    for (const GenericExpr* index : *list->indices())
        text += ", " + (index ? index->toIntegerCText() : std::string());
    return text;
}

std::string arrayIndexText(const std::string& storage, const SelectList* list)
{
    if (!list || list->size() == 0) return std::string();
    // The one-index form passes neither flags nor count, unlike the general call below.
    if (list->size() == 1) {
        const GenericExpr* index = list->indices()->front();
        return "VLX_getArrayIndex_1(" + storage + ", " +
            (index ? index->toIntegerCText() : std::string()) + ")";
    }
    return "VLX_getArrayIndex(" + storage + ", " + indexListText(list) + ")";
}

std::string storageText(const GenericExpr& node, const std::string& name, const GenericExpr* index)
{
    // The cast is needed because getMangledSymbolName takes the index as a non-const void pointer.
    return node.getMangledSymbolName(
        name.c_str(), const_cast<void*>(static_cast<const void*>(index)));
}

} // namespace VLX
