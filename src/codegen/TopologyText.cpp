// The set-up functions of a device instance: topology finalisation (private data, runtime
// objects, operator branches and their argument information), the system state variables, the
// branch creation and topology report, the switch-branch flow change, and the temperature
// refresh that the load functions put at their top.
#include "ast/expr/AC_Stim.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/Event.h"
#include "codegen/CWriter.h"
#include "codegen/ModuleCodeGen.h"
#include "driver/ground/CompilerSettings.h"
#include "driver/ground/TextHelpers.h"
#include "codegen/NoiseSourceList.h"
#include "functions/AnalogOperator.h"
#include "functions/LimitFunc.h"
#include "functions/MathFunc.h"
#include "functions/SimParamCall.h"
#include "functions/SimulatorQuery.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

// Builds the C source of a device module's set-up functions by appending lines to one string
// through a CWriter, so the order of calls here is the order of the emitted code. The finalisation
// generator allocates the private data, fills it, and gathers the operators' FinalizeTopology
// lines in a side string, which then becomes the body of the system state variable function.
// branchCounts ties the rest together: it sizes the branchFlow arrays, decides whether branch
// creation fills them and whether a flow-change function is written. Branch creation, topology
// report and flow change all walk the module's branch table, and share the run-time ids and
// duplicate flags that branch creation sets.
const char* const kTemperatureQuery =
    "((pInst->pSimInterface->pGetTemperature)(pInst, pInst->pSimInterface, pInst->pContext));";

// The node argument of a runtime call: the node's solution variable, "0" for ground.
std::string nodeVarText(const ModuleRep& module, const std::string& node)
{
    return branchVarText(module, node.empty() ? "0" : node);
}

// The node's storage text, "0" for ground.
std::string nodeStorageText(const ModuleRep& module, const std::string& node)
{
    return node.empty() ? std::string("0") : module.getMangledSymbolName(node.c_str(), nullptr);
}

// A type outside these three gives an empty string, which would leave a hole in the emitted
// argument list. genCreateBranches therefore skips such branches before it asks for the name.
const char* branchKindName(int type)
{
    switch (type) {
    case CurrentBranch:
        return "VLX_CURRENT_BRANCH";
    case VoltageBranch:
        return "VLX_VOLTAGE_BRANCH";
    case SwitchBranch:
        return "VLX_SWITCH_BRANCH";
    default:
        return "";
    }
}

} // namespace

// flowFlags counts every branch that is not a bsource probe, whatever its type, because branchFlow
// is indexed by the run-time branch id and genCreateBranches can give an id to any of them. With
// five branches, one a probe and one a switch, the result is flowFlags 4 and switches 1, and the
// ids stay within 0 to 3.
ModuleCodeGen::BranchCounts ModuleCodeGen::branchCounts() const
{
    BranchCounts counts;
    for (const auto& entry : module().branches()) {
        Branch& branch = *entry.second;
        if (branch.isBsourceProbe()) continue;
        ++counts.flowFlags;
        // A statically shorted switch branch keeps its flow flag slot but does not count as a
        // switch. A module whose switch branches are all shorted thus gets neither the flow arrays
        // nor a flow-change function.
        if (!branch.isStaticallyShorted() && branch.branchType() == SwitchBranch) ++counts.switches;
    }
    return counts;
}

