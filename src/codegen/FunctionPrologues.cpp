// The declaration blocks that open the module's generated functions: the parameter pointers,
// the local analysis mask, the standard block of variable pointers, the load functions' repeat
// counters, event flags, registered temporaries, derivative arrays and ddx result variables,
// and the entry lines of the evaluation-variable enumerations.
#include <set>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ast/expr/ddxOp.h"
#include "ast/stmt/CaseStmnt.h"
#include "ast/stmt/CondStmnt.h"
#include "ast/stmt/StmntAction.h"
#include "codegen/CWriter.h"
#include "codegen/ModuleCodeGen.h"
#include "codegen/ModuleEmissionState.h"
#include "codegen/expr/CTextHelpers.h"
#include "codegen/expr/CodeScratch.h"
#include "driver/ground/TextHelpers.h"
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

// Finds an else-if chain or a case with more arms than the nested C form is written for.
class FlatArmsFinder : public StmntAction {
public:
    void operator()(StatementRep& statement, int phase) override
    {
        if (phase != 0 || found) return;
        if (CondStmnt* conditional = statement.asConditional()) {
            StatementRep* elsePart = conditional->elsePart();
            if (CondStmnt* next = elsePart != nullptr ? elsePart->asConditional() : nullptr)
                linked_.insert(next);
            // Only the head of a chain counts its arms, so each chain is walked once.
            if (linked_.count(conditional) == 0)
                found = !conditional->elseIfChainLongerThan(kNestedElseIfArms).empty();
        } else if (statement.statementKind() == StmtKind::Case) {
            const auto& caseStatement = static_cast<const CaseStmnt&>(statement);
            found = caseStatement.items() != nullptr &&
                caseStatement.items()->size() > kNestedElseIfArms;
        }
    }

    bool found = false;

private:
    std::unordered_set<const CondStmnt*> linked_;
};

// Whether the analog or the analog initial block holds arms written as a flat run of
// conditionals.
bool holdsFlatArms(const ModuleRep& module)
{
    for (StatementRep* block : {module.analogBlock(), module.analogInitialBlock()}) {
        if (block == nullptr) continue;
        FlatArmsFinder finder;
        block->traverse(finder);
        if (finder.found) return true;
    }
    return false;
}

// The same answer, worked out for the first function of the module's C text that asks and
// kept for the others.
bool holdsFlatArms(const ModuleRep& module, const ModuleEmissionState& state)
{
    if (state.flatArms < 0) state.flatArms = holdsFlatArms(module) ? 1 : 0;
    return state.flatArms == 1;
}

// A C compiler's value numbering takes time cubic in the arms of a flat run of conditionals
// that read and write the variable arrays through pointers it sees into the private data. In a
// function of a module with such a run the pointers go through a volatile copy, which the
// compiler cannot see through, so it treats them as any pointers; the reads and writes and
// their order stay the same.
void appendOpaquePointer(std::string& text, const char* type, const char* name)
{
    CWriter(text).line({"{ ", type, "volatile _opaque = ", name, "; ", name, " = _opaque; }"});
}

} // namespace

void ModuleCodeGen::appendParamPointers(std::string& text, const char* fallback) const
{
    for (const ParamPointer& pointer : kParamPointers) {
        if (module().countSymbolsOfKind(pointer.kind) <= 0) continue;
        CWriter(text).line({pointer.type, "_", pointer.member, " = pInst ? pInst->m_params.",
            pointer.member, " : ", fallback, fallback[0] != '0' ? pointer.member : "", ";"});
    }
}

void ModuleCodeGen::genParamPointerDecls(std::string& text) const
{
    if (state().emittingAnalogBlock) return;
    appendParamPointers(text, "0");
}

void ModuleCodeGen::genParamPointerDeclsWithDefaults(std::string& text) const
{
    appendParamPointers(text, "valuePtrs->");
}

void ModuleCodeGen::genQueryMaskDecls(std::string& text) const
{
    CWriter out(text);
    // Without a loader every query reads as false.
    if (!module().analysisQueries().empty())
        out.line({"unsigned long int _globalMask = ldr ? (ldr->pGetAnalysisQueryMask)(ldr, pInst) "
                  ": 0;"});
    // The status the $fscanf and $sscanf texts collect.
    if (module().usesScanf()) out.line({"int _scanFail;"});
    // The counts of stored targets of the scan calls that write variables.
    if (module().scanCountSlots() > 0)
        out.line({"int _scanStored[", std::to_string(module().scanCountSlots()), "];"});
}

