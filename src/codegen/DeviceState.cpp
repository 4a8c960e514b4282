// Saving and restoring the dynamic state of one instance: the save-state structure with its
// serializer (header part) and the save and restore functions (body part). The structure
// writer also builds the matching save and restore lines that the two functions insert.
#include <initializer_list>
#include <string_view>

#include "codegen/CWriter.h"
#include "codegen/ModuleCodeGen.h"
#include "driver/ground/TextHelpers.h"
#include "functions/AnalogOperator.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

// How a memory state of one symbol kind is kept, copied and serialized; null members for a
// kind that is not kept.
struct MemoryStateForm {
    // Start of the structure member's declaration, up to the name prefix. For a real symbol with C
    // identifier x it completes to "double _mem_x;".
    const char* member;
    // Macro name and start of its argument, without the VLX_SAVE_ or VLX_RESTORE_ in front. For x
    // this becomes "VLX_SAVE_ASSIGN(_mem_x);" in one text and "VLX_RESTORE_ASSIGN(_mem_x);" in the
    // other.
    const char* line;
    // Ending of the serializer macro's name, as in VLX_SRLZ_DOUBLE.
    const char* serializerType;
};

// The structure writer and the serializer both choose by this table, which keeps the declared
// members and the serialized ones in step. A new kind has to fill all three texts.
MemoryStateForm memoryStateForm(int kind)
{
    switch (kind) {
    case SymbolReal:
        return {"    double _mem_", "ASSIGN(_mem_", "DOUBLE"};
    case SymbolInteger:
    case SymbolGenvar:
        return {"    int _mem_", "ASSIGN(_mem_", "INT"};
    case SymbolString:
        return {"    char *_mem_", "ASSIGN(_mem_", "STRING"};
    case SymbolRealArray:
    case SymbolIntegerArray:
        return {"    VLX_Array *_mem_", "COPY_ARRAY(_mem_", "VLX_ARRAY"};
    default:
        // Callers test the member text before they touch the other two, since a null pointer must
        // not reach the writer as a piece.
        return {nullptr, nullptr, nullptr};
    }
}

// The pair of texts that the save and the restore function insert, line for line.
struct SaveRestoreTexts {
    std::string save;
    std::string restore;
};

// The line of the item with the save macro in the save text and the restore macro in the
// restore text.
void addSaveRestoreLine(
    SaveRestoreTexts& texts, std::initializer_list<std::string_view> item, const char* indent)
{
    // The same item goes into both texts behind different macro prefixes, so every saved field has
    // its restore line at the same place.
    CWriter(texts.save).put({indent, "VLX_SAVE_"}).line(item);
    CWriter(texts.restore).put({indent, "VLX_RESTORE_"}).line(item);
}

// A line both texts carry as it is.
void addPlainLine(SaveRestoreTexts& texts, std::initializer_list<std::string_view> pieces)
{
    CWriter(texts.save).line(pieces);
    CWriter(texts.restore).line(pieces);
}

} // namespace

// The number of real (integer) variables kept in the instance data.
static int keptVariableCount(const ModuleRep& module, int total, int persistent)
{
    // With memory minimising on, only the persistent variables count. Callers use the number just
    // to decide whether an array exists at all; the array length in the C text comes from the
    // generator's count texts.
    return module.minimizeMemory() ? persistent : total;
}