// Chooses where the fresh temperature is stored, and the order of the tests matters. Inside the
// evaluation block the evalData pointer is used and no comparison is emitted, even when the block
// cache is on. Elsewhere the block cache takes precedence over the plain eval data member.
// kTemperatureQuery carries its own semicolon, so these lines add none.
void ModuleCodeGen::genTemperatureRefresh(std::string& text) const
{
    if (!module().usesTemperature()) return;
    CWriter out(text);
    if (module().usesEvalOptimisation() && currentEmitBlock(&module()) == EmitBlock::Evaluation) {
        out.line({"evalData->_systemTemp = ", kTemperatureQuery});
    } else if (module().blockCacheOn()) {
        // A temperature change makes the invariant code run again.
        out.openBrace();
        // The emitted braces give newTemp a scope of its own at the top of a load function. The
        // comparison has to come before the store: once _systemTemp holds the new value, the
        // difference can no longer be seen and the cached results would stay in use.
        out.line({"    double newTemp = ", kTemperatureQuery});
        out.line(
            {"    if(newTemp != pPrivateInfo->_systemTemp) pPrivateInfo->_execInvarCode = 1;"});
        out.line({"    pPrivateInfo->_systemTemp = newTemp;"});
        out.close().blankLine();
    } else if (module().usesEvalOptimisation()) {
        out.line({"pPrivateInfo->_evalData._systemTemp = ", kTemperatureQuery});
    } else {
        out.line({"pPrivateInfo->_systemTemp = ", kTemperatureQuery});
    }
}

