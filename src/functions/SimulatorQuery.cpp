// The simulator-environment queries: binding in a module, an analog function or a paramset,
// and their structure texts; their C texts are written by the code generator.
#include "driver/ground/TreeHost.h"
#include "functions/SimulatorQuery.h"

#include "ast/expr/ExprAcceptDispatch.h"
#include "ast/expr/SelectList.h"
#include "ast/expr/StringConst.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/CompilerOptions.h"
#include "driver/ground/CompilerSettings.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/session/Session.h"
#include "driver/ground/TextHelpers.h"
#include "module/ModuleRep.h"

namespace VLX {

// ---- analysis(...)

AnalysisQuery::AnalysisQuery(
    TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner)
    : SystemCall(context, "analysis", arguments, location, owner, ValueReal)
{
    // An empty call can arrive as no arguments or as a single null one, and both are refused here.
    // A blank among several arguments is caught later, in bindInModule.
    if (argumentCount() == 0 || (argumentCount() == 1 && argument(0) == nullptr)) {
        deleteExprList(arguments_);
        raiseCompileError(location, VLX_MSG(AnalysisCallRequiresLeast));
    }
}

GenericExpr* AnalysisQuery::clone(const SubstitutionMap& map) const
{
    return new AnalysisQuery(context(), cloneArguments(map), location(), parent());
}

void AnalysisQuery::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    // The query is numbered before its names are checked, and the number identifies the whole call
    // however many names it has.
    queryIndex_ = requireModule()->addAnalysisQuery(this);
    for (int i = 0; i < argumentCount(); ++i) {
        GenericExpr* name = argument(i);
        // A blank between commas, as in analysis("a", , "b"), arrives as a null entry and must be
        // refused before it is used.
        if (name == nullptr) {
            raiseCompileError(location(), VLX_MSG(NullArgumentsNotAllowed), "analysis");
        }
        name->bindInModule(scope, owner);
        // Two tests with different messages: first a value that is not a string at all, then one
        // that is a string but not a literal, such as a string parameter. What is left has its
        // text known at compile time.
        if (name->valueType() != ValueString)
            raiseCompileError(name->location(), VLX_MSG(IllegalUseNumericalExpression));
        if (exprAs<StringConst>(name) == nullptr)
            raiseCompileError(name->location(), VLX_MSG(StringParametersVariablesNot));
    }
}

// The call is numbered in the module that holds the function, so the work is passed to
// bindInModule with that module as owner. Binding the names there loses nothing, since only string
// literals are accepted and these need no function scope.
void AnalysisQuery::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    ModuleRep* module = requireModule();
    // Records the binding a second time, now with the module as owner in place of the function.
    bindInModule(scope, module);
}

void AnalysisQuery::bindInParamset(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(AnalysisCommandNotAllowed));
}

// ---- $param_given

SysCallParamGiven::SysCallParamGiven(
    TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner)
    : SystemCall(context, "$param_given", arguments, location, owner, ValueBoolean)
{
}

GenericExpr* SysCallParamGiven::clone(const SubstitutionMap& map) const
{
    return new SysCallParamGiven(context(), cloneArguments(map), location(), parent());
}

// The argument itself is never bound or evaluated. Only its name is looked up among the owner's
// symbols, because the call asks about the parameter and not its value.
void SysCallParamGiven::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    auto* name = exprAs<SymbolicIdentifier>(argument(0));
    // An argument that is not an identifier, or a missing owner, gives kind 0. This must not count
    // as a parameter kind, since name is used right after the check.
    int kind = name != nullptr && owner != nullptr ? owner->getSymbolKind(name->name()) : 0;
    if (!isParameterKind(kind)) raiseCompileError(location(), VLX_MSG(ArgumentParamGivenNot));
    // The question applies to the parameter as a whole, so p is accepted and p[1] is refused.
    if (name->indexList() != nullptr && name->indexList()->size() > 0)
        raiseCompileError(location(), VLX_MSG(AttemptSubscriptParameterParam));
}

void SysCallParamGiven::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    // The name is looked up in the module and not in the function, so it has to be a parameter of
    // the module even when the call stands in a function body.
    bindInModule(scope, requireModule());
}

void SysCallParamGiven::bindInParamset(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(ParamGivenCallNot));
}

// Asks the module afresh on each call, by name; nothing is cached. The result is -1 while the call
// is unbound or when its argument is not an identifier.
int SysCallParamGiven::givenFlagPosition() const
{
    auto* name = exprAs<const SymbolicIdentifier>(argument(0));
    ModuleRep* module = boundModule();
    if (name == nullptr || module == nullptr) return -1;
    return module->givenFlagIndex(name->name());
}

std::string SysCallParamGiven::toStructureText() const
{
    // With flag position 2 the text is ($param_given i{2}); an unbound call shows i{-1}.
    return "($param_given i{" + intToString(givenFlagPosition()) + "})";
}

// ---- $port_connected

SysCallPortConnected::SysCallPortConnected(
    TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner)
    : SystemCall(context, "$port_connected", arguments, location, owner, ValueBoolean)
{
}

GenericExpr* SysCallPortConnected::clone(const SubstitutionMap& map) const
{
    return new SysCallPortConnected(context(), cloneArguments(map), location(), parent());
}

