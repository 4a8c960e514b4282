// The built-in math functions: the elementary, trigonometric and hyperbolic functions with their
// argument clamps, the logarithms and sqrt with their guards and checked forms, exp, limexp and
// last_crossing. Each call owns its argument list; each folds constant arguments, prints its C
// text, emits C with derivative temporaries and builds its derivative tree.
#pragma once

#include <string>

#include "functions/FunctionCall.h"

namespace VLX {

// A math function of one argument: built from the grammar's list (count and null checks, then
// its clamp) or from one expression (derivative trees; the clamp applies as well).
#define VLX_ONE_ARGUMENT_MATH_FUNC(Class, ...)                                                     \
    class Class : public FunctionCall {                                                            \
    public:                                                                                        \
        Class(TreeHost* context, ExprList* arguments, const SourceLocation& location,              \
            TopItem* owner);                                                                       \
        Class(TreeHost* context, GenericExpr* argument, const SourceLocation& location,            \
            TopItem* owner);                                                                       \
        double evaluateConstant() const override;                                                  \
        GenericExpr* clone(const SubstitutionMap& map) const override;                             \
        std::string toCText() const override;                                                      \
        CodeValue* generateCode(std::string& code, unsigned next) override;                        \
        GenericExpr* derivative(const GenericExpr* by) const override;                             \
        __VA_ARGS__                                                                                \
    };

VLX_ONE_ARGUMENT_MATH_FUNC(AbsFunc, ValueType valueType() const override;)
VLX_ONE_ARGUMENT_MATH_FUNC(
    CeilFunc, bool isBiasDependent() const override {
        return false;
    } StackValuePtr toStackValue(DdxContext& context) override;)
VLX_ONE_ARGUMENT_MATH_FUNC(
    FloorFunc, bool isBiasDependent() const override {
        return false;
    } StackValuePtr toStackValue(DdxContext& context) override;)
VLX_ONE_ARGUMENT_MATH_FUNC(
    CeilLog2_Func, bool isBiasDependent() const override {
        return false;
    } StackValuePtr toStackValue(DdxContext& context) override;)
VLX_ONE_ARGUMENT_MATH_FUNC(CosFunc, )
VLX_ONE_ARGUMENT_MATH_FUNC(SinFunc, )
VLX_ONE_ARGUMENT_MATH_FUNC(TanFunc, )
VLX_ONE_ARGUMENT_MATH_FUNC(ArcCosFunc, )
VLX_ONE_ARGUMENT_MATH_FUNC(ArcSinFunc, )
VLX_ONE_ARGUMENT_MATH_FUNC(ArcTanFunc, )
VLX_ONE_ARGUMENT_MATH_FUNC(CoshFunc, )
VLX_ONE_ARGUMENT_MATH_FUNC(SinhFunc, )
VLX_ONE_ARGUMENT_MATH_FUNC(ArcCoshFunc, )
VLX_ONE_ARGUMENT_MATH_FUNC(ArcSinhFunc, )
VLX_ONE_ARGUMENT_MATH_FUNC(ArcTanhFunc, )
VLX_ONE_ARGUMENT_MATH_FUNC(SqrtFunc, )

#undef VLX_ONE_ARGUMENT_MATH_FUNC

// atan2(y, x).
class ArcTan2_Func : public FunctionCall {
public:
    ArcTan2_Func(
        TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner);
    double evaluateConstant() const override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string toCText() const override;
    CodeValue* generateCode(std::string& code, unsigned next) override;
    GenericExpr* derivative(const GenericExpr* by) const override;
};

// hypot(x, y), the length sqrt(x*x + y*y).
class HypotFunc : public FunctionCall {
public:
    HypotFunc(
        TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner);
    double evaluateConstant() const override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string toCText() const override;
    CodeValue* generateCode(std::string& code, unsigned next) override;
    GenericExpr* derivative(const GenericExpr* by) const override;
    StackValuePtr toStackValue(DdxContext& context) override;
};

// exp(x); a protected call may use the protected and the linearised runtime forms.
class ExpFunc : public FunctionCall {
public:
    ExpFunc(TreeHost* context, ExprList* arguments, const SourceLocation& location,
        bool isProtected, TopItem* owner = nullptr);
    // A call of one expression (derivative trees).
    ExpFunc(TreeHost* context, GenericExpr* argument, const SourceLocation& location,
        bool isProtected, TopItem* owner);
    bool isProtected() const { return isProtected_; }