// Writes the save-state structure and, alongside its members, collects the save and restore lines
// that go with them. The lines are left in the emission state, so this must run before
// genSaveRestoreDeviceState, which inserts them. Its conditions for each group of members are
// repeated in the serializer and in the set-up code; a change to one must be made in all of them.
void ModuleCodeGen::genSaveStateStruct(std::string& text)
{
    const std::string& mod = module().cName();
    int reals = keptVariableCount(
        module(), module().countSymbolsOfKind(SymbolReal), state().persistentRealCount);
    int integers = keptVariableCount(
        module(), module().countSymbolsOfKind(SymbolInteger), state().persistentIntCount);
    // In this combination the values are kept in the evaluation data, under field names that
    // differ from those of the save structure. The ASSIGN macros are given one field name only, so
    // the copies are spelled out in each direction instead.
    bool evalCopy = module().minimizeMemory() && module().usesEvalOptimisation();
    // Probe branches are taken out of the count: 5 branches with 2 of them probes leave 3 flags.
    unsigned long long flowFlags = module().branches().size() - module().bsourceProbeBranchCount();
    // Flow flags are saved only when the module has a switch branch, and then for all the counted
    // branches, not just for the switching ones.
    bool hasFlowFlags = flowFlags != 0 && module().switchBranchCount() > 0;
    SaveRestoreTexts texts;

    CWriter out(text);
    out.open({"typedef struct"});
    out.line({"VLX_SrlzDirE (*pSerializePrivate)(VLX_DeviceInst *pInst, void *pvLocalState, "
              "VLX_SrlzDirE dir);"});
    out.blankLine().line({"    /* Memory states */"});
    for (const std::string& state : module().memoryStates()) {
        Symbol* symbol = module().findSymbol(state);
        // A name without a symbol is passed over here and in the serializer alike, so neither
        // mentions a member that the other lacks.
        if (!symbol) continue;
        MemoryStateForm form = memoryStateForm(symbol->kind());
        if (!form.member) continue;
        out.line({form.member, symbol->cIdentifier(), ";"});
        addSaveRestoreLine(texts, {form.line, symbol->cIdentifier(), ");"}, "");
    }
    addPlainLine(texts, {});
    addPlainLine(texts, {"/* persistent variables */"});
    // A count of zero must drop both the loop and the member, because standard C has no arrays of
    // length zero. The declarations further down test the same counts.
    if (reals > 0) {
        // The braces give each loop its own scope, so the real and the integer part can both
        // declare a counter i in one function.
        addPlainLine(texts, {"{"});
        addPlainLine(texts, {"    int i = 0;"});
        addPlainLine(texts, {"    for(i = 0; i < ", genRealVarCountText(), "; ++i)"});
        if (evalCopy) {
            // Save copies from the instance into the structure and restore copies back, so the two
            // sides of the assignment are swapped between the texts.
            CWriter(texts.save)
                .line({"    pSavePrivateInfo->_RV[i] = pPrivateInfo->_evalData._real[i];"});
            CWriter(texts.restore)
                .line({"    pPrivateInfo->_evalData._real[i] = pSavePrivateInfo->_RV[i];"});
        } else {
            addSaveRestoreLine(texts, {"ASSIGN(_RV[i]);"}, "        ");
        }
        addPlainLine(texts, {"}"});
    }
    if (integers > 0) {
        addPlainLine(texts, {"{"});
        addPlainLine(texts, {"    int i = 0;"});
        addPlainLine(texts, {"    for(i = 0; i < ", genIntVarCountText(), "; ++i)"});
        if (evalCopy) {
            CWriter(texts.save)
                .line({"    pSavePrivateInfo->_IV[i] = pPrivateInfo->_evalData._int[i]; "});
            CWriter(texts.restore)
                .line({"    pPrivateInfo->_evalData._int[i] = pSavePrivateInfo->_IV[i];"});
        } else {
            addSaveRestoreLine(texts, {"ASSIGN(_IV[i]);"}, "        ");
        }
        addPlainLine(texts, {"}"});
    }
    out.blankLine().line({"    /* persistent variables*/"});
    if (reals > 0) out.line({"double _RV[", genRealVarCountText(), "];"});
    if (integers > 0) out.line({"int _IV[", genIntVarCountText(), "];"});
    if (hasFlowFlags) {
        // The member is only a pointer. Its buffer is allocated by the set-up code of the save and
        // restore functions, with the same count as the lines written here, so the indices 0 to
        // count - 1 stay inside it.
        out.line({"    char *_mem_branchFlow;"});
        for (unsigned long long i = 0; i < flowFlags; ++i)
            addSaveRestoreLine(texts, {"ASSIGN(_mem_branchFlow[", std::to_string(i), "]);"}, "");
    }
    for (std::size_t i = 0; i < module().analogOperatorOrder().size(); ++i) {
        const AnalogOperator* op = module().analogOperatorOrder()[i];
        // The operator behind a branch's ddt gets no line, but the index still counts it. If
        // operator 1 of three is skipped, the lines carry 0 and 2, which matches the state array
        // that is sized for all operators.
        if (module().isBranchDdtOperator(op->stateName())) continue;
        addSaveRestoreLine(texts,
            {"OPBRANCH(", sizeToString(i), ", ", op->operatorName(), ", ", op->stateName(), ");"},
            "");
    }
    if (!module().lastCrossings().empty()) {
        out.blankLine().line({"    /* Last crossing ops */"});
        // One slot for each last crossing; the save lines below and the serializer address the
        // slots by the same position.
        out.line({"VLX_LastCrossing svlc[", sizeToString(module().lastCrossings().size()), "];"});
        for (std::size_t i = 0; i < module().lastCrossings().size(); ++i)
            addSaveRestoreLine(texts, {"LAST_CROSS(", sizeToString(i), ");"}, "");
    }
    out.blankLine().line({"    /* Table Model descriptors */"});
    for (std::size_t i = 0; i < module().tableModels().size(); ++i)
        out.line({"    void* _table_model_", sizeToString(i), ";"});
    out.blankLine().line({"    /* NoiseTable File descriptors */"});
    for (std::size_t i = 0; i < module().noiseTables().size(); ++i)
        out.line({"    void* _noise_table_file_", sizeToString(i), ";"});
    out.blankLine().line({"    /* $limit() descriptors */"});
    for (std::size_t i = 0; i < module().limitCalls().size(); ++i)
        out.line({"    void *_limit_function_", sizeToString(i), ";"});
    out.blankLine().line({"    /* RandDescs */"});
    for (std::size_t i = 0; i < module().randomSeeds().size(); ++i)
        out.line({"    VLX_RandomDesc *_randDesc", sizeToString(i), ";"});
    out.line({"unsigned int _padding_bit : 1;"});
    out.close({" _SaveState_", mod, ";"}).blankLine();
    // The local texts are finished here and can be moved out. Lines added to them after this point
    // would not reach the save and restore functions.
    state().saveStateText = std::move(texts.save);
    state().restoreStateText = std::move(texts.restore);
}

