// The expression node interface. Only the root operations that the driver relies on are here
// so far: the kind test and constant folding of numeric literals.
#pragma once

#include "driver/VerilogaItem.h"

namespace VLX {

class GenericExpr : public VerilogaItem {
public:
    using VerilogaItem::VerilogaItem;
    ~GenericExpr() override = default;

    bool isExpression() const override { return true; }
    // True when the expression is made only of numeric literals.
    virtual bool isNumericLiteral() const { return false; }
    // The folded value of an expression made only of numeric literals.
    virtual double evaluateConstant() const { return 0.0; }
};

}  // namespace VLX
