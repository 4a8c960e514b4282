// The end of a load function: the terms of the branches that carry their own equations, the
// multiplicity scaling, the hand-over of the value arrays to the loader, and the texts that
// address single entries of the four matrix tables (the handle request of a Jacobian entry and
// the zeroing of one branch's own rows).
#include "codegen/CWriter.h"
#include "codegen/ModuleCodeGen.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/TextHelpers.h"
#include "functions/AnalogOperator.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

// Turns an empty node name into null, the form in which the pair and quartet lookups below receive
// a missing node. The result points into the argument's own buffer, so that string must outlive
// every use of the pointer.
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
    // An empty table gets no text at all, so the generated function never names an array that has
    // no entries. The loop counter _i is not declared here; the surrounding generated function has
    // to provide it.
    if (count == 0) return;
    CWriter(text).line(
        {"for(_i = 0; _i < ", intToString(count), "; ++_i) ", array, "[_i] *= ", factor, ";"});
}

// "(ldr->LOADER)(N, pPrivateInfo->HANDLES, VALUES, ldr, pInst);\n" for a table that has entries.
void appendLoaderCall(
    std::string& text, int count, const char* loader, const char* handles, const char* values)
{
    if (count == 0) return;
    CWriter(text).line({"(ldr->", loader, ")(", intToString(count), ", pPrivateInfo->", handles,
        ", ", values, ", ldr, pInst);"});
}

} // namespace

// Builds the C expression for a branch's run-time flow flag. The slot is looked up through the
// branch's pBranchInfo when the generated code runs, so the index is not known here. The switch
// branch case below uses it as its condition.
std::string ModuleCodeGen::genBranchFlowRef(const std::string& branchName) const
{
    return "pPrivateInfo->branchFlow[" + branchVarText(module(), branchName) + "->pBranchInfo->id]";
}

// Writes, for each branch that is not skipped, its flow into the equation of its node pair and
// then the terms of the branch's own equation, and finishes with scaling and loading. The emitted
// indices come straight from the module's tables, so the pairs and quartets must be registered
// before this runs.
void ModuleCodeGen::genIntrinsicBranchLoads(std::string& text, bool withDerivatives)
{
    // Leaving here also leaves out genMultiplicityAndLoad, so a module without an analog block
    // gets neither scaling nor loader calls from this method.
    if (!module().analogBlock()) return;
    CWriter out(text);
    out.blankLine().blankLine().line({"    /* ===== Load code for intrinsic branches ==== */"});
    // The duplicate flags live inside _evalData in the evaluation-optimised form and directly in
    // the private data otherwise. The text stops at the opening bracket; the branch index and the
    // closing "])" are added for each branch.
    const char* guard = module().usesEvalOptimisation() ? "if (!pPrivateInfo->_evalData.isDup["
                                                        : "if (!pPrivateInfo->isDup[";
    for (const auto& entry : module().branches()) {
        Branch& branch = *entry.second;
        int type = branch.branchType();
        if (type == ImplicitCurrentBranch || branch.isStaticallyShorted() ||
            branch.isBsourceProbe())
            continue;
        const std::string& name = branch.name();
        const char* first = nodeArg(branch.firstNode());
        const char* second = nodeArg(branch.secondNode());
        std::string current = branchVarText(module(), name);
        std::string ownUnknown = module().dependencyVarName(name.c_str(), nullptr);

        out.open({guard, intToString(branch.index()), "])"});
        // The pieces are views of temporary strings, which live until the end of the statement;
        // the writer copies them before that. Suppose the node pair has index 2 and the branch's
        // own row index 5: a current branch b then gives "_rhsVal[2] += VLX_I(b, ...)" here and
        // "_rhsVal[5] -= VLX_I(b, ...)" below.
        out.line({"_rhsVal[", indexText(module().rhsPairIndex(first, second)), "] += VLX_I(",
            current, ", ldr, pInst);"});
        // The flow enters the node equation with factor one, so its derivative by the branch's own
        // unknown is the constant 1.0.
        if (withDerivatives)
            out.line({"_quartetVal[",
                indexText(module().derivQuartetIndex(first, second, ownUnknown)), "] += 1.0;"});

        // Both forms of the branch's own equation are built before the type is looked at, because
        // a switch branch needs the two of them. Each carries its own derivative line, so value
        // and derivative cannot be separated when one form is chosen.
        std::string currentLines;
        CWriter currentOut(currentLines);
        currentOut.line({"_rhsVal[", indexText(module().rhsPairIndex(name.c_str(), nullptr)),
            "] -= VLX_I(", current, ", ldr, pInst);"});
        if (withDerivatives)
            currentOut.line({"_quartetVal[",
                indexText(module().derivQuartetIndex(name.c_str(), nullptr, ownUnknown)),
                "] -= 1.0;"});
        std::string voltageLines;
        CWriter voltageOut(voltageLines);
        // A null node must become "0" before the call, since a std::string cannot be built from a
        // null pointer; branchVarText then returns "0" for the ground.
        voltageOut.line({"_rhsVal[", indexText(module().rhsPairIndex(name.c_str(), nullptr)),
            "] -= VLX_V2(", branchVarText(module(), first ? first : "0"), ", ",
            branchVarText(module(), second ? second : "0"), ", ldr, pInst);"});
        if (withDerivatives)
            voltageOut.line({"_quartetVal[",
                indexText(module().derivQuartetIndex(
                    name.c_str(), nullptr, module().dependencyVarName(first, second))),
                "] -= 1.0;"});

        // A current or voltage branch has its equation fixed at generation time, while a switch
        // branch gets both, selected by its flow flag at run time. Other types keep only the node
        // pair terms written above.
        switch (type) {
        case CurrentBranch:
            out.put({currentLines});
            break;
        case VoltageBranch:
            out.put({voltageLines});
            break;
        case SwitchBranch:
            out.open({"if(", genBranchFlowRef(name), ")"}).put({currentLines}).close();
            out.open({"else"}).put({voltageLines}).close();
            break;
        default:
            break;
        }
        out.close();
    }
    out.blankLine().line({"    /* ==== End of branch contributions ==== */"}).blankLine();
    genMultiplicityAndLoad(text, withDerivatives);
}

