// Symbol storage: the C text through which generated code reaches each port, node, branch,
// variable and parameter of a module, and the small texts beside it (evaluation-optimised
// access, run-time branch names, branch flags, given-flag tests, kind type names and counters).
#include <cctype>
#include <cstring>
#include <string_view>
#include <cstdlib>

#include "ast/expr/GenericExpr.h"
#include "ast/stmt/InitDeclSpec.h"
#include "codegen/ModuleCodeGen.h"
#include "codegen/ModuleEmissionState.h"
#include "codegen/expr/CodeScratch.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/TextHelpers.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

bool isLiteralBound(const GenericExpr* bound)
{
    return bound && bound->isNumericLiteral();
}

// "_netoomr" followed by decimal digits only; the digits in `number`.
bool readNetOomrName(const std::string& name, std::string& number)
{
    static const std::string prefix = "_netoomr";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    number = name.substr(prefix.size());
    for (char c : number)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The parameter array of a parameter kind ("RP", "IP", ...).
const char* parameterMember(int kind)
{
    switch (kind) {
    case SymbolRealParam:
        return "RP";
    case SymbolIntegerParam:
        return "IP";
    case SymbolStringParam:
        return "SP";
    case SymbolIntArrayParam:
        return "AIP";
    case SymbolRealArrayParam:
        return "ARP";
    default:
        return "";
    }
}

// Kinds whose storage text, outside memory minimising and evaluation-optimised analog-block
// text, is made of the kind and the C identifier alone.
bool storageFollowsIdentifier(int kind)
{
    switch (kind) {
    case SymbolScalarPort:
    case SymbolRegPort:
    case SymbolVectorPort:
    case SymbolVectorNode:
    case SymbolRegVectorPort:
    case SymbolRegVector:
    case SymbolRegVector2:
    case SymbolBranch:
    case SymbolInternalNode:
    case SymbolReal:
    case SymbolInteger:
    case SymbolString:
    case SymbolReg:
    case SymbolRegArray:
    case SymbolGenvar:
    case SymbolRealArray:
    case SymbolIntegerArray:
    case SymbolParamOomr:
        return true;
    default:
        return false;
    }
}

} // namespace

