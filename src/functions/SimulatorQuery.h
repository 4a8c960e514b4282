// The calls that ask the simulator about its environment at run time: analysis(...),
// $param_given, $port_connected, $temperature, $realtime/$abstime, $realfreq/$freq and
// $system_time.
#pragma once

#include <string>

#include "functions/SystemCall.h"

namespace VLX {

// analysis("name", ...): true while one of the named analyses runs.
class AnalysisQuery : public SystemCall {
public:
    // The owner may be left out here, which the other queries in this header do not allow.
    AnalysisQuery(TreeHost* context, ExprList* arguments, const SourceLocation& location,
        TopItem* owner = nullptr);
    // Still -1 until the call is bound; a call in an analog function gets its number through
    // bindInModule as well.
    int queryIndex() const { return queryIndex_; }
    bool isGenvarExpression() const override { return true; }
    std::string displayName() const override { return "$analysis()"; }
    // Deliberately empty: neither this call nor its names are tested against the predicate, so a
    // search never reports them.
    void collectMatching(ExprCollection&, const ExprPredicate&) override { }
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string toCText() const override;
    // The count of analysis names, then ", " and the C text of each.
    std::string maskArgumentsText() const;

private:
    // Not carried over by clone, so each copy is numbered when it is bound.
    int queryIndex_ = -1;
};

// $param_given(p): whether the instance was given a value for the parameter.
class SysCallParamGiven : public SystemCall {
public:
    SysCallParamGiven(
        TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner);
    // This and the next three answers are constants: whether a parameter was given does not change
    // with the bias or during the run, so the call may stand where a fixed value is needed.
    bool isStaticUnder(StaticQuery) const override { return true; }
    bool isGenvarExpression() const override { return true; }
    bool isInvariant() const override { return true; }
    bool isBiasIndependentGiven(const FlowContext&) const override { return true; }
    std::string displayName() const override { return "$param_given()"; }
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    // Raises an error; only the module and analog function bindings can succeed.
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string toCText() const override;
    std::string toStructureText() const override;

private:
    // Returns -1 when no module is bound or the argument is not an identifier, so a caller must
    // allow for it.
    int givenFlagPosition() const;
};

// $port_connected(port): whether the instance's port is connected.
class SysCallPortConnected : public SystemCall {
public:
    SysCallPortConnected(
        TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner);
    // There is no isStaticUnder override here, unlike in SysCallParamGiven, so that answer comes
    // from the base class.
    bool isGenvarExpression() const override { return true; }
    bool isInvariant() const override { return true; }
    bool isBiasIndependentGiven(const FlowContext&) const override { return true; }
    std::string displayName() const override { return "$port_connected()"; }
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    // This and the paramset binding both raise errors, which leaves bindInModule as the only one
    // that fills portTestText_.
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string toCText() const override;

private:
    // Empty until bindInModule succeeds. It then holds the whole C test, VLX_PORT_CONNECTED(...)
    // around the port's mangled name.
    std::string portTestText_;
};

// $temperature: the simulation temperature.
class SysCall_temperature : public SystemCall {
public:
    SysCall_temperature(
        TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner);
    // Depends on a session setting, whereas isInvariant below is true in any case. The two must
    // not be taken as the same question.
    bool isStaticUnder(StaticQuery query) const override;
    bool isInvariant() const override { return true; }
    bool isBiasIndependentGiven(const FlowContext&) const override { return true; }
    // Reports support without writing to the string argument.
    int checkEvalOptSupport(std::string&) const override { return EvalOptSupported; }
    std::string displayName() const override { return "$temperature"; }
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string toCText() const override;
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    std::string toStructureText() const override { return "($temperature)"; }

private:
    // Set by bindInParamset alone among the bindings, so a call bound in a module or an analog
    // function keeps it false.
    bool inParamset_ = false;
};

// $realtime and $abstime: the simulation time.
class SysCall_time : public SystemCall {
public:
    SysCall_time(
        TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner);
    // One class serves both spellings. The constructor passes "$abstime" to the base whichever was
    // written, so this text names both.
    std::string displayName() const override { return "$realtime/$abstime"; }
    // Marks the module as time-varying, as does the analog function binding. No invariance answer
    // is overridden here, so those come from the base class.
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string toCText() const override;
};

// $realfreq and $freq: the analysis frequency.
class SysCall_realfreq : public SystemCall {
public:
    SysCall_realfreq(
        TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner);
    // Names both spellings, since the constructor passes "$realfreq" to the base for either.
    std::string displayName() const override { return "$freq/$realfreq"; }
    // A paramset is evaluated outside any analysis: "The $realfreq call is not allowed inside
    // paramsets."
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string toCText() const override;
};

// $system_time and $system_time(real): the wall-clock time.
class SysCall_system_time : public SystemCall {
public:
    SysCall_system_time(
        TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner);
    // Null for the form without an argument.
    GenericExpr* optionalArg() const { return optionalArg_; }
    std::string displayName() const override { return "$system_time()"; }
    bool accept(ExprVisitor& visitor) override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string toCText() const override;

private:
    // Set once by the constructor, from the first entry of the argument list.
    GenericExpr* optionalArg_;
    // Has to run after the argument is bound, and each of the three bindings calls it last.
    void checkArgument() const;
};

} // namespace VLX