// Scales the value arrays in place and then passes them to the loader. The order matters: the
// loader calls name the same arrays, so a scaling written after them would come too late. Without
// derivatives the quartet arrays are neither scaled nor loaded.
void ModuleCodeGen::genMultiplicityAndLoad(std::string& text, bool withDerivatives) const
{
    int rhs = module().rhsPairCount();
    int rhsQ = module().rhsPairQCount();
    int quartets = module().derivQuartetCount();
    int quartetsQ = module().derivQuartetQCount();
    // A module without the multiplicity parameter has nothing to scale by.
    if (module().findSymbol("$mfactor")) {
        std::string factor = module().getMangledSymbolName("$mfactor", nullptr);
        CWriter out(text);
        // The test at run time skips all the loops for the common factor 1.0, where multiplying
        // changes nothing.
        out.line({"/* apply multiplicity */"}).open({"if (", factor, " != 1.0)"});
        // The helpers append to the same string that the writer holds by reference. The writer
        // keeps no buffer of its own, so the text comes out in the order of the calls.
        appendScaleLoop(text, rhs, "_rhsVal", factor);
        appendScaleLoop(text, rhsQ, "_rhsValQ", factor);
        if (withDerivatives) {
            appendScaleLoop(text, quartets, "_quartetVal", factor);
            appendScaleLoop(text, quartetsQ, "_quartetValQ", factor);
        }
        out.close();
    }
    appendLoaderCall(text, rhs, "pLoadRhsPair", "_rhsPairArray", "_rhsVal");
    appendLoaderCall(text, rhsQ, "pLoadRhsPairQ", "_rhsPairArrayQ", "_rhsValQ");
    if (withDerivatives) {
        appendLoaderCall(text, quartets, "pLoadDerivQuartet", "_quartetArray", "_quartetVal");
        appendLoaderCall(text, quartetsQ, "pLoadDerivQuartetQ", "_quartetArrayQ", "_quartetValQ");
    }
}