namespace {

// Whether a load body or an evaluation block is writing the analog block; not outside the
// writing of the text.
bool writingAnalogBlock(const ModuleRep& module)
{
    const ModuleEmissionState* state = writingState(module);
    return state && state->emittingAnalogBlock;
}

// Whether the analog block is being written into an evaluation block, where the values live in
// the evaluation arrays.
bool writingEvalBlock(const ModuleRep& module)
{
    return module.usesEvalOptimisation() && writingAnalogBlock(module);
}

// The element's storage, or empty when the name is no element of a declared vector. An index
// that is not a literal on literal bounds is checked at run time.
std::string vectorElementStorageText(const ModuleRep& module, const char* name)
{
    std::string base;
    const GenericExpr* indexExpression = nullptr;
    int kind = 0;
    long long index = 0;
    if (!module.decodeVectorElementName(name, base, indexExpression, kind, index))
        return std::string();
    auto found = module.symbols().find(base);
    if (found == module.symbols().end()) return std::string();
    std::string indexText;
    bool literalIndex = indexExpression == nullptr;
    if (literalIndex)
        indexText = std::to_string(index);
    else
        indexText = indexExpression->toCText();
    const RangePair* bounds = module.findVectorRange(base);
    bool checked =
        !(literalIndex && bounds && isLiteralBound(bounds->left) && isLiteralBound(bounds->right));
    // The writing checks the recorded elements' indices; a name asked outside it is not written.
    ModuleEmissionState* state = writingState(module);
    if (checked && state) state->indexCheckSet.insert(name);
    return "(VLX_VECTOR( " + found->second->cIdentifier() + ", " + indexText + "))";
}

std::string variableStorageText(const ModuleRep& module, const Symbol& symbol, bool integer)
{
    const std::string& id = symbol.cIdentifier();
    const std::string array = integer ? "_IV" : "_RV";
    if (!module.minimizeMemory()) return array + "[" + id + "]";
    bool description = (module.emissionMode() & 1u) != 0;
    bool blockWritten = writingAnalogBlock(module);
    if (!module.isPersistentVariable(symbol.key())) {
        if (description) return array + "_" + id;
        std::string slot = array + "[" + (integer ? "_TEMP_INT" : "_TEMP_REAL") + id + "]";
        return (blockWritten ? "pTmpVars->" : "tmpVars.") + slot;
    }
    if (!module.usesEvalOptimisation())
        return description ? array + "[" + id + "]" : "pPrivateInfo->" + array + "[" + id + "]";
    bool output =
        module.evalUsedValues().count(symbol.key()) == 0 && module.isOutputVariable(&symbol);
    std::string prefix = output ? (integer ? "_OUTVAR_INT" : "_OUTVAR_REAL")
                                : (integer ? "_EVAL_INT" : "_EVAL_REAL");
    return array + "[" + prefix + id + "]";
}

std::string parameterStorageText(const ModuleRep& module, const Symbol& symbol)
{
    // Only a module that may use the compact-model optimisations gets its model parameters on
    // the model: the structure text tells the simulator so, and it then gives the instance no
    // slots for them.
    const bool modelParameter =
        module.checkCompactModelEligibility() && !module.isInstanceParameter(symbol.name());
    std::string text;
    appendText(text,
        {modelParameter ? "pInst->m_model->m_params." : "_", parameterMember(symbol.kind()), "[",
            symbol.cIdentifier(), "]"});
    return text;
}

std::string symbolStorageText(const ModuleRep& module, const char* symbolName, void* element)
{
    std::string name = symbolName ? symbolName : "";
    if (name == "0") return "0";
    Symbol* symbol = nullptr;
    auto found = module.symbols().find(name);
    if (found != module.symbols().end()) symbol = found->second.get();
    bool minimize = module.minimizeMemory();
    // A temporary of an inline expansion is a local of the code of its expanded block, unless
    // its value is kept for other functions (a memory state or an output variable).
    if (minimize && symbol && symbol->plainCName() && !module.isPersistentVariable(name))
        return name;
    if (symbol && writingEvalBlock(module)) {
        std::string text;
        if (evalVarRefText(module, symbol, text)) return text;
    }
    if (!symbol) {
        std::string text = vectorElementStorageText(module, name.c_str());
        if (!text.empty()) return text;
        std::string number;
        if (readNetOomrName(name, number)) return "pInst->netOOMR[" + number + "]";
        raiseCompileError(module.headerLocation(), VLX_MSG(NoCStorageSymbol), name.c_str(), 0);
    }
    const std::string& id = symbol->cIdentifier();
    int kind = symbol->kind();
    switch (kind) {
    case SymbolScalarPort:
    case SymbolRegPort:
        return "pInst->pPorts[" + id + "]";
    case SymbolVectorPort:
    case SymbolVectorNode:
        // With an index, the element of the vector.
        if (element) {
            const char* elementName = module.encodeVectorElementName(
                name.c_str(), static_cast<const GenericExpr*>(element), module.headerLocation());
            return module.getMangledSymbolName(elementName, nullptr);
        }
        return "pInst->pVectors[" + id + "]";
    case SymbolRegVectorPort:
    case SymbolRegVector:
    case SymbolRegVector2:
        return "pInst->pVectors[" + id + "]";
    case SymbolBranch:
    case SymbolInternalNode:
        return "pInst->pStateVars[" + id + "]";
    case SymbolReal:
        return variableStorageText(module, *symbol, false);
    case SymbolInteger:
        return variableStorageText(module, *symbol, true);
    case SymbolString:
        return "_SV[" + id + "]";
    case SymbolReg:
    case SymbolRegArray:
        return "pInst->pRegVars[" + id + "]";
    case SymbolGenvar:
        return "_GV[" + id + "]";
    case SymbolRealArray:
        return "_ARV[" + id + "]";
    case SymbolIntegerArray:
        return "_AIV[" + id + "]";
    case SymbolRealParam:
    case SymbolIntegerParam:
    case SymbolStringParam:
    case SymbolIntArrayParam:
    case SymbolRealArrayParam:
        return parameterStorageText(module, *symbol);
    case SymbolParamOomr:
        return "OOMR(" + id + ")";
    case SymbolAnalogFunction:
    case SymbolFunctionArg:
    case SymbolRealFunctionArg:
    case SymbolIntegerFunctionArg:
        return std::string();
    default:
        raiseCompileError(module.headerLocation(), VLX_MSG(NoCStorageSymbol), name.c_str(), kind);
    }
}

} // namespace

// Generated text asks for the same few symbols many times over; where the answer is fixed by
// the symbol's kind and identifier, the symbol keeps it.
std::string symbolStorageName(const ModuleRep& module, const char* symbolName, void* element)
{
    if (element || !symbolName || std::strcmp(symbolName, "0") == 0 || module.minimizeMemory() ||
        writingEvalBlock(module))
        return symbolStorageText(module, symbolName, element);
    auto found = module.symbols().find(std::string_view(symbolName));
    if (found == module.symbols().end()) return symbolStorageText(module, symbolName, element);
    const Symbol& symbol = *found->second;
    // A parameter's storage follows the model's form and the parameter's declaration: it is
    // written on every asking, from the symbol already found.
    if (isParameterKind(symbol.kind())) return parameterStorageText(module, symbol);
    if (!storageFollowsIdentifier(symbol.kind()))
        return symbolStorageText(module, symbolName, element);
    if (symbol.storageText().empty())
        symbol.setStorageText(symbolStorageText(module, symbolName, nullptr));
    return symbol.storageText();
}

const std::string* keptStorageText(const ModuleRep& module, const Symbol& symbol)
{
    // The conditions under which symbolStorageName answers from the symbol.
    if (symbol.owner() != &module || symbol.key() == std::string_view("0") ||
        module.minimizeMemory() || writingEvalBlock(module))
        return nullptr;
    // A parameter's text follows from the symbol alone: it is written once and kept here.
    if (isParameterKind(symbol.kind())) {
        ModuleEmissionState* state = writingState(module);
        if (!state) return nullptr;
        auto [entry, added] = state->parameterStorage.try_emplace(&symbol);
        if (added) entry->second = parameterStorageText(module, symbol);
        return &entry->second;
    }
    if (symbol.storageText().empty() || !storageFollowsIdentifier(symbol.kind())) return nullptr;
    return &symbol.storageText();
}

