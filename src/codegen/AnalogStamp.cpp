// The analog stamp of an instance: the function that requests the handles of every
// right-hand-side and Jacobian entry the instance loads, the derivative doublets of operator
// branches, the operators' own entries and the contributions each AC source drives; and the
// noise report that closes it.
#include "codegen/CWriter.h"
#include "codegen/AC_StimContribFinder.h"
#include "ast/stmt/Event.h"
#include "ast/stmt/StatementRep.h"
#include "codegen/ModuleCodeGen.h"
#include "codegen/NoiseSourceList.h"
#include "driver/ground/TextHelpers.h"
#include "functions/AnalogOperator.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

const char* dependenceText(bool nonlinear)
{
    return nonlinear ? "NONLIN_DEP" : "LIN_DEP";
}

// One byte per right-hand-side pair of the resistive or the reactive table, 1 while every
// quartet of its equation pair is linear.
std::vector<char> pairLinearity(const ModuleRep& module, bool reactive)
{
    // The result is indexed by the number stored with each pair, so those numbers have to stay
    // below the size of the pair table. A quartet's first two names are its equation pair: one
    // nonlinear quartet on the pair numbered 2 sets entry 2 to 0, whatever its other quartets are.
    // Linear quartets and those whose pair is not in the table change nothing.
    const auto& pairs = reactive ? module.rhsPairsQ() : module.rhsPairs();
    const auto& quartets = reactive ? module.derivQuartetsQ() : module.derivQuartets();
    std::vector<char> linear(pairs.size(), 1);
    for (const auto& entry : quartets) {
        if (!entry.second.second) continue;
        auto pair = pairs.find({entry.first.names[0], entry.first.names[1]});
        if (pair != pairs.end() && pair->second >= 0 &&
            static_cast<std::size_t>(pair->second) < linear.size())
            linear[static_cast<std::size_t>(pair->second)] = 0;
    }
    return linear;
}

} // namespace

