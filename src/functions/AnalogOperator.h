// The analog operators: ddt, idt and idtmod, absdelay, transition, slew, and the Laplace and
// z-domain transfer functions. Each node owns its argument list and checks its length when it
// is built.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ast/expr/GenericExpr.h"

namespace VLX {

class ModuleRep;
class Symbol;
struct AnalogOperatorRow;
struct ArrayOrId;
// Unknown name to the C text of a partial derivative.
using DerivativeTextMap = std::map<std::string, std::string>;

class AnalogOperator : public GenericExpr {
public:
    ~AnalogOperator() override;

    // The name as written (idtmod, absdelay, laplace_nd, ...).
    const std::string& name() const { return name_; }
    // The arguments in source order; an entry may be null where one was omitted.
    const ExprList& arguments() const { return *arguments_; }
    // The operator's row of the operator table (driver/ground/AnalogOperatorTable.def), found by
    // the name; a name without a row is an internal error.
    const AnalogOperatorRow& row() const;
    // The name used in every runtime identifier, the row's kind: "ddt", "idt" (idt and idtmod),
    // "delay", "transition", "slew", "lap" (every Laplace form), "zi" (every z-domain form).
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
    bool accept(ExprVisitor& visitor) override;
    ValueType valueType() const override { return ValueReal; }
    bool isNumericLiteral() const override { return false; }
    double evaluateConstant() const override { return 0.0; }
    bool isStaticUnder(StaticQuery) const override { return false; }
    bool isGenvarExpression() const override { return false; }
    bool isInvariant() const override { return false; }
    bool isZeroAtZeroBias() const override { return false; }
    bool isZero() const override { return false; }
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
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override = 0;
    std::string toStructureText() const override { return "(_)"; }
    std::string toSourceText() const override { return toCText(); }
    std::string displayName() const override { return operatorName(); }
    void collectMatching(ExprCollection& found, const ExprPredicate& predicate) override;
    GenericExpr* derivative(const GenericExpr* by) const override;
    void collectWrittenVariables(ExprCollection& written) override;
    void typeCheck() override { }
    // Once per operator: the operand takes the usage bits 2 and 64; the delay of absdelay 2
    // and 992; the other arguments of absdelay, idt, transition, slew and the filters 2, and a
    // filter's coefficients named by a real array variable hand 2 to its definitions.
    void propagateFlagsToArguments(const DefinitionTable& definitions) override;
    bool handsFlagsToArguments() const override { return true; }
    const AnalogOperator* asAnalogOperator() const override { return this; }

