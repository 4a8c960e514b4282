// The module's output variables: the table that describes each variable the simulator may
// report (header part) and the query that fills their current values (body part).
#include "codegen/CWriter.h"
#include "codegen/ModuleCodeGen.h"
#include "driver/ground/TextHelpers.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

// The text of a string literal as written in the source (double quotes included) with its
// escape sequences resolved.
std::string decodeStringLiteral(const std::string& literal)
{
    std::string body = literal;
    // The quotes are removed only as a pair, and the length test keeps a lone quote character from
    // counting as both.
    if (body.size() >= 2 && body.front() == '"' && body.back() == '"')
        body = body.substr(1, body.size() - 2);
    std::string text;
    for (std::size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        // A backslash at the very end has nothing to escape and is kept as it stands.
        if (c != '\\' || i + 1 == body.size()) {
            text += c;
            continue;
        }
        char next = body[++i];
        switch (next) {
        case 'n':
            text += '\n';
            break;
        case 't':
            text += '\t';
            break;
        case '\\':
            text += '\\';
            break;
        case '"':
            text += '"';
            break;
        default:
            // Reads one to three octal digits: \101 gives 1*64 + 0*8 + 1 = 65, and in \1012 the
            // last 2 is ordinary text. A value above 255 keeps its low eight bits, so \777 (511)
            // becomes 255.
            if (next >= '0' && next <= '7') {
                int value = 0;
                int digits = 0;
                while (digits < 3 && i < body.size() && body[i] >= '0' && body[i] <= '7') {
                    value = value * 8 + (body[i] - '0');
                    ++i;
                    ++digits;
                }
                // The digit loop stops one past the last digit; stepping back lets the outer
                // loop's increment land on the next unread character.
                --i;
                text += static_cast<char>(value & 0xff);
            } else {
                // An unknown escape keeps its backslash, so \q stays as two characters.
                text += '\\';
                text += next;
            }
            break;
        }
    }
    return text;
}

// Null marks a kind that has no entry in the table, and genOutVarDescArray() then skips the
// symbol.
const char* outVarKindName(int kind)
{
    switch (kind) {
    case SymbolReal:
        return "VLX_OUT_REALVAR";
    case SymbolInteger:
        return "VLX_OUT_INTVAR";
    case SymbolRealArray:
        return "VLX_OUT_REALVAR_ARRAY";
    case SymbolIntegerArray:
        return "VLX_OUT_INTVAR_ARRAY";
    default:
        return nullptr;
    }
}

} // namespace

void ModuleCodeGen::genOutVarDescArray(std::string& text)
{
    const std::string& mod = module().cName();
    CWriter out(text);
    out.line({"static VLX_OutVarDesc OutVarDescArray_", mod, "[] = {"});
    for (const auto& entry : module().symbols()) {
        Symbol* symbol = entry.second.get();
        if (!module().isOutputVariable(symbol)) continue;
        if (symbol->assignState() == 2 || symbol->kind() == SymbolBranch) continue;
        const char* kindName = outVarKindName(symbol->kind());
        if (!kindName) continue;
        // The text 0 becomes a null pointer in the C table when the attribute is not declared.
        std::string description = "0";
        std::string units = "0";
        std::string literal;
        // The literal is decoded first because quoteCString() escapes it again for C; quoting the
        // source text directly would double its backslashes.
        if (module().declaredStringAttribute(entry.first, "desc", literal))
            description = quoteCString(decodeStringLiteral(literal));
        if (module().declaredStringAttribute(entry.first, "units", literal))
            units = quoteCString(decodeStringLiteral(literal));
        std::string index = symbol->cIdentifier();
        if (module().usesEvalOptimisation()) {
            // The index is written as an enumerator name. In the optimised form a real variable x
            // whose value the evaluation uses gives _EVAL_REALx, and one it does not use gives
            // _OUTVAR_REALx; otherwise the plain identifier stands.
            const char* type = symbol->kind() == SymbolReal ? "REAL" : "INT";
            index = (module().evalUsedValues().count(entry.first) != 0
                            ? std::string("_EVAL_") + type
                            : std::string("_OUTVAR_") + type) +
                index;
        }
        out.openBrace();
        out.line({quoteCString(entry.first), ","}).line({kindName, ","});
        out.line({description, ","}).line({units, ","}).line({index});
        out.close({","});
        // Set inside the loop, so a module is marked only when at least one variable got an entry.
        module().setHasAnalogBehavior();
    }
    // The closing entry keeps the array from being empty. registerCallbacks takes one off the
    // array length for it: three variables make four entries and a count of 3.
    out.line({"{ 0, VLX_OUT_INVALID, 0, 0, -1 }"});
    out.line({"    "}).line({"};"}).blankLine().blankLine();
}