// Writes two functions in a row: the finalisation itself and, after its closing brace,
// _createSystemStateVars. The emitted body goes from storage to behaviour: private data, arrays
// and runtime objects, initial values, vector tables and checks, the analog initial code, operator
// creation, the static check and last the operator arguments. Moving a step up can make it read a
// member that is not yet set.
void ModuleCodeGen::genFinalizeAnalogTopology(std::string& text)
{
    const std::string& mod = module().cName();
    const CompilerSettings* settings = module().runSettings();
    bool evalOpt = module().usesEvalOptimisation();
    CWriter out(text);
    out.blankLine().blankLine();
    out.open(
        {"static int ", mod, "_finalizeAnalogTopology(VLX_DeviceInst *pInst, void* pContext)"});
    out.line({"_PrivateInfo_", mod, " *pPrivateInfo = VLX_CALLOC(_PrivateInfo_", mod,
        ", 1, pInst->pSimInterface, 0, 0);"});
    bool fpChecks = module().fpChecksEnabled();
    // The emitted ldr variable exists only under this condition, which is the same one
    // needsStaticCheckLoader tests for the array set-up functions. The two have to change
    // together.
    if (!module().analogFunctions().empty() || fpChecks)
        out.line({"VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;"});
    out.line({"int i=0;"});
    genLocalDecls(text, true);
    if (settings && settings->debugInternals())
        out.line({"printf(\"DEBUG_INTERNALS: %s's sizeof(PrivateInfo) is %lu\\n\", ",
            quoteCString(module().plainName() ? module().plainName() : ""),
            ", (unsigned long)sizeof(_PrivateInfo_", mod, "));"});
    out.line({"pPrivateInfo->_pCloneSelf = ", mod, "_clone;"}).blankLine();
    // The instance must point at the private data before the first helper is called. The helpers,
    // such as _initVarArrays, receive only pInst and reach the private data through
    // pInst->pPrivateInfo.
    out.line({"pInst->pPrivateInfo = (void*) pPrivateInfo;"});
    // Starts at 1, the same value the temperature refresh sets after a change, so the invariant
    // code is due on the first run and not only after a new temperature.
    if (module().blockCacheOn()) out.blankLine().line({"    pPrivateInfo->_execInvarCode = 1;"});
    // Gives the later refresh a first value to compare with. The query is spelled out here instead
    // of using kTemperatureQuery because it passes the function's own pContext argument, while
    // that constant reads pInst->pContext.
    if (module().usesTemperature())
        out.blankLine().line({evalOpt ? "    pPrivateInfo->_evalData._systemTemp = "
                                      : "    pPrivateInfo->_systemTemp = ",
            "((pInst->pSimInterface->pGetTemperature)(pInst, pInst->pSimInterface, pContext));"});
    // The array objects have to exist before _initVarArrays is called below, since that function
    // calls _initArrayLiterals, which sets their bounds and elements. Key 3, for instance, creates
    // the member _arrayLit3 under the name "_arrayLit3".
    for (const auto& literal : module().arrayLiterals()) {
        std::string name = "_arrayLit" + intToString(literal.first);
        out.line({"pPrivateInfo->", name, " = VLX_createArray(VLX_REAL_ARRAY, ", quoteCString(name),
            ", pInst->pSimInterface);"});
    }
    out.blankLine();
    out.line({mod, "_initVarArrays(pInst);"});
    out.blankLine();
    // Only clears the pointers; the operators are created much further down, after the analog
    // initial code. Charge ddt operators are left out here, in the creation loop and in
    // genSetArgInfo, so this function emits no use of a member for them.
    for (const auto& entry : module().analogOperators())
        if (entry.second && !entry.second->isChargeDdt())
            out.line({"pPrivateInfo->_", entry.first, " = 0;"});
    for (std::size_t i = 0; i < module().limexps().size(); ++i)
        out.line({"pInst->pLimexps[", sizeToString(i),
            "] = ", module().limexps()[i]->setupCallText(), ";"});
    for (std::size_t i = 0; i < module().lastCrossings().size(); ++i)
        out.line(
            {"pPrivateInfo->_lastcross_", sizeToString(i), " = VLX_createLastCrossing(pInst);"});
    for (const auto& seed : module().randomSeeds())
        out.line({"pPrivateInfo->_randDesc", intToString(seed.first), " = VLX_createRandomDesc(",
            seed.second ? "1" : "0", ", pInst);"});
    noiseTable().emitSourceInfo(text);
    for (const AC_Stim* stimulus : module().acStimulusList()) {
        std::string k = intToString(stimulus->stimulusIndex());
        out.line({"pInst->pAC_Sources[", k, "] = VLX_create_acStim(pInst, ", k, ", ",
            stimulus->analysisListText(), ");"});
    }
    for (const auto& entry : module().events()) {
        const Event* event = entry.second;
        out.line({"pInst->pEvents[", event->indexText(), "] = VLX_create",
            event->simEventTypeName(), "(pInst", event->extraArgumentText(), ");"});
    }
    out.put({module().fileDescInitText()});
    for (const AnalogFunctionSpec* function : module().analogFunctions())
        if (function) out.put({function->emitArrayCreation()});
    out.put({analysisMaskSetupText()});
    if (!module().tableModels().empty()) {
        out.blankLine().line({"/* Table Model Initialization */"});
        for (std::size_t k = 0; k < module().tableModels().size(); ++k)
            out.line({"pPrivateInfo->_table_model_", sizeToString(k), " = NULL;"});
        out.blankLine();
    }
    for (std::size_t k = 0; k < module().noiseTables().size(); ++k)
        out.line({"pPrivateInfo->_noise_table_file_", sizeToString(k), " = NULL;"});
    out.line({mod, "_initPersistentVariables(pInst);"});
    if (module().usesEvalOptimisation()) {
        int realSlots = enumIndex("_CNT_evalReal_");
        int intSlots = enumIndex("_CNT_evalInt_");
        // An array is passed only when its slot count is above zero, so the argument list varies
        // with the module. With 4 real and 0 integer slots the call becomes
        // _init_eval_var_from_params(pInst, pPrivateInfo->_evalData._real), and with none of
        // either it is left out.
        if (realSlots > 0 || intSlots > 0)
            out.line({mod, "_init_eval_var_from_params(pInst",
                realSlots > 0 ? ", pPrivateInfo->_evalData._real" : "",
                intSlots > 0 ? ", pPrivateInfo->_evalData._int" : "", ");"});
    }
    for (const std::string& key : module().memoryStates()) {
        const Symbol* symbol = module().findSymbol(key);
        if (!symbol) continue;
        std::string member = "pPrivateInfo->_mem_" + symbol->cIdentifier();
        // The way a remembered value is initialised depends on the symbol kind. Reals and integers
        // take their initial value by assignment, genvars start at 0, and strings go through
        // VLX_StringAssign with the member's address instead of a plain assignment. Other kinds
        // get no line, and names without a symbol were skipped above.
        switch (symbol->kind()) {
        case SymbolReal:
        case SymbolInteger:
            out.line({member, " = ", symbol->initialValueText(), ";"});
            break;
        case SymbolGenvar:
            out.line({member, " = 0;"});
            break;
        case SymbolString:
            out.line(
                {"VLX_StringAssign(&(", member, "), ", symbol->initialValueText(), ", pInst);"});
            break;
        default:
            break;
        }
    }
    BranchCounts counts = branchCounts();
    // Both flow arrays hold one char per non-probe branch and start at 1. With flowFlags 3 the
    // emitted lines set indices 0 to 2. _createBranches later overwrites entries by branch id
    // without allocating anything, so it depends on this allocation having been done.
    if (counts.flowFlags > 0 && counts.switches > 0) {
        std::string f = intToString(counts.flowFlags);
        out.line({"pPrivateInfo->branchFlow = VLX_CALLOC( char, ", f,
                     ", pInst->pSimInterface, pInst, 0);"})
            .blankLine();
        out.line({"pPrivateInfo->_mem_branchFlow = VLX_CALLOC( char, ", f,
            ", pInst->pSimInterface, pInst, 0);"});
        for (int j = 0; j < counts.flowFlags; ++j) {
            std::string index = intToString(j);
            out.line({"pPrivateInfo->branchFlow[", index, "] = 1;"});
            out.line({"pPrivateInfo->_mem_branchFlow[", index, "] = 1;"});
        }
    }
    // The vector tables and their L and R bounds are set up before the index and branch bounds
    // checks that follow, and before any analog code runs. Keep this order.
    out.line({mod, "_initVectorData(pInst, pContext);"});
    out.line({mod, "_checkVectorIndices( pInst );"});
    genBranchBoundsChecks(text);
    out.put({simParamSetupText()});
    // Limiter set-up is written here only without evaluation optimisation. A call in the list that
    // is not a LimitFunc yields a null cast and is passed over.
    if (!evalOpt) {
        for (const GenericExpr* call : module().limitCalls())
            if (const auto* limit = dynamic_cast<const LimitFunc*>(call))
                out.blankLine()
                    .line({"/* $limit function initialization */"})
                    .put({limit->emitSetupCode()});
        out.blankLine();
    }
    // The analog initial code runs while the operator pointers are still 0, because the creation
    // loop comes after it. The static check in turn runs when the operators exist.
    out.line({mod, "_doAnalogInitial(pInst, &VLX_StaticCheckLoader);"}).blankLine();
    for (const auto& entry : module().analogOperators()) {
        const AnalogOperator* op = entry.second;
        if (!op || op->isChargeDdt()) continue;
        out.line({"pPrivateInfo->_", entry.first, " = VLX_createOpBranch_", op->operatorName(), "(",
                     quoteCString(entry.first), ", pInst", op->createArgsTail(), ");"})
            .blankLine();
        module().setHasAnalogBehavior();
    }
    out.line({mod, "_staticCheck(pInst, &VLX_StaticCheckLoader);"}).blankLine();
    // The nodes of statically shorted branches that the shorted-node alias table knows are the
    // shorted structural nodes; the module structure writer's view gathers them from the same
    // tables (ModuleView), so this function notes nothing of its own.
    out.blankLine();
    // One walk over the operators feeds two places: SetArgInfo lines go straight into the function
    // being written, FinalizeTopology lines are held back in this string. They can be placed only
    // after this function is closed, as the next generator appends to the same text.
    std::string finalizeCalls;
    genAllSetArgInfo(text, finalizeCalls);
    out.line({"return 1;"});
    out.close().blankLine().blankLine();
    genCreateSystemStateVars(text, finalizeCalls);
}

