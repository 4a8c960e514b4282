// The instance data structures of a module's header part: the private-data structure every
// instance owns and, under MINIMIZE_MEMORY, the enumerations and structure of the temporaries
// that live only during one evaluation.
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/Event.h"
#include <string_view>

#include "codegen/CWriter.h"
#include "codegen/ModuleCodeGen.h"
#include "codegen/ModuleEmissionState.h"
#include "deriv/BlockCache.h"
#include "driver/ground/TextHelpers.h"
#include "functions/AnalogOperator.h"
#include "functions/SimulatorQuery.h"
#include "module/ModuleRep.h"

namespace VLX {

// Writes the structure that the other generated functions reach through pPrivateInfo. The member
// names, and the conditions under which members exist, are shared with genLocalDecls, genClone and
// genDestroyInst: a change here needs the matching change there, or the generated C stops
// compiling. Many array members are left out when their count is 0, since standard C has no
// zero-length arrays.
void ModuleCodeGen::genPrivateInfo(std::string& text)
{
    const std::string& mod = module().cName();
    bool minimize = module().minimizeMemory();
    bool evalOpt = module().usesEvalOptimisation();
    CWriter out(text);
    out.open({"typedef struct"});
    // The parameter list matches the _clone function that genClone writes. As the first member it
    // lies at the structure's own address.
    out.line({"void *(*_pCloneSelf)(const void *pvPrivateInfo, VLX_DeviceInst *pOrigInst, "
              "VLX_DeviceInst *pCloneInst);"})
        .blankLine();
    // The array is needed either for all real variables, when memory is not minimised, or for the
    // persistent ones, when there is no evaluation data to hold them. With memory minimised and no
    // evaluation optimisation, two persistent reals bring the member in and zero leave it out.
    // With both options on it is absent, and genLocalDecls may point _RV at evalData->_real
    // instead.
    if ((!minimize && module().countSymbolsOfKind(SymbolReal) > 0) ||
        (!evalOpt && state().persistentRealCount > 0))
        out.line({"    double _RV[_CNT_rv_", mod, "];"});
    // The same rule as for _RV, applied to the integer variables and the persistent integer count.
    if ((!minimize && module().countSymbolsOfKind(SymbolInteger) > 0) ||
        (!evalOpt && state().persistentIntCount > 0))
        out.line({"    int _IV[_CNT_iv_", mod, "];"});
    if (module().countSymbolsOfKind(SymbolGenvar) > 0)
        out.line({"    int _GV[_CNT_gv_", mod, "];"});
    if (module().countSymbolsOfKind(SymbolString) > 0)
        out.line({"    char *_SV[_CNT_sv_", mod, "];"});
    if (module().countSymbolsOfKind(SymbolRealArray) > 0)
        out.line({"    VLX_Array *_ARV[_CNT_arv_", mod, "];"});
    if (module().countSymbolsOfKind(SymbolIntegerArray) > 0)
        out.line({"    VLX_Array *_AIV[_CNT_aiv_", mod, "];"});
    if (module().blockCacheOn()) out.blankLine().line({"    int _execInvarCode;"});
    out.blankLine().line({"    /* Jacobian entries */"});
    if (!module().rhsPairs().empty())
        out.line({"void *_rhsPairArray[", intToString(static_cast<int>(module().rhsPairs().size())),
            "];"});
    if (!module().rhsPairsQ().empty())
        out.line({"void *_rhsPairArrayQ[",
            intToString(static_cast<int>(module().rhsPairsQ().size())), "];"});
    if (!module().derivQuartets().empty())
        out.line({"void *_quartetArray[",
            intToString(static_cast<int>(module().derivQuartets().size())), "];"});
    if (!module().derivQuartetsQ().empty())
        out.line({"void *_quartetArrayQ[",
            intToString(static_cast<int>(module().derivQuartetsQ().size())), "];"});
    // The literal's key, not its position, numbers the member; genClone builds the name from the
    // same key.
    for (const auto& literal : module().arrayLiterals())
        out.line({"    VLX_Array *_arrayLit", intToString(literal.first), ";"});
    // The per-instance copies of the analog functions' local arrays.
    for (const AnalogFunctionSpec* function : module().analogFunctions()) {
        if (!function) continue;
        std::string functionName = function->name() ? function->name() : "";
        for (const auto& local : function->arrayLocals())
            out.line({"    VLX_Array *", functionArrayMemberName(functionName, local.first), ";"});
    }
    out.blankLine().line({"    /* Memory states */"});
    for (const std::string& state : module().memoryStates()) {
        // A state whose name finds no symbol gets no member, and genClone skips it by the same
        // test.
        const Symbol* symbol = module().findSymbol(state);
        if (!symbol) continue;
        // The type stays null for kinds that cannot be kept as a memory state, and then no line is
        // written. Real, integer and genvar states are stored by value; strings and arrays are
        // pointers, which genClone has to duplicate.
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
        if (type) out.line({type, symbol->cIdentifier(), ";"});
    }
    out.blankLine().line({"    /* Operator branches */"});
    for (const auto& entry : module().analogOperators()) {
        const AnalogOperator* op = entry.second;
        // genClone and genDestroyInst repeat this test word for word. The three must change
        // together, since each names the member declared here.
        if (!op || op->isChargeDdt()) continue;
        out.line({"    VLX_OpBranch_", op->operatorName(), " *_", entry.first, ";"});
    }
    if (module().blockCacheOn()) {
        // The values each run of invariant statements saves for the evaluations that skip it;
        // only real and integer variables are ever cached.
        out.blankLine().line({"    /* Cache variables for invariance optimization */"});
        // The run number is part of the name because one variable may be cached by several runs. A
        // variable x cached by runs 0 and 2 gets _cache0_x and _cache2_x, so neither run
        // overwrites the value the other saved.
        for (const auto& [run, names] : module().blockCache()->cachedByRun())
            for (const std::string& name : names) {
                const Symbol* symbol = module().findSymbol(name);
                if (!symbol) continue;
                out.line({"    ", symbol->kind() == SymbolReal ? "double" : "int", " _cache",
                    std::to_string(run), "_", symbol->cIdentifier(), ";"});
            }
    }
    for (const auto& doublet : module().operatorBranches())
        out.line({"    void *_dbtJ_", doublet.first.first, "_d_", doublet.first.second, ";"});
    // A pair present in both maps was already declared by the loop above. Writing it again would
    // put the same member into the structure twice, which C rejects.
    for (const auto& doublet : module().ddtOperatorBranches())
        if (module().operatorBranches().count(doublet.first) == 0)
            out.line({"    void *_dbtJ_", doublet.first.first, "_d_", doublet.first.second, ";"});
    out.blankLine().line({"    /* Cross arg deriv info */"});
    // Events of other kinds fail the cast and are skipped, as are crossings without a first slot
    // or whose first slot depends on nothing.
    for (const auto& entry : module().events()) {
        const auto* cross = dynamic_cast<const CrossEvent*>(entry.second);
        if (!cross || !cross->slot(0)) continue;
        // The three arrays run in parallel, with one entry for each dependency of the first slot,
        // and the variables array holds two pointers per entry. Three dependencies and index text
        // 1 give crossArgDeriv_1[3], crossArgDerivVars_1[3][2] and crossArgDerivIndex_1[3].
        const std::size_t count = cross->slot(0)->dependencyLevels().size();
        if (count == 0) continue;
        const std::string index = cross->indexText();
        const std::string length = "[" + std::to_string(count) + "]";
        out.line({"    double crossArgDeriv_", index, length, ";"});
        out.line({"    VLX_StateVar *crossArgDerivVars_", index, length, "[2];"});
        out.line({"    unsigned int crossArgDerivIndex_", index, length, ";"});
    }
    out.blankLine().line({"    /* Last crossing ops */"});
    for (std::size_t i = 0; i < module().lastCrossings().size(); ++i)
        out.line({"    VLX_LastCrossing *_lastcross_", intToString(static_cast<int>(i)), ";"});
    out.blankLine().line({"    /* Table Model descriptors */"});
    // Numbered by position from 0. genDestroyInst builds the same names from the same list, so the
    // order and the numbering have to stay in step.
    for (std::size_t i = 0; i < module().tableModels().size(); ++i)
        out.line({"    void* _table_model_", intToString(static_cast<int>(i)), ";"});
    out.blankLine().line({"    /* NoiseTable File descriptors */"});
    for (std::size_t i = 0; i < module().noiseTables().size(); ++i)
        out.line({"    void* _noise_table_file_", intToString(static_cast<int>(i)), ";"});
    out.blankLine().line({"    /* $simparam() descriptors */"});
    for (std::size_t i = 0; i < module().simParamQueries().size(); ++i)
        out.line({"    VLX_SimParam* _sim_param_", std::to_string(i), ";"});
    // With evaluation optimisation the limit descriptors are left out here, as are the limit
    // cache, the isDup array and the collapse flags further down; the _evalData member is declared
    // instead.
    if (!evalOpt) {
        out.blankLine().line({"    /* $limit() descriptors */"});
        for (std::size_t i = 0; i < module().limitCalls().size(); ++i)
            out.line({"    void *_limit_function_", intToString(static_cast<int>(i)), ";"});
    }
    out.blankLine().line({"    /* RandDescs */"});
    for (const auto& seed : module().randomSeeds())
        out.line({"    VLX_RandomDesc *_randDesc", std::to_string(seed.first), ";"});
    for (const AnalysisQuery* query : module().analysisQueries())
        out.line({"    unsigned long int _queryMask_", std::to_string(query->queryIndex()), ";"});
    // These counts fix the length of isDup and decide whether the flow pointers exist. genClone
    // sizes its copies by nonProbeBranchCount and liveSwitchBranchCount, which have to agree with
    // what is counted here.
    std::size_t nonProbeBranches = 0;
    std::size_t switchBranches = 0;
    std::vector<const Branch*> branches = branchesInNameOrder();
    for (const Branch* branch : branches) {
        // One probe node at either end is enough to leave the branch out of both counts.
        if (module().isProbeNode(branch->firstNode().c_str()) ||
            module().isProbeNode(branch->secondNode().c_str()))
            continue;
        ++nonProbeBranches;
        // A statically shorted branch still counts as a non-probe branch but not as a switch
        // branch. Of four non-probe branches, two of type 3 with one of those shorted, the counts
        // are 4 and 1.
        if (!branch->isStaticallyShorted() && branch->branchType() == 3) ++switchBranches;
    }
    if (evalOpt) {
        out.blankLine().line({"    /* data for analog evaluation block */"});
        // The evaluation data is embedded by value, so it lives as long as the private block, and
        // genLocalDecls takes its address for evalData.
        out.line({"_EvalData_", mod, " _evalData;"}).blankLine();
    } else {
        if (module().usesTemperature()) out.blankLine().line({"    double _systemTemp;"});
        out.blankLine().line({"    /* $limit() cache*/"});
        // The cache array's declaration ends without a line feed: the comment line after it
        // starts with one.
        if (!module().limitCalls().empty())
            out.put({"VLX_LimitCache _limitCache[", std::to_string(module().limitCalls().size()),
                "];"});
        if (nonProbeBranches != 0) {
            out.blankLine().line(
                {"    /* Array to store whether or not a branch is a duplicate. */"});
            out.line({"char isDup[", std::to_string(nonProbeBranches), "];"});
        }
        out.blankLine().line({"    /* Nodal collapse indicators */"});
        // genCollapseFlagRef gives the text that reads the flag through pPrivateInfo, so that
        // prefix is cut off to leave the bare member name for a one-bit field. The view may refer
        // to a temporary string, so it must be used up within this one statement. Unlike the
        // counts above, the loop also takes in branches that touch probe nodes.
        for (const Branch* branch : branches)
            if (branch->isStaticallyShorted())
                out.line({"unsigned int ",
                    std::string_view(genCollapseFlagRef(branch->name()))
                        .substr(std::string_view("pPrivateInfo->").size()),
                    " : 1;"});
    }
    if (nonProbeBranches != 0) out.line({"int numUniqueBranches;"});
    // Only pointers are declared here. The arrays are allocated at run time, which is why genClone
    // gives the clone its own and genDestroyInst frees them.
    if (nonProbeBranches != 0 && switchBranches > 0)
        out.line({"char *branchFlow;"}).line({"char *_mem_branchFlow;"});
    out.close({" _PrivateInfo_", mod, ";"}).blankLine();
}

// True for a real or integer variable that need not outlive one evaluation: persistent variables
// are ruled out, as are symbols with assign state 2 or a plain C name. Other kinds never qualify,
// since the temporaries structure holds only a _RV and an _IV array.
bool ModuleCodeGen::isTemporaryVariable(const Symbol& symbol) const
{
    return (symbol.kind() == SymbolReal || symbol.kind() == SymbolInteger) &&
        symbol.assignState() != 2 && !symbol.plainCName() &&
        !module().isPersistentVariable(symbol.key());
}

// Gives each temporary variable an enumerator that serves as its index into _RV or _IV of the
// structure written at the end. For the symbols a (real), n (integer) and b (real), in that order,
// the indices are 0, 0 and 1, and _CNT_tempReal_ comes out as 2.
void ModuleCodeGen::genTemporaryVars(std::string& text)
{
    const std::string& mod = module().cName();
    CWriter out(text);
    out.line({"enum _TempReal_", mod, "{"});
    // One pass over the symbols fills both enumerations, but the real one is still open in the
    // text, so the integer entries wait in a string of their own.
    std::string integers;
    CWriter integersOut(integers);
    int realIndex = 0;
    int intIndex = 0;
    for (const auto& item : module().symbols()) {
        const Symbol& symbol = *item.second;
        if (!isTemporaryVariable(symbol)) continue;
        const std::string& id = symbol.cIdentifier();
        if (symbol.kind() == SymbolReal) {
            out.line({"_TEMP_REAL", id, ", "});
            // The recorded index must equal the value C gives the enumerator, so the counter
            // advances exactly once for each line written and in the same order.
            enumEntry(id, realIndex++);
        } else {
            integersOut.line({"_TEMP_INT", id, ", "});
            enumEntry(id, intIndex++);
        }
    }
    // As the last enumerator it takes the value one past the highest index, which is the length
    // the array below needs.
    out.line({"_CNT_tempReal_", mod});
    out.line({"};"});
    // Without integer temporaries the enumeration is left out. The _IV member further down depends
    // on the same test, so the structure does not refer to a _CNT_tempInt_ that was never
    // declared.
    if (!integers.empty()) {
        out.blankLine().line({"enum _TempInt_", mod, "{"}).put({integers});
        out.line({"_CNT_tempInt_", mod}).line({"};"});
    }
    out.blankLine();
    out.open({"typedef struct"});
    out.line({"double _RV[_CNT_tempReal_", mod, "];"});
    if (!integers.empty()) out.line({"int _IV[_CNT_tempInt_", mod, "];"});
    out.close({" _TemporaryVars_", mod, ";"}).blankLine();
}

} // namespace VLX
