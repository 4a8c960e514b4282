// The writer of one module's C text: the header part and the body part in their fixed section
// order, and the pieces of text that declarations, analog functions, the stored module and the
// module description ask of it. The writer reads the module's tables and owns what it keeps while
// it writes (the emission switches, enumerator indices and counters); the writing functions that
// are not const record that there, and the behaviour marks in the module. The texts asked of a
// module that may not change are the free functions at the end, which take the module as const.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "codegen/EmitContext.h"
#include "codegen/ModuleEmissionState.h"
#include "module/ModuleRep.h"

class CompilerSettings;

namespace VLX {

class ModuleCodeGen {
public:
    // The generator is the module's active generator while it lives; one made while another
    // writes the module (the describer's, a test's) hands the module back to it at its end.
    explicit ModuleCodeGen(ModuleRep& module);
    ~ModuleCodeGen();
    ModuleCodeGen(const ModuleCodeGen&) = delete;
    ModuleCodeGen& operator=(const ModuleCodeGen&) = delete;

    ModuleRep& module() { return *module_; }
    const ModuleRep& module() const { return *module_; }
    // What the generator keeps while it writes.
    ModuleEmissionState& state() { return state_; }
    const ModuleEmissionState& state() const { return state_; }
    // The recorded index of the enumerator; -1 when never recorded.
    int enumIndex(const std::string& name) const;
    // What the writing leaves for the store and the describer, taken from the generator.
    GeneratedCText takeGeneratedText();
    // A context for the statement emitters on the text, in the block being written.
    EmitContext emitContext(std::string& text)
    {
        return EmitContext(text, currentEmitBlock(module_), this);
    }

    // --- The module's C text ----------------------------------------------------------------
    std::string genHeaderPart(const CompilerSettings& settings);
    std::string genBodyPart(const CompilerSettings& settings);
    // Appends the body part to the text.
    void appendBodyPart(const CompilerSettings& settings, std::string& text);
    void genStaticPrototypes(std::string& text) const;
    void genChildModuleDefNames(std::string& text) const;
    std::string genStaticCheckText();
    std::string genAnalogBlockText();
    // Marks the statement and its enclosing statements (not the top container) in the marking
    // mode of the mode word's form, recording the names their heads read; the mode word is the
    // given one again afterwards.
    void genStatementsText(StatementRep* statement, int mode);
    void genRegisterCallbacks(std::string& text) const;

    // --- Symbol storage, enumerations and instance structures -------------------------------
    std::string genBranchNameText(const std::string& branchName) const;
    std::string genCollapseFlagRef(const std::string& branchName) const;
    std::string genArgDataCounterName() const;
    std::string genRealVarCountText() const;
    std::string genIntVarCountText() const;
    void genParamEnums(std::string& out);
    void genVariableEnums(std::string& out);
    void genDigVarEnum(std::string& out);
    void genPortEnum(std::string& out);
    void genLocalStateVarEnum(std::string& out);
    void genVectorEnum(std::string& out);
    void genArgDataEnum(std::string& out);
    void genPrivateInfo(std::string& out);
    void genTemporaryVars(std::string& out);
    // Records the enumerator's index; "name=index".
    std::string enumEntry(std::string name, int value);
    // The module's noise table (the noise sources with the coefficient records of the noise
    // analysis), made on the first request.
    NoiseSourceList& noiseTable();
    // "pPrivateInfo->branchFlow[" + the branch's state variable + "->pBranchInfo->id]".
    std::string genBranchFlowRef(const std::string& branchName) const;
    // --- Intrinsic branch loads, multiplicity and the loader calls (BranchLoads.cpp) --------
    // The load code of the branches with their own equations, then the multiplicity block and
    // the loader calls; nothing at all without an analog block.
    void genIntrinsicBranchLoads(std::string& text, bool withDerivatives);
    void genMultiplicityAndLoad(std::string& text, bool withDerivatives) const;
    // The C expression that obtains the handle of a Jacobian entry ("DC_ENTRY" or "DDT_ENTRY").
    std::string genDerivQuartetCall(const DerivQuartetKey& key, const std::string& entryKind) const;
    // The Jacobian entries of each equation row (the first name of a quartet), each row's in
    // the order of the table, for the resistive and the reactive table.
    struct QuartetRows {
        std::map<std::string, std::vector<int>> resistive;
        std::map<std::string, std::vector<int>> reactive;
    };
    QuartetRows quartetRows() const;
    // The lines that zero the branch's own right-hand-side and Jacobian rows; the form with the
    // rows reads them from rows made once by `quartetRows` for all the branches.
    std::string genBranchLoadReset(const Branch& branch) const;
    std::string genBranchLoadReset(const Branch& branch, const QuartetRows& rows) const;
    // --- Instance set-up functions (TopologyText.cpp) --------------------------------------
    // The temperature refresh at the top of the load functions; nothing without $temperature.
    void genTemperatureRefresh(std::string& text) const;
    // The per-instance mask set-up lines of the analysis queries and the callback set-up of
    // the $simparam calls, as the topology-finalising function writes them.
    std::string analysisMaskSetupText() const;
    std::string simParamSetupText() const;
    // The topology-finalising function and then the system state-variable function.
    void genFinalizeAnalogTopology(std::string& text);
    // The second function, whose body is the collected operator finalisation calls.
    void genCreateSystemStateVars(std::string& text, const std::string& finalizeCalls) const;
    // The operator argument information in name order, an idt's pending dependencies first;
    // the finalisation calls are collected on the side.
    void genAllSetArgInfo(std::string& text, std::string& finalizeCalls);
    void genSetArgInfo(std::string& text, std::map<std::string, AnalogOperator*>& pending,
        const std::string& name, std::string& finalizeCalls);
    // The bounds checks of the vector branches over whole vector nodes.
    void genBranchBoundsChecks(std::string& text) const;
    // The branch creation, the topology report and the switch-branch flow change (nothing
    // without a switch branch).
    void genCreateBranches(std::string& text);
    void genReportTopology(std::string& text);
    void genChangeFlow(std::string& text);
    // --- Load functions, saved device state and output variables ----------------------------
    // The full load function (with its worker under MINIMIZE_MEMORY), its body, the value
    // arrays with their reset, and the flow reset of the switch branches.
    void genGenericAnalogLoad(std::string& text);
    void genLoadBody(std::string& text);
    void genLoadArrays(std::string& text);
    void genSwitchFlowResets(std::string& text);
    // The right-hand-side load function: the plain frame, the frame with the temporaries
    // structure, and its own body.
    void genGenericAnalogLoadRhs(std::string& text);
    void genGenericAnalogLoadRhsWithTemps(std::string& text);
    void genLoadRhsBody(std::string& text);
    // The save-state structure (which also keeps the save and restore lines for the two
    // functions), its serializer, and the save and restore functions.
    void genSaveStateStruct(std::string& text);
    void genSerializeState(std::string& text);
    void genSaveRestoreDeviceState(std::string& text);
    // The output-variable table and the query that fills values from it.
    void genOutVarDescArray(std::string& text);
    void genGetOutVarInfo(std::string& text);

