// The base of the design units that are stored in the work database: modules, natures,
// disciplines and paramsets.
#pragma once

#include "driver/TopItem.h"

namespace VLX {

class DeclItem : public TopItem {
public:
    using TopItem::TopItem;
    ~DeclItem() override = default;
};

}  // namespace VLX
