// The statement node interface. Only the root kind test is here so far.
#pragma once

#include "driver/VerilogaItem.h"

namespace VLX {

class StatementRep : public VerilogaItem {
public:
    using VerilogaItem::VerilogaItem;
    ~StatementRep() override = default;

    bool isStatement() const override { return true; }
};

}  // namespace VLX
