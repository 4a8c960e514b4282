// The initialisation of a module's variables: the functions that give the persistent variables
// (and, under MINIMIZE_MEMORY, the per-call temporaries) their initial values, and the inline
// reset of the non-persistent variables at the start of every function that evaluates the
// analog block.
#include "ast/expr/GenericExpr.h"
#include "codegen/ModuleCodeGen.h"
#include "functions/UserFunctionCall.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// An initial value whose C calls an analog function's C form, which takes the loader.
bool initialValueCallsFunction(const Symbol& symbol)
{
    GenericExpr* initial = symbol.initialExpression();
    if (initial == nullptr) return false;
    ExprCollection calls;
    initial->collectMatching(calls, [](const GenericExpr& node, const ExprCollection&) {
        return dynamic_cast<const UserFunctionCall*>(&node) != nullptr;
    });
    return !calls.empty();
}

} // namespace

void ModuleCodeGen::genVariableInitFunctions(std::string& text) const
{
    const std::string& mod = module().cName();
    bool minimize = module().minimizeMemory();
    if (minimize) {
        text += "\n\nstatic void " + mod +
            "_initTemporaryNumericVars(VLX_DeviceInst *pInst, _TemporaryVars_" + mod +
            " *pTmpVars, VLX_ContribLoader *ldr)\n{\n";
        genParamPointerDecls(text);
    }
    std::string persistent;
    bool persistentCallsFunction = false;
    for (const auto& entry : module().symbols()) {
        const Symbol& symbol = *entry.second;
        int kind = symbol.kind();
        if (symbol.assignState() == 2 || kind == SymbolRealArray || kind == SymbolIntegerArray)
            continue;
        if (minimize && !module().isPersistentVariable(entry.first)) {
            if (symbol.plainCName()) continue; // an inline-expansion temporary
            if (kind == SymbolReal)
                text += "pTmpVars->_RV[_TEMP_REAL" + symbol.cIdentifier() +
                    "] = " + symbol.initialValueText() + ";\n";
            else if (kind == SymbolInteger)
                text += "pTmpVars->_IV[_TEMP_INT" + symbol.cIdentifier() +
                    "] = " + symbol.initialValueText() + ";\n";
            continue;
        }
        if (kind == SymbolReal || kind == SymbolInteger || kind == SymbolString)
            persistentCallsFunction = persistentCallsFunction || initialValueCallsFunction(symbol);
        if (kind == SymbolReal || kind == SymbolInteger)
            persistent += module().getMangledSymbolName(entry.first.c_str(), nullptr) + " = " +
                symbol.initialValueText() + ";\n";
        else if (kind == SymbolString)
            persistent += "VLX_StringAssign(&(" +
                module().getMangledSymbolName(entry.first.c_str(), nullptr) + "), " +
                symbol.initialValueText() + ", pInst);\n";
    }
    if (minimize) text += "}\n";
    text += "\n\nstatic void " + mod + "_initPersistentVariables(VLX_DeviceInst *pInst )\n{\n";
    text += "_PrivateInfo_" + mod + " *pPrivateInfo = (_PrivateInfo_" + mod +
        " *)pInst->pPrivateInfo;\n";
    genParamPointerDecls(text);
    // The set-up and a reset run the initial values outside any load: a function they call
    // gets the loader of the static checks.
    if (persistentCallsFunction) text += "VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;\n";
    if (module().usesEvalOptimisation()) {
        if (module().enumIndex("_CNT_evalReal_") > 0)
            text += "double *_RV = pPrivateInfo->_evalData._real;\n";
        if (module().enumIndex("_CNT_evalInt_") > 0)
            text += "int *_IV = pPrivateInfo->_evalData._int;\n";
    } else if (!minimize) {
        if (module().countSymbolsOfKind(SymbolReal) > 0)
            text += "double *_RV = pPrivateInfo->_RV;\n";
        if (module().countSymbolsOfKind(SymbolInteger) > 0)
            text += "int *_IV = pPrivateInfo->_IV;\n";
    }
    if (module().countSymbolsOfKind(SymbolString) > 0) text += "char **_SV = pPrivateInfo->_SV;\n";
    text += persistent;
    text += "}\n\n";
}

void ModuleCodeGen::genTemporaryInit(
    std::string& text, const std::string& tmpVarsText, bool skipStrings) const
{
    bool minimize = module().minimizeMemory();
    for (const auto& entry : module().symbols()) {
        const Symbol& symbol = *entry.second;
        if (symbol.assignState() == 2 || module().isPersistentVariable(entry.first)) continue;
        int kind = symbol.kind();
        if (kind == SymbolGenvar) {
            text += module().getMangledSymbolName(entry.first.c_str(), nullptr) + " = 0;\n";
        } else if ((kind == SymbolReal || kind == SymbolInteger) && !minimize) {
            std::string value = symbol.initialValueText();
            if (value != "0")
                text += module().getMangledSymbolName(entry.first.c_str(), nullptr) + " = " +
                    value + ";\n";
        } else if (kind == SymbolString && !skipStrings) {
            text += "VLX_StringAssign(&(" +
                module().getMangledSymbolName(entry.first.c_str(), nullptr) + "), " +
                symbol.initialValueText() + ", pInst);\n";
        }
    }
    if (minimize && !skipStrings)
        text += module().cName() + "_initTemporaryNumericVars(pInst, " + tmpVarsText + ", ldr);\n";
}

} // namespace VLX
