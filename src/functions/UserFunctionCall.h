// A call of an analog function of the module. Binding finds the function by name, checks the
// call against it and files the call among the function's call sites.
#pragma once

#include <string>

#include "functions/ExpandFuncCall.h"
#include "functions/FunctionCall.h"

namespace VLX {

class AnalogFunctionSpec;
class ModuleRep;

class UserFunctionCall : public FunctionCall, public ExpandFuncCall {
public:
    // Takes the argument list over; the expected count is the number of arguments written.
    UserFunctionCall(ParseContext* context, const char* name, ExprList* arguments,
        const SourceLocation& location, TopItem* owner);

    bool isUserFunctionCall() const override { return true; }
    // The callee's name; empty while unbound.
    std::string name() const override;
    const char* writtenName() const { return writtenName_; }
    AnalogFunctionSpec* callee() const { return callee_; }
    const std::string& moduleCName() const { return moduleCName_; }
    // 0 on construction, 1 once expanded inline, 2 once bound as a call.
    int expansionState() const { return expansionState_; }
    void markExpanded() { expansionState_ = 1; }

    ValueType valueType() const override { return returnsInteger_ ? ValueInteger : ValueReal; }
    bool isNumericLiteral() const override { return false; }
    double evaluateConstant() const override { return 0.0; }
    bool isInvariant() const override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    // String formals need string actuals, other formals numeric ones.
    void typeCheck() override;
    GenericExpr* clone(const SubstitutionMap& map) const override;

    // The road of a call that stays a call: C of the module's generated function wrappers.
    DependencyLevelMap dependencyLevels() const override;
    bool isBiasDependent() const override;
    std::string toCText() const override;
    CodeValue* generateCode(std::string& code, unsigned next) override;
    GenericExpr* derivative(const GenericExpr* by) const override;
    // Calls cannot be lowered for ddx.
    StackValuePtr toStackValue(DdxContext& context) override;

    // The number of user-function calls constructed before this one in the process.
    unsigned serialNumber() const { return serialNumber_; }
    // "_ufnid" + serial number + "_": the name of the result temporary of an inline expansion.
    std::string temporaryPrefix() const;

private:
    // The argument text for the formal at the position: integer formals take an integer.
    std::string argumentText(size_t position, const std::string& text, bool real) const;
    bool integerFormal(size_t position) const;

    void bind(StatementRep* scope, TopItem* owner, ModuleRep* module, bool inFunction);

    const char* writtenName_;
    std::string moduleCName_;
    bool returnsInteger_ = false;
    AnalogFunctionSpec* callee_ = nullptr;
    int expansionState_ = 0;
    unsigned serialNumber_;
};

} // namespace VLX
