// Copying and destroying an instance's private data: the deep copy the simulator makes for an
// instance derived from another, and the release of everything the private block owns.
#include "ast/stmt/AnalogFunctionSpec.h"
#include "codegen/CWriter.h"
#include "codegen/ModuleCodeGen.h"
#include "driver/ground/TextHelpers.h"
#include "functions/AnalogOperator.h"
#include "module/ModuleRep.h"

namespace VLX {

// The text relies on the names pClone and pOrig that genClone declares. The member may carry an
// index, as in _ARV[0], since it is pasted unchanged on both sides.
void emitCloneArray(std::string& text, const std::string& member)
{
    CWriter(text).line({"pClone->", member, " = VLX_cloneArray(pOrig->", member, ");"});
}

// The generated function copies the whole structure first and then replaces pointer members with
// copies of their own. A new member that owns memory needs its line here as well as in
// genPrivateInfo and genDestroyInst; otherwise two instances would point at the same storage.
void ModuleCodeGen::genClone(std::string& text) const
{
    const std::string& mod = module().cName();
    const std::string info = "_PrivateInfo_" + mod;
    CWriter out(text);
    out.open({"static void *", mod,
        "_clone(const void *pvOrig, VLX_DeviceInst *pOrigInst, VLX_DeviceInst *pCloneInst)"});
    out.line({"const ", info, " *pOrig = (", info, " *)pvOrig;"});
    out.line(
        {info, " *pClone = VLX_CALLOC(", info, ", 1, pOrigInst->pSimInterface, pOrigInst, 0);"});
    // This assignment brings over scalars and in-structure arrays such as _RV and _IV complete,
    // but copies pointers only as addresses. It has to come before the lines below, as it would
    // overwrite the copies they make.
    out.line({"*pClone = *pOrig;"});
    // Strings are numbered from 0 without gaps, so the symbol count is the loop's bound: two
    // string variables give _SV[0] and _SV[1].
    int strings = module().countSymbolsOfKind(SymbolString);
    for (int i = 0; i < strings; ++i) {
        std::string index = intToString(i);
        out.line({"pClone->_SV[", index, "] = VLX_strdup(pOrig->_SV[", index,
            "], pOrigInst->pSimInterface, pOrigInst);"});
    }
    out.blankLine();
    int realArrays = module().countSymbolsOfKind(SymbolRealArray);
    for (int i = 0; i < realArrays; ++i) emitCloneArray(text, "_ARV[" + intToString(i) + "]");
    int intArrays = module().countSymbolsOfKind(SymbolIntegerArray);
    for (int i = 0; i < intArrays; ++i) emitCloneArray(text, "_AIV[" + intToString(i) + "]");
    for (const auto& literal : module().arrayLiterals())
        emitCloneArray(text, "_arrayLit" + intToString(literal.first));
    // The member names come from functionArrayMemberName with the same arguments as in
    // genPrivateInfo, so both texts agree on them.
    for (const AnalogFunctionSpec* function : module().analogFunctions()) {
        if (!function) continue;
        std::string functionName = function->name() ? function->name() : "";
        for (const auto& local : function->arrayLocals())
            emitCloneArray(text, functionArrayMemberName(functionName, local.first));
    }
    // Only strings and arrays need a line, because their memory states are pointers. Real and
    // integer states are values inside the structure and came with the flat copy.
    for (const std::string& name : module().memoryStates()) {
        Symbol* symbol = module().findSymbol(name);
        if (!symbol) continue;
        const std::string member = "_mem_" + symbol->cIdentifier();
        if (symbol->kind() == SymbolString)
            out.line({"pClone->", member, " = VLX_strdup(pOrig->", member,
                ", pOrigInst->pSimInterface, pOrigInst);"});
        else if (symbol->kind() == SymbolRealArray || symbol->kind() == SymbolIntegerArray)
            emitCloneArray(text, member);
    }
    // Charge ddt operators are passed over because genPrivateInfo declares no member for them; a
    // line here would name a member that does not exist.
    for (const auto& entry : module().analogOperators()) {
        const AnalogOperator* op = entry.second;
        if (!op || op->isChargeDdt()) continue;
        out.line({"pClone->_", entry.first, " = VLX_OpClone_", op->operatorName(), "(pOrig->_",
            entry.first, ", pCloneInst);"});
    }
    // The flat copy shares the random descriptors of its source; each is copied onto itself.
    for (const auto& seed : module().randomSeeds()) {
        std::string index = intToString(seed.first);
        out.line({"    *(pClone->_randDesc", index, ") = *(pOrig->_randDesc", index, ");"});
    }
    std::size_t branches = nonProbeBranchCount();
    if (branches != 0) {
        // Both flow arrays hold one char for each non-probe branch, not only for the switch
        // branches.
        std::string count = sizeToString(branches);
        bool flows = liveSwitchBranchCount() > 0;
        if (flows) {
            // After the flat copy branchFlow still holds the original's address. The clone must
            // get its own array before the loop below writes through it, or both instances would
            // go on sharing one.
            out.line({"pClone->branchFlow = VLX_CALLOC( char, ", count,
                         ", pOrigInst->pSimInterface, pOrigInst, 0);"})
                .blankLine();
            out.line({"pClone->_mem_branchFlow = VLX_CALLOC( char, ", count,
                         ", pOrigInst->pSimInterface, pOrigInst, 0);"})
                .blankLine();
        }
        out.line({"pClone->numUniqueBranches = pOrig->numUniqueBranches;"});
        // The extra brace opens a block so that the loop counter can be declared after statements,
        // which older C allows only at the start of a block.
        out.blankLine().openBrace();
        out.line({"int i;"}).open({"for(i = 0; i < ", count, "; ++i)"});
        // With evaluation optimisation isDup lies inside _evalData, otherwise directly in the
        // private structure. The choice must follow the one genPrivateInfo makes.
        if (module().usesEvalOptimisation())
            out.line({"pClone->_evalData.isDup[i] = pOrig->_evalData.isDup[i];"});
        else
            out.line({"pClone->isDup[i] = pOrig->isDup[i];"});
        if (flows) {
            out.line({"pClone->branchFlow[i] = pOrig->branchFlow[i];"});
            out.line({"pClone->_mem_branchFlow[i] = pOrig->_mem_branchFlow[i];"});
        }
        out.close().close();
    }
    out.line({"return pClone;"});
    out.close().blankLine();
}

// Releases what the members point to before the block that holds them, and returns the text it was
// given so that calls can be chained.
std::string& ModuleCodeGen::genDestroyInst(std::string& text) const
{
    const std::string& mod = module().cName();
    CWriter out(text);
    out.line({"static void"}).open({mod, "_destroyInst(VLX_DeviceInst *pInst)"});
    out.put({privateInfoCastLine()});
    out.line({"int i;"});
    // An instance without private data leaves here, before the lines below read members through
    // the pointer.
    out.line({"if(pPrivateInfo == 0) return;"});
    for (const auto& entry : module().analogOperators()) {
        const AnalogOperator* op = entry.second;
        if (!op || op->isChargeDdt()) continue;
        out.line(
            {" VLX_destroyOpBranch_", op->operatorName(), "(pPrivateInfo->_", entry.first, ");"});
    }
    // The literals are released by a separate generated function, and the call is written only
    // when the module has literals.
    if (!module().arrayLiterals().empty()) out.line({mod, "_destroyArrayLiterals(pInst);"});
    // The two members are declared only in some modules, so the calls stay under a condition:
    // naming a member the structure lacks would not compile.
    if (hasBranchFlows()) {
        out.line({"VLX_free(pPrivateInfo->branchFlow);"});
        out.line({"VLX_free(pPrivateInfo->_mem_branchFlow);"});
    }
    // The position in the list is the number in the member name, as in genPrivateInfo: two table
    // models give _table_model_0 and _table_model_1.
    for (std::size_t i = 0; i < module().tableModels().size(); ++i)
        out.line({"VLX_destroyTableModel( pPrivateInfo->_table_model_", sizeToString(i), ");"});
    for (std::size_t i = 0; i < module().noiseTables().size(); ++i)
        out.line(
            {"VLX_destroyNoiseTableFile( pPrivateInfo->_noise_table_file_", sizeToString(i), ");"});
    // The runtime keeps the records of the branches the instance created (see
    // genCreateBranches) by the instance's address: a later instance at the same address must
    // create its own.
    for (const auto& entry : module().branches()) {
        // The release call takes just the instance, so one call serves all its branches and the
        // loop stops at the first branch of a fitting type. A module with none of the three types
        // gets no call.
        const int type = entry.second->branchType();
        if (type != CurrentBranch && type != VoltageBranch && type != SwitchBranch) continue;
        out.line({"VLX_ReleaseBranchStateVars(pInst);"});
        break;
    }
    // This comes last because the releases above read their pointers out of this block.
    out.line({"VLX_free(pInst->pPrivateInfo);"});
    out.close().blankLine();
    return text;
}

} // namespace VLX
