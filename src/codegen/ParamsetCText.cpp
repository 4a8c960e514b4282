// The C text of a paramset: its enumerations, descriptor arrays, import list and the two
// functions that evaluate it, the table entry that names them, and the work-database row.
#include "driver/ground/TreeHost.h"
#include "module/ParamsetRep.h"

#include "ast/expr/GenericExpr.h"
#include "ast/stmt/StatementRep.h"
#include "codegen/CWriter.h"
#include "driver/ground/TextHelpers.h"
#include "module/SymbolKind.h"
#include "workdb/WorkDatabase.h"

namespace VLX {

namespace {

// Turns one paramset into C text and stores it as a work-database row. generateAndStore drives the
// writers, which append to one string in the order C needs: enums, then the arrays that use their
// enumerators, then the two functions. The paramset's index ends the names of these enums, arrays
// and functions, and the table entry refers to them by the same names, so a rename must reach
// both. Positions tie the pieces together: an enumerator's value is also the row number in its
// descriptor array, so both must list symbols in the same order.
constexpr const char* kMfactor = "$mfactor";
// The statements' evaluation code mode inside a paramset.
constexpr int kParamsetEmitMode = 4;

// String and array parameters do not count as inputs here, so they get no enumerator and no
// descriptor row.
bool isInputParam(int kind)
{
    return kind == SymbolRealParam || kind == SymbolIntegerParam;
}

// A text as a C string literal: quotes, backslashes and control characters escaped.
std::string cStringLiteral(const std::string& text)
{
    // Iterating as unsigned char keeps bytes from 0x80 up out of the control-character test; they
    // are copied unchanged.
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
                // An octal escape ends after three digits at most, so writing all three stops a
                // digit that follows in the text from joining it. For example, 0x1f gives 0, 3, 7
                // and is written as \037.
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

// The default is stored only while the parameter's _gvn flag is clear, so a value passed by the
// caller wins. The text relies on writeInputSetup having declared and filled _gvn earlier in the
// same function. A parameter without a default expression gets 0.
std::string ParamsetParam::defaultAssignment() const
{
    std::string c = owner->cIdentifierOf(name ? name : "");
    std::string storage = owner->getMangledSymbolName(name, nullptr);
    std::string value = defaultValue ? defaultValue->toCText() : std::string("0");
    return "if(!_gvn[" + c + "]) " + storage + " = " + value + ";";
}

// The value must satisfy every range, so two ranges A and B give if(!(A && B)). The failure branch
// writes through pRangeErrIndex and pRangeErrVal and returns, which ties this text to
// evalParamset_: the out-variable function has neither pointer.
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

// Puts $mfactor, when the paramset has it, ahead of the other symbols, which follow in the order
// of symbols_. The enums and the parameter descriptors both walk this list, which keeps their
// positions equal. The pointers are borrowed from symbols_.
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
    std::string inputs;
    std::string outputs;
    std::string variables;
    std::string imports;
    // One walk sorts the symbols into four member lists. Output variables take an enum_ prefix
    // because the generated functions declare local variables under the bare identifier, which
    // would otherwise hide the enumerator.
    for (const Symbol* symbol : symbolsMfactorFirst()) {
        const std::string& c = symbol->cIdentifier();
        int kind = symbol->kind();
        if (isInputParam(kind))
            CWriter(inputs).line({"    ", c, ","});
        else if (kind == SymbolOutputParam)
            CWriter(outputs).line({"    ", c, ","});
        else if ((kind == SymbolReal || kind == SymbolInteger) && isOutputVariable(symbol->key()))
            CWriter(variables).line({"    enum_", c, ","});
        else if (kind == SymbolImportedOutvar)
            CWriter(imports).line({"    ", c, ","});
    }
    CWriter out(text);
    // Enumerators count from zero, so the closing _CNT_ member equals the number of members before
    // it: two inputs get 0 and 1, and _CNT_inprm_ becomes 2. It also keeps an enum without members
    // valid C, with a count of 0.
    auto writeEnum = [&out, &n](const char* name, const std::string& members, const char* count) {
        out.line({"enum _", name, "_", n, "_E {"}).put({members});
        out.line({"    _CNT_", count, "_", n}).line({"};"}).blankLine();
    };
    writeEnum("InputParams", inputs, "inprm");
    writeEnum("OutputParams", outputs, "outprm");
    writeEnum("OutputVars", variables, "outvar");
    writeEnum("ImportVal", imports, "importvar");
}

// Appends to at most one of the two lists; a symbol of another kind adds nothing. An input's type
// follows from its kind, while an output's type depends on whether its key is in
// realOutputParams_.
void ParamsetRep::writeParamDescriptorRow(
    const Symbol& symbol, std::string& inputs, std::string& outputs) const
{
    const std::string& key = symbol.key();
    std::string row;
    if (isInputParam(symbol.kind())) {
        const char* type = symbol.kind() == SymbolRealParam ? "VLX_REAL_PARAM" : "VLX_INT_PARAM";
        CWriter(inputs)
            .line({"    { \"", key, "\", "})
            .line({"      ", type, ","})
            .line({"      ", symbol.cIdentifier()})
            .line({"    },"});
    } else if (symbol.kind() == SymbolOutputParam) {
        const char* type = realOutputParams_.count(key) != 0 ? "VLX_REAL_PARAM" : "VLX_INT_PARAM";
        // The published name of an output parameter is its key without the first character; the
        // guard lets an empty key through as an empty name.
        CWriter(outputs)
            .line({"    { \"", key.substr(key.empty() ? 0 : 1), "\", "})
            .line({"      ", type, ","})
            .line({"      ", symbol.cIdentifier()})
            .line({"    },"});
    }
}

void ParamsetRep::writeParamDescriptors(std::string& text) const
{
    const std::string n = std::to_string(index_);
    std::string inputs;
    std::string outputs;
    for (const Symbol* symbol : symbolsMfactorFirst())
        writeParamDescriptorRow(*symbol, inputs, outputs);
    CWriter out(text);
    // The row with name 0 and VLX_INVALID_PARAM ends the array and keeps it from being empty. It
    // is not part of the _CNT_ count.
    auto writeArray = [&out, &n](const char* name, const std::string& rows) {
        out.line({"static VLX_ParamDesc _", name, "_", n, "[] = {"}).put({rows});
        out.line({"    { 0, VLX_INVALID_PARAM, 0 }"}).line({"};"}).blankLine().blankLine();
    };
    writeArray("InputParams", inputs);
    writeArray("OutputParams", outputs);
}

void ParamsetRep::writeImportList(std::string& text) const
{
    const std::string n = std::to_string(index_);
    CWriter out(text);
    // With no imports the array still gets one blank string, since a C initialiser needs an
    // element. The table entry states the count as importedVars_.size(), here 0, so the blank is
    // not counted as an import.
    if (importedVars_.empty()) {
        out.line({"static const char *_ImportVars_", n, "[] = { \" \" };"});
        return;
    }
    out.line({"const char *_ImportVars_", n, "[] = {"});
    for (const std::string& name : importedVars_) out.line({cStringLiteral(name), ","});
    out.line({"};"}).blankLine();
}

void ParamsetRep::writeOutVarDescriptors(std::string& text) const
{
    CWriter out(text);
    out.line({"static VLX_OutVarDesc _OutputVars_", std::to_string(index_), "[] = {"});
    // computeParamsetOutVar_ indexes this array with the enum_ enumerators, so the filter and the
    // order must stay in step with the OutputVars enum of writeEnums.
    for (const auto& entry : symbols_) {
        const Symbol& symbol = *entry.second;
        int kind = symbol.kind();
        if ((kind != SymbolReal && kind != SymbolInteger) || !isOutputVariable(entry.first))
            continue;
        out.openBrace()
            .line({"\"", entry.first, "\","})
            .line({kind == SymbolReal ? "VLX_OUT_REALVAR" : "VLX_OUT_INTVAR", ","})
            .line({"0, 0,"})
            .line({"enum_", symbol.cIdentifier()})
            .close({","});
    }
    out.line({"{ 0, VLX_OUT_INVALID, 0, 0, -1 }"}).line({"    "}).line({"};"});
    out.blankLine().blankLine();
}

// Declares all real and integer variables of the paramset, not just the output ones, since the
// statements may use any of them. Both generated functions start with these declarations.
void ParamsetRep::writeLocalVariables(std::string& text) const
{
    CWriter out(text);
    for (const auto& entry : symbols_) {
        int kind = entry.second->kind();
        if (kind == SymbolReal)
            out.line({"double ", entry.second->cIdentifier(), ";"});
        else if (kind == SymbolInteger)
            out.line({"int ", entry.second->cIdentifier(), ";"});
    }
}

void ParamsetRep::writeInputSetup(std::string& text) const
{
    // The order inside the text matters: the declarations come first, then the flags are cleared,
    // and only then are the caller's values copied in.
    const std::string n = std::to_string(index_);
    // A paramset is evaluated for no instance: the runtime's checks (of a division, a bit
    // selection) take the instance they report with from pInst and accept none.
    CWriter out(text);
    out.line({"VLX_DeviceInst *pInst = 0;"});
    out.line({"int k;"});
    // The extra element keeps the arrays legal when there are no inputs: a count of 0 gives a size
    // of 1.
    out.line({"unsigned char _gvn[_CNT_inprm_", n, "+1];"});
    out.line({"VLX_ParamU _inp[_CNT_inprm_", n, "+1];"}).blankLine();
    out.line({"for(k = 0; k < _CNT_inprm_", n, "; ++k) _gvn[k] = 0;"}).blankLine();
    // Each inputParamIndex value must be an enumerator of the InputParams enum, as it is used
    // directly as a subscript. If an index occurs twice, the later value stays.
    out.line({"for(k = 0; k < numOfInputParams; ++k) {"});
    out.line({"_inp[inputParamIndex[k]] = inputParamVal[k];"});
    out.line({"_gvn[inputParamIndex[k]] = 1;"});
    out.close().blankLine();
}

// Clearing the outputs before the statements run means that an output parameter no statement
// assigns is returned as 0.
void ParamsetRep::writeOutputParamResets(std::string& text) const
{
    CWriter out(text);
    out.blankLine();
    for (const auto& entry : symbols_)
        if (getSymbolKind(entry.first.c_str()) == SymbolOutputParam)
            out.line({getMangledSymbolName(entry.first.c_str(), nullptr), " = 0;"});
    out.blankLine();
}

void ParamsetRep::writeStatements(std::string& text) const
{
    // A paramset without a statement list yields no text, and null entries in the list are
    // skipped.
    if (statements_ == nullptr) return;
    for (StatementRep* statement : *statements_)
        if (statement != nullptr) statement->emitEvalCode(text, kParamsetEmitMode);
}

void ParamsetRep::writeEvalFunction(std::string& text) const
{
    CWriter out(text);
    out.open({"static void evalParamset_", std::to_string(index_),
        "(int numOfInputParams, int inputParamIndex[], VLX_ParamU inputParamVal[], VLX_ParamU "
        "outputParamVals[], int *pRangeErrIndex, VLX_ParamU *pRangeErrVal, VLX_SimInterface "
        "*pSimInterface, void* pContext)"});
    writeLocalVariables(text);
    writeInputSetup(text);
    // The index stays -1 when every range check passes. This must come before the checks, which
    // overwrite it with the enumerator of the first parameter that fails and return at once.
    out.line({"*pRangeErrIndex = -1;"});
    writeOutputParamResets(text);
    // Each parameter's default is applied before its own range check, so a default is checked like
    // a given value. A failed check returns before the statements, which are written after this
    // loop.
    for (const auto& param : params_) {
        out.line({param->defaultAssignment()});
        // An unranged parameter leaves an empty line.
        out.line({param->rangeCheck()});
    }
    writeStatements(text);
    out.close().blankLine().blankLine();
}

// Repeats the defaults and statements of evalParamset_, then copies the output variables out.
// Range checks are left out, as this function has no arguments to report a failure through.
void ParamsetRep::writeComputeOutVarFunction(std::string& text) const
{
    const std::string n = std::to_string(index_);
    CWriter out(text);
    out.open({"static void computeParamsetOutVar_", n,
        "(int numOfInputParams, int inputParamIndex[], VLX_ParamU inputParamVal[], double "
        "importedModuleVars[], VLX_OutVal *pOutVal, VLX_SimInterface *pSimInterface, void* "
        "pContext)"});
    writeLocalVariables(text);
    // The statements assign output parameters here too, but this function does not receive that
    // array, so a local one of the same name takes the values and is dropped on return. It is
    // declared before the set-up, whose text already contains executable statements.
    out.line({"VLX_ParamU outputParamVals[_CNT_outprm_", n, "];"});
    writeInputSetup(text);
    for (const auto& param : params_) out.line({param->defaultAssignment()});
    writeStatements(text);
    for (const auto& entry : symbols_) {
        int kind = entry.second->kind();
        if ((kind != SymbolReal && kind != SymbolInteger) || !isOutputVariable(entry.first))
            continue;
        const std::string& c = entry.second->cIdentifier();
        // The descriptor pointer and the value are stored at the same enumerator, so pOutVal needs
        // room for _CNT_outvar_ entries.
        out.blankLine().line(
            {"pOutVal[enum_", c, "].pOutVarDesc = &(_OutputVars_", n, "[enum_", c, "]);"});
        out.line({"pOutVal[enum_", c, "].outVal.realVal = ", c, ";"});
    }
    out.close().blankLine().blankLine();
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
    // The entry is a positional initialiser, so the order of these lines must match the fields of
    // the table's struct.
    CWriter out(text);
    out.line({"  {"});
    out.line({cStringLiteral(name() ? name() : ""), ","});
    out.line({cStringLiteral(moduleName_ ? moduleName_ : ""), ","});
    out.line({"_CNT_inprm_", n, ","});
    out.line({"_InputParams_", n, ","});
    out.line({"0,"});
    out.line({"_CNT_outprm_", n, ","});
    out.line({"_OutputParams_", n, ","});
    out.line({"_CNT_outvar_", n, ","});
    out.line({"_OutputVars_", n, ","});
    out.line({std::to_string(importedVars_.size()), ","});
    out.line({"_ImportVars_", n, ","});
    out.line({std::to_string(localRangedCount_), ","});
    out.line({"evalParamset_", n, ","});
    out.line({"computeParamsetOutVar_", n, ","});
    out.line({cStringLiteral(file), ",", std::to_string(line), ","});
    out.line({"  },"});
}

void ParamsetRep::generateAndStore(WorkDatabase& database)
{
    std::string body;
    TreeHost* parse = context();
    // The floating-point check setting belongs to the host, not to this paramset, so it is
    // switched off only while the body is written and switched on again only if it was on before.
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
    // The table entry and the body are stored as separate texts under the file id and the
    // paramset's name; a paramset without a name is stored under an empty one.
    database.insertParamset(fileId_, name() ? name() : "", def, body);
}

} // namespace VLX