// Emits a run-time comparison of a vector branch's range with the range of each vector node it
// joins. For a branch br[0:3] from vector a[0:3] to b[2], only a is checked, with the arguments
// "br", 0, 3, "a", 0, 3. Branches without a complete range produce nothing.
void ModuleCodeGen::genBranchBoundsChecks(std::string& text) const
{
    for (const auto& entry : module().branchDecls()) {
        const std::string& name = entry.first;
        const RangePair* range = module().findVectorRange(name);
        if (!range || !range->left || !range->right) continue;
        const auto& decl = entry.second;
        const std::pair<const char*, const GenericExpr*> nodes[] = {
            {decl.node1, decl.index1}, {decl.node2, decl.index2}};
        for (const auto& node : nodes) {
            // A terminal with its own index names a single element, so there is no node range to
            // compare. A missing terminal name is passed over as well.
            if (!node.first || node.second) continue;
            const RangePair* nodeRange = module().findVectorRange(node.first);
            if (!nodeRange || !nodeRange->left || !nodeRange->right) continue;
            CWriter(text).line(
                {"VLX_CheckBranchBounds( pInst, ", quoteCString(name), ", ", range->left->toCText(),
                    ", ", range->right->toCText(), ", ", quoteCString(node.first), ", ",
                    nodeRange->left->toCText(), ", ", nodeRange->right->toCText(), ");"});
        }
    }
}

