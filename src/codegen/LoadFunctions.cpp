// The two load functions of a module: the full load, which evaluates the analog block with
// Jacobian entries, adds the intrinsic branch terms, scales by the multiplicity and hands the
// value arrays to the loader, and the right-hand-side load, which does the same without
// Jacobian entries (or delegates to the full load when $limit calls need it).
#include <functional>
#include <set>
#include <string_view>
#include <unordered_set>

#include "ast/stmt/StatementRep.h"
#include "codegen/CWriter.h"
#include "codegen/ModuleCodeGen.h"
#include "codegen/ModuleEmissionState.h"
#include "driver/ground/TextHelpers.h"
#include "codegen/NoiseSourceList.h"
#include "codegen/expr/CodeScratch.h"
#include "functions/AnalogOperator.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

// Room beyond the right-hand-side load's block that its writing in place asks for, for what
// follows it in the module's text.
constexpr std::size_t kRhsTailRoom = 1 << 16;
// The room a block text written apart starts with, so that it does not move at every line.
constexpr std::size_t kApartBlockReserve = 1 << 20;

std::string privateInfoCast(const std::string& mod)
{
    return "_PrivateInfo_" + mod + " *pPrivateInfo = (_PrivateInfo_" + mod +
        " *)pInst->pPrivateInfo;\n";
}

void appendArrayDeclaration(std::string& text, const char* name, std::size_t count)
{
    if (count != 0) CWriter(text).line({"double ", name, "[", sizeToString(count), "];"});
}

void appendArrayReset(std::string& text, const char* name, std::size_t count)
{
    if (count != 0)
        CWriter(text)
            .line({"for(_i = 0; _i < ", sizeToString(count), "; ++_i) ", name, "[_i] = 0.0;"})
            .blankLine();
}

// True for a registered name that a right-hand-side body declares: the "_id" temporaries and
// the derivative companions of module variables (a variable's C identifier, then "_d").
bool isRhsDeclaredName(
    const std::string& name, const std::unordered_set<std::string_view>& variableIdentifiers)
{
    const std::string_view view(name);
    if (view.substr(0, 3) == "_id") return true;
    // The derivative variables that ddx operators ask of assignments.
    if (name.find("__ddx__") != std::string::npos) return true;
    // Only the name's beginnings that an "_d" follows can be a variable's identifier.
    for (std::size_t at = name.find("_d"); at != std::string::npos; at = name.find("_d", at + 1))
        if (variableIdentifiers.count(view.substr(0, at)) != 0) return true;
    return false;
}

} // namespace

void ModuleCodeGen::genSwitchFlowResets(std::string& text)
{
    for (const auto& entry : module().branches()) {
        Branch& branch = *entry.second;
        if (branch.branchType() == 0 || branch.isStaticallyShorted() || branch.isBsourceProbe())
            continue;
        if (branch.branchType() != 3) continue;
        CWriter(text).line({"pPrivateInfo->branchFlow[", branchVarText(module(), entry.first),
            "->pBranchInfo->id] = 1;"});
    }
}

void ModuleCodeGen::genLoadArrays(std::string& text)
{
    CWriter(text).line({"int _i;"}).blankLine();
    appendArrayDeclaration(text, "_rhsVal", module().rhsPairs().size());
    appendArrayDeclaration(text, "_rhsValQ", module().rhsPairsQ().size());
    appendArrayDeclaration(text, "_quartetVal", module().derivQuartets().size());
    appendArrayDeclaration(text, "_quartetValQ", module().derivQuartetsQ().size());
    appendArrayReset(text, "_rhsVal", module().rhsPairs().size());
    appendArrayReset(text, "_rhsValQ", module().rhsPairsQ().size());
    appendArrayReset(text, "_quartetVal", module().derivQuartets().size());
    appendArrayReset(text, "_quartetValQ", module().derivQuartetsQ().size());
    genSwitchFlowResets(text);
    noiseTable().emitResetBlock(text);
}

void ModuleCodeGen::genGenericAnalogLoad(std::string& text)
{
    const std::string& mod = module().cName();
    CWriter out(text);
    out.blankLine().blankLine();
    if (module().minimizeMemory())
        out.open({"static void ", mod,
            "_doGenericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr, _TemporaryVars_",
            mod, " *pTmpVars)"});
    else
        out.open({"static void ", mod,
            "_genericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)"});
    genLoadBody(text);
    out.close().blankLine();
    if (module().minimizeMemory()) {
        out.blankLine().blankLine();
        out.open({"static void ", mod,
            "_genericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)"});
        out.line({"_TemporaryVars_", mod, " tmpVars;"});
        out.line({mod, "_doGenericAnalogLoad(pInst, ldr, &tmpVars);"});
        out.close().blankLine();
    }
}

void ModuleCodeGen::genLoadBody(std::string& text)
{
    CWriter out(text);
    out.put({privateInfoCast(module().cName())});
    genLoadArrays(text);
    genLocalDecls(text, false);
    genQueryMaskDecls(text);
    genRepeatCounterDecls(text);

    // The block's code goes onto the text where it ends up, and what must stand before it
    // (the declarations its writing asked for) is put in ahead of it afterwards, so that the
    // long block text is never a string of its own.
    const std::size_t blockStart = text.size();
    if (StatementRep* block = module().analogBlock()) {
        state().emittingAnalogBlock = true;
        EmitContext ctx = emitContext(text);
        block->emitLoadCode(ctx);
        state().emittingAnalogBlock = false;
    }
    state().loadBlockLength = text.size() - blockStart;

    std::string head;
    CWriter headOut(head);
    genRegisteredTempDecls(head, false);
    if (module().minimizeMemory()) genInitialStepTrigger(head, false);
    genEventFlagDecls(head);
    genDdxDecls(head);
    genDerivArrayDecls(head);
    if (!module().blockCacheOn()) genTemporaryInit(head, "pTmpVars", false);
    headOut.blankLine();
    genTimeControlInit(head);
    genMemoryStateRestore(head);
    headOut.blankLine().blankLine();
    genTemperatureRefresh(head);
    insertLongText(text, blockStart, head);

    genIntrinsicBranchLoads(text, true);
    out.blankLine().blankLine().line({"    /* Operator branch load */"});
    for (const auto& entry : module().analogOperators()) {
        if (module().isBranchDdtOperator(entry.first)) continue;
        out.line({"VLX_", entry.second->operatorName(), "GenericLoad(pPrivateInfo->_", entry.first,
            ", ldr);"});
    }
    if (module().blockCacheOn())
        out.blankLine().blankLine().line({"    pPrivateInfo->_execInvarCode = 0;"});
    genDerivArrayFrees(text);
}

