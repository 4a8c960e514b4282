// The declaration blocks that open the module's generated functions: the parameter pointers,
// the standard block of variable pointers, the load functions' repeat counters, event flags,
// registered temporaries, derivative arrays and ddx result variables, and the entry lines of
// the evaluation-variable enumerations.
#include <set>
#include <vector>

#include "ast/expr/ddxOp.h"
#include "codegen/ModuleEmissionState.h"
#include "driver/TextHelpers.h"
#include "module/EvalVarEntry.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

struct ParamPointer {
    int kind;
    const char* type;
    const char* member;
};

// The parameter arrays of an instance, in declaration order.
constexpr ParamPointer kParamPointers[] = {
    {SymbolRealParam, "double *", "RP"},
    {SymbolIntegerParam, "int *", "IP"},
    {SymbolRealArrayParam, "VLX_Array **", "ARP"},
    {SymbolIntArrayParam, "VLX_Array **", "AIP"},
    {SymbolStringParam, "char **", "SP"},
};

} // namespace

void ModuleRep::appendParamPointers(std::string& text, const char* fallback) const
{
    for (const ParamPointer& pointer : kParamPointers) {
        if (countSymbolsOfKind(pointer.kind) <= 0) continue;
        text += pointer.type;
        text += "_";
        text += pointer.member;
        text += " = pInst ? pInst->m_params.";
        text += pointer.member;
        text += " : ";
        text += fallback;
        if (fallback[0] != '0') text += pointer.member;
        text += ";\n";
    }
}

void ModuleRep::genParamPointerDecls(std::string& text) const
{
    if (emittingAnalogBlock()) return;
    appendParamPointers(text, "0");
}

void ModuleRep::genParamPointerDeclsWithDefaults(std::string& text) const
{
    appendParamPointers(text, "valuePtrs->");
}

void ModuleRep::genLocalDecls(std::string& text, bool declareTmpVars) const
{
    const std::string& mod = cName();
    genParamPointerDecls(text);
    bool minimize = minimizeMemory();
    bool evalOpt = usesEvalOptimisation();
    if (minimize && declareTmpVars) text += "_TemporaryVars_" + mod + " tmpVars;\n";
    if (evalOpt) text += "_EvalData_" + mod + " *evalData = &pPrivateInfo->_evalData;\n";
    if (!minimize && countSymbolsOfKind(SymbolReal) > 0)
        text += "double *_RV = pPrivateInfo->_RV;\n";
    else if (evalOpt && enumIndex("_CNT_evalReal_") > 0)
        text += "double *_RV = evalData->_real;\n";
    if (!minimize && countSymbolsOfKind(SymbolInteger) > 0)
        text += "int *_IV = pPrivateInfo->_IV;\n";
    else if (evalOpt && enumIndex("_CNT_evalInt_") > 0)
        text += "int *_IV = evalData->_int;\n";
    if (countSymbolsOfKind(SymbolGenvar) > 0) text += "int *_GV = pPrivateInfo->_GV;\n";
    if (countSymbolsOfKind(SymbolString) > 0) text += "char **_SV = pPrivateInfo->_SV;\n";
    if (countSymbolsOfKind(SymbolRealArray) > 0) text += "VLX_Array **_ARV = pPrivateInfo->_ARV;\n";
    if (countSymbolsOfKind(SymbolIntegerArray) > 0)
        text += "VLX_Array **_AIV = pPrivateInfo->_AIV;\n";
    text += "\n\n";
}

void ModuleRep::genRepeatCounterDecls(std::string& text) const
{
    if (repeatCounter_ < 1) return;
    text += "    int _rptIndx0";
    for (int k = 1; k < repeatCounter_; ++k) text += ", _rptIndx" + std::to_string(k);
    text += ";\n";
}

void ModuleRep::genEventFlagDecls(std::string& text) const
{
    for (int e = 0; e < eventCounter_; ++e) text += "int _evt" + std::to_string(e) + " = 0;\n";
}

void ModuleRep::genRegisteredTempDecls(std::string& text, bool idauxOnly) const
{
    for (const std::string& name : emission_->temporaries.declaredNames()) {
        if (idauxOnly && name.compare(0, 3, "_id") != 0) continue;
        text += "double " + name + " = 0.0;\n";
    }
}

void ModuleRep::genDerivArrayDecls(std::string& text) const
{
    for (const auto& pair : emission_->temporaries.derivativeArrays())
        text += "VLX_Array *" + pair.first + " = VLX_createTempArray(" +
            getMangledSymbolName(pair.second.c_str(), nullptr) + ", " + quoteCString(pair.second) +
            ");\n";
}

void ModuleRep::genDerivArrayFrees(std::string& text) const
{
    for (const auto& pair : emission_->temporaries.derivativeArrays())
        text += "VLX_freeArray(" + pair.first + ");\n";
}

void ModuleRep::genDdxDecls(std::string& text) const
{
    std::set<std::string> declarations;
    for (const auto& scope : ddxScopes_) {
        if (!scope.second) continue;
        std::vector<std::string> lines;
        scope.second->declareTemporaries(lines);
        declarations.insert(lines.begin(), lines.end());
    }
    for (const std::string& line : declarations) text += line + "\n";
}

void ModuleRep::genEvalVarEnumEntries(std::string& text, const EvalVarEntryList& entries)
{
    int k = 0;
    for (const EvalVarEntry& entry : entries) {
        if (entry.recordsIndex && entry.symbol) enumEntry(entry.symbol->cIdentifier(), k);
        text += "    " + entry.name + ",  /* " + std::to_string(k) + ": " + entry.comment + " */\n";
        ++k;
    }
}

} // namespace VLX