    // --- Function prologues and variable initialisation -------------------------------------
    // The parameter pointers; nothing while the analog block is written.
    void genParamPointerDecls(std::string& text) const;
    // The parameter pointers falling back to the analog function's `valuePtrs`.
    void genParamPointerDeclsWithDefaults(std::string& text) const;
    // The local analysis mask of a function that evaluates expressions; nothing without
    // analysis queries.
    void genQueryMaskDecls(std::string& out) const;
    // The standard block: parameter pointers, the temporaries structure (when asked, under
    // MINIMIZE_MEMORY), the evaluation data and the variable pointers, then "\n\n".
    void genLocalDecls(std::string& text, bool declareTmpVars) const;
    // The load functions' declarations: the repeat-loop counters on one line, one flag per
    // registered event, the registered temporaries (only those beginning "_id" when asked),
    // the derivative arrays with their release, and the ddx result variables.
    void genRepeatCounterDecls(std::string& text) const;
    void genEventFlagDecls(std::string& text) const;
    void genRegisteredTempDecls(std::string& text, bool idauxOnly) const;
    void genDerivArrayDecls(std::string& text) const;
    void genDerivArrayFrees(std::string& text) const;
    void genDdxDecls(std::string& text) const;
    // The entry lines of one evaluation-variable enumeration; a flagged entry records its
    // position under its symbol's C identifier.
    void genEvalVarEnumEntries(std::string& text, const EvalVarEntryList& entries);
    // --- Evaluation-optimised form (EvalTables.cpp, EvalVarInit.cpp, EvalBlocks.cpp,
    // EvalLoads.cpp) --------------------------------------------------------------------------
    // The slot enumerations with their report lines and statistics, and the evaluation data.
    void genEvalVarEnums(std::string& text);
    void genEvalDataStruct(std::string& text) const;
    // The set-up copy of the parameters and the copy of the solution before each evaluation.
    void genInitEvalVarFromParams(std::string& text);
    void genInitEvalVarsFromSolution(std::string& text);
    // The evaluation blocks and their intrinsic-branch loads.
    void genEvalAnalogBlock(std::string& text);
    void genEvalAnalogBlockRhs(std::string& text);
    void genEvalIntrinsicBranchLoads(std::string& text, bool withJacobian);
    // The optimised full load and the optimised part of the right-hand-side load.
    void genEvalOptGenericLoad(std::string& text);
    void genEvalOptLoadRhsBody(std::string& text);
    // MOD_initTemporaryNumericVars (under MINIMIZE_MEMORY) and MOD_initPersistentVariables.
    void genVariableInitFunctions(std::string& text) const;
    // The reset of the non-persistent variables at the start of an evaluating function, or
    // the call of MOD_initTemporaryNumericVars with the temporaries structure text.
    void genTemporaryInit(
        std::string& text, const std::string& tmpVarsText, bool skipStrings) const;
    // --- Instance functions: stamp, copies, arrays, memory states, initial and static runs --
    // The analog stamp (AnalogStamp.cpp) and the noise report that closes it.
    void genSetAnalogStamp(std::string& text);
    std::string genNoiseReport();
    // Instance copy and destruction (InstanceCopies.cpp).
    void genClone(std::string& text) const;
    std::string& genDestroyInst(std::string& text) const;
    // Variable arrays, array literals and vector data (VariableArrays.cpp); each writer that
    // meets a literal, a branch vector or a checked element marks the module as behavioural.
    void genInitVarArrays(std::string& text) const;
    void genInitArrayLiterals(std::string& text);
    void genDestroyArrayLiterals(std::string& text) const;
    void genInitVectorData(std::string& text);
    void genCheckVectorIndices(std::string& text);
    // Memory states and invariant-code control (MemoryStates.cpp).
    void genMemoryStateFunctions(std::string& text) const;
    void genForceExecInvarCode(std::string& text) const;
    void genMemoryStateRestore(std::string& text) const;
    // Analog initial, strobe and static evaluation (AnalogInitial.cpp).
    void genDoAnalogInitial(std::string& text);
    void genDoAnalogStrobe(std::string& text) const;
    void genStaticBlockEvaluation(std::string& text);
    void genStaticCheck(std::string& text);
    void genTimeControlInit(std::string& text) const;
    void genInitialStepTrigger(std::string& text, bool rhsOnly) const;

private:
    // --- What the writers share --------------------------------------------------------
    // The private-data cast line that opens most generated functions.
    std::string privateInfoCastLine() const;
    // Branches that touch no probe node, the switch branches among them that are not
    // statically shorted, and whether the instance keeps branch flows (both counts above 0).
    std::size_t nonProbeBranchCount() const;
    std::size_t liveSwitchBranchCount() const;
    bool hasBranchFlows() const;
    // The static-check loader is in scope: analog functions, -f or ENABLE_FP_PROTECTION.
    bool needsStaticCheckLoader() const;
    // The flow-flag array size (branches without probe nodes) and the switch-branch count.
    struct BranchCounts {
        int flowFlags = 0;
        int switches = 0;
    };
    BranchCounts branchCounts() const;
    // Appends a line to "evaluationOpt.log" while it is open for the module.
    void evalOptReport(const std::string& line);
    void appendParamPointers(std::string& text, const char* fallback) const;
    bool isTemporaryVariable(const Symbol& symbol) const;
    // The branches that branch symbols point at, in name order: every branch of the module
    // enters its name as a branch symbol with the branch as target.
    std::vector<const Branch*> branchesInNameOrder() const;