void ModuleCodeGen::genGenericAnalogLoadRhs(std::string& text)
{
    const std::string& mod = module().cName();
    CWriter out(text);
    out.blankLine().blankLine();
    out.open({"static void ", mod,
        "_genericAnalogLoadRHS(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)"});
    if (module().limitCalls().empty() || module().hasCompactModelOpBlock())
        genLoadRhsBody(text);
    else
        out.line({mod, "_genericAnalogLoad(pInst, ldr);"});
    out.blankLine().close();
}

void ModuleCodeGen::genGenericAnalogLoadRhsWithTemps(std::string& text)
{
    const std::string& mod = module().cName();
    CWriter out(text);
    out.blankLine().blankLine();
    out.open({"static void ", mod,
        "_doGenericAnalogLoadRHS(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr, _TemporaryVars_",
        mod, " *pTmpVars)"});
    if (module().limitCalls().empty() || module().hasCompactModelOpBlock()) {
        genLoadRhsBody(text);
    } else {
        out.line({"VLX_ContribLoader rhsLdr = VLX_getPureRhsLoader(ldr);"});
        out.put({mod, "_doGenericAnalogLoad(pInst, &rhsLdr, pTmpVars);"});
    }
    out.blankLine().close();
    out.blankLine().blankLine();
    out.open({"static void ", mod,
        "_genericAnalogLoadRHS(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)"});
    out.line({"_TemporaryVars_", mod, " tmpVars;"});
    out.line({mod, "_doGenericAnalogLoadRHS(pInst, ldr, &tmpVars);"});
    out.close().blankLine();
}

void ModuleCodeGen::genLoadRhsBody(std::string& text)
{
    CWriter out(text);
    out.put({privateInfoCast(module().cName())});
    genLocalDecls(text, false);
    genLoadArrays(text);
    if (module().usesEvalOptimisation()) {
        genEvalOptLoadRhsBody(text);
        return;
    }
    genQueryMaskDecls(text);
    genRepeatCounterDecls(text);
    if (module().minimizeMemory()) genInitialStepTrigger(text, true);
    genEventFlagDecls(text);
    genDdxDecls(text);
    for (const auto& entry : module().analogOperators())
        if (module().isBranchDdtOperator(entry.first))
            out.line({"double ", entry.second->stateSuffix(), entry.first, " = 0.0;"});
    if (!module().blockCacheOn()) genTemporaryInit(text, "pTmpVars", false);

    // The block without its derivatives is no longer than the load's block. When the text has
    // room for that, the block's code goes onto it in place, as in the load; otherwise it is
    // written apart and put on once its length is known, so that the text moves at most once,
    // into the room it needs, instead of doubling while the block is written.
    const bool inPlace = text.capacity() - text.size() >= state().loadBlockLength + kRhsTailRoom;
    std::string apart;
    if (!inPlace) apart.reserve(kApartBlockReserve);
    std::string& blockText = inPlace ? text : apart;
    const std::size_t blockStart = text.size();
    if (StatementRep* block = module().analogBlock()) {
        state().emittingAnalogBlock = true;
        EmitContext ctx = emitContext(blockText);
        block->emitEvalCode(ctx);
        state().emittingAnalogBlock = false;
    }

    std::string head;
    CWriter headOut(head);
    // Besides the "_id" temporaries, the derivative companions of module variables are
    // declared, so that texts written under readable or path naming compile.
    // The identifiers are the symbols' own strings, which outlive this function.
    std::unordered_set<std::string_view> variableIdentifiers;
    for (const auto& entry : module().symbols()) {
        int kind = entry.second->kind();
        if (kind == SymbolReal || kind == SymbolInteger || kind == SymbolRealArray ||
            kind == SymbolIntegerArray)
            variableIdentifiers.insert(entry.second->cIdentifier());
    }
    for (const std::string& name : module().registeredTemporaries().declaredNames())
        if (isRhsDeclaredName(name, variableIdentifiers))
            headOut.line({"double ", name, " = 0.0;"});
    genTimeControlInit(head);
    genMemoryStateRestore(head);
    headOut.blankLine().blankLine();
    genTemperatureRefresh(head);
    if (inPlace)
        insertLongText(text, blockStart, head);
    else
        appendLongTexts(text, {head, apart});
    out.blankLine();
    genIntrinsicBranchLoads(text, false);
    out.blankLine().blankLine().line({"    /* Operator branch load */"});
    for (const auto& entry : module().analogOperators()) {
        if (module().isBranchDdtOperator(entry.first)) continue;
        out.line({"VLX_", entry.second->operatorName(), "GenericLoadRHS(pPrivateInfo->_",
            entry.first, ", ldr);"});
    }
    if (module().blockCacheOn())
        out.blankLine().blankLine().line({"    pPrivateInfo->_execInvarCode = 0;"});
}

} // namespace VLX
