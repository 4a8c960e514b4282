// Saving and restoring the dynamic state of one instance: the save-state structure with its
// serializer (header part) and the save and restore functions (body part). The structure
// writer also builds the matching save and restore lines that the two functions insert.
#include "codegen/ModuleCodeGen.h"
#include "driver/TextHelpers.h"
#include "functions/AnalogOperator.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

// How a memory state of one symbol kind is kept, copied and serialized; null members for a
// kind that is not kept.
struct MemoryStateForm {
    const char* member;
    const char* line;
    const char* serializerType;
};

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
        return {nullptr, nullptr, nullptr};
    }
}

// The pair of texts that the save and the restore function insert, line for line.
struct SaveRestoreTexts {
    std::string save;
    std::string restore;
};

void addSaveRestoreLine(SaveRestoreTexts& texts, const std::string& line, const char* indent)
{
    texts.save += std::string(indent) + "VLX_SAVE_" + line;
    texts.restore += std::string(indent) + "VLX_RESTORE_" + line;
}

void addPlainText(SaveRestoreTexts& texts, const std::string& text)
{
    texts.save += text;
    texts.restore += text;
}

} // namespace

// The number of real (integer) variables kept in the instance data.
static int keptVariableCount(const ModuleRep& module, int total, int persistent)
{
    return module.minimizeMemory() ? persistent : total;
}

void ModuleCodeGen::genSaveStateStruct(std::string& text)
{
    const std::string& mod = module().cName();
    int reals = keptVariableCount(
        module(), module().countSymbolsOfKind(SymbolReal), state().persistentRealCount);
    int integers = keptVariableCount(
        module(), module().countSymbolsOfKind(SymbolInteger), state().persistentIntCount);
    bool evalCopy = module().minimizeMemory() && module().usesEvalOptimisation();
    unsigned long long flowFlags = module().branches().size() - module().bsourceProbeBranchCount();
    bool hasFlowFlags = flowFlags != 0 && module().switchBranchCount() > 0;
    SaveRestoreTexts texts;

    text += "typedef struct\n{\n";
    text += "VLX_SrlzDirE (*pSerializePrivate)(VLX_DeviceInst *pInst, void *pvLocalState, "
            "VLX_SrlzDirE dir);\n";
    text += "\n    /* Memory states */\n";
    for (const std::string& state : module().memoryStates()) {
        Symbol* symbol = module().findSymbol(state);
        if (!symbol) continue;
        MemoryStateForm form = memoryStateForm(symbol->kind());
        if (!form.member) continue;
        text += form.member + symbol->cIdentifier() + ";\n";
        addSaveRestoreLine(texts, form.line + symbol->cIdentifier() + ");\n", "");
    }
    addPlainText(texts, "\n/* persistent variables */\n");
    if (reals > 0) {
        addPlainText(texts, "{\n    int i = 0;\n");
        addPlainText(texts, "    for(i = 0; i < " + genRealVarCountText() + "; ++i)\n");
        if (evalCopy) {
            texts.save += "    pSavePrivateInfo->_RV[i] = pPrivateInfo->_evalData._real[i];\n";
            texts.restore += "    pPrivateInfo->_evalData._real[i] = pSavePrivateInfo->_RV[i];\n";
        } else {
            addSaveRestoreLine(texts, "ASSIGN(_RV[i]);\n", "        ");
        }
        addPlainText(texts, "}\n");
    }
    if (integers > 0) {
        addPlainText(texts, "{\n    int i = 0;\n");
        addPlainText(texts, "    for(i = 0; i < " + genIntVarCountText() + "; ++i)\n");
        if (evalCopy) {
            texts.save += "    pSavePrivateInfo->_IV[i] = pPrivateInfo->_evalData._int[i]; \n";
            texts.restore += "    pPrivateInfo->_evalData._int[i] = pSavePrivateInfo->_IV[i];\n";
        } else {
            addSaveRestoreLine(texts, "ASSIGN(_IV[i]);\n", "        ");
        }
        addPlainText(texts, "}\n");
    }
    text += "\n    /* persistent variables*/\n";
    if (reals > 0) text += "double _RV[" + genRealVarCountText() + "];\n";
    if (integers > 0) text += "int _IV[" + genIntVarCountText() + "];\n";
    if (hasFlowFlags) {
        text += "    char *_mem_branchFlow;\n";
        for (unsigned long long i = 0; i < flowFlags; ++i)
            addSaveRestoreLine(texts, "ASSIGN(_mem_branchFlow[" + std::to_string(i) + "]);\n", "");
    }
    for (std::size_t i = 0; i < module().analogOperatorOrder().size(); ++i) {
        const AnalogOperator* op = module().analogOperatorOrder()[i];
        if (module().isBranchDdtOperator(op->stateName())) continue;
        addSaveRestoreLine(texts,
            "OPBRANCH(" + sizeToString(i) + ", " + op->operatorName() + ", " + op->stateName() +
                ");\n",
            "");
    }
    if (!module().lastCrossings().empty()) {
        text += "\n    /* Last crossing ops */\n";
        text += "VLX_LastCrossing svlc[" + sizeToString(module().lastCrossings().size()) + "];\n";
        for (std::size_t i = 0; i < module().lastCrossings().size(); ++i)
            addSaveRestoreLine(texts, "LAST_CROSS(" + sizeToString(i) + ");\n", "");
    }
    text += "\n    /* Table Model descriptors */\n";
    for (std::size_t i = 0; i < module().tableModels().size(); ++i)
        text += "    void* _table_model_" + sizeToString(i) + ";\n";
    text += "\n    /* NoiseTable File descriptors */\n";
    for (std::size_t i = 0; i < module().noiseTables().size(); ++i)
        text += "    void* _noise_table_file_" + sizeToString(i) + ";\n";
    text += "\n    /* $limit() descriptors */\n";
    for (std::size_t i = 0; i < module().limitCalls().size(); ++i)
        text += "    void *_limit_function_" + sizeToString(i) + ";\n";
    text += "\n    /* RandDescs */\n";
    for (std::size_t i = 0; i < module().randomSeeds().size(); ++i)
        text += "    VLX_RandomDesc *_randDesc" + sizeToString(i) + ";\n";
    text += "unsigned int _padding_bit : 1;\n";
    text += "} _SaveState_" + mod + ";\n\n";
    state().saveStateText = std::move(texts.save);
    state().restoreStateText = std::move(texts.restore);
}

