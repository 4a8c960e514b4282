// The analog function's scope in its module: making a function in its module, declaring its
// arguments and locals with their checks and naming their symbols after the module's, the names
// it asks of the module, the names of its C functions, the module's services to calls in its
// body and its inline expansion.
#include "ast/stmt/AnalogFunctionSpec.h"

#include <algorithm>

#include "ast/expr/IntegerConst.h"
#include "ast/expr/StringConst.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BlankStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/StatementRep.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/TreeHost.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// Stands in for the kind of an argument whose direction has been read but whose type has not. It
// lives only in the working map of declareItems, which raises if an argument still has it at the
// end.
constexpr int kUntypedArgument = 26;

bool isDirection(const std::string& keyword)
{
    return keyword == "input" || keyword == "output" || keyword == "inout";
}

// The module of a function; a function always has one.
ModuleRep& analogFunctionModuleOf(const AnalogFunctionSpec* function)
{
    ModuleRep* module = function ? enclosingModule(function) : nullptr;
    if (!module)
        raiseError(VLX_MSG(InternalAnalogFunctionNoModule),
            function && function->name() ? function->name() : "");
    return *module;
}

} // namespace

// The function's own name is declared first, as the variable that holds the result: kind 11 for
// return type 1, otherwise kind 10. An argument or local of the same name therefore raises as a
// redefinition.
AnalogFunctionSpec::AnalogFunctionSpec(TreeHost* context, const char* name,
    const FunctionItemList& items, StatementRep* body, int returnType, ModuleRep* module,
    const SourceLocation& location)
    : TopItem(context, name, module, location), returnType_(returnType), body_(body)
{
    declareSymbol(name, returnType == 1 ? 11 : 10, 0);
    declareItems(items);
}

// Works in two passes, directions before types, so the source may give them in either order: "real
// x; input x;" ends the same as "input x; real x;". Locals are declared during the second pass,
// arguments only after the final checks and in byte order of their names. argumentNames_ keeps the
// source order of the arguments.
void AnalogFunctionSpec::declareItems(const FunctionItemList& items)
{
    const char* functionName = name();
    std::map<std::string, int> working;
    std::map<std::string, const char*> interned;
    for (const FunctionItem& item : items) {
        if (!isDirection(item.keyword)) continue;
        for (const VarDeclEntry& entry : item.names) {
            std::string argument = entry.name ? entry.name : "";
            // A second direction for the same name raises, even when it repeats the first one.
            if (working.count(argument))
                raiseErrorAtName(context(), entry.name, VLX_MSG(RedeclarationParamFunction),
                    argument.c_str(), functionName);
            working[argument] = kUntypedArgument;
            interned[argument] = entry.name;
            argumentNames_.push_back(argument);
            directions_[argument] = item.keyword;
            if (item.keyword != "input") notCallable_ = true;
        }
    }
    for (const FunctionItem& item : items) {
        if (isDirection(item.keyword)) continue;
        for (const VarDeclEntry& entry : item.names) {
            std::string local = entry.name ? entry.name : "";
            std::string direction = argumentDirection(local);
            bool isArray = entry.ranges != nullptr;
            int kind = 0;
            // The ranges are kept by name in arrays_, since the symbol's kind tells only that it
            // is an array. An input array gets 24 (real) or 23 (integer), other arrays 16 or 17.
            if (isArray) {
                arrays_[local] = entry.ranges;
                if (item.keyword == "real")
                    kind = direction == "input" ? 24 : 16;
                else if (item.keyword == "integer")
                    kind = direction == "input" ? 23 : 17;
                else
                    raiseError(VLX_MSG(StringArraysNotCurrently));
            } else {
                kind = item.keyword == "real" ? 10 : item.keyword == "integer" ? 11 : 12;
            }
            auto found = working.find(local);
            // A name without a direction is a local. Its symbol is declared at once, so a second
            // declaration of it raises in declareSymbol.
            if (found == working.end()) {
                declareSymbol(entry.name, kind, 0);
                continue;
            }
            // A kind other than the placeholder means that an earlier item already gave this
            // argument its type.
            if (found->second != kUntypedArgument)
                raiseErrorAtName(context(), entry.name, VLX_MSG(DuplicateDeclarationFunction),
                    local.c_str(), functionName);
            // Scalar inputs get kinds of their own: "input x; real x;" gives 27, while "output y;
            // real y;" gives 10. Arrays keep the kind chosen above, and an array argument also
            // makes the function not callable, as an output or inout does in the first pass.
            if (direction != "input" || isArray) {
                found->second = kind;
                if (isArray) notCallable_ = true;
            } else {
                found->second = item.keyword == "real" ? 27 : item.keyword == "integer" ? 28 : 29;
            }
        }
    }
    if (argumentNames_.empty())
        raiseErrorAtName(context(), functionName, VLX_MSG(AnalogFunctionZeroInput), functionName);
    // Catches arguments that have a direction but no type: they still hold 26, which is in neither
    // list.
    for (const std::string& argument : argumentNames_) {
        int kind = working[argument];
        bool input = directions_[argument] == "input";
        bool typed = input ? (kind == 27 || kind == 28 || kind == 29 || kind == 23 || kind == 24)
                           : (kind == 10 || kind == 11 || kind == 12 || kind == 16 || kind == 17);
        if (!typed)
            raiseError(VLX_MSG(ParameterFunctionUndefinedType), argument.c_str(), functionName);
    }
    for (const auto& entry : working) declareSymbol(interned[entry.first], entry.second, 0);
}