bool evalVarRefText(const ModuleRep& module, const Symbol* symbol, std::string& text)
{
    if (!symbol) return false;
    const std::string& key = symbol->key();
    bool used = module.evalUsedValues().count(key) != 0;
    if (!used && !module.isOutputVariable(symbol)) return false;
    const std::string& id = symbol->cIdentifier();
    switch (symbol->kind()) {
    case SymbolScalarPort:
    case SymbolInternalNode:
        text = "realVars[_V_SOL" + id + "]";
        return true;
    case SymbolBranch:
        text = "realVars[_I_SOL" + id + "]";
        return true;
    case SymbolReal:
    case SymbolInteger: {
        if (!module.isPersistentVariable(key)) return false;
        bool integer = symbol->kind() == SymbolInteger;
        text = std::string(integer ? "intVars[" : "realVars[") +
            (used ? (integer ? "_EVAL_INT" : "_EVAL_REAL")
                  : (integer ? "_OUTVAR_INT" : "_OUTVAR_REAL")) +
            id + "]";
        return true;
    }
    case SymbolRealParam:
        text = "realVars[_EVAL_REAL_PARAM" + id + "]";
        return true;
    case SymbolIntegerParam:
        text = "intVars[_EVAL_INT_PARAM" + id + "]";
        return true;
    default:
        return false;
    }
}

std::string ModuleCodeGen::genBranchNameText(const std::string& branchName) const
{
    std::string base;
    const GenericExpr* indexExpression = nullptr;
    int kind = 0;
    long long index = 0;
    if (!module().decodeVectorElementName(branchName.c_str(), base, indexExpression, kind, index))
        return quoteCString(branchName + "_i");
    if (indexExpression)
        return "VLX_EncodeVector( pInst, " + quoteCString(base) + ", " +
            indexExpression->toCText() + ")";
    if (index >= 0) return quoteCString(std::to_string(index) + base + "_i");
    return quoteCString("_" + std::to_string(-index) + base + "_i");
}

std::string ModuleCodeGen::genCollapseFlagRef(const std::string& branchName) const
{
    return collapseFlagRef(module(), branchName);
}

std::string collapseFlagRef(const ModuleRep& module, const std::string& branchName)
{
    Symbol* symbol = module.findSymbol(branchName);
    std::string id = symbol ? symbol->cIdentifier() : branchName;
    return (module.usesEvalOptimisation() ? "pPrivateInfo->_evalData._collapse_"
                                          : "pPrivateInfo->_collapse_") +
        id;
}

std::string givenFlagTest(const ModuleRep& module, const std::string& parameterName)
{
    int position = module.givenFlagIndex(parameterName);
    if (position < 0)
        raiseCompileError(
            module.headerLocation(), VLX_MSG(NoGivenFlagPosition), parameterName.c_str());
    return "VLX_GET_BIT_IN_POS(" + std::to_string(position) + ", pInst->givenFlag)";
}

std::string ModuleCodeGen::genArgDataCounterName() const
{
    return "_CNT_argData_" + module().cName();
}

std::string ModuleCodeGen::genRealVarCountText() const
{
    if (!module().minimizeMemory()) return std::to_string(module().countSymbolsOfKind(SymbolReal));
    if (module().usesEvalOptimisation()) return "_CNT_evalReal_" + module().cName();
    return std::to_string(state().persistentRealCount);
}

std::string ModuleCodeGen::genIntVarCountText() const
{
    if (!module().minimizeMemory())
        return std::to_string(module().countSymbolsOfKind(SymbolInteger));
    if (module().usesEvalOptimisation()) return "_CNT_evalInt_" + module().cName();
    return std::to_string(state().persistentIntCount);
}

std::string symbolKindTypeName(int kind)
{
    switch (kind) {
    case SymbolReal:
        return "VLX_REAL_VAR_TYPE";
    case SymbolInteger:
        return "VLX_INT_VAR_TYPE";
    case SymbolString:
        return "VLX_STRING_VAR_TYPE";
    case SymbolRealArray:
        return "VLX_ARRAY_OF_REAL_VAR_TYPE";
    case SymbolIntegerArray:
        return "VLX_ARRAY_OF_INT_VAR_TYPE";
    case SymbolRealParam:
        return "VLX_REAL_PARAM_TYPE";
    case SymbolIntegerParam:
        return "VLX_INT_PARAM_TYPE";
    case SymbolStringParam:
        return "VLX_STRING_PARAM_TYPE";
    case SymbolIntArrayParam:
        return "VLX_ARRAY_OF_INT_PARAM_TYPE";
    case SymbolRealArrayParam:
        return "VLX_ARRAY_OF_REAL_PARAM_TYPE";
    default:
        return std::string();
    }
}

} // namespace VLX
