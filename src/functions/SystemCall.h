// System function calls ($name and $name(...)) and the analysis(...) query: the node keeps the
// name and the argument list it owns, and the factory maps a $name to its node.
#pragma once

#include <string>

#include "ast/expr/GenericValue.h"

namespace VLX {

class SystemCall : public GenericValue {
public:
    GenericExpr* derivative(const GenericExpr* by) const override;
    // Takes the list over; none when the call has no arguments. The value type is the
    // function's (real unless given).
    SystemCall(ParseContext* context, const char* name, ExprList* arguments,
        const SourceLocation& location, TopItem* owner, ValueType valueType = ValueReal);
    ~SystemCall() override;

    const std::string& name() const { return name_; }
    const ExprList* arguments() const { return arguments_; }
    bool isNumericLiteral() const override { return false; }
    double evaluateConstant() const override { return 0.0; }
    bool isZeroAtZeroBias() const override { return false; }
    bool isZero() const override { return false; }
    bool isBiasDependent() const override { return false; }
    ValueType valueType() const override { return valueType_; }
    // The calls that write a variable (a seed, a target string or scan targets) name it.
    void collectWrittenVariables(ExprCollection& written) override;
    GenericExpr* clone(const SubstitutionMap& map) const override;

    // The node for a system function call: `arguments` is the parsed list or none for a bare
    // $name; an unknown name is an error in a Verilog-A source and the integer 1 elsewhere.
    static GenericExpr* create(ParseContext* context, const char* name, ExprList* arguments,
        const SourceLocation& location);

protected:
    ExprList* cloneArguments(const SubstitutionMap& map) const;

private:
    std::string name_;
    ExprList* arguments_;
    ValueType valueType_;
};

// analysis("name", ...): true while one of the named analyses runs.
class AnalysisQuery : public SystemCall {
public:
    AnalysisQuery(ParseContext* context, ExprList* arguments, const SourceLocation& location,
        TopItem* owner = nullptr);
    int queryIndex() const { return queryIndex_; }
    std::string displayName() const override { return "$analysis()"; }
    GenericExpr* clone(const SubstitutionMap& map) const override;

private:
    int queryIndex_ = -1;
};

} // namespace VLX
