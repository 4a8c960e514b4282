// Named blocks in a module: their context checks, and how a named block declares its
// parameters: the parameter's declaration kept by the block and its symbol defined in the module.
#include <memory>
#include <string>
#include <utility>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/UnaryOperation.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/DeclarationItem.h"
#include "ast/stmt/DeclaredParameter.h"
#include "ast/stmt/Event.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/ForStmnt.h"
#include "ast/stmt/InitDeclSpec.h"
#include "ast/stmt/NamedBlock.h"
#include "ast/stmt/RepeatStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/StatementCheckSteps.h"
#include "ast/stmt/TopStmntContainer.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"
#include "driver/session/Session.h"
#include "driver/ground/TreeHost.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"
#include "module/stmt/StatementModuleSteps.h"

namespace VLX {

// Checking a block attaches it, registers it with the checked module, lets its declarations
// declare themselves and then checks its statements, so names exist before the statements that may
// use them. declareParameter handles one parameter: it rejects clashes, moves the default value
// and ranges into a spec, binds the default, picks a symbol kind and defines the symbol. The maps
// parameters_ and variables_ are what it tests for clashes, so a name can be only one of the two
// within a block.
void NamedBlock::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard)
{
    attach(owner, parent);
    ModuleRep* module = requireCheckedModule(owner, location());
    registerModuleBlock(*this, module);
    if (const ItemList* items = declarations())
        for (DeclarationItem* item : *items)
            if (item != nullptr) item->declareInModule(module, this);
    checkStatements(CheckOwner::Module, *this, owner, guard);
}

void NamedBlock::declareParameter(
    DeclaredParameter* declaration, int typeCode, ModuleRep* module, const SourceLocation& location)
{
    // A null or nameless declaration is skipped silently; the other rejections here raise an
    // error.
    if (declaration == nullptr || declaration->name() == nullptr) return;
    const char* name = declaration->name();
    const char* block = blockName_ ? blockName_ : "";
    if (parameters_.count(name) != 0)
        raiseCompileError(location, VLX_MSG(DuplicateParameterDefinedNamed), name, block);
    if (variables_.count(name) != 0)
        raiseCompileError(location, VLX_MSG(DuplicateSymbolDefinedNamed), name, block);
    // The default is dereferenced further down without another test, so this call must not return.
    if (declaration->defaultValue() == nullptr)
        raiseCompileError(location, VLX_MSG(ParameterNamedBlockNo), name, block);

    // Both are taken out of the declaration. The plain pointer is kept because value is empty once
    // released into the spec, while the expression is still needed for binding, type checks and
    // the symbol.
    std::unique_ptr<GenericExpr> value = declaration->takeDefaultValue();
    std::unique_ptr<ValueRangeList> ranges = declaration->takeValueRanges();
    GenericExpr* defaultValue = value.get();
    std::unique_ptr<InitDeclSpec> spec;
    if (typeCode == 3) {
        std::unique_ptr<ValueRange> range;
        // A string spec takes a single range, the front one, or null if there is none; other types
        // receive the whole list.
        if (ranges && !ranges->empty()) range = std::move(ranges->front());
        spec = std::make_unique<StringParamDeclSpec>(
            name, value.release(), AttributeList(), module, range.release());
    } else {
        spec = std::make_unique<ParamDeclSpec>(
            name, value.release(), typeCode, AttributeList(), module, ranges.release());
    }

    defaultValue->bindInModule(this, module);
    const SourceLocation& at = defaultValue->location();
    if (!defaultValue->isStatic())
        raiseCompileError(at, VLX_MSG(InvalidNonStaticInitializationForParameter), name);
    int valueType = defaultValue->valueType();
    int kind = SymbolInteger;
    // Code 0 lets the default decide: a real value such as 2.5 gives SymbolReal. Under code 1 the
    // same value only warns and the kind stays integer; under code 2 an integer 3 gives
    // SymbolReal.
    switch (typeCode) {
    case 0:
        kind = valueType == ValueString ? SymbolString
            : valueType == ValueReal    ? SymbolReal
                                        : SymbolInteger;
        break;
    case 1:
        if (valueType == ValueString)
            raiseCompileError(at, VLX_MSG(AttempInitializeIntegerParameter), name);
        if (valueType == ValueReal)
            warnAtLocation(context(), at, VLX_MSG(AttemptInitializeIntegerParameter), name);
        kind = SymbolInteger;
        break;
    case 2:
        if (valueType == ValueString)
            raiseCompileError(at, VLX_MSG(AttempInitializeRealParameter), name);
        kind = SymbolReal;
        break;
    default:
        kind = SymbolString;
        break;
    }

    // The parameter's value is the initial value of its symbol: the symbol is set where it is
    // declared, like an initialised variable.
    if (module != nullptr) {
        // The lookup uses the scope-prefixed key, whereas defineSymbol gets the bare name and this
        // block. A symbol already present is left as it is.
        std::string key = scopePrefix(" ") + name;
        if (module->findSymbol(key) == nullptr)
            module->defineSymbol(name, kind, this, defaultValue, 0);
    }
    // Recording comes last, so a parameter that raised an error above is not entered here.
    parameters_.emplace(name, std::move(spec));
    names_.insert(name);
}

} // namespace VLX