void ModuleCodeGen::genGetOutVarInfo(std::string& text)
{
    const std::string& mod = module().cName();
    // With minimised memory only the persistent variables live in the instance data, so their
    // counts decide. They must be set in the emission state before this runs.
    int reals = module().minimizeMemory() ? state().persistentRealCount
                                          : module().countSymbolsOfKind(SymbolReal);
    int integers = module().minimizeMemory() ? state().persistentIntCount
                                             : module().countSymbolsOfKind(SymbolInteger);
    bool evalOpt = module().usesEvalOptimisation();
    CWriter out(text);
    out.blankLine().blankLine();
    out.open({"static void ", mod,
        "_getOutVarInfo(int numOfEntries, const VLX_OutVarDesc *pDesc, VLX_OutVal *pOutVal, "
        "VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)"});
    out.line({"int i;"});
    out.line(
        {"_PrivateInfo_", mod, " *pPrivateInfo = (_PrivateInfo_", mod, " *)pInst->pPrivateInfo;"});
    // The fill macro reads all five locals, so each is declared, as 0 when the instance data
    // holds no such variables.
    const char* realLine = "double *_RV = 0;";
    // At most one of the two conditions holds, as they differ in evalOpt. In the optimised form
    // the pointer stays 0 when the evaluation data has no real slots, even if the module has real
    // variables.
    if (reals > 0 && !evalOpt) realLine = "double *_RV = pPrivateInfo->_RV;";
    if (reals > 0 && evalOpt && enumIndex("_CNT_evalReal_") > 0)
        realLine = "double *_RV = pPrivateInfo->_evalData._real;";
    out.line({realLine});
    out.line({module().countSymbolsOfKind(SymbolString) > 0 ? "char **_SV = pPrivateInfo->_SV;"
                                                            : "char **_SV = 0;"});
    // Integers follow the same choice as the reals, with their own counter.
    const char* intLine = "int *_IV = 0;";
    if (integers > 0 && !evalOpt) intLine = "int *_IV = pPrivateInfo->_IV;";
    if (integers > 0 && evalOpt && enumIndex("_CNT_evalInt_") > 0)
        intLine = "int *_IV = pPrivateInfo->_evalData._int;";
    out.line({intLine});
    // Array pointers, like the strings above, depend on the symbol count alone and come from the
    // same place in both forms.
    out.line(
        {module().countSymbolsOfKind(SymbolRealArray) > 0 ? "VLX_Array **_ARV = pPrivateInfo->_ARV;"
                                                          : "VLX_Array **_ARV = 0;"});
    out.line({module().countSymbolsOfKind(SymbolIntegerArray) > 0
            ? "VLX_Array **_AIV = pPrivateInfo->_AIV;"
            : "VLX_Array **_AIV = 0;"});
    out.open({"for(i = 0; i < numOfEntries; ++i)"});
    out.line({"VLX_FILL_OUTVAR_ENTRY(pDesc[i], pOutVal[i]);"});
    out.close().close().blankLine();
}

} // namespace VLX
