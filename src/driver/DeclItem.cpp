// The stored-unit base: frees the unit's parse-time allocations with it.
#include "driver/DeclItem.h"

namespace VLX {

DeclItem::~DeclItem() = default;

void DeclItem::adoptAllocations(std::unique_ptr<ParseAllocations> allocations)
{
    allocations_ = std::move(allocations);
}

} // namespace VLX