// Works on a copy of the operator map, so the module's own table stays whole. One call can remove
// several entries through recursion, hence the loop restarts from whatever is first until the copy
// is empty.
void ModuleCodeGen::genAllSetArgInfo(std::string& text, std::string& finalizeCalls)
{
    std::map<std::string, AnalogOperator*> pending = module().analogOperators();
    while (!pending.empty()) {
        // A copy: the entry the name lives in is removed first.
        std::string first = pending.begin()->first;
        genSetArgInfo(text, pending, first, finalizeCalls);
    }
}

// Visits operators depth first, so an operator's dependencies are written before it in both output
// strings. If A depends on B, visiting A takes A out of pending, handles B, and then writes A: the
// lines come out as B, A although A sorts first. Once an entry has left pending it is not written
// a second time.
void ModuleCodeGen::genSetArgInfo(std::string& text,
    std::map<std::string, AnalogOperator*>& pending, const std::string& name,
    std::string& finalizeCalls)
{
    auto found = pending.find(name);
    if (found == pending.end()) return;
    AnalogOperator* op = found->second;
    // Removed before its dependencies are visited, so a cycle ends.
    pending.erase(found);
    // By now the entry has left pending, so a null or charge ddt operator ends here without output
    // and still lets the outer loop finish.
    if (!op || op->isChargeDdt()) return;
    std::set<std::string> dependencies = op->extraDependencyNames(module());
    if (!dependencies.empty()) {
        std::string arguments = sizeToString(dependencies.size());
        for (const std::string& dependency : dependencies) {
            // A dependency no longer in pending was handled earlier, is being handled further up
            // the recursion, or is no operator at all. It is not visited, but its branch variable
            // still goes into the argument list, which begins with the count: two dependencies x
            // and y give 2 followed by their two variables.
            if (pending.count(dependency)) genSetArgInfo(text, pending, dependency, finalizeCalls);
            arguments += ", " + branchVarText(module(), dependency);
        }
        CWriter(text).line({"VLX_", op->operatorName(), "SetArgInfo(pPrivateInfo->_", name, ", ",
            arguments, ");"});
    }
    // Written for operators without dependencies too, although those get no SetArgInfo line. The
    // pContext in this text refers to the parameter of _createSystemStateVars, where the line ends
    // up.
    CWriter(finalizeCalls)
        .line({"VLX_", op->operatorName(), "FinalizeTopology(pPrivateInfo->_", name,
            ", pContext, VLX_KeepStateVarName(pInst->pSimInterface));"})
        .blankLine();
}