    // --- Operator operations ---------------------------------------------------------------
    virtual bool isChargeDdt() const { return false; }
    virtual std::string stateSuffix() const { return "<error>"; }
    // Marks every operator state the operand depends on as referenced.
    virtual void markNestedOperators(ModuleRep& module);
    // The arguments of the set-up call that follow the state (none unless an operator says
    // otherwise).
    virtual std::string createArgsTail() const;
    // The set-up call of the operator over the plain C texts of its arguments.
    virtual std::string emitSetArg() = 0;
    // The C text of the derivative of the operator's value by its own state, as its code with
    // derivatives gives it.
    virtual std::string ownStateDerivativeText() const { return "1.0"; }
    // The C text of the factor by which the operator's value also changes with the unknowns of
    // its operand, as its code with derivatives passes the operand's derivatives through
    // (transition, slew, idtmod read without range reduction); empty when the value changes with
    // its own unknown alone.
    virtual std::string operandDerivativeFactorText() const { return std::string(); }
    virtual GenericExpr* operand() const
    {
        return arguments().empty() ? nullptr : arguments().front();
    }
    // The role arguments that walks visit.
    virtual ExprList argumentExpressions() const = 0;
    virtual std::string emitArrayInit() const { return std::string(); }
    virtual DependencyLevelMap operandDependencies() const;
    virtual void registerJacobianEntries(ModuleRep& module);
    // The names whose branch variables the operator's set-argument information lists.
    virtual std::set<std::string> extraDependencyNames(const ModuleRep&) const { return {}; }
    virtual bool isNoiseOnlyDdt() const { return false; }
    // A ddt whose noise is added through the Jacobian entries of its branch instead of a state
    // variable of its own.
    virtual bool isNoiseBranchDdt() const { return false; }
    // Binds the arguments, then refuses a string among the plain-value arguments.
    virtual void bindArguments(StatementRep* scope, TopItem* owner);
    // The written arguments whose C text enters the set-up call as it is, with no code of
    // their own (which would refuse a string): none unless an operator says otherwise.
    virtual ExprList plainValueArguments() const { return {}; }

protected:
    // Takes the list over (none counts as empty).
    AnalogOperator(TreeHost* context, const char* name, ExprList* arguments,
        const SourceLocation& location, StatementRep* scope, bool referenced = true);
    // Deletes the list and raises the row's count message at the call when the count is outside
    // the row's bounds.
    void checkArgumentCount();
    // The row's message of a wrong argument count.
    const char* countMessage() const;
    ExprList* cloneArguments(const SubstitutionMap& map) const;
    ExprList& mutableArguments() { return *arguments_; }
    // The noise code of the operator, wrapped in the loader's noise test; empty without noise.
    std::string noiseBlock() const;
    // The partial-derivative hand-over of one unknown: prefix + "(" + state + ", " + the
    // Jacobian entry of the unknown + ", " + d + ", ldr);", without the line feed.
    std::string dwrtCall(
        const std::string& call, const std::string& unknown, const std::string& d) const;
    // The number as printf's "%.16g" writes it.
    static std::string formatG16(double value);
    // The unit's current default transition (0.0 without a context).
    double unitDefaultTransition() const;
    // The runtime state as the generated C reaches it: "pPrivateInfo->_" + state name.
    std::string stateReference() const { return "pPrivateInfo->_" + stateName_; }
    void setConditionallyStructural() { conditionallyStructural_ = true; }
    // Raises "String values are not allowed in this context." at the first string-valued
    // expression of the list; null entries are skipped.
    static void rejectStringValues(const ExprList& values);
    // Raises "Analog operators are forbidden in this context." unless the statement is static.
    void checkStaticContext(StatementRep* statement) const;
    // The coefficient arrays of the filters; none for the other operators.
    virtual void propagateFlagsToCoefficients(const DefinitionTable&) { }
    // The usage bit 2 into a coefficient array: its expressions, or the definitions of the real
    // array variable it names.
    void propagateFlagsToArray(
        const ArrayOrId& array, const Symbol* symbol, const DefinitionTable& definitions) const;

private:
    std::string name_;
    const AnalogOperatorRow* row_;
    ExprList* arguments_;
    std::string stateName_;
    bool referenced_;
    bool conditionallyStructural_ = false;
    const void* noiseEntry_ = nullptr;
    long long index_ = -1;
};

class ddtCall : public AnalogOperator {
public:
    ddtCall(TreeHost* context, ExprList* arguments, const SourceLocation& location,
        StatementRep* scope = nullptr);
    GenericExpr* operand() const override { return arguments().front(); }
    // The partial derivatives of the operand from its last code generation.
    const DerivativeTextMap& operandDerivatives() const { return operandDerivatives_; }

    bool accept(ExprVisitor& visitor) override;
    int checkEvalOptSupport(std::string& reason) const override;
    void checkStatementContext(StatementRep* statement) override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string toCText() const override;
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    void collectMatching(ExprCollection& found, const ExprPredicate& predicate) override;

    bool isChargeDdt() const override { return !referenced(); }
    std::string stateSuffix() const override { return "_Q"; }
    std::string emitSetArg() override;
    std::string ownStateDerivativeText() const override;
    ExprList argumentExpressions() const override { return {operand()}; }
    void registerJacobianEntries(ModuleRep& module) override;
    // The operand carries noise but depends on no unknown, NO_STATE_VAR_FOR_DDT_NOISE is on and
    // the module uses the evaluation-block optimisation.
    bool isNoiseBranchDdt() const override;

private:
    // True while the module writes the evaluation block of its operators.
    bool inOperatorEvalBlock() const;

    DerivativeTextMap operandDerivatives_;
};

// idt (form 0) and idtmod (form 1): the integrand, the initial condition, and idt's assert or
// idtmod's modulus and offset; the absolute tolerance is dropped when the node is built.
class idtCall : public AnalogOperator {
public:
    idtCall(TreeHost* context, ExprList* arguments, const SourceLocation& location, int form,
        StatementRep* scope = nullptr);
    int form() const { return form_; }
    bool isIdtmod() const { return form_ == 1; }
    GenericExpr* operand() const override { return operand_; }
    GenericExpr* initialCondition() const { return initialCondition_; }
    GenericExpr* assertion() const { return assertion_; }
    GenericExpr* modulus() const { return modulus_; }
    GenericExpr* offset() const { return offset_; }

