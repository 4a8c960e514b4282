// The end of a load function: the terms of the branches that carry their own equations, the
// multiplicity scaling, the hand-over of the value arrays to the loader, and the texts that
// address single entries of the four matrix tables (the handle request of a Jacobian entry and
// the zeroing of one branch's own rows).
#include "driver/MessageCatalogue.h"
#include "driver/TextHelpers.h"
#include "functions/AnalogOperator.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

const char* nodeArg(const std::string& node)
{
    return node.empty() ? nullptr : node.c_str();
}

std::string indexText(int index)
{
    return intToString(index);
}

// "for(_i = 0; _i < N; ++_i) ARRAY[_i] *= M;\n" for a table that has entries.
void appendScaleLoop(std::string& text, int count, const char* array, const std::string& factor)
{
    if (count == 0) return;
    text +=
        "for(_i = 0; _i < " + intToString(count) + "; ++_i) " + array + "[_i] *= " + factor + ";\n";
}

// "(ldr->LOADER)(N, pPrivateInfo->HANDLES, VALUES, ldr, pInst);\n" for a table that has entries.
void appendLoaderCall(
    std::string& text, int count, const char* loader, const char* handles, const char* values)
{
    if (count == 0) return;
    text += std::string("(ldr->") + loader + ")(" + intToString(count) + ", pPrivateInfo->" +
        handles + ", " + values + ", ldr, pInst);\n";
}

} // namespace

std::string ModuleRep::genBranchFlowRef(const std::string& branchName) const
{
    return "pPrivateInfo->branchFlow[" + branchVarText(branchName) + "->pBranchInfo->id]";
}

void ModuleRep::genIntrinsicBranchLoads(std::string& text, bool withDerivatives)
{
    if (!analogBlock()) return;
    text += "\n\n    /* ===== Load code for intrinsic branches ==== */\n";
    const char* guard = usesEvalOptimisation() ? "if (!pPrivateInfo->_evalData.isDup["
                                               : "if (!pPrivateInfo->isDup[";
    for (const auto& entry : branches_) {
        Branch& branch = *entry.second;
        int type = branch.branchType();
        if (type == ImplicitCurrentBranch || branch.isStaticallyShorted() ||
            branch.isBsourceProbe())
            continue;
        const std::string& name = branch.name();
        const char* first = nodeArg(branch.firstNode());
        const char* second = nodeArg(branch.secondNode());
        std::string current = branchVarText(name);
        std::string ownUnknown = dependencyVarName(name.c_str(), nullptr);

        text += guard + intToString(branch.index()) + "])\n{\n";
        text += "_rhsVal[" + indexText(rhsPairIndex(first, second)) + "] += VLX_I(" + current +
            ", ldr, pInst);\n";
        if (withDerivatives)
            text += "_quartetVal[" + indexText(derivQuartetIndex(first, second, ownUnknown)) +
                "] += 1.0;\n";

        std::string currentLines = "_rhsVal[" + indexText(rhsPairIndex(name.c_str(), nullptr)) +
            "] -= VLX_I(" + current + ", ldr, pInst);\n";
        if (withDerivatives)
            currentLines += "_quartetVal[" +
                indexText(derivQuartetIndex(name.c_str(), nullptr, ownUnknown)) + "] -= 1.0;\n";
        std::string voltageLines = "_rhsVal[" + indexText(rhsPairIndex(name.c_str(), nullptr)) +
            "] -= VLX_V2(" + branchVarText(first ? first : "0") + ", " +
            branchVarText(second ? second : "0") + ", ldr, pInst);\n";
        if (withDerivatives)
            voltageLines += "_quartetVal[" +
                indexText(
                    derivQuartetIndex(name.c_str(), nullptr, dependencyVarName(first, second))) +
                "] -= 1.0;\n";

        switch (type) {
        case CurrentBranch:
            text += currentLines;
            break;
        case VoltageBranch:
            text += voltageLines;
            break;
        case SwitchBranch:
            text += "if(" + genBranchFlowRef(name) + ")\n{\n" + currentLines + "}\nelse\n{\n" +
                voltageLines + "}\n";
            break;
        default:
            break;
        }
        text += "}\n";
    }
    text += "\n    /* ==== End of branch contributions ==== */\n\n";
    genMultiplicityAndLoad(text, withDerivatives);
}

