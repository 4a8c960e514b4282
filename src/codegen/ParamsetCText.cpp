// The C text of a paramset: its enumerations, descriptor arrays, import list and the two
// functions that evaluate it, the table entry that names them, and the work-database row.
#include "driver/TreeHost.h"
#include "module/ParamsetRep.h"

#include "ast/expr/GenericExpr.h"
#include "ast/stmt/StatementRep.h"
#include "driver/TextHelpers.h"
#include "module/SymbolKind.h"
#include "workdb/WorkDatabase.h"

namespace VLX {

namespace {

constexpr const char* kMfactor = "$mfactor";
// The statements' evaluation code mode inside a paramset.
constexpr int kParamsetEmitMode = 4;

bool isInputParam(int kind)
{
    return kind == SymbolRealParam || kind == SymbolIntegerParam;
}

// A text as a C string literal: quotes, backslashes and control characters escaped.
std::string cStringLiteral(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (c < 0x20 || c == 0x7f) {
                static const char digits[] = "01234567";
                out += '\\';
                out += digits[(c >> 6) & 7];
                out += digits[(c >> 3) & 7];
                out += digits[c & 7];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

} // namespace

std::string ParamsetParam::defaultAssignment() const
{
    std::string c = owner->cIdentifierOf(name ? name : "");
    std::string storage = owner->getMangledSymbolName(name, nullptr);
    std::string value = defaultValue ? defaultValue->toCText() : std::string("0");
    return "if(!_gvn[" + c + "]) " + storage + " = " + value + ";";
}

std::string ParamsetParam::rangeCheck() const
{
    if (!ranges || ranges->empty()) return std::string();
    std::string c = owner->cIdentifierOf(name ? name : "");
    std::string storage = owner->getMangledSymbolName(name, nullptr);
    std::string conditions;
    for (const auto& range : *ranges) {
        if (!range) continue;
        if (!conditions.empty()) conditions += " && ";
        conditions += range->toCCheck(storage);
    }
    return "if(!(" + conditions + ")) { *pRangeErrIndex = " + c + "; *pRangeErrVal = _inp[" + c +
        "]; return; }";
}

std::vector<const Symbol*> ParamsetRep::symbolsMfactorFirst() const
{
    std::vector<const Symbol*> ordered;
    if (Symbol* mfactor = findSymbol(kMfactor)) ordered.push_back(mfactor);
    for (const auto& entry : symbols_)
        if (entry.first != kMfactor) ordered.push_back(entry.second.get());
    return ordered;
}

void ParamsetRep::writeEnums(std::string& text) const
{
    const std::string n = std::to_string(index_);
    std::string inputs = "enum _InputParams_" + n + "_E {\n";
    std::string outputs = "enum _OutputParams_" + n + "_E {\n";
    std::string variables = "enum _OutputVars_" + n + "_E {\n";
    std::string imports = "enum _ImportVal_" + n + "_E {\n";
    for (const Symbol* symbol : symbolsMfactorFirst()) {
        const std::string& c = symbol->cIdentifier();
        int kind = symbol->kind();
        if (isInputParam(kind))
            inputs += "    " + c + ",\n";
        else if (kind == SymbolOutputParam)
            outputs += "    " + c + ",\n";
        else if ((kind == SymbolReal || kind == SymbolInteger) && isOutputVariable(symbol->key()))
            variables += "    enum_" + c + ",\n";
        else if (kind == SymbolImportedOutvar)
            imports += "    " + c + ",\n";
    }
    text += inputs + "    _CNT_inprm_" + n + "\n};\n\n";
    text += outputs + "    _CNT_outprm_" + n + "\n};\n\n";
    text += variables + "    _CNT_outvar_" + n + "\n};\n\n";
    text += imports + "    _CNT_importvar_" + n + "\n};\n\n";
}

void ParamsetRep::writeParamDescriptorRow(
    const Symbol& symbol, std::string& inputs, std::string& outputs) const
{
    const std::string& key = symbol.key();
    std::string row;
    if (isInputParam(symbol.kind())) {
        const char* type = symbol.kind() == SymbolRealParam ? "VLX_REAL_PARAM" : "VLX_INT_PARAM";
        inputs += "    { \"" + key + "\", \n      " + type + ",\n      " + symbol.cIdentifier() +
            "\n    },\n";
    } else if (symbol.kind() == SymbolOutputParam) {
        const char* type = realOutputParams_.count(key) != 0 ? "VLX_REAL_PARAM" : "VLX_INT_PARAM";
        outputs += "    { \"" + key.substr(key.empty() ? 0 : 1) + "\", \n      " + type +
            ",\n      " + symbol.cIdentifier() + "\n    },\n";
    }
}

void ParamsetRep::writeParamDescriptors(std::string& text) const
{
    const std::string n = std::to_string(index_);
    std::string inputs = "static VLX_ParamDesc _InputParams_" + n + "[] = {\n";
    std::string outputs = "static VLX_ParamDesc _OutputParams_" + n + "[] = {\n";
    for (const Symbol* symbol : symbolsMfactorFirst())
        writeParamDescriptorRow(*symbol, inputs, outputs);
    const char* closing = "    { 0, VLX_INVALID_PARAM, 0 }\n};\n\n\n";
    text += inputs + closing;
    text += outputs + closing;
}

void ParamsetRep::writeImportList(std::string& text) const
{
    const std::string n = std::to_string(index_);
    if (importedVars_.empty()) {
        text += "static const char *_ImportVars_" + n + "[] = { \" \" };\n";
        return;
    }
    text += "const char *_ImportVars_" + n + "[] = {\n";
    for (const std::string& name : importedVars_) text += cStringLiteral(name) + ",\n";
    text += "};\n\n";
}

void ParamsetRep::writeOutVarDescriptors(std::string& text) const
{
    text += "static VLX_OutVarDesc _OutputVars_" + std::to_string(index_) + "[] = {\n";
    for (const auto& entry : symbols_) {
        const Symbol& symbol = *entry.second;
        int kind = symbol.kind();
        if ((kind != SymbolReal && kind != SymbolInteger) || !isOutputVariable(entry.first))
            continue;
        text += "{\n\"" + entry.first + "\",\n" +
            (kind == SymbolReal ? "VLX_OUT_REALVAR" : "VLX_OUT_INTVAR") + ",\n0, 0,\nenum_" +
            symbol.cIdentifier() + "\n},\n";
    }
    text += "{ 0, VLX_OUT_INVALID, 0, 0, -1 }\n    \n};\n\n\n";
}

void ParamsetRep::writeLocalVariables(std::string& text) const
{
    for (const auto& entry : symbols_) {
        int kind = entry.second->kind();
        if (kind == SymbolReal)
            text += "double " + entry.second->cIdentifier() + ";\n";
        else if (kind == SymbolInteger)
            text += "int " + entry.second->cIdentifier() + ";\n";
    }
}

void ParamsetRep::writeInputSetup(std::string& text) const
{
    const std::string n = std::to_string(index_);
    // A paramset is evaluated for no instance: the runtime's checks (of a division, a bit
    // selection) take the instance they report with from pInst and accept none.
    text += "VLX_DeviceInst *pInst = 0;\n";
    text += "int k;\nunsigned char _gvn[_CNT_inprm_" + n + "+1];\nVLX_ParamU _inp[_CNT_inprm_" + n +
        "+1];\n\n";
    text += "for(k = 0; k < _CNT_inprm_" + n + "; ++k) _gvn[k] = 0;\n\n";
    text += "for(k = 0; k < numOfInputParams; ++k) {\n_inp[inputParamIndex[k]] = "
            "inputParamVal[k];\n_gvn[inputParamIndex[k]] = 1;\n}\n\n";
}

void ParamsetRep::writeOutputParamResets(std::string& text) const
{
    text += "\n";
    for (const auto& entry : symbols_)
        if (getSymbolKind(entry.first.c_str()) == SymbolOutputParam)
            text += getMangledSymbolName(entry.first.c_str(), nullptr) + " = 0;\n";
    text += "\n";
}

void ParamsetRep::writeStatements(std::string& text) const
{
    if (statements_ == nullptr) return;
    for (StatementRep* statement : *statements_)
        if (statement != nullptr) statement->emitEvalCode(text, kParamsetEmitMode);
}

void ParamsetRep::writeEvalFunction(std::string& text) const
{
    text += "static void evalParamset_" + std::to_string(index_) +
        "(int numOfInputParams, int inputParamIndex[], VLX_ParamU inputParamVal[], VLX_ParamU "
        "outputParamVals[], int *pRangeErrIndex, VLX_ParamU *pRangeErrVal, VLX_SimInterface "
        "*pSimInterface, void* pContext)\n{\n";
    writeLocalVariables(text);
    writeInputSetup(text);
    text += "*pRangeErrIndex = -1;\n";
    writeOutputParamResets(text);
    for (const auto& param : params_) {
        text += param->defaultAssignment() + "\n";
        text += param->rangeCheck() + "\n";
    }
    writeStatements(text);
    text += "}\n\n\n";
}

void ParamsetRep::writeComputeOutVarFunction(std::string& text) const
{
    const std::string n = std::to_string(index_);
    text += "static void computeParamsetOutVar_" + n +
        "(int numOfInputParams, int inputParamIndex[], VLX_ParamU inputParamVal[], double "
        "importedModuleVars[], VLX_OutVal *pOutVal, VLX_SimInterface *pSimInterface, void* "
        "pContext)\n{\n";
    writeLocalVariables(text);
    text += "VLX_ParamU outputParamVals[_CNT_outprm_" + n + "];\n";
    writeInputSetup(text);
    for (const auto& param : params_) text += param->defaultAssignment() + "\n";
    writeStatements(text);
    for (const auto& entry : symbols_) {
        int kind = entry.second->kind();
        if ((kind != SymbolReal && kind != SymbolInteger) || !isOutputVariable(entry.first))
            continue;
        const std::string& c = entry.second->cIdentifier();
        text +=
            "\npOutVal[enum_" + c + "].pOutVarDesc = &(_OutputVars_" + n + "[enum_" + c + "]);\n";
        text += "pOutVal[enum_" + c + "].outVal.realVal = " + c + ";\n";
    }
    text += "}\n\n\n";
}

void ParamsetRep::writeTableEntry(std::string& text) const
{
    const std::string n = std::to_string(index_);
    std::string file;
    int line = 0;
    if (TreeHost* parse = context()) {
        NameOrigin origin;
        if (name() && parse->findNameOrigin(name(), origin)) {
            file = origin.fileName ? origin.fileName : "";
            line = origin.line;
        }
    }
    text += "  {\n";
    text += cStringLiteral(name() ? name() : "") + ",\n";
    text += cStringLiteral(moduleName_ ? moduleName_ : "") + ",\n";
    text += "_CNT_inprm_" + n + ",\n";
    text += "_InputParams_" + n + ",\n";
    text += "0,\n";
    text += "_CNT_outprm_" + n + ",\n";
    text += "_OutputParams_" + n + ",\n";
    text += "_CNT_outvar_" + n + ",\n";
    text += "_OutputVars_" + n + ",\n";
    text += std::to_string(importedVars_.size()) + ",\n";
    text += "_ImportVars_" + n + ",\n";
    text += std::to_string(localRangedCount_) + ",\n";
    text += "evalParamset_" + n + ",\n";
    text += "computeParamsetOutVar_" + n + ",\n";
    text += cStringLiteral(file) + "," + std::to_string(line) + ",\n";
    text += "  },\n";
}

void ParamsetRep::generateAndStore(WorkDatabase& database)
{
    std::string body;
    TreeHost* parse = context();
    bool checks = parse != nullptr && parse->floatingPointChecks();
    if (checks) parse->setFloatingPointChecks(false);
    writeEnums(body);
    writeParamDescriptors(body);
    writeImportList(body);
    writeOutVarDescriptors(body);
    writeEvalFunction(body);
    writeComputeOutVarFunction(body);
    if (checks) parse->setFloatingPointChecks(true);
    std::string def;
    writeTableEntry(def);
    database.insertParamset(fileId_, name() ? name() : "", def, body);
}

} // namespace VLX
