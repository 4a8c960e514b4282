// The hyperbolic tangent call, as the smoothed comparison form builds it.
#pragma once

#include "functions/FunctionCall.h"

namespace VLX {

class TanhFunc : public FunctionCall {
public:
    TanhFunc(ParseContext* context, GenericExpr* argument, const SourceLocation& location,
             TopItem* owner)
        : FunctionCall(context, "tanh", argument, location, owner) {}

    GenericExpr* clone(const SubstitutionMap& map) const override;
};

}  // namespace VLX