    ModuleRep* module_;
    ModuleCodeGen* outer_;
    ModuleEmissionState state_;
};

// The state of the generator writing the module's C text; null outside the writing (names asked
// of the module by the checks before the text, by the describer's view, by tests).
ModuleEmissionState* writingState(const ModuleRep& module);
// The same where only the writing can be under way; a located internal error outside it.
ModuleEmissionState& requireWritingState(const ModuleRep& module);

// --- Steps of the module's completion that the generator owns ---------------------------------
// The last step of the end of the module: the header part, then the body part, with the
// enumerator indices and counts the writing recorded.
GeneratedCText generateCText(ModuleRep& module, const CompilerSettings& settings);
// Hands the module's C text with the registration function after it to the function; the text
// lives for the call only.
void useRegisteredCText(
    ModuleRep& module, std::string& text, const std::function<void(const char*)>& use);

// --- Texts asked of a module that does not change -----------------------------------------------
// The C text the writing left (without the registration function); empty before.
const std::string& moduleCText(const ModuleRep& module);
// The C storage text of a name (what the module's getMangledSymbolName answers); `element` is the
// index expression of a vector port element, or null.
std::string symbolStorageName(const ModuleRep& module, const char* symbolName, void* element);
// The storage text that symbolStorageName answers for the key of one of the module's own
// symbols when the symbol keeps it; null when it has to be worked out.
const std::string* keptStorageText(const ModuleRep& module, const Symbol& symbol);
// The evaluation-array slot of a symbol while an evaluation block is written; false when the
// symbol has none.
bool evalVarRefText(const ModuleRep& module, const Symbol* symbol, std::string& text);
// The collapse flag of a switch branch in the private data.
std::string collapseFlagRef(const ModuleRep& module, const std::string& branchName);
// The given-flag test of a parameter.
std::string givenFlagTest(const ModuleRep& module, const std::string& parameterName);
// The C text of a solution variable's name: a node, port or branch by its storage, an analog
// operator's state and an out-of-module net.
std::string branchVarText(const ModuleRep& module, const std::string& name);

} // namespace VLX
