// The hyperbolic tangent call, written in a model as tanh(...) and built by the smoothed
// comparison form.
#pragma once

#include "functions/FunctionCall.h"

namespace VLX {

class TanhFunc : public FunctionCall {
public:
    TanhFunc(
        TreeHost* context, GenericExpr* argument, const SourceLocation& location, TopItem* owner)
        : FunctionCall(context, "tanh", argument, location, owner)
    {
    }
    // The written call tanh(...): takes the list over and checks it.
    static TanhFunc* fromList(
        TreeHost* context, ExprList* arguments, const SourceLocation& location)
    {
        return new TanhFunc(context, arguments, location);
    }

    double evaluateConstant() const override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string toCText() const override;
    // The value line and, per unknown, (1.0-t*t)*(d) over the call's own temporary t.
    CodeValue* generateCode(std::string& code, unsigned next) override;
    GenericExpr* derivative(const GenericExpr* by) const override;

private:
    TanhFunc(TreeHost* context, ExprList* arguments, const SourceLocation& location)
        : FunctionCall(context, "tanh", 1, arguments, location, nullptr)
    {
    }
};

} // namespace VLX
