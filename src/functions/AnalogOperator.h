// The analog operators: ddt, idt and idtmod, absdelay, transition, slew, and the Laplace and
// z-domain transfer functions. Each node owns its argument list and checks its length when it
// is built.
#pragma once

#include <memory>
#include <string>

#include "ast/expr/GenericExpr.h"
#include "parser/ArrayOrId.h"

namespace VLX {

class AnalogOperator : public GenericExpr {
public:
    ~AnalogOperator() override;

    const std::string& name() const { return name_; }
    // The arguments in source order; an entry may be null where one was omitted.
    const ExprList& arguments() const { return *arguments_; }
    std::string displayName() const override { return name_ + "()"; }

protected:
    // Takes the list over (none counts as empty).
    AnalogOperator(ParseContext* context, const char* name, ExprList* arguments,
        const SourceLocation& location, StatementRep* scope);
    // Deletes the list and raises the message at the call when the count is outside the bounds.
    void checkArgumentCount(int low, int high, const char* message);
    ExprList* cloneArguments(const SubstitutionMap& map) const;

private:
    std::string name_;
    ExprList* arguments_;
};

class ddtCall : public AnalogOperator {
public:
    ddtCall(ParseContext* context, ExprList* arguments, const SourceLocation& location,
        StatementRep* scope = nullptr);
    GenericExpr* operand() const { return arguments().front(); }
    const char* stateSuffix() const { return "_Q"; }
    // Set by the statement-context check.
    bool firstFlag() const { return firstFlag_; }
    bool secondFlag() const { return secondFlag_; }
    GenericExpr* clone(const SubstitutionMap& map) const override;

private:
    bool firstFlag_ = false;
    bool secondFlag_ = false;
};

// idt (form 0) and idtmod (form 1).
class idtCall : public AnalogOperator {
public:
    idtCall(ParseContext* context, ExprList* arguments, const SourceLocation& location, int form,
        StatementRep* scope = nullptr);
    int form() const { return form_; }
    GenericExpr* clone(const SubstitutionMap& map) const override;

private:
    int form_;
};

// absdelay, also written delay.
class DelayCall : public AnalogOperator {
public:
    DelayCall(ParseContext* context, ExprList* arguments, const SourceLocation& location,
        StatementRep* scope = nullptr);
    GenericExpr* clone(const SubstitutionMap& map) const override;
};

class TransitionCall : public AnalogOperator {
public:
    TransitionCall(ParseContext* context, ExprList* arguments, const SourceLocation& location,
        StatementRep* scope = nullptr);
    GenericExpr* clone(const SubstitutionMap& map) const override;
};

class SlewCall : public AnalogOperator {
public:
    SlewCall(ParseContext* context, ExprList* arguments, const SourceLocation& location,
        StatementRep* scope = nullptr);
    GenericExpr* clone(const SubstitutionMap& map) const override;
};

// laplace_nd, _zp, _zd and _np: the input and the two array arguments (taken over).
class LaplaceXX_Call : public AnalogOperator {
public:
    LaplaceXX_Call(ParseContext* context, const char* form, GenericExpr* input,
        ArrayOrId* numerator, ArrayOrId* denominator, const SourceLocation& location,
        StatementRep* scope = nullptr);
    const char* form() const { return form_; }
    GenericExpr* input() const { return arguments().front(); }
    const ArrayOrId* numerator() const { return numerator_.get(); }
    const ArrayOrId* denominator() const { return denominator_.get(); }
    GenericExpr* clone(const SubstitutionMap& map) const override;

private:
    const char* form_;
    std::unique_ptr<ArrayOrId> numerator_;
    std::unique_ptr<ArrayOrId> denominator_;
};

// zi_nd, _np, _zd and _zp: the input, the two arrays and the remaining arguments (taken over).
class Z_Call : public AnalogOperator {
public:
    Z_Call(ParseContext* context, const char* form, GenericExpr* input, ArrayOrId* numerator,
        ArrayOrId* denominator, ExprList* remaining, const SourceLocation& location,
        StatementRep* scope = nullptr);
    const char* form() const { return form_; }
    GenericExpr* input() const { return arguments().front(); }
    const ArrayOrId* numerator() const { return numerator_.get(); }
    const ArrayOrId* denominator() const { return denominator_.get(); }
    GenericExpr* clone(const SubstitutionMap& map) const override;

private:
    const char* form_;
    std::unique_ptr<ArrayOrId> numerator_;
    std::unique_ptr<ArrayOrId> denominator_;
};

} // namespace VLX
