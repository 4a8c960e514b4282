// Helpers of the grammar actions that build declaration items.
#include "parser/DeclarationBuilding.h"

#include <memory>

#include "ast/expr/NetRef.h"
#include "ast/expr/SelectList.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "lexer/Scanner.h"
#include "parser/GramBranchDecl.h"
#include "parser/ParseContext.h"

namespace VLX {

// Turns the raw pointers of the grammar actions into declaration items and their lists. Records
// that a helper takes over go into a unique_ptr on entry, so they are freed on the error paths as
// well. What must outlive such a record is moved out before the helper returns.
void attachItemAttributes(
    GramModuleItem* item, AttributeList* attributes, const SourceLocation& location)
{
    std::unique_ptr<AttributeList> owned(attributes);
    if (item != nullptr && owned) item->setAttributesAndLocation(*owned, location);
}

VarDeclEntry varDeclEntry(const char* name, GenericExpr* initialValue, void* ranges)
{
    VarDeclEntry entry;
    entry.name = name;
    entry.initialValue = initialValue;
    entry.ranges = static_cast<RangeList*>(ranges);
    return entry;
}

VarDeclList* portRegEntries(const NameList* names)
{
    auto* entries = new VarDeclList;
    // A missing name list gives an empty entry list, not null. The names are shared with the
    // entries, and the new list belongs to the caller.
    if (names != nullptr)
        for (const char* name : *names) entries->push_back(varDeclEntry(name, nullptr, nullptr));
    return entries;
}

// Indices i, j in front of a range with the expressions 3, 0 give the list i, j, 3, 0. The result
// keeps the flags of the range, or 0 when there is none.
SelectList* prependIndices(ExprList* indices, SelectList* range)
{
    std::unique_ptr<ExprList> ownedIndices(indices);
    std::unique_ptr<SelectList> ownedRange(range);
    auto* merged = new ExprList;
    if (ownedIndices) merged->insert(merged->end(), ownedIndices->begin(), ownedIndices->end());
    int kind = ownedRange ? ownedRange->flags() : 0;
    if (ownedRange) {
        if (const ExprList* rangeExprs = ownedRange->indices()) {
            // The range's expressions move into the merged list.
            merged->insert(merged->end(), rangeExprs->begin(), rangeExprs->end());
            // Both lists hold the same pointers at this point. Emptying the old one leaves the
            // merged list as their only holder when the range is destroyed.
            const_cast<ExprList*>(rangeExprs)->clear();
        }
    }
    return new SelectList(merged, kind);
}

SourceLocation nextTokenLocation(ParseContext* context, const SourceLocation& fallback)
{
    if (context == nullptr || context->currentScanner() == nullptr) return fallback;
    return context->currentScanner()->currentLocation();
}

GramBranchDecl* makeBranchItem(ParseContext* /*context*/, NetRef* first, NetRef* second,
    BranchId* name, const SourceLocation& location)
{
    std::unique_ptr<NetRef> ownedFirst(first);
    std::unique_ptr<NetRef> ownedSecond(second);
    std::unique_ptr<BranchId> ownedName(name);
    // A net record without a name stands for a hierarchical node. The test runs while the records
    // still hold their indices, so the error path loses nothing.
    if ((ownedFirst && ownedFirst->name == nullptr) ||
        (ownedSecond && ownedSecond->name == nullptr))
        raiseCompileError(location, VLX_MSG(HierarchicalNodeNamesNot));
    GenericExpr* firstIndex = ownedFirst ? ownedFirst->index : nullptr;
    GenericExpr* secondIndex = ownedSecond ? ownedSecond->index : nullptr;
    // The index expressions now belong to the new item, so the records let go of them before they
    // are destroyed.
    if (ownedFirst) ownedFirst->index = nullptr;
    if (ownedSecond) ownedSecond->index = nullptr;
    return new GramBranchDecl(ownedFirst ? ownedFirst->name : nullptr, firstIndex,
        ownedSecond ? ownedSecond->name : nullptr, secondIndex, *ownedName, location);
}

} // namespace VLX
