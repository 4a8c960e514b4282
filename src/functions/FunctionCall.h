// The base of calls of math and user functions: the function name, the expected number of
// arguments and the argument list, which the call owns.
#pragma once

#include <memory>
#include <string>

#include "ast/expr/GenericExpr.h"

namespace VLX {

class FunctionCall : public GenericExpr {
public:
    bool accept(ExprVisitor& visitor) override;
    std::string toStructureText() const override;
    // Takes the list over; a list of another length or with a null entry is refused.
    FunctionCall(TreeHost* context, const char* name, int expectedCount, ExprList* arguments,
        const SourceLocation& location, TopItem* owner);
    // A call of one argument.
    FunctionCall(TreeHost* context, const char* name, GenericExpr* argument,
        const SourceLocation& location, TopItem* owner);
    ~FunctionCall() override;

    const ExprList& arguments() const { return *arguments_; }
    GenericExpr* argument(size_t index) const { return (*arguments_)[index]; }
    int expectedCount() const { return expectedCount_; }
    std::string displayName() const override { return name_ + "()"; }
    // The arguments in order, then the call itself.
    void applyPostOrder(ExprAction& action) override;

    virtual std::string name() const { return name_; }
    // The variables the arguments write.
    void collectWrittenVariables(ExprCollection& written) override;

    // The operations that only walk the arguments.
    ValueType valueType() const override { return ValueReal; }
    bool isNumericLiteral() const override;
    bool isStaticUnder(StaticQuery query) const override;
    bool isGenvarExpression() const override;
    bool isInvariant() const override;
    bool isZeroAtZeroBias() const override { return false; }
    bool isZero() const override { return false; }
    int checkEvalOptSupport(std::string&) const override { return EvalOptSupported; }
    void registerDependencies() override;
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    void checkStatementContext(StatementRep* statement) override;
    // Every unknown of any argument, at level 1 (nonlinear).
    DependencyLevelMap dependencyLevels() const override;
    NoiseSourceSet noiseSources() const override;
    bool isBiasDependent() const override;
    // name(a ,b): the arguments' source texts separated by " ,".
    std::string toSourceText() const override;
    void collectMatching(ExprCollection& found, const ExprPredicate& predicate) override;
    // A string argument is refused at its own location.
    void typeCheck() override;
    // The element operation of the function's name over the lowered arguments.
    StackValuePtr toStackValue(DdxContext& context) override;

    // Replaces the first argument x by min(max(x, low), high), or by max(x, low), unless it
    // already is such a clamp; nothing while floating-point protection is off.
    void clampArgument(double low, double high);
    void clampArgumentBelow(double low);

protected:
    // Replaces the first argument x by max(x, 1e-300), a guard that is no clamp; nothing while
    // floating-point protection is off.
    void guardArgument();
    // Copies of the arguments with the map applied, owned by the caller.
    ExprList* cloneArguments(const SubstitutionMap& map) const;

private:
    // Wraps the first argument in a node max(x, bound) or min(x, bound), with the bound's text
    // (null: printed with "%.16e"); the node is marked a clamp when asked.
    void wrapFirstArgument(double bound, const char* boundText, const char* name, bool clamp);

    std::string name_;
    int expectedCount_;
    ExprList* arguments_;
};

} // namespace VLX