// Writes the one function that handles the structure in both directions, with the direction handed
// on to each field's macro. The order of the lines is the order in which the fields are processed,
// so it must be the same for a saved state and for its restoring; moving a group changes the
// layout of the serialized data.
void ModuleCodeGen::genSerializeState(std::string& text)
{
    const std::string& mod = module().cName();
    int reals = keptVariableCount(
        module(), module().countSymbolsOfKind(SymbolReal), state().persistentRealCount);
    int integers = keptVariableCount(
        module(), module().countSymbolsOfKind(SymbolInteger), state().persistentIntCount);
    unsigned long long flowFlags = module().branches().size() - module().bsourceProbeBranchCount();
    CWriter out(text);
    out.open({"static VLX_SrlzDirE _serializeState_", mod,
        "(VLX_DeviceInst *pInst, void *pvLocalState, VLX_SrlzDirE dir)"});
    out.line({"_SaveState_", mod, " *pLocalState = (_SaveState_", mod, " *) pvLocalState;"});
    for (const std::string& state : module().memoryStates()) {
        Symbol* symbol = module().findSymbol(state);
        if (!symbol) continue;
        MemoryStateForm form = memoryStateForm(symbol->kind());
        if (!form.member) continue;
        out.line({"VLX_SRLZ_", form.serializerType, "(pLocalState->_mem_", symbol->cIdentifier(),
            ", pInst, dir);"});
    }
    out.blankLine().line({"/* persistent variables */"});
    if (reals > 0) {
        // The loop needs a block of its own because both this part and the integer part declare i.
        // The loop body is the single line that follows, so no braces are written around it.
        out.openBrace()
            .line({"int i = 0;"})
            .line({"for(i = 0; i < ", genRealVarCountText(), "; ++i)"});
        out.line({"VLX_SRLZ_DOUBLE(pLocalState->_RV[i], pInst, dir);"}).close();
    }
    if (integers > 0) {
        out.openBrace()
            .line({"int i = 0;"})
            .line({"for(i = 0; i < ", genIntVarCountText(), "; ++i)"});
        out.line({"VLX_SRLZ_INT(pLocalState->_IV[i], pInst, dir);"}).close();
    }
    // The same condition as in the structure writer. Without it the code would name a member that
    // was not declared.
    if (flowFlags != 0 && module().switchBranchCount() > 0)
        for (unsigned long long i = 0; i < flowFlags; ++i)
            out.line({"VLX_SRLZ_CHAR(pLocalState->_mem_branchFlow[", std::to_string(i),
                "], pInst, dir);"});
    for (std::size_t i = 0; i < module().lastCrossings().size(); ++i)
        out.line({"VLX_serializeLastCrossing(&(pLocalState->svlc[", sizeToString(i),
            "]), pInst, &dir);"});
    out.line({"return dir;"}).close().blankLine();
}

