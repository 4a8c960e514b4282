// The stored-unit base: frees the unit's parse-time allocations with it.
#include "driver/ground/DeclItem.h"

#include "ast/expr/ParseAllocations.h"

namespace VLX {

DeclItem::DeclItem(
    TreeHost* context, const char* name, TopItem* parent, const SourceLocation& location)
    : TopItem(context, name, parent, location)
{
}

DeclItem::~DeclItem() = default;

void DeclItem::adoptAllocations(std::unique_ptr<ParseAllocations> allocations)
{
    allocations_ = std::move(allocations);
}

} // namespace VLX