void ModuleCodeGen::genSerializeState(std::string& text)
{
    const std::string& mod = module().cName();
    int reals = keptVariableCount(
        module(), module().countSymbolsOfKind(SymbolReal), state().persistentRealCount);
    int integers = keptVariableCount(
        module(), module().countSymbolsOfKind(SymbolInteger), state().persistentIntCount);
    unsigned long long flowFlags = module().branches().size() - module().bsourceProbeBranchCount();
    text += "static VLX_SrlzDirE _serializeState_" + mod +
        "(VLX_DeviceInst *pInst, void *pvLocalState, VLX_SrlzDirE dir)\n{\n";
    text += "_SaveState_" + mod + " *pLocalState = (_SaveState_" + mod + " *) pvLocalState;\n";
    for (const std::string& state : module().memoryStates()) {
        Symbol* symbol = module().findSymbol(state);
        if (!symbol) continue;
        MemoryStateForm form = memoryStateForm(symbol->kind());
        if (!form.member) continue;
        text += std::string("VLX_SRLZ_") + form.serializerType + "(pLocalState->_mem_" +
            symbol->cIdentifier() + ", pInst, dir);\n";
    }
    text += "\n/* persistent variables */\n";
    if (reals > 0) {
        text += "{\nint i = 0;\nfor(i = 0; i < " + genRealVarCountText() + "; ++i)\n";
        text += "VLX_SRLZ_DOUBLE(pLocalState->_RV[i], pInst, dir);\n}\n";
    }
    if (integers > 0) {
        text += "{\nint i = 0;\nfor(i = 0; i < " + genIntVarCountText() + "; ++i)\n";
        text += "VLX_SRLZ_INT(pLocalState->_IV[i], pInst, dir);\n}\n";
    }
    if (flowFlags != 0 && module().switchBranchCount() > 0)
        for (unsigned long long i = 0; i < flowFlags; ++i)
            text += "VLX_SRLZ_CHAR(pLocalState->_mem_branchFlow[" + std::to_string(i) +
                "], pInst, dir);\n";
    for (std::size_t i = 0; i < module().lastCrossings().size(); ++i)
        text += "VLX_serializeLastCrossing(&(pLocalState->svlc[" + sizeToString(i) +
            "]), pInst, &dir);\n";
    text += "return dir;\n}\n\n";
}

