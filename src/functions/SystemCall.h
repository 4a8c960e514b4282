// System function calls ($name and $name(...)): the shared base of every call node, the two
// families built on it (calls that may edit their argument list, and calls that only refer
// to their operands) and the factory that maps a $name to its node.
#pragma once

#include <string>

#include "ast/expr/GenericValue.h"

namespace VLX {

class ModuleRep;

// What every system call shares: the owned argument list and the answers of a call that is
// never folded and has no derivative.
class SystemCallBase : public GenericValue {
public:
    ~SystemCallBase() override;

    const ExprList* arguments() const { return arguments_; }
    int argumentCount() const { return arguments_ ? static_cast<int>(arguments_->size()) : 0; }
    GenericExpr* argument(int position) const
    {
        return position < argumentCount() ? (*arguments_)[position] : nullptr;
    }

    ValueType valueType() const override { return valueType_; }
    bool isNumericLiteral() const override { return false; }
    double evaluateConstant() const override { return 0.0; }
    bool isStaticUnder(StaticQuery) const override { return false; }
    const SystemCallBase* asSystemCall() const override { return this; }
    bool isGenvarExpression() const override { return false; }
    bool isInvariant() const override { return false; }
    bool isZeroAtZeroBias() const override { return false; }
    bool isZero() const override { return false; }
    bool isBiasDependent() const override { return false; }
    bool isBiasIndependentGiven(const FlowContext&) const override { return false; }
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    GenericExpr* derivative(const GenericExpr*) const override { return nullptr; }
    // The node when the predicate holds, then every present argument.
    void collectMatching(ExprCollection& found, const ExprPredicate& predicate) override;

protected:
    SystemCallBase(TreeHost* context, ExprList* arguments, const SourceLocation& location,
        TopItem* owner, ValueType valueType);
    ExprList* cloneArguments(const SubstitutionMap& map) const;
    // Takes the last argument off the list; the caller owns it.
    GenericExpr* dropLastArgument();
    // The module the node was bound under (itself or through an analog function).
    ModuleRep* boundModule() const;
    // The module the node is bound under; a compile error when there is none.
    ModuleRep* requireModule() const;

    ExprList* arguments_;

private:
    ValueType valueType_;
};

// A call whose node may edit its list at construction.
class SystemCall : public SystemCallBase {
public:
    // Takes the list over; none when the call has no arguments.
    SystemCall(TreeHost* context, const char* name, ExprList* arguments,
        const SourceLocation& location, TopItem* owner, ValueType valueType = ValueReal);

    const std::string& name() const { return name_; }
    bool accept(ExprVisitor& visitor) override;
    // The calls that write a variable (a seed, a target string or scan targets) name it.
    void collectWrittenVariables(ExprCollection& written) override;
    GenericExpr* clone(const SubstitutionMap& map) const override;

    // The node for a system function call: `arguments` is the parsed list or none for a bare
    // $name; an unknown name is an error in a Verilog-A source and the integer 1 elsewhere.
    static GenericExpr* create(
        TreeHost* context, const char* name, ExprList* arguments, const SourceLocation& location);

private:
    std::string name_;
};

// A call that refers to its operands in the list and never changes the list.
class SystemCallConstArgs : public SystemCallBase {
public:
    const std::string& name() const { return name_; }
    bool accept(ExprVisitor& visitor) override;
    void collectWrittenVariables(ExprCollection& /*written*/) override { }

protected:
    SystemCallConstArgs(TreeHost* context, const char* name, ExprList* arguments,
        const SourceLocation& location, TopItem* owner, ValueType valueType);

private:
    std::string name_;
};

// Runs the expression's collectMatching when it is present.
void gatherIfPresent(
    GenericExpr* expression, ExprCollection& found, const ExprPredicate& predicate);

} // namespace VLX