// Decides by the symbol's kind: 1 is a scalar port, which must have no index, and 2 is a vector
// port, which must have one. The finished C test is stored in portTestText_, because the mangled
// name comes from the owner at hand here.
void SysCallPortConnected::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    auto* port = exprAs<SymbolicIdentifier>(argument(0));
    if (port == nullptr) raiseCompileError(location(), VLX_MSG(InvalidArgumentTypeSupplied));
    // Without an owner the kind is 0, which falls through both cases to the error at the end.
    int kind = owner != nullptr ? owner->getSymbolKind(port->name()) : 0;
    bool indexed = port->indexList() != nullptr && port->indexList()->size() > 0;
    if (kind == 1) {
        if (indexed) raiseCompileError(location(), VLX_MSG(AttemptIndexNonVector));
        portTestText_ =
            "VLX_PORT_CONNECTED(" + owner->getMangledSymbolName(port->name(), nullptr) + ")";
        return;
    }
    if (kind == 2) {
        if (!indexed) raiseCompileError(location(), VLX_MSG(MissingIndexVectorPort));
        // The indexed test has already shown that the list holds at least one entry.
        GenericExpr* index = (*port->indexList()->indices())[0];
        // Bound before the test below, so that isStatic is asked of a resolved expression.
        index->bindInModule(scope, owner);
        // The index becomes part of a text fixed at binding, so it may not vary during the
        // simulation.
        if (!index->isStatic())
            raiseCompileError(location(), VLX_MSG(VectorAccessIndexInvariant), port->name());
        portTestText_ =
            "VLX_PORT_CONNECTED(" + owner->getMangledSymbolName(port->name(), index) + ")";
        return;
    }
    // Reached for every kind other than 1 and 2, which includes names the owner does not know as
    // ports.
    raiseCompileError(location(), VLX_MSG(ArgumentPortConnectedNot));
}

// Refused outright, so no port test is ever built for a call inside an analog function.
void SysCallPortConnected::bindInAnalogFunction(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(PortConnectedCallMay));
}

void SysCallPortConnected::bindInParamset(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(PortConnectedCallNot));
}

// ---- $temperature

SysCall_temperature::SysCall_temperature(
    TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner)
    : SystemCall(context, "$temperature", arguments, location, owner, ValueReal)
{
}

GenericExpr* SysCall_temperature::clone(const SubstitutionMap& map) const
{
    return new SysCall_temperature(context(), cloneArguments(map), location(), parent());
}

// Whether the temperature counts as static is a setting of the session and does not depend on the
// query. The answer can therefore differ from one compilation to another.
bool SysCall_temperature::isStaticUnder(StaticQuery) const
{
    return context()->session().options().settings().allowTempInParamInit();
}

void SysCall_temperature::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    // Leaves a mark on the module, so that the module as a whole is known to read the temperature.
    requireModule()->markUsesTemperature();
}

void SysCall_temperature::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    requireModule()->markUsesTemperature();
}

// No module is asked for or marked here; the node only remembers where it was bound. A clone
// starts with the flag false and needs binding again.
void SysCall_temperature::bindInParamset(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    inParamset_ = true;
}

// ---- $realtime, $abstime

SysCall_time::SysCall_time(
    TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner)
    : SystemCall(context, "$abstime", arguments, location, owner, ValueReal)
{
}

GenericExpr* SysCall_time::clone(const SubstitutionMap& map) const
{
    return new SysCall_time(context(), cloneArguments(map), location(), parent());
}

namespace {

// A time query makes its module time-varying: completion then turns the invariance
// optimisation off with a warning, and the operator mask gains its time bit.
void markTimeVarying(ModuleRep* module)
{
    module->markUsesTime();
    module->setTimeVarying();
}

} // namespace

void SysCall_time::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    // Comes after recordBinding, like every other use of requireModule in these bindings.
    markTimeVarying(requireModule());
}

// A time query inside a function affects the whole module, so the module is marked just as for a
// call in its own body.
void SysCall_time::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    markTimeVarying(requireModule());
}

void SysCall_time::bindInParamset(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(TimeVaryingConstructsNot));
}

// ---- $realfreq, $freq

SysCall_realfreq::SysCall_realfreq(
    TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner)
    : SystemCall(context, "$realfreq", arguments, location, owner, ValueReal)
{
}

GenericExpr* SysCall_realfreq::clone(const SubstitutionMap& map) const
{
    return new SysCall_realfreq(context(), cloneArguments(map), location(), parent());
}

// Only the paramset case is overridden; binding in a module or an analog function is left to
// SystemCall.
void SysCall_realfreq::bindInParamset(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(RealfreqCallNotAllowed));
}

// ---- $system_time

SysCall_system_time::SysCall_system_time(
    TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner)
    : SystemCall(context, "$system_time", arguments, location, owner, ValueReal),
      optionalArg_(argument(0))
{
}

// The constructor picks the optional argument out of the cloned list, so the copy refers to its
// own argument and not to this node's.
GenericExpr* SysCall_system_time::clone(const SubstitutionMap& map) const
{
    return new SysCall_system_time(context(), cloneArguments(map), location(), parent());
}

// A missing argument passes. One that is present must be exactly of real type, as no conversion is
// tried.
void SysCall_system_time::checkArgument() const
{
    if (optionalArg_ != nullptr && optionalArg_->valueType() != ValueReal)
        raiseCompileError(location(), VLX_MSG(ArgumentSystemTimeReal));
}

void SysCall_system_time::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    if (optionalArg_ != nullptr) optionalArg_->bindInModule(scope, owner);
    // Follows the binding of the argument, whose value type it reads.
    checkArgument();
}

void SysCall_system_time::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    if (optionalArg_ != nullptr) optionalArg_->bindInAnalogFunction(scope, owner);
    checkArgument();
}

// Accepted in a paramset, unlike most queries here: the argument is bound by the paramset rules
// and then gets the same type check.
void SysCall_system_time::bindInParamset(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    if (optionalArg_ != nullptr) optionalArg_->bindInParamset(scope, owner);
    checkArgument();
}

bool SysCall_system_time::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

} // namespace VLX