    double evaluateConstant() const override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string toCText() const override;
    CodeValue* generateCode(std::string& code, unsigned next) override;
    GenericExpr* derivative(const GenericExpr* by) const override;
    // The linearised form above the limit (limit > 0).
    CodeValue* emitLinearized(std::string& code, unsigned next, double limit);

private:
    bool isProtected_;
};

// limexp(x): an exponential whose runtime object limits the step between evaluations; each
// call bound in a module is numbered in the module's limexp registry.
class LimexpFunc : public FunctionCall {
public:
    LimexpFunc(
        TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner);
    int limexpIndex() const { return limexpIndex_; }
    // The C expression that creates the call's runtime object.
    std::string setupCallText() const;

    bool isNumericLiteral() const override { return false; }
    double evaluateConstant() const override { return 0.0; }
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    void checkStatementContext(StatementRep* statement) override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string toCText() const override;
    CodeValue* generateCode(std::string& code, unsigned next) override;
    GenericExpr* derivative(const GenericExpr* by) const override;
    StackValuePtr toStackValue(DdxContext& context) override;

private:
    int limexpIndex_ = -1;
};

// log(x), the base-10 logarithm ("log10"); the flag applies the argument guard max(x, 1e-300).
class LogFunc : public FunctionCall {
public:
    LogFunc(TreeHost* context, ExprList* arguments, const SourceLocation& location, bool flag,
        TopItem* owner = nullptr);
    bool argumentGuard() const { return flag_; }
    // The C text before the argument: the checked form under -f at construction, else "log10(".
    // In a paramset and in a module's evaluation block it is "log10(": neither has an instance
    // or loader to report to, and their text is written without the checks (as the natural
    // logarithm's is).
    const std::string& callPrefix() const;

    double evaluateConstant() const override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string toCText() const override;
    CodeValue* generateCode(std::string& code, unsigned next) override;
    GenericExpr* derivative(const GenericExpr* by) const override;

private:
    bool flag_;
    std::string callPrefix_;
};

// ln(x), the natural logarithm (named "log" like its C function); the flag applies the argument
// guard max(x, 1e-300). Built from one expression (derivative trees) it is named "ln".
class LnFunc : public FunctionCall {
public:
    LnFunc(TreeHost* context, ExprList* arguments, const SourceLocation& location, bool flag,
        TopItem* owner = nullptr);
    LnFunc(
        TreeHost* context, GenericExpr* argument, const SourceLocation& location, TopItem* owner);
    bool argumentGuard() const { return flag_; }
    // The C text before the argument, decided at the first emission and kept; "log(" in a
    // module's evaluation block, which has no instance or loader to report to.
    const std::string& callPrefixText() const;

    double evaluateConstant() const override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string toCText() const override;
    CodeValue* generateCode(std::string& code, unsigned next) override;
    GenericExpr* derivative(const GenericExpr* by) const override;

private:
    bool flag_ = false;
    mutable std::string callPrefix_;
};

// last_crossing(expression, direction); its crossing state is numbered by the module. It never
// folds and never contributes derivatives.
class LastCrossingFunc : public FunctionCall {
public:
    LastCrossingFunc(TreeHost* context, ExprList* arguments, const SourceLocation& location,
        TopItem* owner = nullptr);
    int crossingIndex() const { return crossingIndex_; }

    bool isNumericLiteral() const override { return false; }
    double evaluateConstant() const override { return 0.0; }
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    void checkStatementContext(StatementRep* statement) override;
    bool isBiasDependent() const override { return false; }
    // The crossing state belongs to the instance, which an evaluation block does not have.
    int checkEvalOptSupport(std::string& reason) const override
    {
        return GenericExpr::checkEvalOptSupport(reason);
    }
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string toCText() const override;
    CodeValue* generateCode(std::string& code, unsigned next) override;
    GenericExpr* derivative(const GenericExpr* by) const override;

private:
    int crossingIndex_ = -1;
};

} // namespace VLX