// Writes the save and the restore function from shared pieces. Both allocate a temporary structure
// and attach it to the device state; save fills it and asks the runtime for the string, restore
// lets the runtime read the string and then copies the values into the instance. It relies on the
// texts left by genSaveStateStruct and on the serializer's name, so both must stand earlier in the
// generated C.
void ModuleCodeGen::genSaveRestoreDeviceState(std::string& text)
{
    const std::string& mod = module().cName();
    unsigned long long flowFlags = module().branches().size() - module().bsourceProbeBranchCount();
    bool hasFlowFlags = flowFlags != 0 && module().switchBranchCount() > 0;
    std::size_t operatorCount = module().analogOperatorOrder().size();
    std::size_t eventCount = module().events().size();

    // The set-up both functions share: the save-state structure and the state arrays.
    std::string setUp;
    CWriter setUpOut(setUp);
    setUpOut.line(
        {"_PrivateInfo_", mod, " *pPrivateInfo = (_PrivateInfo_", mod, " *)pInst->pPrivateInfo;"});
    setUpOut.line({"_SaveState_", mod, " *pSavePrivateInfo = VLX_CALLOC(_SaveState_", mod,
        ", 1, pInst->pSimInterface, pInst, 0);"});
    // The flag buffer is hung into the structure, so this line has to follow the structure's
    // allocation. One char is allocated for each flag.
    if (hasFlowFlags)
        setUpOut.line({"pSavePrivateInfo->_mem_branchFlow = VLX_CALLOC( char,",
            std::to_string(flowFlags), ", pInst->pSimInterface, pInst, 0);"});
    // The runtime gets the structure as an untyped pointer, and the serializer stored in its first
    // member is what knows the layout.
    setUpOut.line({"pState->pPrivateInfo = (void *)pSavePrivateInfo;"});
    setUpOut.line({"pSavePrivateInfo->pSerializePrivate = _serializeState_", mod, ";"});
    setUpOut.blankLine().line({"pState->pDevice = pInst;"});
    // Counts all operators, including those for which no save line was written, because the lines
    // index this array by position in the full order. The array is left out when the count is
    // zero, but the count itself is still written.
    setUpOut.blankLine().line({"pState->numOfOperatorStates = ", sizeToString(operatorCount), ";"});
    if (operatorCount > 0)
        setUpOut.blankLine().line({"pState->pOperatorState = VLX_CALLOC(void *, ",
            sizeToString(operatorCount), ", pInst->pSimInterface, pInst, 0);"});
    setUpOut.blankLine().line({"pState->numOfEventStates = ", sizeToString(eventCount), ";"});
    if (eventCount > 0)
        setUpOut.blankLine().line({"pState->pEventState = VLX_CALLOC(void *, ",
            sizeToString(eventCount), ", pInst->pSimInterface, pInst, 0);"});

    // The buffers the generated code allocated itself: the flow flags, the structure and the
    // two state arrays (the runtime frees only what it allocated inside the state).
    std::string release;
    // The flags go first: their pointer is stored in the structure, which the next line frees.
    if (hasFlowFlags) CWriter(release).line({"VLX_free(pSavePrivateInfo->_mem_branchFlow);"});
    CWriter(release).line({"VLX_free(pState->pPrivateInfo);"});
    // Kept apart from the other releases because the restore function puts VLX_FreeDeviceStateData
    // between the two, while the save function writes them directly one after the other.
    std::string releaseArrays;
    if (operatorCount > 0) CWriter(releaseArrays).line({"VLX_free(pState->pOperatorState);"});
    if (eventCount > 0) CWriter(releaseArrays).line({"VLX_free(pState->pEventState);"});

    CWriter out(text);
    out.open({"static const char* ", mod,
        "_saveDeviceState(VLX_DeviceInst *pInst, VLX_DeviceState *pState, int *length)"});
    out.put({setUp});
    out.blankLine().line({state().saveStateText});
    // The string is made before anything is released, since the runtime reads the structure and
    // both arrays through pState during this call.
    out.line({"const char *str = VLX_SaveDeviceState(pState, pInst, length);"});
    out.put({release, releaseArrays});
    out.line({"return str;"}).close().blankLine();

    out.open({"static int ", mod,
        "_restoreDeviceState(VLX_DeviceInst *pInst, VLX_DeviceState *pState, char *str, int "
        "length)"});
    out.put({setUp});
    out.blankLine().line({state().saveStateText});
    out.line({"if(VLX_RestoreDeviceState(str, length, pState, pInst) == VLX_ERROR)"});
    // On failure the generated function releases its buffers and returns before the restore lines,
    // so none of them copies values from a state that was not read completely.
    out.openBrace().put({release}).line({"VLX_FreeDeviceStateData(pState);"}).put({releaseArrays});
    out.line({"return VLX_ERROR;"}).close().blankLine();
    // The restore lines read from the temporary structure, so they must come before the release
    // below. The events are restored while pState still has its arrays.
    out.line({state().restoreStateText});
    out.line({"VLX_RestoreEvents(pInst, pState);"});
    out.put({release});
    out.line({"VLX_FreeDeviceStateData(pState);"});
    out.put({releaseArrays});
    out.line({"(pInst->pModuleDescriptor->pForceExecInvarCode)(pInst, 1);"});
    out.line({"return VLX_OK;"}).close().blankLine();
}

} // namespace VLX