    DependencyLevelMap dependencyLevels() const override;
    bool accept(ExprVisitor& visitor) override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    void collectMatching(ExprCollection& found, const ExprPredicate& predicate) override;
    std::string emitSetArg() override;
    std::string ownStateDerivativeText() const override;
    std::string operandDerivativeFactorText() const override;
    ExprList argumentExpressions() const override;
    ExprList plainValueArguments() const override { return {assertion_, modulus_, offset_}; }
    DependencyLevelMap operandDependencies() const override;
    std::set<std::string> extraDependencyNames(const ModuleRep& module) const override;

private:
    // True when the modulus form reads its value with the range-reduction switch on.
    bool rangeReduction() const;
    // The set-up call over the given argument texts (the initial condition may be empty).
    std::string setArgCall(const std::string& x, const std::string& ic) const;

    int form_;
    GenericExpr* operand_ = nullptr;
    GenericExpr* initialCondition_ = nullptr;
    GenericExpr* assertion_ = nullptr;
    GenericExpr* modulus_ = nullptr;
    GenericExpr* offset_ = nullptr;
};

// absdelay, also written delay: the input, the delay and the optional maximum delay.
class DelayCall : public AnalogOperator {
public:
    DelayCall(TreeHost* context, ExprList* arguments, const SourceLocation& location,
        StatementRep* scope = nullptr);
    GenericExpr* operand() const override { return operand_; }
    GenericExpr* delay() const { return delay_; }
    GenericExpr* maxDelay() const { return maxDelay_; }

    bool accept(ExprVisitor& visitor) override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    std::string stateSuffix() const override { return "_dly"; }
    // Checks the delay arguments, then marks the operators of the input.
    void markNestedOperators(ModuleRep& module) override;
    std::string emitSetArg() override;
    ExprList argumentExpressions() const override;
    ExprList plainValueArguments() const override { return {delay_, maxDelay_}; }

private:
    GenericExpr* operand_ = nullptr;
    GenericExpr* delay_ = nullptr;
    GenericExpr* maxDelay_ = nullptr;
};

// transition and slew: filters without an unknown of their own. The value is read from the
// filter and the input's partial derivatives pass through, scaled by the filter's coefficient.
class SimpleOperator : public AnalogOperator {
public:
    DependencyLevelMap dependencyLevels() const override;
    bool isBiasDependent() const override;
    std::string toCText() const override;
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    std::string stateSuffix() const override { return std::string(); }
    DependencyLevelMap operandDependencies() const override;
    void registerJacobianEntries(ModuleRep&) override { }
    std::string operandDerivativeFactorText() const override;

protected:
    SimpleOperator(TreeHost* context, const char* name, ExprList* arguments,
        const SourceLocation& location, StatementRep* scope);
};

class TransitionCall : public SimpleOperator {
public:
    TransitionCall(TreeHost* context, ExprList* arguments, const SourceLocation& location,
        StatementRep* scope = nullptr);
    GenericExpr* operand() const override { return operand_; }
    GenericExpr* delay() const { return delay_; }
    GenericExpr* riseTime() const { return riseTime_; }
    // The rise time when no fall time is given.
    GenericExpr* fallTime() const { return fallTime_; }
    GenericExpr* tolerance() const { return tolerance_; }
    double defaultTransition() const { return defaultTransition_; }

    bool accept(ExprVisitor& visitor) override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string createArgsTail() const override;
    std::string emitSetArg() override;
    ExprList argumentExpressions() const override;
    ExprList plainValueArguments() const override
    {
        return {delay_, riseTime_, fallTime_, tolerance_};
    }

private:
    GenericExpr* operand_ = nullptr;
    GenericExpr* delay_ = nullptr;
    GenericExpr* riseTime_ = nullptr;
    GenericExpr* fallTime_ = nullptr;
    GenericExpr* tolerance_ = nullptr;
    double defaultTransition_ = 0.0;
};

class SlewCall : public SimpleOperator {
public:
    SlewCall(TreeHost* context, ExprList* arguments, const SourceLocation& location,
        StatementRep* scope = nullptr);
    GenericExpr* operand() const override { return operand_; }
    // Never null: a missing rate is a constant the node makes, a missing fall rate the
    // negation of a copy of the rise rate.
    GenericExpr* riseRate() const { return riseRate_; }
    GenericExpr* fallRate() const { return fallRate_; }