// The one place where symbols enter variables_ and declarationOrder_, so the two stay in step. A
// name already present raises before either changes; a null name is stored as the empty key.
std::string AnalogFunctionSpec::declareSymbol(const char* name, int kind, int expansionFlag)
{
    std::string key = name ? name : "";
    if (variables_.count(key))
        raiseErrorAtName(context(), name, VLX_MSG(SymbolBeingRedefined), key.c_str());
    // The function owns and declares its symbols; their C identifiers come from the run's
    // set like the module's, so arguments and locals never clash with C words or each other.
    ModuleRep* module = enclosingModule(this);
    variables_[key] = std::make_unique<Symbol>(module ? module->symbolNaming() : SymbolNaming(),
        key, key, kind, nullptr, this, this, nullptr, false);
    if (expansionFlag != 0) variables_[key]->markExpansionTemp();
    declarationOrder_.push_back(key);
    return key;
}

// The symbol comes first: if the name is taken, declareSymbol raises and the ranges already stored
// for it are not overwritten.
std::string AnalogFunctionSpec::declareRealArrayLocal(const char* name, RangeList* ranges)
{
    std::string key = declareSymbol(name, 16, 0);
    arrays_[key] = ranges;
    return key;
}

std::string AnalogFunctionSpec::declareIntArrayLocal(const char* name, RangeList* ranges)
{
    std::string key = declareSymbol(name, 17, 0);
    arrays_[key] = ranges;
    return key;
}

// Joins the prefix, the module's C name and the function's C name: the prefix f_ with m and g
// gives f_m_g. The module's part separates functions of the same name in different modules.
std::string AnalogFunctionSpec::cFunctionName(const char* prefix) const
{
    const ModuleRep& module = analogFunctionModuleOf(this);
    return std::string(prefix) + module.cName() + "_" +
        module.analogFunctionCName(name() ? name() : "");
}

// The function's own symbols hide the module's. A name found in neither place is left to the
// module to answer, and without a module it comes back unchanged.
std::string AnalogFunctionSpec::getMangledSymbolName(const char* symbol, void* further) const
{
    if (symbol) {
        auto found = variables_.find(symbol);
        if (found != variables_.end()) return found->second->cIdentifier();
    }
    ModuleRep* module = enclosingModule(this);
    return module ? module->getMangledSymbolName(symbol, further)
                  : std::string(symbol ? symbol : "");
}

