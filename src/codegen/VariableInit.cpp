// The initialisation of a module's variables: the functions that give the persistent variables
// (and, under MINIMIZE_MEMORY, the per-call temporaries) their initial values, and the inline
// reset of the non-persistent variables at the start of every function that evaluates the
// analog block.
#include "ast/expr/GenericExpr.h"
#include "codegen/CWriter.h"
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
    // A symbol without an initial expression has nothing to call. Otherwise only whether a call
    // was found counts, not how many.
    GenericExpr* initial = symbol.initialExpression();
    if (initial == nullptr) return false;
    ExprCollection calls;
    initial->collectMatching(calls, [](const GenericExpr& node, const ExprCollection&) {
        return dynamic_cast<const UserFunctionCall*>(&node) != nullptr;
    });
    return !calls.empty();
}

} // namespace

// One pass over the symbols feeds two C functions: under minimize the temporaries' assignments go
// straight into the open first function, while the persistent ones wait in a buffer until the
// second function's head and pointers are written.
void ModuleCodeGen::genVariableInitFunctions(std::string& text) const
{
    const std::string& mod = module().cName();
    bool minimize = module().minimizeMemory();
    CWriter out(text);
    if (minimize) {
        out.blankLine().blankLine();
        out.open({"static void ", mod,
            "_initTemporaryNumericVars(VLX_DeviceInst *pInst, _TemporaryVars_", mod,
            " *pTmpVars, VLX_ContribLoader *ldr)"});
        genParamPointerDecls(text);
    }
    std::string persistent;
    CWriter persistentOut(persistent);
    // Known only after the loop, yet it decides on a declaration that must stand above the
    // assignments, which is another reason to hold them back.
    bool persistentCallsFunction = false;
    for (const auto& entry : module().symbols()) {
        const Symbol& symbol = *entry.second;
        int kind = symbol.kind();
        // Arrays get no assignment in either function, nor do symbols in assign state 2.
        if (symbol.assignState() == 2 || kind == SymbolRealArray || kind == SymbolIntegerArray)
            continue;
        // A temporary string gets nothing here, since genTemporaryInit assigns it inline. The
        // continue at the end of this block keeps temporaries out of the persistent function.
        if (minimize && !module().isPersistentVariable(entry.first)) {
            if (symbol.plainCName()) continue; // an inline-expansion temporary
            if (kind == SymbolReal)
                out.line({"pTmpVars->_RV[_TEMP_REAL", symbol.cIdentifier(),
                    "] = ", symbol.initialValueText(), ";"});
            else if (kind == SymbolInteger)
                out.line({"pTmpVars->_IV[_TEMP_INT", symbol.cIdentifier(),
                    "] = ", symbol.initialValueText(), ";"});
            continue;
        }
        // Temporaries need no such check, because their function already takes ldr as a parameter.
        if (kind == SymbolReal || kind == SymbolInteger || kind == SymbolString)
            persistentCallsFunction = persistentCallsFunction || initialValueCallsFunction(symbol);
        if (kind == SymbolReal || kind == SymbolInteger)
            persistentOut.line({module().getMangledSymbolName(entry.first.c_str(), nullptr), " = ",
                symbol.initialValueText(), ";"});
        else if (kind == SymbolString)
            persistentOut.line(
                {"VLX_StringAssign(&(", module().getMangledSymbolName(entry.first.c_str(), nullptr),
                    "), ", symbol.initialValueText(), ", pInst);"});
    }
    if (minimize) out.close();
    out.blankLine().blankLine();
    out.open({"static void ", mod, "_initPersistentVariables(VLX_DeviceInst *pInst )"});
    out.line(
        {"_PrivateInfo_", mod, " *pPrivateInfo = (_PrivateInfo_", mod, " *)pInst->pPrivateInfo;"});
    genParamPointerDecls(text);
    // The set-up and a reset run the initial values outside any load: a function they call
    // gets the loader of the static checks.
    if (persistentCallsFunction) out.line({"VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;"});
    // The pointers follow where the values live: _evalData with the evaluation optimisation,
    // otherwise the private info itself. With minimize and no optimisation neither _RV nor _IV is
    // declared here.
    if (module().usesEvalOptimisation()) {
        if (enumIndex("_CNT_evalReal_") > 0)
            out.line({"double *_RV = pPrivateInfo->_evalData._real;"});
        if (enumIndex("_CNT_evalInt_") > 0) out.line({"int *_IV = pPrivateInfo->_evalData._int;"});
    } else if (!minimize) {
        if (module().countSymbolsOfKind(SymbolReal) > 0)
            out.line({"double *_RV = pPrivateInfo->_RV;"});
        if (module().countSymbolsOfKind(SymbolInteger) > 0)
            out.line({"int *_IV = pPrivateInfo->_IV;"});
    }
    if (module().countSymbolsOfKind(SymbolString) > 0)
        out.line({"char **_SV = pPrivateInfo->_SV;"});
    // The buffer goes in last, so that the pointers and ldr are declared before the assignments
    // that may use them.
    out.put({persistent});
    out.close().blankLine();
}

void ModuleCodeGen::genTemporaryInit(
    std::string& text, const std::string& tmpVarsText, bool skipStrings) const
{
    bool minimize = module().minimizeMemory();
    CWriter out(text);
    for (const auto& entry : module().symbols()) {
        const Symbol& symbol = *entry.second;
        // Persistent variables must keep their values from one call to the next, so the inline
        // reset passes them over.
        if (symbol.assignState() == 2 || module().isPersistentVariable(entry.first)) continue;
        int kind = symbol.kind();
        if (kind == SymbolGenvar) {
            out.line({module().getMangledSymbolName(entry.first.c_str(), nullptr), " = 0;"});
        } else if ((kind == SymbolReal || kind == SymbolInteger) && !minimize) {
            std::string value = symbol.initialValueText();
            // The comparison is on the text: exactly "0" writes no statement, and nothing in this
            // reset then clears the variable, while "0.0" or "1" is assigned.
            if (value != "0")
                out.line({module().getMangledSymbolName(entry.first.c_str(), nullptr), " = ", value,
                    ";"});
        } else if (kind == SymbolString && !skipStrings) {
            out.line(
                {"VLX_StringAssign(&(", module().getMangledSymbolName(entry.first.c_str(), nullptr),
                    "), ", symbol.initialValueText(), ", pInst);"});
        }
    }
    // Under minimize the numeric branch above is skipped and one call to the function written by
    // genVariableInitFunctions does its work. The generated code around it must have pInst and ldr
    // in scope. skipStrings holds back this call as well as the strings.
    if (minimize && !skipStrings)
        out.line({module().cName(), "_initTemporaryNumericVars(pInst, ", tmpVarsText, ", ldr);"});
}

} // namespace VLX