    bool accept(ExprVisitor& visitor) override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string emitSetArg() override;
    ExprList argumentExpressions() const override;
    // The written rates only: the defaults are bound after the check.
    ExprList plainValueArguments() const override;
    void bindArguments(StatementRep* scope, TopItem* owner) override;

private:
    GenericExpr* operand_ = nullptr;
    GenericExpr* riseRate_ = nullptr;
    GenericExpr* fallRate_ = nullptr;
    // The default rates the node made (the argument list owns the written ones).
    std::vector<std::unique_ptr<GenericExpr>> defaults_;
};

// laplace_nd, _zp, _zd and _np: the input and the two array arguments (taken over).
class LaplaceXX_Call : public AnalogOperator {
public:
    LaplaceXX_Call(TreeHost* context, const char* form, GenericExpr* input, ArrayOrId* numerator,
        ArrayOrId* denominator, const SourceLocation& location, StatementRep* scope = nullptr);
    ~LaplaceXX_Call() override;
    const char* form() const { return form_; }
    GenericExpr* input() const { return arguments().front(); }
    const ArrayOrId* numerator() const { return numerator_.get(); }
    const ArrayOrId* denominator() const { return denominator_.get(); }
    // The C texts of the arrays, empty until the node is bound.
    std::string numeratorText() const;
    std::string denominatorText() const;

    bool accept(ExprVisitor& visitor) override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    std::string createArgsTail() const override;
    std::string emitSetArg() override;
    // The set-argument call with the given C text as the input.
    std::string setArgWithInput(const std::string& inputText) const;
    ExprList argumentExpressions() const override { return {input()}; }
    std::string emitArrayInit() const override;
    void registerJacobianEntries(ModuleRep& module) override;
    void bindArguments(StatementRep* scope, TopItem* owner) override;

protected:
    void propagateFlagsToCoefficients(const DefinitionTable& definitions) override;

private:
    const char* form_;
    std::unique_ptr<ArrayOrId> numerator_;
    std::unique_ptr<ArrayOrId> denominator_;
    const Symbol* numeratorSymbol_ = nullptr;
    const Symbol* denominatorSymbol_ = nullptr;
    // What lookupFilterArray resolved each array to.
    std::string numeratorText_;
    std::string denominatorText_;
};

// zi_nd, _np, _zd and _zp: the input, the two arrays and the time arguments (taken over).
class Z_Call : public AnalogOperator {
public:
    Z_Call(TreeHost* context, const char* form, GenericExpr* input, ArrayOrId* numerator,
        ArrayOrId* denominator, ExprList* timeArguments, const SourceLocation& location,
        StatementRep* scope = nullptr);
    ~Z_Call() override;
    const char* form() const { return form_; }
    GenericExpr* input() const { return arguments().front(); }
    const ArrayOrId* numerator() const { return numerator_.get(); }
    const ArrayOrId* denominator() const { return denominator_.get(); }
    const ExprList& timeArguments() const { return *timeArguments_; }
    // Null until the node is bound; then a missing transition or start time is a constant.
    GenericExpr* period() const { return period_; }
    GenericExpr* transitionTime() const { return transitionTime_; }
    GenericExpr* startTime() const { return startTime_; }
    double defaultTransition() const { return defaultTransition_; }
    std::string numeratorText() const;
    std::string denominatorText() const;

    bool accept(ExprVisitor& visitor) override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    void collectMatching(ExprCollection& found, const ExprPredicate& predicate) override;
    std::string createArgsTail() const override;
    std::string emitSetArg() override;
    // The set-argument call with the given C text as the input.
    std::string setArgWithInput(const std::string& inputText) const;
    ExprList argumentExpressions() const override;
    std::string emitArrayInit() const override;
    void bindArguments(StatementRep* scope, TopItem* owner) override;

protected:
    void propagateFlagsToCoefficients(const DefinitionTable& definitions) override;

private:
    const char* form_;
    std::unique_ptr<ArrayOrId> numerator_;
    std::unique_ptr<ArrayOrId> denominator_;
    ExprList* timeArguments_;
    const Symbol* numeratorSymbol_ = nullptr;
    const Symbol* denominatorSymbol_ = nullptr;
    // What lookupFilterArray resolved each array to.
    std::string numeratorText_;
    std::string denominatorText_;
    GenericExpr* period_ = nullptr;
    GenericExpr* transitionTime_ = nullptr;
    GenericExpr* startTime_ = nullptr;
    // The constants made for a missing transition or start time.
    std::vector<std::unique_ptr<GenericExpr>> defaults_;
    double defaultTransition_ = 0.0;
};

} // namespace VLX