// Expects finalizeCalls to be complete, so genAllSetArgInfo has to run first. A module without
// such operators still gets the function, with nothing but the private data pointer in it.
void ModuleCodeGen::genCreateSystemStateVars(
    std::string& text, const std::string& finalizeCalls) const
{
    const std::string& mod = module().cName();
    CWriter out(text);
    out.blankLine().blankLine();
    out.open(
        {"static void ", mod, "_createSystemStateVars(VLX_DeviceInst *pInst, void* pContext)"});
    out.line(
        {"_PrivateInfo_", mod, " *pPrivateInfo = (_PrivateInfo_", mod, " *)pInst->pPrivateInfo;"});
    out.put({finalizeCalls});
    out.close().blankLine().blankLine();
}

// Creates a state variable per branch, numbers the branch records and stores the variable in the
// branch's own member. Two index spaces meet here: isDup is indexed by the branch index known at
// generation time, the flow arrays by the id given out at run time.
void ModuleCodeGen::genCreateBranches(std::string& text)
{
    const std::string& mod = module().cName();
    const char* dupFlags =
        module().usesEvalOptimisation() ? "pPrivateInfo->_evalData.isDup[" : "pPrivateInfo->isDup[";
    BranchCounts counts = branchCounts();
    CWriter out(text);
    out.blankLine().blankLine();
    out.open({"static void ", mod, "_createBranches(VLX_DeviceInst *pInst, void* pContext)"});
    out.line({"_PrivateInfo_", mod, " *pPrivateInfo = (_PrivateInfo_", mod,
                 " *)pInst->pPrivateInfo;"})
        .blankLine();
    genLocalDecls(text, true);
    bool declared = false;
    if (counts.flowFlags > 0) {
        out.line({"VLX_StateVar *pSV;"});
        out.line({"pPrivateInfo->numUniqueBranches = 0;"});
        declared = true;
    }
    if (counts.switches > 0)
        for (int j = 0; j < counts.flowFlags; ++j)
            out.line({"pPrivateInfo->_mem_branchFlow[", intToString(j), "] = 1;"});
    for (const auto& entry : module().branches()) {
        Branch& branch = *entry.second;
        int type = branch.branchType();
        if (type != CurrentBranch && type != VoltageBranch && type != SwitchBranch) continue;
        // A module whose every branch is a probe branch still needs the state variable.
        if (!declared) {
            out.line({"VLX_StateVar *pSV;"});
            declared = true;
        }
        const std::string& name = branch.name();
        out.line({"pSV = VLX_CreateBranchStateVar(", genBranchNameText(name), ", ",
            branchKindName(type), ", ", nodeVarText(module(), branch.firstNode()), ", ",
            nodeVarText(module(), branch.secondNode()), ", pInst, pContext);"});
        // A bsource probe gets its state variable but no id, flow entry or duplicate flag. This
        // matches branchCounts, which leaves probes out of the array size.
        if (!branch.isBsourceProbe()) {
            // The id test lets branches that share one branch record share one id. If the first
            // two of three branches share a record, the ids are 0, 0 and 1, and numUniqueBranches
            // ends at 2.
            out.open({"if(pSV->pBranchInfo->id < 0)"});
            if (counts.switches > 0) out.line({"int ind;"});
            out.line({"pSV->pBranchInfo->id = pPrivateInfo->numUniqueBranches++;"});
            if (counts.switches > 0) {
                out.line({"ind = pSV->pBranchInfo->id;"});
                // A voltage branch starts with flow flag 0, current and switch branches with 1.
                // The remembered flag is set to the same value, so the first _changeFlow call sees
                // a change only if the flow really differs from this start.
                out.line(
                    {"pPrivateInfo->branchFlow[ind] = ", type == VoltageBranch ? "0" : "1", ";"});
                out.line({"pPrivateInfo->_mem_branchFlow[ind] = pPrivateInfo->branchFlow[ind];"});
            }
            out.close();
            out.line({"if (pSV) ", dupFlags, intToString(branch.index()),
                "] = (pSV->pBranchInfo->dupCount > 1);"});
        }
        out.line({module().getMangledSymbolName(name.c_str(), nullptr), " = pSV;"});
    }
    out.close().blankLine();
}

