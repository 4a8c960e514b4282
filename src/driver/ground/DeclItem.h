// The base of the design units that are stored in the work database: modules, natures,
// disciplines and paramsets. It keeps the stored mark and the allocations made while the unit
// was parsed.
#pragma once

#include <memory>

#include "driver/ground/TopItem.h"

class ParseAllocations;

namespace VLX {

class DeclItem : public TopItem {
public:
    DeclItem(TreeHost* context, const char* name, TopItem* parent, const SourceLocation& location);
    ~DeclItem() override;

    // Set once the unit's text is in the work database.
    bool isStored() const { return stored_; }
    void setStored(bool stored) { stored_ = stored; }

    // The parse-time allocations of the unit, freed with it.
    const ParseAllocations* allocations() const { return allocations_.get(); }
    void adoptAllocations(std::unique_ptr<ParseAllocations> allocations);

private:
    bool stored_ = false;
    std::unique_ptr<ParseAllocations> allocations_;
};

} // namespace VLX
