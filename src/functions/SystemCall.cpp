// System function calls: the shared base, the factory's table of names with the argument
// counts each accepts, the $vt rewrite, the hierarchical system parameters and unknown names.
#include "driver/ground/TreeHost.h"
#include "functions/SystemCall.h"

#include <cstring>
#include <memory>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/ConstSymbol.h"
#include "ast/expr/ExprAcceptDispatch.h"
#include "ast/expr/IntegerConst.h"
#include "ast/expr/StringConst.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "config/ConfigQueries.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/CompilerOptions.h"
#include "driver/ground/CompilerSettings.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"
#include "driver/session/Session.h"
#include "functions/FileCall.h"
#include "functions/MathFunc.h"
#include "functions/RandomCall.h"
#include "functions/ScanCall.h"
#include "functions/SimParamCall.h"
#include "functions/SimulatorQuery.h"
#include "module/ModuleRep.h"

namespace VLX {

// Turns a $name and its parsed arguments into an expression node, and gives such nodes an argument
// list that they own, copy and search. SystemCall::create tries in turn $vt, the table of fixed
// names, the random and distribution calls, $limexp and the system parameters; a name that matches
// none of them ends in an error or the constant 1. The list belongs to create as soon as it is
// called: a path either hands it on to a node or frees it before raising its own error. Nodes
// start without an owner, and requireModule needs one that leads to a module.
SystemCallBase::SystemCallBase(TreeHost* context, ExprList* arguments,
    const SourceLocation& location, TopItem* owner, ValueType valueType)
    : GenericValue(context, owner, location), arguments_(arguments), valueType_(valueType)
{
}

// The list goes together with its elements, so an argument that is to outlive the node must leave
// the list first, as in dropLastArgument.
SystemCallBase::~SystemCallBase()
{
    deleteExprList(arguments_);
}

ExprList* SystemCallBase::cloneArguments(const SubstitutionMap& map) const
{
    return cloneExprList(arguments_, map);
}

// Shortens the list in place, so argumentCount() falls by one. A null result has two meanings:
// there was nothing to take, or the last position was empty and has now been removed.
GenericExpr* SystemCallBase::dropLastArgument()
{
    if (arguments_ == nullptr || arguments_->empty()) return nullptr;
    GenericExpr* last = arguments_->back();
    arguments_->pop_back();
    return last;
}

// Gives null instead of an error when no module is found; requireModule is the form for callers
// that cannot go on without one.
ModuleRep* SystemCallBase::boundModule() const
{
    if (auto* module = dynamic_cast<ModuleRep*>(parent())) return module;
    return enclosingModule(this);
}

ModuleRep* SystemCallBase::requireModule() const
{
    ModuleRep* module = boundModule();
    // Analog functions always stand in a module, so only a caller's fault leaves a call
    // without the registries that number it.
    if (module == nullptr)
        raiseCompileError(
            location(), VLX_MSG(InternalCallStandsOutsideModule), displayName().c_str());
    return module;
}

// Empty positions are held as null elements, so a walk over a list needs this check before it
// calls into an element.
void gatherIfPresent(GenericExpr* expression, ExprCollection& found, const ExprPredicate& predicate)
{
    if (expression != nullptr) expression->collectMatching(found, predicate);
}

void SystemCallBase::collectMatching(ExprCollection& found, const ExprPredicate& predicate)
{
    collectNode(found, predicate);
    for (int i = 0; i < argumentCount(); ++i) gatherIfPresent(argument(i), found, predicate);
}

SystemCall::SystemCall(TreeHost* context, const char* name, ExprList* arguments,
    const SourceLocation& location, TopItem* owner, ValueType valueType)
    : SystemCallBase(context, arguments, location, owner, valueType),
      name_(name != nullptr ? name : "")
{
}

// Makes a plain SystemCall, so a derived class with its own type or state must override this or
// its copies lose both.
GenericExpr* SystemCall::clone(const SubstitutionMap& map) const
{
    return new SystemCall(
        context(), name_.c_str(), cloneArguments(map), location(), parent(), valueType());
}

void SystemCall::collectWrittenVariables(ExprCollection&)
{
    // The calls that write a variable (seeds, strings, scan targets) have classes of their own.
}

// The name must not be null: it goes straight into the string, without the fallback that
// SystemCall has.
SystemCallConstArgs::SystemCallConstArgs(TreeHost* context, const char* name, ExprList* arguments,
    const SourceLocation& location, TopItem* owner, ValueType valueType)
    : SystemCallBase(context, arguments, location, owner, valueType), name_(name)
{
}

namespace {

using Builder = GenericExpr* (*)(TreeHost*, const char*, ExprList*, const SourceLocation&);

// The name is not passed on, so the node cannot tell which spelling was used: $realtime and
// $abstime both give a SysCall_time built in the same way.
template <typename Node>
GenericExpr* build(
    TreeHost* context, const char*, ExprList* arguments, const SourceLocation& location)
{
    return new Node(context, arguments, location, nullptr);
}

// The variant is a template parameter because a Builder has no room for an extra argument:
// buildScan<0> serves $fscanf and buildScan<1> serves $sscanf.
template <int variant>
GenericExpr* buildScan(
    TreeHost* context, const char*, ExprList* arguments, const SourceLocation& location)
{
    return new SysCall_scanf(context, arguments, variant, location, nullptr);
}

// A system function with a fixed range of argument counts.
struct SystemFunctionRow {
    const char* name;
    // Both bounds are inclusive: 1 and 2 accept one or two arguments.
    int fewest;
    int most; // -1: no upper bound
    // Printed through "%s", so it cannot carry format arguments of its own.
    const char* countMessage;
    Builder builder;
    // The node refuses empty arguments with messages of its own.
    bool checksEmptyArguments = false;
};

// Searched from the top by exact name, so a second row with the same name would never be reached.
// Under -strict, create overrides the rows of $realfreq, $freq and $fopen, so changes to those
// rows must be checked there as well.
const SystemFunctionRow kSystemFunctions[] = {
    {"$temperature", 0, 0, VLX_MSG(TemperatureCallDoesNot), build<SysCall_temperature>},
    {"$realtime", 0, 0, VLX_MSG(RealtimeCallDoesNot), build<SysCall_time>},
    {"$abstime", 0, 0, VLX_MSG(RealtimeCallDoesNot), build<SysCall_time>},
    {"$realfreq", 0, 0, VLX_MSG(RealfreqCallDoesNot), build<SysCall_realfreq>},
    {"$freq", 0, 0, VLX_MSG(RealfreqCallDoesNot), build<SysCall_realfreq>},
    {"$system_time", 0, 1, VLX_MSG(SystemTimeTakesMost), build<SysCall_system_time>},
    {"$param_given", 1, 1, VLX_MSG(ParamGivenCallExpects), build<SysCallParamGiven>},
    {"$port_connected", 1, 1, VLX_MSG(PortConnectedCallExpects), build<SysCallPortConnected>},
    {"$simparam", 1, 2, VLX_MSG(SimparamExpectsStringArgument), build<SysCallSimParam>},
    {"$simprobe", 2, 3, VLX_MSG(SimprobeCalledEitherParameters), build<SysCallSimProbe>},
    {"$fopen", 1, 2, VLX_MSG(FopenCallExpectsFilename), build<SysCall_fopen>},
    {"$fscanf", 2, -1, VLX_MSG(ScanfCallExpectsMinimum), buildScan<0>, true},
    {"$sscanf", 2, -1, VLX_MSG(ScanfCallExpectsMinimum), buildScan<1>, true},
    {"$fgets", 2, 2, VLX_MSG(FgetsCallRequiresTwo), build<SysCall_fgets>},
    {"$feof", 1, 1, VLX_MSG(FeofCallTakesSingle), build<SysCall_feof>},
    {"$ferror", 2, 2, VLX_MSG(FerrorCallRequiresTwo), build<SysCall_ferror>},
};

// The system parameters that name an instance's placement; "$mfactor" always, the others
// when hierarchical system parameters are enabled.
const char* const kPlacementParameters[] = {
    "$angle", "$hflip", "$vflip", "$xposition", "$yposition"};

bool textStartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Empty positions count too: a list of a value, a gap and a value gives 3, while a missing list
// gives 0.
int countOf(const ExprList* arguments)
{
    return arguments != nullptr ? static_cast<int>(arguments->size()) : 0;
}

// Empty positions are refused (the single empty position of $name() is none at all).
void refuseNullArguments(ExprList*& arguments, const char* name, const SourceLocation& location)
{
    if (arguments == nullptr) return;
    for (GenericExpr* argument : *arguments) {
        if (argument != nullptr) continue;
        // The list is freed inside the loop that walks it, which works only because
        // raiseCompileError does not return.
        deleteExprList(arguments);
        raiseCompileError(location, VLX_MSG(NullArgumentsNotAllowed), name);
    }
}

bool isSystemParameter(TreeHost* context, const char* name)
{
    if (std::strcmp(name, "$mfactor") == 0) return true;
    if (!context->session().options().settings().hierarchicalSystemParams()) return false;
    for (const char* parameter : kPlacementParameters)
        if (std::strcmp(name, parameter) == 0) return true;
    return false;
}

// Builds a product of a named constant and a temperature. Without an argument the temperature is a
// new $temperature node; with one, as in $vt(300), the argument takes its place.
GenericExpr* makeThermalVoltage(TreeHost* context, const char* name,
    std::unique_ptr<ExprList> arguments, const SourceLocation& location)
{
    if (!arguments) {
        // Each operand is held by a smart pointer until the product takes it, so the first is
        // freed if building the second fails.
        std::unique_ptr<GenericExpr> temperature(
            new SysCall_temperature(context, nullptr, location, nullptr));
        std::unique_ptr<GenericExpr> constant(
            new ConstSymbol(context, "(SORVANE_k_div_q)", location, nullptr));
        return new MultExpr(context, constant.release(), temperature.release(), location, nullptr);
    }
    // The list has at least one element here, because create has already turned an empty one into
    // null; front() below depends on that.
    if (arguments->size() > 1) {
        ExprList* list = arguments.release();
        deleteExprList(list);
        raiseErrorAtName(context, name, VLX_MSG(VtFunctionTakesMost));
    }
    // refuseNullArguments frees the list itself when it fails, so the smart pointer must let go
    // first or the list would be deleted twice.
    ExprList* list = arguments.release();
    refuseNullArguments(list, name, location);
    std::unique_ptr<ExprList> owned(list);
    // The argument moves to its own pointer and the list is then cleared, so deleting the list
    // leaves the expression alone.
    std::unique_ptr<GenericExpr> argument(owned->front());
    owned->clear();
    std::unique_ptr<GenericExpr> constant(
        new ConstSymbol(context, "SORVANE_k_div_q", location, nullptr));
    return new MultExpr(context, constant.release(), argument.release(), location, nullptr);
}

} // namespace

GenericExpr* SystemCall::create(
    TreeHost* context, const char* name, ExprList* arguments, const SourceLocation& location)
{
    // No element, or one empty element ($name()), counts as no arguments.
    if (arguments != nullptr &&
        (arguments->empty() || (arguments->size() == 1 && arguments->front() == nullptr)))
        deleteExprList(arguments);
    // strcmp needs real text, so a null name becomes an empty one before the comparisons.
    if (name == nullptr) name = "";
    bool strict = context->session().isStrict();

    if (std::strcmp(name, "$vt") == 0)
        return makeThermalVoltage(context, name, std::unique_ptr<ExprList>(arguments), location);

    for (const SystemFunctionRow& row : kSystemFunctions) {
        if (std::strcmp(name, row.name) != 0) continue;
        bool frequency = std::strcmp(name, "$realfreq") == 0 || std::strcmp(name, "$freq") == 0;
        // Leaves only the loop: the list is still held, no later test matches these two names, and
        // the call ends with the unknown names at the bottom.
        if (frequency && strict) break; // an unknown name under -strict
        int count = countOf(arguments);
        int most = row.most;
        const char* message = row.countMessage;
        // The row allows two arguments; under -strict the limit drops to one, and the message
        // changes with it.
        if (std::strcmp(name, "$fopen") == 0 && strict) {
            most = 1;
            message = VLX_MSG(FopenCallExpectsSingle);
        }
        // A negative upper bound switches off the second test: $fscanf with one argument fails as
        // 1 < 2, while nine arguments pass.
        if (count < row.fewest || (most >= 0 && count > most)) {
            deleteExprList(arguments);
            raiseCompileError(location, "%s", message);
        }
        // Runs after the count check, which includes empty positions: $fgets with one value and
        // one gap passes as two arguments and is refused here.
        if (!row.checksEmptyArguments) refuseNullArguments(arguments, name, location);
        return row.builder(context, name, arguments, location);
    }

    // Both names share one node class, so the name is handed over to tell them apart. No argument
    // count is checked on this path or for the distributions below.
    if (std::strcmp(name, "$random") == 0 || std::strcmp(name, "$arandom") == 0) {
        refuseNullArguments(arguments, name, location);
        return new SysCall_random(context, arguments, location, nullptr, 0, name);
    }
    if (textStartsWith(name, "$rdist_")) {
        refuseNullArguments(arguments, name, location);
        // Skips the seven characters of "$rdist_", so "$rdist_normal" reaches the node as
        // "normal".
        return new SysCall_rdist(context, name + 7, arguments, location, nullptr);
    }
    if (textStartsWith(name, "$dist_")) {
        refuseNullArguments(arguments, name, location);
        // The prefix "$dist_" has six characters: "$dist_uniform" gives "uniform".
        return new SysCall_IntegerDist(context, name + 6, arguments, location, nullptr);
    }

    if (std::strcmp(name, "$limexp") == 0) {
        warnAtName(context, name, VLX_MSG(UseLimexpDeprecatedLimexp));
        // The limexp node checks its own arguments.
        return new LimexpFunc(context, arguments, location, nullptr);
    }

    if (isSystemParameter(context, name)) {
        if (countOf(arguments) != 0) {
            deleteExprList(arguments);
            raiseErrorAtName(context, name, VLX_MSG(SystemParameterDoesNot), name);
        }
        // A system parameter becomes an identifier that keeps its "$", not a call node, so
        // asSystemCall-based handling does not apply to it.
        return new SymbolicIdentifier(context, name, nullptr, location, nullptr);
    }

    // Neither ending uses the arguments, so they are freed once for both; the constant 1 replaces
    // the call together with its operands.
    deleteExprList(arguments);
    if (context->fileKind() == SourceVerilogA)
        raiseErrorAtName(context, name, VLX_MSG(UnableRecognizeSystemCall), name);
    // Outside a Verilog-A source the call stands for 1; say so, since the result is unlikely
    // to be what the author meant.
    warnAtName(context, name, VLX_MSG(UnableRecognizeSystemCallWarning), name);
    return new IntegerConst(context, 1, location, nullptr);
}

// System calls; the queries without operands of their own visit as plain system calls.
bool SystemCall::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

bool SystemCallConstArgs::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

} // namespace VLX
