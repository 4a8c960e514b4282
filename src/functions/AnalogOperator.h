// The analog operators: ddt, idt and idtmod, absdelay, transition, slew, and the Laplace and
// z-domain transfer functions. Each node owns its argument list and checks its length when it
// is built.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "ast/expr/GenericExpr.h"
#include "parser/ArrayOrId.h"

namespace VLX {

class ModuleRep;
// Unknown name to the C text of a partial derivative.
using DerivativeTextMap = std::map<std::string, std::string>;

class AnalogOperator : public GenericExpr {
public:
    ~AnalogOperator() override;

    // The name as written (idtmod, absdelay, laplace_nd, ...).
    const std::string& name() const { return name_; }
    // The arguments in source order; an entry may be null where one was omitted.
    const ExprList& arguments() const { return *arguments_; }
    // The name used in every runtime identifier: "ddt", "idt" (idt and idtmod), "delay",
    // "transition", "slew", "lap" (every Laplace form), "zi" (every z-domain form).
    std::string operatorName() const;
    // "_op" + operator name + index; empty until bound in a module.
    const std::string& stateName() const { return stateName_; }
    long long index() const { return index_; }
    // Set by the module when it registers the operator.
    void setIndex(long long index) { index_ = index; }
    bool referenced() const { return referenced_; }
    void setReferenced() { referenced_ = true; }
    bool conditionallyStructural() const { return conditionallyStructural_; }
    void setNoiseEntry(const void* record) { noiseEntry_ = record; }
    const void* noiseEntry() const { return noiseEntry_; }

    // --- Expression interface --------------------------------------------------------------
    ValueType valueType() const override { return ValueReal; }
    bool isNumericLiteral() const override { return false; }
    double evaluateConstant() const override { return 0.0; }
    bool isStatic() const override { return false; }
    bool isGenvarExpression() const override { return false; }
    bool isInvariant() const override { return false; }
    bool isZeroAtZeroBias() const override { return false; }
    bool isZero() const override { return false; }
    bool isStaticWithOomr() const override { return false; }
    int checkEvalOptSupport(std::string& reason) const override;
    void applyPostOrder(ExprAction& action) override;
    void registerDependencies() override;
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    void checkStatementContext(StatementRep* statement) override;
    DependencyLevelMap dependencyLevels() const override;
    NoiseSourceSet noiseSources() const override { return {}; }
    bool isBiasDependent() const override { return true; }
    std::string toCText() const override;
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    std::string toStructureText() const override { return "(_)"; }
    std::string toSourceText() const override { return toCText(); }
    std::string displayName() const override { return operatorName(); }
    void collectMatching(ExprCollection& found, const ExprPredicate& predicate) override;
    GenericExpr* derivative(const GenericExpr* by) const override;
    void collectWrittenVariables(ExprCollection& written) override;
    void typeCheck() override { }

    // --- Operator operations ---------------------------------------------------------------
    virtual bool isChargeDdt() const { return false; }
    virtual std::string stateSuffix() const { return "<error>"; }
    // Marks every operator state the operand depends on as referenced.
    virtual void markNestedOperators(ModuleRep& module);
    virtual std::string createArgsTail() const { return std::string(); }
    virtual std::string operandCText() const { return "<error>"; }
    virtual std::string emitSetArg();
    virtual GenericExpr* operand() const
    {
        return arguments().empty() ? nullptr : arguments().front();
    }
    // The role arguments that walks visit.
    virtual ExprList argumentExpressions() const;
    virtual std::string emitArrayInit() const { return std::string(); }
    virtual DependencyLevelMap operandDependencies() const;
    virtual void registerJacobianEntries(ModuleRep& module);
    virtual std::set<std::string> extraDependencyNames() const { return {}; }
    virtual bool isNoiseOnlyDdt() const { return false; }
    virtual void bindArguments(StatementRep* scope, TopItem* owner);

protected:
    // Takes the list over (none counts as empty).
    AnalogOperator(ParseContext* context, const char* name, ExprList* arguments,
        const SourceLocation& location, StatementRep* scope, bool referenced = true);
    // Deletes the list and raises the message at the call when the count is outside the bounds.
    void checkArgumentCount(int low, int high, const char* message);
    ExprList* cloneArguments(const SubstitutionMap& map) const;
    // The runtime state as the generated C reaches it: "pPrivateInfo->_" + state name.
    std::string stateReference() const { return "pPrivateInfo->_" + stateName_; }
    void setConditionallyStructural() { conditionallyStructural_ = true; }
    // Raises "Analog operators are forbidden in this context." unless the statement is static.
    void checkStaticContext(StatementRep* statement) const;

private:
    std::string name_;
    ExprList* arguments_;
    std::string stateName_;
    bool referenced_;
    bool usagePropagated_ = false;
    bool conditionallyStructural_ = false;
    const void* noiseEntry_ = nullptr;
    long long index_ = -1;
};

class ddtCall : public AnalogOperator {
public:
    ddtCall(ParseContext* context, ExprList* arguments, const SourceLocation& location,
        StatementRep* scope = nullptr);
    GenericExpr* operand() const override { return arguments().front(); }
    // The partial derivatives of the operand from its last code generation.
    const DerivativeTextMap& operandDerivatives() const { return operandDerivatives_; }

    int checkEvalOptSupport(std::string& reason) const override;
    void checkStatementContext(StatementRep* statement) override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string toCText() const override;
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    void collectMatching(ExprCollection& found, const ExprPredicate& predicate) override;

    bool isChargeDdt() const override { return !referenced(); }
    std::string stateSuffix() const override { return "_Q"; }
    std::string operandCText() const override;
    std::string emitSetArg() override;
    ExprList argumentExpressions() const override { return {operand()}; }
    void registerJacobianEntries(ModuleRep& module) override;

private:
    DerivativeTextMap operandDerivatives_;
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