// Each handle is stored under the number its table entry carries, so the load code has to use the
// same numbers. The resistive and the reactive tables are numbered separately and fill separate
// arrays.
void ModuleCodeGen::genSetAnalogStamp(std::string& text)
{
    const std::string& mod = module().cName();
    std::vector<char> linear = pairLinearity(module(), false);
    std::vector<char> linearQ = pairLinearity(module(), true);

    CWriter out(text);
    out.blankLine().blankLine();
    out.open({"static void ", mod, "_setAnalogStamp(VLX_DeviceInst *pInst, void* pContext)"});
    out.put({privateInfoCastLine()});
    genLocalDecls(text, true);
    out.blankLine().blankLine();

    // The key holds an operator and one dependency, and the entry's value tells whether that
    // dependence is nonlinear. The dependency is split into its two nodes, whose texts become the
    // branch arguments. Both names also form the member: operator p with dependency q is stored in
    // _dbtJ_p_d_q.
    auto appendDoublets = [&](const auto& table, const char* entryKind) {
        for (const auto& entry : table) {
            const std::string& op = entry.first.first;
            const std::string& dependency = entry.first.second;
            AnalogOperator* node = module().findAnalogOperator(op);
            std::pair<std::string, std::string> nodes = module().dependencyName(dependency);
            out.line({"pPrivateInfo->_dbtJ_", op, "_d_", dependency,
                " = VLX_getDerivDoubletOpBranch_", node ? node->operatorName() : std::string(),
                "(pPrivateInfo->_", op, ", ", branchVarText(module(), nodes.first), ", ",
                branchVarText(module(), nodes.second), ", ", entryKind, ", ",
                dependenceText(entry.second), ", pContext);"});
        }
    };
    appendDoublets(module().operatorBranches(), "DC_ENTRY");
    appendDoublets(module().ddtOperatorBranches(), "DDT_ENTRY");

    // The table holds 1 for linear while dependenceText expects a nonlinear flag, hence the
    // negation: an entry of 0 gives NONLIN_DEP.
    for (const auto& entry : module().rhsPairs()) {
        int k = entry.second;
        out.line({"pPrivateInfo->_rhsPairArray[", intToString(k),
            "] = (pInst->pSimInterface->pGetRhsPair)(", branchVarText(module(), entry.first.first),
            ", ", branchVarText(module(), entry.first.second), ", ",
            dependenceText(!linear[static_cast<std::size_t>(k)]), ", pInst, pContext);"});
    }
    out.blankLine();
    for (const auto& entry : module().rhsPairsQ()) {
        int k = entry.second;
        out.line({"pPrivateInfo->_rhsPairArrayQ[", intToString(k),
            "] = (pInst->pSimInterface->pGetRhsPairQ)(", branchVarText(module(), entry.first.first),
            ", ", branchVarText(module(), entry.first.second), ", ",
            dependenceText(!linearQ[static_cast<std::size_t>(k)]), ", pInst, pContext);"});
    }
    out.blankLine();
    // Turns a table key into the key genDerivQuartetCall takes: names 0 and 1 are the equation
    // nodes, 2 and 3 the nodes of the unknown. In the tables below the entry's first value is the
    // array index and its second the nonlinear flag.
    auto quartetKeyOf = [](const auto& key, bool nonlinear) {
        DerivQuartetKey derivKey;
        derivKey.equationNode1 = key.names[0];
        derivKey.equationNode2 = key.names[1];
        derivKey.unknownNode1 = key.names[2];
        derivKey.unknownNode2 = key.names[3];
        derivKey.nonlinear = nonlinear;
        return derivKey;
    };
    for (const auto& entry : module().derivQuartets())
        out.line({"pPrivateInfo->_quartetArray[", intToString(entry.second.first), "] = ",
            genDerivQuartetCall(quartetKeyOf(entry.first, entry.second.second), "DC_ENTRY"), ";"});
    out.blankLine();
    for (const auto& entry : module().derivQuartetsQ())
        out.line({"pPrivateInfo->_quartetArrayQ[", intToString(entry.second.first), "] = ",
            genDerivQuartetCall(quartetKeyOf(entry.first, entry.second.second), "DDT_ENTRY"), ";"});

    // Operators that are charge ddt get no SetStamp call.
    for (const auto& entry : module().analogOperators()) {
        const AnalogOperator* op = entry.second;
        if (!op || op->isChargeDdt()) continue;
        out.line(
            {"VLX_", op->operatorName(), "SetStamp(pPrivateInfo->_", entry.first, ", pContext);"});
    }
    for (const auto& entry : module().events())
        if (const auto* cross = dynamic_cast<const CrossEvent*>(entry.second))
            cross->emitCrossArgDerivReport(text);

    // One walk fills the finder for all stimuli. A stimulus's position in the list is both the
    // number it is looked up by and its index in pAC_Sources. If stimulus 1 drives two
    // contributions, pAC_Sources[1] gets the count 2, an array of two pairs and assignments to
    // elements 0 and 1; a stimulus without contributions gets no lines.
    if (StatementRep* block = module().analogBlock()) {
        AC_StimContribFinder finder(module());
        block->traverse(finder);
        for (std::size_t i = 0; i < module().acStimulusList().size(); ++i) {
            std::vector<std::string> contributions = finder.contributionsFor(static_cast<int>(i));
            if (contributions.empty()) continue;
            const std::string source =
                "pInst->pAC_Sources[" + uintToString(static_cast<uint32_t>(i)) + "]";
            const std::string count = sizeToString(contributions.size());
            out.line({source, "->numOfContribPairs = ", count, ";"});
            // The array is allocated with the same count that was just stored, and has to exist
            // before the assignments below.
            out.line({source, "->pContribPairs = VLX_CALLOC(StateVarPairT, ", count,
                ", pInst->pSimInterface, pInst, 0);"});
            for (std::size_t j = 0; j < contributions.size(); ++j)
                out.line({"VLX_PAIR_ASSN(", source, "->pContribPairs[",
                    uintToString(static_cast<uint32_t>(j)), "], ", contributions[j], ");"});
        }
    }
    out.blankLine().line({genNoiseReport()});
    out.close().blankLine();
}

// The table must be analysed before its report is taken. Without an analog block the result is
// empty and the noise table is not touched.
std::string ModuleCodeGen::genNoiseReport()
{
    if (!module().analogBlock()) return std::string();
    NoiseSourceList& table = noiseTable();
    table.analyze();
    return table.emitNoiseReport();
}

} // namespace VLX