void ModuleCodeGen::genSaveRestoreDeviceState(std::string& text)
{
    const std::string& mod = module().cName();
    unsigned long long flowFlags = module().branches().size() - module().bsourceProbeBranchCount();
    bool hasFlowFlags = flowFlags != 0 && module().switchBranchCount() > 0;
    std::size_t operatorCount = module().analogOperatorOrder().size();
    std::size_t eventCount = module().events().size();

    // The set-up both functions share: the save-state structure and the state arrays.
    std::string setUp = "_PrivateInfo_" + mod + " *pPrivateInfo = (_PrivateInfo_" + mod +
        " *)pInst->pPrivateInfo;\n";
    setUp += "_SaveState_" + mod + " *pSavePrivateInfo = VLX_CALLOC(_SaveState_" + mod +
        ", 1, pInst->pSimInterface, pInst, 0);\n";
    if (hasFlowFlags)
        setUp += "pSavePrivateInfo->_mem_branchFlow = VLX_CALLOC( char," +
            std::to_string(flowFlags) + ", pInst->pSimInterface, pInst, 0);\n";
    setUp += "pState->pPrivateInfo = (void *)pSavePrivateInfo;\n";
    setUp += "pSavePrivateInfo->pSerializePrivate = _serializeState_" + mod + ";\n";
    setUp += "\npState->pDevice = pInst;\n";
    setUp += "\npState->numOfOperatorStates = " + sizeToString(operatorCount) + ";\n";
    if (operatorCount > 0)
        setUp += "\npState->pOperatorState = VLX_CALLOC(void *, " + sizeToString(operatorCount) +
            ", pInst->pSimInterface, pInst, 0);\n";
    setUp += "\npState->numOfEventStates = " + sizeToString(eventCount) + ";\n";
    if (eventCount > 0)
        setUp += "\npState->pEventState = VLX_CALLOC(void *, " + sizeToString(eventCount) +
            ", pInst->pSimInterface, pInst, 0);\n";

    // The buffers the generated code allocated itself: the flow flags, the structure and the
    // two state arrays (the runtime frees only what it allocated inside the state).
    std::string release;
    if (hasFlowFlags) release += "VLX_free(pSavePrivateInfo->_mem_branchFlow);\n";
    release += "VLX_free(pState->pPrivateInfo);\n";
    std::string releaseArrays;
    if (operatorCount > 0) releaseArrays += "VLX_free(pState->pOperatorState);\n";
    if (eventCount > 0) releaseArrays += "VLX_free(pState->pEventState);\n";

    text += "static const char* " + mod +
        "_saveDeviceState(VLX_DeviceInst *pInst, VLX_DeviceState *pState, int *length)\n{\n";
    text += setUp;
    text += "\n" + state().saveStateText + "\n";
    text += "const char *str = VLX_SaveDeviceState(pState, pInst, length);\n";
    text += release + releaseArrays;
    text += "return str;\n}\n\n";

    text += "static int " + mod +
        "_restoreDeviceState(VLX_DeviceInst *pInst, VLX_DeviceState *pState, char *str, int "
        "length)\n{\n";
    text += setUp;
    text += "\n" + state().saveStateText + "\n";
    text += "if(VLX_RestoreDeviceState(str, length, pState, pInst) == VLX_ERROR)\n";
    text += "{\n" + release + "VLX_FreeDeviceStateData(pState);\n" + releaseArrays +
        "return VLX_ERROR;\n}\n\n";
    text += state().restoreStateText + "\n";
    text += "VLX_RestoreEvents(pInst, pState);\n";
    text += release;
    text += "VLX_FreeDeviceStateData(pState);\n";
    text += releaseArrays;
    text += "(pInst->pModuleDescriptor->pForceExecInvarCode)(pInst, 1);\n";
    text += "return VLX_OK;\n}\n\n";
}

} // namespace VLX