// Emits a call per branch that has a fixed class for the simulator's topology callback. The
// generated function returns at once when the simulator supplies no such callback.
void ModuleCodeGen::genReportTopology(std::string& text)
{
    const std::string& mod = module().cName();
    const char* dupFlags = module().usesEvalOptimisation() ? "if (!pPrivateInfo->_evalData.isDup["
                                                           : "if (!pPrivateInfo->isDup[";
    CWriter out(text);
    out.blankLine().blankLine();
    out.open({"static void ", mod, "_reportTopology(VLX_DeviceInst *pInst, void* pContext)"});
    out.line(
        {"_PrivateInfo_", mod, " *pPrivateInfo = (_PrivateInfo_", mod, " *)pInst->pPrivateInfo;"});
    genLocalDecls(text, true);
    out.line({"if (!pInst->pSimInterface->pReportTopology) return;"});
    for (const auto& entry : module().branches()) {
        Branch& branch = *entry.second;
        if (branch.isBsourceProbe()) continue;
        int resistance = branch.resistanceState();
        // A branch whose flow is read but which receives no contribution is reported whatever its
        // resistance state. Other branches need state 0 or 1, so a contributing branch with state
        // 2 is left out.
        bool probeOnly = branch.isFlowProbed() && !branch.hasFlowContribution() &&
            !branch.hasPotentialContribution();
        if (resistance != 0 && resistance != 1 && !probeOnly) continue;
        int type = branch.branchType();
        // The order of the tests decides: a switch branch is TOPOLOGY_SWITCH even with resistance
        // state 1, and a voltage branch with state 1 is TOPOLOGY_DC_RES, not a short. A voltage
        // branch with state 0 is a short, and a current branch that is only probed falls through
        // to TOPOLOGY_DC_OPEN.
        const char* topologyClass = type == SwitchBranch ? "TOPOLOGY_SWITCH"
            : resistance == 1                            ? "TOPOLOGY_DC_RES"
            : type == VoltageBranch                      ? "TOPOLOGY_DC_SHORT"
                                                         : "TOPOLOGY_DC_OPEN";
        // This emitted if has no braces and guards just the call on the next line, which keeps a
        // branch flagged as duplicate from being reported again. Nothing may be written between
        // the two.
        out.line({dupFlags, intToString(branch.index()), "])"});
        out.line({"(pInst->pSimInterface->pReportTopology)(",
            nodeStorageText(module(), branch.firstNode()), ", ",
            nodeStorageText(module(), branch.secondNode()), ", ", topologyClass, ", ",
            genBranchNameText(branch.name()), ", pInst, pContext);"});
    }
    // Port branches are reported as shorts without a duplicate test, since isDup is filled only
    // for the branches of the main table.
    for (const auto& entry : module().portBranches()) {
        const Branch& branch = *entry.second;
        out.line({"(pInst->pSimInterface->pReportTopology)(",
            nodeStorageText(module(), branch.firstNode()), ", ",
            nodeStorageText(module(), branch.secondNode()), ", TOPOLOGY_DC_SHORT, ",
            genBranchNameText(branch.name()), ", pInst, pContext);"});
    }
    out.line({"return;"});
    out.blankLine().close().blankLine();
}

