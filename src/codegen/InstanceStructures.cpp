// The instance data structures of a module's header part: the private-data structure every
// instance owns and, under MINIMIZE_MEMORY, the enumerations and structure of the temporaries
// that live only during one evaluation.
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/Event.h"
#include "codegen/ModuleCodeGen.h"
#include "codegen/ModuleEmissionState.h"
#include "driver/TextHelpers.h"
#include "functions/AnalogOperator.h"
#include "functions/SimulatorQuery.h"
#include "module/ModuleRep.h"

namespace VLX {

void ModuleCodeGen::genPrivateInfo(std::string& out)
{
    const std::string& mod = module().cName();
    bool minimize = module().minimizeMemory();
    bool evalOpt = module().usesEvalOptimisation();
    out += "typedef struct\n{\n";
    out += "void *(*_pCloneSelf)(const void *pvPrivateInfo, VLX_DeviceInst *pOrigInst, "
           "VLX_DeviceInst *pCloneInst);\n\n";
    if ((!minimize && module().countSymbolsOfKind(SymbolReal) > 0) ||
        (!evalOpt && state().persistentRealCount > 0))
        out += "    double _RV[_CNT_rv_" + mod + "];\n";
    if ((!minimize && module().countSymbolsOfKind(SymbolInteger) > 0) ||
        (!evalOpt && state().persistentIntCount > 0))
        out += "    int _IV[_CNT_iv_" + mod + "];\n";
    if (module().countSymbolsOfKind(SymbolGenvar) > 0) out += "    int _GV[_CNT_gv_" + mod + "];\n";
    if (module().countSymbolsOfKind(SymbolString) > 0)
        out += "    char *_SV[_CNT_sv_" + mod + "];\n";
    if (module().countSymbolsOfKind(SymbolRealArray) > 0)
        out += "    VLX_Array *_ARV[_CNT_arv_" + mod + "];\n";
    if (module().countSymbolsOfKind(SymbolIntegerArray) > 0)
        out += "    VLX_Array *_AIV[_CNT_aiv_" + mod + "];\n";
    if (module().blockCacheOn()) out += "\n    int _execInvarCode;\n";
    out += "\n    /* Jacobian entries */\n";
    if (!module().rhsPairs().empty())
        out += "void *_rhsPairArray[" + intToString(static_cast<int>(module().rhsPairs().size())) +
            "];\n";
    if (!module().rhsPairsQ().empty())
        out += "void *_rhsPairArrayQ[" +
            intToString(static_cast<int>(module().rhsPairsQ().size())) + "];\n";
    if (!module().derivQuartets().empty())
        out += "void *_quartetArray[" +
            intToString(static_cast<int>(module().derivQuartets().size())) + "];\n";
    if (!module().derivQuartetsQ().empty())
        out += "void *_quartetArrayQ[" +
            intToString(static_cast<int>(module().derivQuartetsQ().size())) + "];\n";
    for (const auto& literal : module().arrayLiterals())
        out += "    VLX_Array *_arrayLit" + intToString(literal.first) + ";\n";
    // The per-instance copies of the analog functions' local arrays.
    for (const AnalogFunctionSpec* function : module().analogFunctions()) {
        if (!function) continue;
        std::string functionName = function->name() ? function->name() : "";
        for (const auto& local : function->arrayLocals())
            out += "    VLX_Array *" + functionArrayMemberName(functionName, local.first) + ";\n";
    }
    out += "\n    /* Memory states */\n";
    for (const std::string& state : module().memoryStates()) {
        const Symbol* symbol = module().findSymbol(state);
        if (!symbol) continue;
        const char* type = nullptr;
        switch (symbol->kind()) {
        case SymbolReal:
            type = "    double _mem_";
            break;
        case SymbolInteger:
        case SymbolGenvar:
            type = "    int _mem_";
            break;
        case SymbolString:
            type = "    char *_mem_";
            break;
        case SymbolRealArray:
        case SymbolIntegerArray:
            type = "    VLX_Array *_mem_";
            break;
        default:
            break;
        }
        if (type) out += type + symbol->cIdentifier() + ";\n";
    }
    out += "\n    /* Operator branches */\n";
    for (const auto& entry : module().analogOperators()) {
        const AnalogOperator* op = entry.second;
        if (!op || op->isChargeDdt()) continue;
        out += "    VLX_OpBranch_" + op->operatorName() + " *_" + entry.first + ";\n";
    }
    if (module().blockCacheOn()) {
        // The values each run of invariant statements saves for the evaluations that skip it;
        // only real and integer variables are ever cached.
        out += "\n    /* Cache variables for invariance optimization */\n";
        for (const auto& [run, names] : state().blockCache->cachedByRun())
            for (const std::string& name : names) {
                const Symbol* symbol = module().findSymbol(name);
                if (!symbol) continue;
                out += std::string("    ") + (symbol->kind() == SymbolReal ? "double" : "int") +
                    " _cache" + std::to_string(run) + "_" + symbol->cIdentifier() + ";\n";
            }
    }
    for (const auto& doublet : module().operatorBranches())
        out += "    void *_dbtJ_" + doublet.first.first + "_d_" + doublet.first.second + ";\n";
    for (const auto& doublet : module().ddtOperatorBranches())
        if (module().operatorBranches().count(doublet.first) == 0)
            out += "    void *_dbtJ_" + doublet.first.first + "_d_" + doublet.first.second + ";\n";
    out += "\n    /* Cross arg deriv info */\n";
    for (const auto& entry : module().events()) {
        const auto* cross = dynamic_cast<const CrossEvent*>(entry.second);
        if (!cross || !cross->slot(0)) continue;
        const std::size_t count = cross->slot(0)->dependencyLevels().size();
        if (count == 0) continue;
        const std::string index = cross->indexText();
        const std::string length = "[" + std::to_string(count) + "]";
        out += "    double crossArgDeriv_" + index + length + ";\n";
        out += "    VLX_StateVar *crossArgDerivVars_" + index + length + "[2];\n";
        out += "    unsigned int crossArgDerivIndex_" + index + length + ";\n";
    }
    out += "\n    /* Last crossing ops */\n";
    for (std::size_t i = 0; i < module().lastCrossings().size(); ++i)
        out += "    VLX_LastCrossing *_lastcross_" + intToString(static_cast<int>(i)) + ";\n";
    out += "\n    /* Table Model descriptors */\n";
    for (std::size_t i = 0; i < module().tableModels().size(); ++i)
        out += "    void* _table_model_" + intToString(static_cast<int>(i)) + ";\n";
    out += "\n    /* NoiseTable File descriptors */\n";
    for (std::size_t i = 0; i < module().noiseTables().size(); ++i)
        out += "    void* _noise_table_file_" + intToString(static_cast<int>(i)) + ";\n";
    out += "\n    /* $simparam() descriptors */\n";
    for (std::size_t i = 0; i < module().simParamQueries().size(); ++i)
        out += "    VLX_SimParam* _sim_param_" + std::to_string(i) + ";\n";
    if (!evalOpt) {
        out += "\n    /* $limit() descriptors */\n";
        for (std::size_t i = 0; i < module().limitCalls().size(); ++i)
            out += "    void *_limit_function_" + intToString(static_cast<int>(i)) + ";\n";
    }
    out += "\n    /* RandDescs */\n";
    for (const auto& seed : module().randomSeeds())
        out += "    VLX_RandomDesc *_randDesc" + std::to_string(seed.first) + ";\n";
    for (const AnalysisQuery* query : module().analysisQueries())
        out += "    unsigned long int _queryMask_" + std::to_string(query->queryIndex()) + ";\n";
    std::size_t nonProbeBranches = 0;
    std::size_t switchBranches = 0;
    std::vector<const Branch*> branches = module().branchesInNameOrder();
    for (const Branch* branch : branches) {
        if (module().isProbeNode(branch->firstNode().c_str()) ||
            module().isProbeNode(branch->secondNode().c_str()))
            continue;
        ++nonProbeBranches;
        if (!branch->isStaticallyShorted() && branch->branchType() == 3) ++switchBranches;
    }
    if (evalOpt) {
        out += "\n    /* data for analog evaluation block */\n";
        out += "_EvalData_" + mod + " _evalData;\n\n";
    } else {
        if (module().usesTemperature()) out += "\n    double _systemTemp;\n";
        out += "\n    /* $limit() cache*/\n";
        if (!module().limitCalls().empty())
            out +=
                "VLX_LimitCache _limitCache[" + std::to_string(module().limitCalls().size()) + "];";
        if (nonProbeBranches != 0) {
            out += "\n    /* Array to store whether or not a branch is a duplicate. */\n";
            out += "char isDup[" + std::to_string(nonProbeBranches) + "];\n";
        }
        out += "\n    /* Nodal collapse indicators */\n";
        for (const Branch* branch : branches)
            if (branch->isStaticallyShorted())
                out += "unsigned int " +
                    genCollapseFlagRef(branch->name())
                        .substr(std::string("pPrivateInfo->").size()) +
                    " : 1;\n";
    }
    if (nonProbeBranches != 0) out += "int numUniqueBranches;\n";
    if (nonProbeBranches != 0 && switchBranches > 0)
        out += "char *branchFlow;\nchar *_mem_branchFlow;\n";
    out += "} _PrivateInfo_" + mod + ";\n\n";
}

bool ModuleCodeGen::isTemporaryVariable(const Symbol& symbol) const
{
    return (symbol.kind() == SymbolReal || symbol.kind() == SymbolInteger) &&
        symbol.assignState() != 2 && !symbol.plainCName() &&
        !module().isPersistentVariable(symbol.key());
}

void ModuleCodeGen::genTemporaryVars(std::string& out)
{
    const std::string& mod = module().cName();
    out += "enum _TempReal_" + mod + "{\n";
    std::string integers;
    int realIndex = 0;
    int intIndex = 0;
    for (const auto& item : module().symbols()) {
        const Symbol& symbol = *item.second;
        if (!isTemporaryVariable(symbol)) continue;
        const std::string& id = symbol.cIdentifier();
        if (symbol.kind() == SymbolReal) {
            out += "_TEMP_REAL" + id + ", \n";
            module().enumEntry(id, realIndex++);
        } else {
            integers += "_TEMP_INT" + id + ", \n";
            module().enumEntry(id, intIndex++);
        }
    }
    out += "_CNT_tempReal_" + mod + "\n";
    out += "};\n";
    std::string structure = "typedef struct\n{\n";
    structure += "double _RV[_CNT_tempReal_" + mod + "];\n";
    if (!integers.empty()) {
        integers = "\nenum _TempInt_" + mod + "{\n" + integers + "_CNT_tempInt_" + mod + "\n};\n";
        structure += "int _IV[_CNT_tempInt_" + mod + "];\n";
    }
    structure += "} _TemporaryVars_" + mod + ";\n\n";
    out += integers + "\n" + structure;
}

} // namespace VLX
