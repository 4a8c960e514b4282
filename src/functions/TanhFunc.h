// The hyperbolic tangent call, as the smoothed comparison form builds it.
#pragma once

#include "functions/FunctionCall.h"

namespace VLX {

class TanhFunc : public FunctionCall {
public:
    TanhFunc(ParseContext* context, GenericExpr* argument, const SourceLocation& location,
        TopItem* owner)
        : FunctionCall(context, "tanh", argument, location, owner)
    {
    }
    // The written call tanh(...): takes the list over and checks it.
    static TanhFunc* fromList(
        ParseContext* context, ExprList* arguments, const SourceLocation& location)
    {
        return new TanhFunc(context, arguments, location);
    }

    GenericExpr* clone(const SubstitutionMap& map) const override;

private:
    TanhFunc(ParseContext* context, ExprList* arguments, const SourceLocation& location)
        : FunctionCall(context, "tanh", 1, arguments, location, nullptr)
    {
    }
};

} // namespace VLX