// An own symbol wins over one of the module. Of the module's kinds just 20 to 24 and 30 pass; a
// net of kind 1, for example, is answered as 0, as if it were not declared.
int AnalogFunctionSpec::getSymbolKind(const char* name) const
{
    int kind = ownSymbolKind(name);
    if (kind) return kind;
    ModuleRep* module = enclosingModule(this);
    int moduleKind = module ? module->getSymbolKind(name) : 0;
    // Only the module's parameters and alias parameters are visible inside a function.
    return (moduleKind >= 20 && moduleKind <= 24) || moduleKind == 30 ? moduleKind : 0;
}

ModuleRep& AnalogFunctionSpec::owningModule() const
{
    return analogFunctionModuleOf(this);
}

int allocateFileDescriptorIndex(AnalogFunctionSpec* function)
{
    return analogFunctionModuleOf(function).allocateFileDescriptorIndex();
}

// The module is looked up before the function is marked, so a function without one raises
// unchanged. The index itself comes from the module, not from a count kept by the function.
int allocateRandomSeedIndex(AnalogFunctionSpec* function, bool seedIsVariable)
{
    ModuleRep& module = analogFunctionModuleOf(function);
    function->markUsesRandom();
    return module.allocateRandomSeedIndex(seedIsVariable);
}

ModuleRep* markModuleUsesScanf(AnalogFunctionSpec* function)
{
    ModuleRep& module = analogFunctionModuleOf(function);
    module.markUsesScanf();
    return &module;
}

// Builds the expansion on the first call and returns the same block afterwards. inlineExpansion_
// owns it, so callers must not delete it. The block holds a begin marker, resets of the outputs
// and the result, a copy of the body and an exit marker.
StatementRep* AnalogFunctionSpec::expandInline()
{
    if (inlineExpansion_) return inlineExpansion_.get();
    TreeHost* parse = context();
    SourceLocation where = location();
    const char* functionName = name() ? name() : "";
    std::vector<std::string> outputs;
    // Only pure outputs are collected for the reset; an inout argument must keep the value it came
    // in with. Sorting makes the order of the resets independent of the order of declaration.
    for (const std::string& argument : argumentNames_)
        if (argumentDirection(argument) == "output") outputs.push_back(argument);
    std::sort(outputs.begin(), outputs.end());
    auto assignment = [&](const char* target, GenericExpr* value) {
        return new AssignStmnt(parse, target, value, nullptr, where, 1);
    };
    auto statements = std::make_unique<StatementList>();
    auto keep = [&statements](StatementRep* statement) { statements->push_back(statement); };
    try {
        keep(new BlankStmnt(parse, where, "DBG_ANALOG_FUNCTION_BEGIN", functionName));
        for (const std::string& output : outputs) {
            const char* target = parse ? parse->internText(output) : nullptr;
            // The constant has to suit the target: a string output is reset with a string
            // constant, other outputs with the integer 0.
            GenericExpr* reset = getSymbolKind(output.c_str()) == SymbolString
                ? static_cast<GenericExpr*>(new StringConst(
                      parse, parse ? parse->internText("\"\"") : "\"\"", where, this))
                : new IntegerConst(parse, 0, where, this);
            keep(assignment(target, reset));
        }
        // The function's name is its result variable, so a body that never assigns it yields 0.
        keep(assignment(functionName, new IntegerConst(parse, 0, where, this)));
        // The empty map replaces no names; the copy is needed because the block takes its own
        // statements and body_ stays with the function.
        if (body_) keep(body_->cloneSubstituted(SubstitutionMap()));
        ModuleRep* module = enclosingModule(this);
        keep(new BlankStmnt(
            module ? module->context() : parse, where, "DBG_ANALOG_FUNCTION_EXIT", functionName));
    } catch (...) {
        // The list holds plain pointers, so the statements made so far have to be deleted
        // explicitly before the exception goes on. inlineExpansion_ is still empty then, and a
        // later call builds anew.
        deleteStatementList(statements.release());
        throw;
    }
    ModuleRep* module = enclosingModule(this);
    auto* block =
        new SequenceBlock(module ? module->context() : parse, statements.release(), nullptr, where);
    inlineExpansion_.reset(block);
    return block;
}

} // namespace VLX