// Builds the call that requests the handle of one Jacobian entry. Ordinary rows ask the simulator
// interface with all four nodes; the row of an analog operator asks the operator's branch, which
// takes only the two unknown nodes. The entry kind is inserted as it is given.
std::string ModuleCodeGen::genDerivQuartetCall(
    const DerivQuartetKey& key, const std::string& entryKind) const
{
    const char* dependence = key.nonlinear ? "NONLIN_DEP" : "LIN_DEP";
    const std::string& row = key.equationNode1;
    // The size test demands at least one character after the prefix: "_op3" qualifies, "_op" alone
    // does not. A name for which the module reports a nonzero symbol kind takes the ordinary path
    // even when it starts this way.
    bool operatorRow = module().getSymbolKind(row.c_str()) == 0 && row.size() >= 4 &&
        row.compare(0, 3, "_op") == 0;
    if (operatorRow) {
        // An operator's own equation: the operator branch hands out the entry.
        AnalogOperator* op = module().findAnalogOperator(row);
        // The error call must not return, because the operator is dereferenced right after it.
        if (!op)
            raiseCompileError(module().headerLocation(),
                VLX_MSG(InternalAnalogOperatorJacobianEntry), row.c_str());
        return "VLX_getDerivDoubletOpBranch_" + op->operatorName() + "(pPrivateInfo->_" + row +
            ", " + branchVarText(module(), key.unknownNode1) + ", " +
            branchVarText(module(), key.unknownNode2) + ", " + entryKind + ", " + dependence +
            ", pContext)";
    }
    return "(pInst->pSimInterface->pGetDerivQuartet)(" +
        branchVarText(module(), key.equationNode1) + ", " +
        branchVarText(module(), key.equationNode2) + ", " +
        branchVarText(module(), key.unknownNode1) + ", " +
        branchVarText(module(), key.unknownNode2) + ", " + entryKind + ", " + dependence +
        ", pInst, pContext)";
}

// Groups the indices of both quartet tables by the first equation node, so that the entries of one
// row are found by name without scanning the tables again. The result is a snapshot: quartets
// added later are not in it.
ModuleCodeGen::QuartetRows ModuleCodeGen::quartetRows() const
{
    QuartetRows rows;
    for (const auto& entry : module().derivQuartets())
        rows.resistive[entry.first.names[0]].push_back(entry.second.first);
    for (const auto& entry : module().derivQuartetsQ())
        rows.reactive[entry.first.names[0]].push_back(entry.second.first);
    return rows;
}

// Convenience form for a single branch. It rebuilds the whole grouping on each call, so a caller
// with many branches does better to build the rows once and pass them to the other overload.
std::string ModuleCodeGen::genBranchLoadReset(const Branch& branch) const
{
    return genBranchLoadReset(branch, quartetRows());
}

// Writes one zeroing statement for each entry in the branch's own row. With right-hand side index
// 5 and resistive quartets 7 and 8 the text clears _rhsVal[5], _quartetVal[7] and _quartetVal[8].
// The statements have no braces around them, so a caller that puts them under a condition must add
// its own.
std::string ModuleCodeGen::genBranchLoadReset(const Branch& branch, const QuartetRows& rows) const
{
    const std::string& name = branch.name();
    std::string text;
    CWriter out(text);
    int rhs = module().rhsPairIndex(name.c_str(), nullptr);
    // A negative index means that the branch has no such entry; a branch without any entries
    // yields an empty string.
    if (rhs >= 0) out.line({"_rhsVal[", intToString(rhs), "] = 0.0;"});
    int rhsQ = module().rhsPairQIndex(name.c_str(), nullptr);
    if (rhsQ >= 0) out.line({"_rhsValQ[", intToString(rhsQ), "] = 0.0;"});
    auto resistive = rows.resistive.find(name);
    if (resistive != rows.resistive.end())
        for (int index : resistive->second)
            out.line({"_quartetVal[", intToString(index), "] = 0.0;"});
    auto reactive = rows.reactive.find(name);
    if (reactive != rows.reactive.end())
        for (int index : reactive->second)
            out.line({"_quartetValQ[", intToString(index), "] = 0.0;"});
    return text;
}

} // namespace VLX
