// The instance data structures of a module's header part: the private-data structure every
// instance owns and, under MINIMIZE_MEMORY, the enumerations and structure of the temporaries
// that live only during one evaluation.
#include "ast/stmt/AnalogFunctionSpec.h"
#include "functions/AnalogOperator.h"
#include "functions/SimulatorQuery.h"
#include "module/ModuleRep.h"

namespace VLX {

void ModuleRep::genPrivateInfo(std::string& out)
{
    const std::string& mod = cName();
    bool minimize = minimizeMemory();
    bool evalOpt = usesEvalOptimisation();
    out += "typedef struct\n{\n";
    out += "void *(*_pCloneSelf)(const void *pvPrivateInfo, VLX_DeviceInst *pOrigInst, "
           "VLX_DeviceInst *pCloneInst);\n\n";
    if ((!minimize && countSymbolsOfKind(SymbolReal) > 0) || (!evalOpt && persistentRealCount_ > 0))
        out += "    double _RV[_CNT_rv_" + mod + "];\n";
    if ((!minimize && countSymbolsOfKind(SymbolInteger) > 0) ||
        (!evalOpt && persistentIntCount_ > 0))
        out += "    int _IV[_CNT_iv_" + mod + "];\n";
    if (countSymbolsOfKind(SymbolGenvar) > 0) out += "    int _GV[_CNT_gv_" + mod + "];\n";
    if (countSymbolsOfKind(SymbolString) > 0) out += "    char *_SV[_CNT_sv_" + mod + "];\n";
    if (countSymbolsOfKind(SymbolRealArray) > 0)
        out += "    VLX_Array *_ARV[_CNT_arv_" + mod + "];\n";
    if (countSymbolsOfKind(SymbolIntegerArray) > 0)
        out += "    VLX_Array *_AIV[_CNT_aiv_" + mod + "];\n";
    if (blockCacheOn()) out += "\n    int _execInvarCode;\n";
    // seam: the Jacobian and right-hand-side registries, array literals, the cached
    // variables, doublets, events, the $table_model and noise_table registries and the $limit
    // calls come with their own registries; until then each holds nothing and only the
    // section comments are written.
    out += "\n    /* Jacobian entries */\n";
    // The per-instance copies of the analog functions' local arrays.
    for (const AnalogFunctionSpec* function : analogFunctions()) {
        if (!function) continue;
        std::string functionName = function->name() ? function->name() : "";
        for (const auto& local : function->arrayLocals())
            out += "    VLX_Array *" + functionArrayMemberName(functionName, local.first) + ";\n";
    }
    out += "\n    /* Memory states */\n";
    for (const std::string& state : memoryStates()) {
        const Symbol* symbol = findSymbol(state);
        if (!symbol) continue;
        const char* member = nullptr;
        switch (symbol->kind()) {
        case SymbolReal:
            member = "    double _mem_";
            break;
        case SymbolInteger:
        case SymbolGenvar:
            member = "    int _mem_";
            break;
        case SymbolString:
            member = "    char *_mem_";
            break;
        case SymbolRealArray:
        case SymbolIntegerArray:
            member = "    VLX_Array *_mem_";
            break;
        default:
            break;
        }
        if (member) out += member + symbol->cIdentifier() + ";\n";
    }
    out += "\n    /* Operator branches */\n";
    for (const auto& entry : analogOperators()) {
        if (isBranchDdtOperator(entry.first)) continue;
        out += "    VLX_OpBranch_" + entry.second->operatorName() + " *_" + entry.first + ";\n";
    }
    out += "\n    /* Cross arg deriv info */\n";
    out += "\n    /* Last crossing ops */\n";
    for (std::size_t i = 0; i < lastCrossings().size(); ++i)
        out += "    VLX_LastCrossing *_lastcross_" + std::to_string(i) + ";\n";
    out += "\n    /* Table Model descriptors */\n";
    out += "\n    /* NoiseTable File descriptors */\n";
    out += "\n    /* $simparam() descriptors */\n";
    for (std::size_t i = 0; i < simParamQueries().size(); ++i)
        out += "    VLX_SimParam* _sim_param_" + std::to_string(i) + ";\n";
    if (!evalOpt) out += "\n    /* $limit() descriptors */\n";
    out += "\n    /* RandDescs */\n";
    for (const auto& seed : randomSeeds())
        out += "    VLX_RandomDesc *_randDesc" + std::to_string(seed.first) + ";\n";
    for (const AnalysisQuery* query : analysisQueries())
        out += "    unsigned long int _queryMask_" + std::to_string(query->queryIndex()) + ";\n";
    std::size_t nonProbeBranches = 0;
    std::size_t switchBranches = 0;
    std::vector<const Branch*> branches = branchesInNameOrder();
    for (const Branch* branch : branches) {
        if (isProbeNode(branch->firstNode().c_str()) || isProbeNode(branch->secondNode().c_str()))
            continue;
        ++nonProbeBranches;
        if (!branch->isStaticallyShorted() && branch->branchType() == 3) ++switchBranches;
    }
    if (evalOpt) {
        out += "\n    /* data for analog evaluation block */\n";
        out += "_EvalData_" + mod + " _evalData;\n\n";
    } else {
        if (usesTemperature()) out += "\n    double _systemTemp;\n";
        out += "\n    /* $limit() cache*/\n";
        if (nonProbeBranches != 0) {
            out += "\n    /* Array to store whether or not a branch is a duplicate. */\n";
            out += "char isDup[" + std::to_string(nonProbeBranches) + "];\n";
        }
        out += "\n    /* Nodal collapse indicators */\n";
    }
    if (nonProbeBranches != 0) out += "int numUniqueBranches;\n";
    if (nonProbeBranches != 0 && switchBranches > 0)
        out += "char *branchFlow;\nchar *_mem_branchFlow;\n";
    out += "} _PrivateInfo_" + mod + ";\n\n";
}

bool ModuleRep::isTemporaryVariable(const Symbol& symbol) const
{
    return (symbol.kind() == SymbolReal || symbol.kind() == SymbolInteger) &&
        symbol.assignState() != 2 && !symbol.plainCName() && !isPersistentVariable(symbol.key());
}

void ModuleRep::genTemporaryVars(std::string& out)
{
    const std::string& mod = cName();
    out += "enum _TempReal_" + mod + "{\n";
    std::string integers;
    int realIndex = 0;
    int intIndex = 0;
    for (const auto& item : symbols_) {
        const Symbol& symbol = *item.second;
        if (!isTemporaryVariable(symbol)) continue;
        const std::string& id = symbol.cIdentifier();
        if (symbol.kind() == SymbolReal) {
            out += "_TEMP_REAL" + id + ", \n";
            enumEntry(id, realIndex++);
        } else {
            integers += "_TEMP_INT" + id + ", \n";
            enumEntry(id, intIndex++);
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
