// System function calls: the factory's table of names with the argument counts each accepts,
// the $vt rewrite, the hierarchical system parameters and unknown names.
#include "functions/SystemCall.h"

#include <cstring>
#include <memory>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/ConstSymbol.h"
#include "ast/expr/IntegerConst.h"
#include "ast/expr/StringConst.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "config/ConfigQueries.h"
#include "driver/CompilerError.h"
#include "driver/CompilerOptions.h"
#include "driver/CompilerSettings.h"
#include "driver/Messages.h"
#include "driver/Session.h"
#include "functions/MathFunc.h"
#include "parser/ParseContext.h"

namespace VLX {

SystemCall::SystemCall(ParseContext* context, const char* name, ExprList* arguments,
    const SourceLocation& location, TopItem* owner, ValueType valueType)
    : GenericValue(context, owner, location), name_(name != nullptr ? name : ""),
      arguments_(arguments), valueType_(valueType)
{
}

SystemCall::~SystemCall()
{
    deleteExprList(arguments_);
}

ExprList* SystemCall::cloneArguments(const SubstitutionMap& map) const
{
    return cloneExprList(arguments_, map);
}

GenericExpr* SystemCall::clone(const SubstitutionMap& map) const
{
    return new SystemCall(
        context(), name_.c_str(), cloneArguments(map), location(), parent(), valueType_);
}

void SystemCall::collectWrittenVariables(ExprCollection&)
{
    static const char* const kWriters[] = {"$random", "$arandom", "$fgets", "$fscanf", "$sscanf"};
    bool writer = name_.rfind("$rdist_", 0) == 0 || name_.rfind("$dist_", 0) == 0;
    for (const char* name : kWriters) writer = writer || name_ == name;
    // seam: the written seed and targets come with the classes of these calls.
    if (writer) notYetBuilt("collectWrittenVariables");
}

AnalysisQuery::AnalysisQuery(
    ParseContext* context, ExprList* arguments, const SourceLocation& location, TopItem* owner)
    : SystemCall(context, "analysis", arguments, location, owner, ValueReal)
{
    if (arguments == nullptr || arguments->empty())
        raiseCompileError(location, "The analysis() call requires at least one argument.");
}

GenericExpr* AnalysisQuery::clone(const SubstitutionMap& map) const
{
    return new AnalysisQuery(context(), cloneArguments(map), location(), parent());
}

namespace {

// A system function with a fixed range of argument counts.
struct SystemFunctionRow {
    const char* name;
    int fewest;
    int most; // -1: no upper bound
    const char* countMessage;
    ValueType valueType;
};

// seam: every name of the table becomes a plain system-call node; the per-function classes
// with their binding and C text come later.
const SystemFunctionRow kSystemFunctions[] = {
    {"$temperature", 0, 0, "The $temperature call does not take any arguments.", ValueReal},
    {"$realtime", 0, 0, "$realtime() call does not take any arguments.", ValueReal},
    {"$abstime", 0, 0, "$realtime() call does not take any arguments.", ValueReal},
    {"$realfreq", 0, 0, "$realfreq() call does not take any arguments.", ValueReal},
    {"$freq", 0, 0, "$realfreq() call does not take any arguments.", ValueReal},
    {"$system_time", 0, 1, "$system_time takes at most one argument.", ValueReal},
    {"$random", 0, 1, "$random takes at most one argument.", ValueInteger},
    {"$arandom", 0, 1, "$random takes at most one argument.", ValueInteger},
    {"$param_given", 1, 1, "The $param_given call expects a single argument.", ValueBoolean},
    {"$port_connected", 1, 1, "The $port_connected call expects a single argument.", ValueBoolean},
    {"$simparam", 1, 2,
        "$simparam expects a string argument (the simulation environment parameter name) and an "
        "optional default value.",
        ValueReal},
    {"$simprobe", 2, 3, "$simprobe must be called with either 2 or 3 parameters.", ValueReal},
    {"$fopen", 1, 2, "The $fopen call expects a filename argument and an optional mode string.",
        ValueInteger},
    {"$fscanf", 2, -1, "The scanf call expects a minimum of two arguments.", ValueInteger},
    {"$sscanf", 2, -1, "The scanf call expects a minimum of two arguments.", ValueInteger},
    {"$fgets", 2, 2, "The $fgets call requires two arguments.", ValueInteger},
    {"$feof", 1, 1, "The $feof call takes a single argument.", ValueInteger},
    {"$ferror", 2, 2, "The $ferror call requires two arguments.", ValueInteger},
};

// The system parameters that name an instance's placement; "$mfactor" always, the others
// when hierarchical system parameters are enabled.
const char* const kPlacementParameters[] = {
    "$angle", "$hflip", "$vflip", "$xposition", "$yposition"};

bool startsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

int countOf(const ExprList* arguments)
{
    return arguments != nullptr ? static_cast<int>(arguments->size()) : 0;
}

// A random-number call may end in the type string "global" or "instance".
bool hasRandomTypeString(const ExprList* arguments)
{
    if (countOf(arguments) != 2) return false;
    auto* text = dynamic_cast<const StringConst*>(arguments->back());
    return text != nullptr && text->text() != nullptr &&
        (std::strcmp(text->text(), "\"global\"") == 0 ||
            std::strcmp(text->text(), "\"instance\"") == 0);
}

bool isSystemParameter(ParseContext* context, const char* name)
{
    if (std::strcmp(name, "$mfactor") == 0) return true;
    if (!context->session().options().settings().hierarchicalSystemParams()) return false;
    for (const char* parameter : kPlacementParameters)
        if (std::strcmp(name, parameter) == 0) return true;
    return false;
}

GenericExpr* makeThermalVoltage(ParseContext* context, const char* name,
    std::unique_ptr<ExprList> arguments, const SourceLocation& location)
{
    if (!arguments) {
        std::unique_ptr<GenericExpr> temperature(
            new SystemCall(context, "$temperature", nullptr, location, nullptr, ValueReal));
        std::unique_ptr<GenericExpr> constant(
            new ConstSymbol(context, "(SORVANE_k_div_q)", location, nullptr));
        return new MultExpr(context, constant.release(), temperature.release(), location, nullptr);
    }
    if (arguments->size() > 1) {
        ExprList* list = arguments.release();
        deleteExprList(list);
        raiseErrorAtName(context, name, "The $vt() function takes at most one argument.");
    }
    std::unique_ptr<GenericExpr> argument(arguments->front());
    arguments->clear();
    std::unique_ptr<GenericExpr> constant(
        new ConstSymbol(context, "SORVANE_k_div_q", location, nullptr));
    return new MultExpr(context, constant.release(), argument.release(), location, nullptr);
}

} // namespace

GenericExpr* SystemCall::create(
    ParseContext* context, const char* name, ExprList* arguments, const SourceLocation& location)
{
    // No element, or one empty element ($name()), counts as no arguments.
    if (arguments != nullptr &&
        (arguments->empty() || (arguments->size() == 1 && arguments->front() == nullptr)))
        deleteExprList(arguments);
    if (name == nullptr) name = "";
    bool strict = context->session().isStrict();

    if (std::strcmp(name, "$vt") == 0)
        return makeThermalVoltage(context, name, std::unique_ptr<ExprList>(arguments), location);

    if (std::strcmp(name, "$limexp") == 0) {
        warnAtName(1, context, name,
            "Use of $limexp is deprecated. The limexp call should be used instead.");
        return new LimexpFunc(context, arguments, location, nullptr);
    }

    for (const SystemFunctionRow& row : kSystemFunctions) {
        if (std::strcmp(name, row.name) != 0) continue;
        bool frequency = std::strcmp(name, "$realfreq") == 0 || std::strcmp(name, "$freq") == 0;
        if (frequency && strict) break; // an unknown name under -strict
        int count = countOf(arguments);
        bool random = std::strcmp(name, "$random") == 0 || std::strcmp(name, "$arandom") == 0;
        if (random && hasRandomTypeString(arguments)) count = 1;
        int most = row.most;
        const char* message = row.countMessage;
        if (std::strcmp(name, "$fopen") == 0 && strict) {
            most = 1;
            message = "The $fopen call expects a single argument.";
        }
        if (count < row.fewest || (most >= 0 && count > most)) {
            deleteExprList(arguments);
            raiseCompileError(location, "%s", message);
        }
        return new SystemCall(context, name, arguments, location, nullptr, row.valueType);
    }

    // seam: the distribution calls check their type and counts with their classes.
    if (startsWith(name, "$rdist_"))
        return new SystemCall(context, name, arguments, location, nullptr, ValueReal);
    if (startsWith(name, "$dist_"))
        return new SystemCall(context, name, arguments, location, nullptr, ValueInteger);

    if (isSystemParameter(context, name)) {
        if (countOf(arguments) != 0) {
            deleteExprList(arguments);
            raiseErrorAtName(context, name,
                "The system parameter '%s' does not take any input arguments.", name);
        }
        return new SymbolicIdentifier(context, name, nullptr, location, nullptr);
    }

    if (context->fileKind() == SourceVerilogA) {
        deleteExprList(arguments);
        raiseErrorAtName(context, name, "Unable to recognize system call '%s'.", name);
    }
    deleteExprList(arguments);
    return new IntegerConst(context, 1, location, nullptr);
}

} // namespace VLX