void ModuleCodeGen::genLocalDecls(std::string& text, bool declareTmpVars) const
{
    const std::string& mod = module().cName();
    genParamPointerDecls(text);
    bool minimize = module().minimizeMemory();
    bool evalOpt = module().usesEvalOptimisation();
    CWriter out(text);
    if (minimize && declareTmpVars) out.line({"_TemporaryVars_", mod, " tmpVars;"});
    if (evalOpt) out.line({"_EvalData_", mod, " *evalData = &pPrivateInfo->_evalData;"});
    bool reals = true;
    if (!minimize && module().countSymbolsOfKind(SymbolReal) > 0)
        out.line({"double *_RV = pPrivateInfo->_RV;"});
    else if (evalOpt && enumIndex("_CNT_evalReal_") > 0)
        out.line({"double *_RV = evalData->_real;"});
    else
        reals = false;
    bool integers = true;
    if (!minimize && module().countSymbolsOfKind(SymbolInteger) > 0)
        out.line({"int *_IV = pPrivateInfo->_IV;"});
    else if (evalOpt && enumIndex("_CNT_evalInt_") > 0)
        out.line({"int *_IV = evalData->_int;"});
    else
        integers = false;
    if ((reals || integers) && holdsFlatArms(module(), state())) {
        if (reals) appendOpaquePointer(text, "double *", "_RV");
        if (integers) appendOpaquePointer(text, "int *", "_IV");
    }
    if (module().countSymbolsOfKind(SymbolGenvar) > 0) out.line({"int *_GV = pPrivateInfo->_GV;"});
    if (module().countSymbolsOfKind(SymbolString) > 0)
        out.line({"char **_SV = pPrivateInfo->_SV;"});
    if (module().countSymbolsOfKind(SymbolRealArray) > 0)
        out.line({"VLX_Array **_ARV = pPrivateInfo->_ARV;"});
    if (module().countSymbolsOfKind(SymbolIntegerArray) > 0)
        out.line({"VLX_Array **_AIV = pPrivateInfo->_AIV;"});
    out.blankLine().blankLine();
}

void ModuleCodeGen::genRepeatCounterDecls(std::string& text) const
{
    if (module().repeatCount() < 1) return;
    CWriter out(text);
    out.put({"    int _rptIndx0"});
    for (int k = 1; k < module().repeatCount(); ++k) out.put({", _rptIndx", std::to_string(k)});
    out.line({";"});
}

void ModuleCodeGen::genEventFlagDecls(std::string& text) const
{
    for (int e = 0; e < module().eventCount(); ++e)
        CWriter(text).line({"int _evt", std::to_string(e), " = 0;"});
}

void ModuleCodeGen::genRegisteredTempDecls(std::string& text, bool idauxOnly) const
{
    for (const std::string& name : module().registeredTemporaries().declaredNames()) {
        if (idauxOnly && std::string_view(name).substr(0, 3) != "_id") continue;
        CWriter(text).line({"double ", name, " = 0.0;"});
    }
}

void ModuleCodeGen::genDerivArrayDecls(std::string& text) const
{
    for (const auto& pair : module().registeredTemporaries().derivativeArrays())
        CWriter(text).line({"VLX_Array *", pair.first, " = VLX_createTempArray(",
            module().getMangledSymbolName(pair.second.c_str(), nullptr), ", ",
            quoteCString(pair.second), ");"});
}

void ModuleCodeGen::genDerivArrayFrees(std::string& text) const
{
    for (const auto& pair : module().registeredTemporaries().derivativeArrays())
        CWriter(text).line({"VLX_freeArray(", pair.first, ");"});
}

void ModuleCodeGen::genDdxDecls(std::string& text) const
{
    std::set<std::string> declarations;
    for (const auto& scope : module().ddxScopes()) {
        if (!scope.second) continue;
        std::vector<std::string> lines;
        scope.second->declareTemporaries(lines);
        declarations.insert(lines.begin(), lines.end());
    }
    CWriter out(text);
    for (const std::string& line : declarations) out.line({line});
}

void ModuleCodeGen::genEvalVarEnumEntries(std::string& text, const EvalVarEntryList& entries)
{
    int k = 0;
    for (const EvalVarEntry& entry : entries) {
        if (entry.recordsIndex && entry.symbol) enumEntry(entry.symbol->cIdentifier(), k);
        CWriter(text).line(
            {"    ", entry.name, ",  /* ", std::to_string(k), ": ", entry.comment, " */"});
        ++k;
    }
}

} // namespace VLX
