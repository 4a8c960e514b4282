// The analog function's scope in its module: making a function in its module, naming its
// symbols after the module's, the names it asks of the module, the module's services to calls
// in its body, its inline expansion and the data flow of its body.
#include "ast/stmt/AnalogFunctionSpec.h"

#include <algorithm>

#include "ast/expr/IntegerConst.h"
#include "ast/expr/StringConst.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BlankStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/StatementRep.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "driver/TreeHost.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// The module of a function; a function always has one.
ModuleRep& analogFunctionModuleOf(AnalogFunctionSpec* function)
{
    ModuleRep* module = function ? enclosingModule(function) : nullptr;
    if (!module)
        raiseError(VLX_MSG(InternalAnalogFunctionNoModule),
            function && function->name() ? function->name() : "");
    return *module;
}

} // namespace

AnalogFunctionSpec::AnalogFunctionSpec(TreeHost* context, const char* name,
    const FunctionItemList& items, StatementRep* body, int returnType, ModuleRep* module,
    const SourceLocation& location)
    : TopItem(context, name, module, location), temporaries_(newNameRegistry()),
      returnType_(returnType), body_(body)
{
    declareSymbol(name, returnType == 1 ? 11 : 10, 0);
    declareItems(items);
}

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

int AnalogFunctionSpec::getSymbolKind(const char* name) const
{
    int kind = ownSymbolKind(name);
    if (kind) return kind;
    ModuleRep* module = enclosingModule(this);
    int moduleKind = module ? module->getSymbolKind(name) : 0;
    // Only the module's parameters and alias parameters are visible inside a function.
    return (moduleKind >= 20 && moduleKind <= 24) || moduleKind == 30 ? moduleKind : 0;
}

Symbol* AnalogFunctionSpec::findVariable(const std::string& name) const
{
    auto found = variables_.find(name);
    if (found != variables_.end()) return found->second.get();
    ModuleRep* module = enclosingModule(this);
    return module ? module->findSymbol(name) : nullptr;
}

int allocateFileDescriptorIndex(AnalogFunctionSpec* function)
{
    return analogFunctionModuleOf(function).allocateFileDescriptorIndex();
}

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

StatementRep* AnalogFunctionSpec::expandInline()
{
    if (inlineExpansion_) return inlineExpansion_.get();
    TreeHost* parse = context();
    SourceLocation where = location();
    const char* functionName = name() ? name() : "";
    std::vector<std::string> outputs;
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
            GenericExpr* reset = getSymbolKind(output.c_str()) == SymbolString
                ? static_cast<GenericExpr*>(new StringConst(
                      parse, parse ? parse->internText("\"\"") : "\"\"", where, this))
                : new IntegerConst(parse, 0, where, this);
            keep(assignment(target, reset));
        }
        keep(assignment(functionName, new IntegerConst(parse, 0, where, this)));
        if (body_) keep(body_->cloneSubstituted(SubstitutionMap()));
        ModuleRep* module = enclosingModule(this);
        keep(new BlankStmnt(
            module ? module->context() : parse, where, "DBG_ANALOG_FUNCTION_EXIT", functionName));
    } catch (...) {
        deleteStatementList(statements.release());
        throw;
    }
    ModuleRep* module = enclosingModule(this);
    auto* block =
        new SequenceBlock(module ? module->context() : parse, statements.release(), nullptr, where);
    inlineExpansion_.reset(block);
    return block;
}

void AnalogFunctionSpec::analyzeBody()
{
    if (!body_) return;
    body_->propagateDependencies(
        analogFunctionModuleOf(this).newVarDepState(temporaries_.get(), nullptr));
    body_->emitLoadCode(codeText_, 4);
}

} // namespace VLX