// The function is written only when switches is above zero, the same condition under which the
// branchFlow arrays it reads are allocated. The emitted code updates the flag of one branch and,
// on request, clears that branch's resistive load entries.
void ModuleCodeGen::genChangeFlow(std::string& text)
{
    if (module().branches().empty() || branchCounts().switches == 0) return;
    const std::string& mod = module().cName();
    CWriter out(text);
    out.line({"static void ", mod, "_changeFlow(VLX_StateVar *pSV, int flow, int zeroDerivs,"});
    out.open(
        {"double *_rhsVal, double *_quartetVal, VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)"});
    out.line(
        {"_PrivateInfo_", mod, " *pPrivateInfo = (_PrivateInfo_", mod, " *)pInst->pPrivateInfo;"});
    out.line({"VLX_BranchInfo *pBI = pSV->pBranchInfo;"});
    out.line({"char *pFlowFlag = &(pPrivateInfo->branchFlow[pBI->id]);"});
    out.line({"char mem_FlowFlag = pPrivateInfo->_mem_branchFlow[pBI->id];"});
    genLocalDecls(text, true);
    // Two flags serve two purposes: the remembered one decides whether a discontinuity is
    // reported, the current one whether there is anything to update. With remembered 1, current 0
    // and flow 0, the change is reported and the function returns at the else. With remembered 1,
    // current 1 and flow 0, it is reported, stored, and the clearing follows if zeroDerivs is set.
    out.line({"if (flow != mem_FlowFlag)"});
    out.line({"ldr->pReportDiscontinuity(0, ldr, pInst, SWITCH_DISCONTINUITY, pSV);"});
    out.line({"if (flow != *pFlowFlag)"});
    out.line({"*pFlowFlag = flow;"});
    out.line({"else return;"});
    out.line({"if(!zeroDerivs) return;"});
    QuartetRows rows = quartetRows();
    for (const auto& entry : module().branches()) {
        Branch& branch = *entry.second;
        if (branch.isBsourceProbe() || branch.isStaticallyShorted() ||
            branch.branchType() != SwitchBranch)
            continue;
        // The emitted code finds out at run time which switch branch pSV stands for. A declared
        // branch is recognised by its original name, an undeclared one by its pair of nodes.
        if (branch.isDeclared())
            out.open({"if(!pBI->is_ub && !strcmp(pBI->origName, ", genBranchNameText(branch.name()),
                "))"});
        else
            out.open({"if(VLX_UBranchMatch(pBI,", nodeVarText(module(), branch.firstNode()), ", ",
                nodeVarText(module(), branch.secondNode()), "))"});
        // Only the resistive arrays of the load are passed in; the reactive rows stay as loaded.
        std::string reset = genBranchLoadReset(branch, rows);
        // Splits the reset text into lines and keeps those starting with _rhsVal[ or _quartetVal[,
        // which are 8 and 12 characters long; a changed array name needs a changed length too. The
        // split relies on each line, the last included, ending in a newline.
        std::size_t start = 0;
        while (start < reset.size()) {
            std::size_t end = reset.find('\n', start);
            std::string line = reset.substr(start, end - start + 1);
            if (line.compare(0, 8, "_rhsVal[") == 0 || line.compare(0, 12, "_quartetVal[") == 0)
                out.put({line});
            start = end + 1;
        }
        out.close();
    }
    out.line({"return;"});
    out.close().blankLine();
}

// Gives one assignment per analysis query, stored under the query's index, or an empty string when
// there are none. The masks are thus formed once, at finalisation and ahead of the analog initial
// code.
std::string ModuleCodeGen::analysisMaskSetupText() const
{
    std::string text;
    for (const AnalysisQuery* query : module().analysisQueries())
        text += "pPrivateInfo->_queryMask_" + intToString(query->queryIndex()) +
            " = (pInst->pSimInterface->pFormAnalysisQueryMask)(pInst->pSimInterface, " +
            query->maskArgumentsText() + ");\n";
    return text;
}

// The $simparam set-up lines of the topology-finalising function.
std::string ModuleCodeGen::simParamSetupText() const
{
    std::string text;
    if (!module().simParamQueries().empty()) {
        text += "\n/* query simulator for $simparam callback support */\n";
        for (const SysCallSimParam* call : module().simParamQueries())
            text += call->emitSetupCode();
    }
    return text + "\n";
}

} // namespace VLX
