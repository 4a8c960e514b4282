// The set-up of an instance's run-time arrays: the array variables and string variables, the
// constant array literals and their release, the state-variable tables of branch vectors and
// the run-time checks of vector element indices whose bounds are not literal numbers.
#include "ast/expr/ConcatExpr.h"
#include "ast/stmt/InitDeclSpec.h"
#include "codegen/CWriter.h"
#include "codegen/ModuleCodeGen.h"
#include "driver/ground/TextHelpers.h"
#include "module/ModuleRep.h"

namespace VLX {

// Emits the C functions that fill an instance's arrays, each as text appended to the caller's
// string. At run time the finalisation function first creates the literal array objects and then
// calls _initVarArrays, which in turn calls _initArrayLiterals; the vector tables and index checks
// follow later. The loader test decides whether the two array functions declare ldr, and must
// agree with the one in the finalisation generator. The destroy function frees the literal arrays
// under the same numbered members.
bool ModuleCodeGen::needsStaticCheckLoader() const
{
    if (!module().analogFunctions().empty()) return true;
    return module().fpChecksEnabled();
}

void ModuleCodeGen::genInitVarArrays(std::string& text) const
{
    const std::string& mod = module().cName();
    CWriter out(text);
    out.open({"static void ", mod, "_initVarArrays(VLX_DeviceInst *pInst)"});
    out.line({privateInfoCastLine()});
    if (needsStaticCheckLoader()) out.line({"VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;"});
    genLocalDecls(text, true);
    for (const auto& spec : module().declSpecs())
        if (dynamic_cast<const VarArrayDeclSpec*>(spec.get())) out.put({spec->emitDeclaration()});
    // The call is written under the same condition under which genInitArrayLiterals writes the
    // function, so neither appears without the other.
    if (!module().arrayLiterals().empty()) out.line({mod, "_initArrayLiterals(pInst);"});
    int strings = module().countSymbolsOfKind(SymbolString);
    // Sets each string slot to 0 before other set-up code runs. With three string symbols the loop
    // covers _SV[0] to _SV[2]; without any, no loop variable is declared.
    if (strings > 0) {
        out.line({"int strVar = 0;"});
        out.line({"for(strVar = 0; strVar < ", intToString(strings), "; strVar++)"});
        out.line({"_SV[strVar] = 0;"});
    }
    out.close().blankLine();
}

// Fills the array objects that finalisation has already created. A flat list is written out
// element by element; a list with nested concatenations is built at run time as a temporary array.
// An entry without a literal gets no lines.
void ModuleCodeGen::genInitArrayLiterals(std::string& text)
{
    if (module().arrayLiterals().empty()) return;
    module().setHasAnalogBehavior();
    CWriter out(text);
    out.blankLine().blankLine();
    out.open({"static void ", module().cName(), "_initArrayLiterals(VLX_DeviceInst *pInst)"});
    out.put({privateInfoCastLine()});
    genLocalDecls(text, true);
    if (needsStaticCheckLoader()) out.line({"VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;"});
    for (const auto& entry : module().arrayLiterals()) {
        const std::string member = "pPrivateInfo->_arrayLit" + intToString(entry.first);
        const ConcatExpr* literal = entry.second;
        const ExprList* elements = literal ? literal->elements() : nullptr;
        if (elements && isConcatFreeInitList(elements)) {
            // Bounds run from 0 to count - 1. A literal of 2, 3.5 and a non-static x gives bounds
            // 0 and 2, then a call with count 3 and the values (double)2, (double)3.5 and (double)
            // 0.
            std::size_t count = elements->size();
            out.line({"VLX_setArrayBounds(", member, ", 0, ",
                uintToString(static_cast<uint32_t>(count - 1)), ");"});
            out.put(
                {"VLX_initRealArray(", member, ", ", uintToString(static_cast<uint32_t>(count))});
            for (const GenericExpr* element : *elements) {
                // A non-static element still takes up its place as 0, otherwise the values after
                // it would shift and the count would be wrong. The casts matter because the list
                // varies in length: an uncast integer would be passed as an int.
                if (element && element->isStaticWithOomr())
                    out.put({", (double)", element->toCText()});
                else
                    out.put({", (double) 0"});
            }
            out.line({");"});
        } else if (literal) {
            out.line({"VLX_initAndSetBoundsOfRealArrayByConcat(", member,
                ", VLX_RealReplicate(pInst, 1", emitArrayReplicateInit(*literal, "Real"), "));"});
        }
    }
    out.close().blankLine();
}

// Mirrors the creation loop of the finalisation function: one VLX_freeArray for each _arrayLit
// member, taken from the same table. A change to the member naming has to be made in both.
void ModuleCodeGen::genDestroyArrayLiterals(std::string& text) const
{
    if (module().arrayLiterals().empty()) return;
    CWriter out(text);
    out.blankLine().blankLine();
    out.open({"static void ", module().cName(), "_destroyArrayLiterals(VLX_DeviceInst *pInst)"});
    out.put({privateInfoCastLine()});
    genLocalDecls(text, true);
    for (const auto& entry : module().arrayLiterals())
        out.line({"VLX_freeArray(pPrivateInfo->_arrayLit", intToString(entry.first), ");"});
    out.close().blankLine();
}

void ModuleCodeGen::genInitVectorData(std::string& text)
{
    CWriter out(text);
    out.open({"static void ", module().cName(),
        "_initVectorData(VLX_DeviceInst *pInst, void *pContext)"});
    out.put({privateInfoCastLine()});
    out.line({"int _tmpWidth[1][3];"});
    genParamPointerDecls(text);
    for (const auto& entry : module().symbols()) {
        const Symbol& symbol = *entry.second;
        if (symbol.kind() != SymbolVectorBranch) continue;
        module().setHasAnalogBehavior();
        const RangePair* range = module().findVectorRange(entry.first);
        // A missing bound becomes 0, so a vector without a range gets L and R of 0 and a table
        // with one entry.
        std::string left = range && range->left ? range->left->toCText() : "0";
        std::string right = range && range->right ? range->right->toCText() : "0";
        const std::string vector = "pInst->pVectors[" + symbol.cIdentifier() + "]";
        // abs makes the size independent of the direction of the range: for [7:4] it is 1 + abs(4
        // - 7) = 4, the same as for [4:7]. L and R keep the declared order.
        out.line({vector, ".pSVs = VLX_CALLOC( VLX_StateVar *, 1 + abs(", right, " - ", left,
            "), pInst->pSimInterface, pInst, 0);"});
        out.line({vector, ".L = ", left, ";"});
        out.line({vector, ".R = ", right, ";"});
    }
    out.close().blankLine();
}

// Writes one VLX_VectorCheck per recorded element name. The names come from a set, so a repeated
// reference is checked once. The set is filled by other generators, so elements recorded after
// this call get no check.
void ModuleCodeGen::genCheckVectorIndices(std::string& text)
{
    CWriter out(text);
    out.open({"static void ", module().cName(), "_checkVectorIndices(VLX_DeviceInst *pInst)"});
    out.put({privateInfoCastLine()});
    genLocalDecls(text, true);
    // Copied first: the storage texts of the index expressions may record further names.
    const std::set<std::string> elements = state().indexCheckSet;
    for (const std::string& element : elements) {
        std::string base;
        const GenericExpr* indexExpression = nullptr;
        int kind = 0;
        long long index = 0;
        // Splits the name into its vector and index. Names that are not vector elements, or whose
        // vector has no symbol, are passed over.
        if (!module().decodeVectorElementName(element.c_str(), base, indexExpression, kind, index))
            continue;
        const Symbol* symbol = module().findSymbol(base);
        if (!symbol) continue;
        module().setHasAnalogBehavior();
        // An index that is an expression is emitted as C text and evaluated at run time; otherwise
        // the decoded number is written as it is.
        std::string indexText =
            indexExpression ? indexExpression->toCText() : std::to_string(index);
        out.line({"VLX_VectorCheck( pInst, ", quoteCString(base), ", ", symbol->cIdentifier(), ", ",
            indexText, ");"});
    }
    out.close().blankLine();
}

} // namespace VLX
