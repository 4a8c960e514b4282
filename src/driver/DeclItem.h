// The base of the design units that are stored in the work database: modules, natures,
// disciplines and paramsets.
#pragma once

#include "driver/TopItem.h"

namespace VLX {

class DeclItem : public TopItem {
public:
    using TopItem::TopItem;
    ~DeclItem() override = default;

    // Set once the unit's text is in the work database.
    bool isStored() const { return stored_; }
    void setStored(bool stored) { stored_ = stored; }

private:
    bool stored_ = false;
};

} // namespace VLX
