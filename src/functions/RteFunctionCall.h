// Method calls on string variables (s.len(), s.substr(a, b), s.atoi(), s.atoreal()): a call of
// a runtime function whose first argument is the string variable.
#pragma once

#include <vector>

#include "ast/expr/NetRef.h"
#include "functions/FunctionCall.h"

namespace VLX {

class RteFunctionCall : public FunctionCall {
public:
    // The runtime name is static text; takes the list over and checks its length against the
    // expected types.
    RteFunctionCall(TreeHost* context, const char* runtimeName, ValueType resultType,
        const std::vector<int>& argumentTypes, ExprList* arguments, const SourceLocation& location,
        TopItem* owner);

    const char* runtimeName() const { return runtimeName_; }
    ValueType valueType() const override { return resultType_; }
    bool isNumericLiteral() const override { return false; }
    double evaluateConstant() const override { return 0.0; }
    bool isInvariant() const override { return false; }
    int checkEvalOptSupport(std::string&) const override { return EvalOptSupported; }
    const std::vector<int>& argumentTypes() const { return argumentTypes_; }
    GenericExpr* clone(const SubstitutionMap& map) const override;
    // VLX_rfc_<method>(pInst, string, positions...), the positions as integers.
    std::string toCText() const override;
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    // 1.0 by the call itself, zero by anything else.
    GenericExpr* derivative(const GenericExpr* by) const override;
    // Strings where strings are expected, numbers elsewhere.
    void typeCheck() override;

private:
    const char* runtimeName_;
    ValueType resultType_;
    std::vector<int> argumentTypes_;
};

// The method call `path(arguments)`: the last name of the path is the method, the rest the
// string variable; the path is consumed, the list (may be none) taken over.
GenericExpr* makeStringMethodCall(
    TreeHost* context, NameList* path, ExprList* arguments, const SourceLocation& location);

} // namespace VLX