void ModuleRep::genMultiplicityAndLoad(std::string& text, bool withDerivatives) const
{
    int rhs = rhsPairCount();
    int rhsQ = rhsPairQCount();
    int quartets = derivQuartetCount();
    int quartetsQ = derivQuartetQCount();
    // A module without the multiplicity parameter has nothing to scale by.
    if (findSymbol("$mfactor")) {
        std::string factor = getMangledSymbolName("$mfactor", nullptr);
        text += "/* apply multiplicity */\nif (" + factor + " != 1.0)\n{\n";
        appendScaleLoop(text, rhs, "_rhsVal", factor);
        appendScaleLoop(text, rhsQ, "_rhsValQ", factor);
        if (withDerivatives) {
            appendScaleLoop(text, quartets, "_quartetVal", factor);
            appendScaleLoop(text, quartetsQ, "_quartetValQ", factor);
        }
        text += "}\n";
    }
    appendLoaderCall(text, rhs, "pLoadRhsPair", "_rhsPairArray", "_rhsVal");
    appendLoaderCall(text, rhsQ, "pLoadRhsPairQ", "_rhsPairArrayQ", "_rhsValQ");
    if (withDerivatives) {
        appendLoaderCall(text, quartets, "pLoadDerivQuartet", "_quartetArray", "_quartetVal");
        appendLoaderCall(text, quartetsQ, "pLoadDerivQuartetQ", "_quartetArrayQ", "_quartetValQ");
    }
}

std::string ModuleRep::genDerivQuartetCall(
    const DerivQuartetKey& key, const std::string& entryKind) const
{
    const char* dependence = key.nonlinear ? "NONLIN_DEP" : "LIN_DEP";
    const std::string& row = key.equationNode1;
    bool operatorRow =
        getSymbolKind(row.c_str()) == 0 && row.size() >= 4 && row.compare(0, 3, "_op") == 0;
    if (operatorRow) {
        // An operator's own equation: the operator branch hands out the entry.
        AnalogOperator* op = findAnalogOperator(row);
        if (!op)
            raiseCompileError(
                headerLocation_, VLX_MSG(InternalAnalogOperatorJacobianEntry), row.c_str());
        return "VLX_getDerivDoubletOpBranch_" + op->operatorName() + "(pPrivateInfo->_" + row +
            ", " + branchVarText(key.unknownNode1) + ", " + branchVarText(key.unknownNode2) + ", " +
            entryKind + ", " + dependence + ", pContext)";
    }
    return "(pInst->pSimInterface->pGetDerivQuartet)(" + branchVarText(key.equationNode1) + ", " +
        branchVarText(key.equationNode2) + ", " + branchVarText(key.unknownNode1) + ", " +
        branchVarText(key.unknownNode2) + ", " + entryKind + ", " + dependence +
        ", pInst, pContext)";
}

std::string ModuleRep::genBranchLoadReset(const Branch& branch) const
{
    const std::string& name = branch.name();
    std::string text;
    int rhs = rhsPairIndex(name.c_str(), nullptr);
    if (rhs >= 0) text += "_rhsVal[" + intToString(rhs) + "] = 0.0;\n";
    int rhsQ = rhsPairQIndex(name.c_str(), nullptr);
    if (rhsQ >= 0) text += "_rhsValQ[" + intToString(rhsQ) + "] = 0.0;\n";
    for (const auto& entry : quartets_)
        if (entry.first.names[0] == name)
            text += "_quartetVal[" + intToString(entry.second.first) + "] = 0.0;\n";
    for (const auto& entry : quartetsQ_)
        if (entry.first.names[0] == name)
            text += "_quartetValQ[" + intToString(entry.second.first) + "] = 0.0;\n";
    return text;
}

} // namespace VLX
