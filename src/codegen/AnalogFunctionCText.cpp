// Analog functions written as C: the value-and-derivatives function, the value-only function,
// the scalar-derivative, limiter and export wrappers, the declarations of the function's locals
// and the creation of the per-instance arrays that hold its local arrays.
#include <algorithm>
#include <cstdio>
#include <set>

#include "ast/expr/ParseAllocations.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/RepeatStmnt.h"
#include "ast/stmt/StatementRep.h"
#include "ast/stmt/StmntAction.h"
#include "codegen/CWriter.h"
#include "codegen/ModuleCodeGen.h"
#include "codegen/expr/TempNameRegistry.h"
#include "deriv/VarDepState.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/TextHelpers.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// Symbol kinds that ownSymbolKind reports for the arguments. An argument of any other kind is
// treated as a string: it becomes a const char * parameter, the export wrapper converts it with
// convToStr, and the limiter wrapper raises an error for it.
constexpr int kRealArgument = 27;
constexpr int kIntegerArgument = 28;

// The private data of the instance, none without an instance.
void writePrivateInfoLine(CWriter& out, const std::string& m)
{
    // The generated line leaves pPrivateInfo 0 when pInst is null. It must come before the array
    // declarations of emitLocalVariableDeclarations, which read through pPrivateInfo.
    out.line({"_PrivateInfo_", m, " *pPrivateInfo = pInst ? (_PrivateInfo_", m,
        " *)pInst->pPrivateInfo : 0;"});
}

// The counters of the repeat loops in a statement tree, by number.
class FunctionRepeatCounters : public StmntAction {
public:
    // Collects the counter number of each repeat loop met in the walk. A negative number cannot
    // form a variable name such as _rptIndx2, so it is reported as an internal error at the loop.
    void operator()(StatementRep& statement, int /*phase*/) override
    {
        if (auto* loop = dynamic_cast<RepeatStmnt*>(&statement)) {
            if (loop->counterNumber() < 0)
                raiseCompileError(loop->location(), VLX_MSG(InternalRepeatLoopWithoutCounter));
            numbers.insert(loop->counterNumber());
        }
    }
    std::set<int> numbers;
};

} // namespace

// Builds the name of the private data member that holds a function's local array. Letters, digits
// and underscores stay and any other byte becomes _x with two hex digits: function f with array
// a$b gives _fnarr_f_a_x24b. The declaration of the local and the creation of the array both use
// this name, so they must keep passing the same two strings.
std::string functionArrayMemberName(const std::string& function, const std::string& array)
{
    std::string text = "_fnarr_";
    auto append = [&text](const std::string& part) {
        for (char c : part) {
            // Keeps bytes above 127 positive; a negative char would be printed with leading FF
            // digits instead of two.
            auto u = static_cast<unsigned char>(c);
            if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                u == '_') {
                text += c;
            } else {
                char code[8];
                std::snprintf(code, sizeof code, "_x%02X", u);
                text += code;
            }
        }
    };
    append(function);
    text += "_";
    append(array);
    return text;
}

std::string AnalogFunctionSpec::cIdentifierOf(const std::string& name) const
{
    auto found = variables_.find(name);
    return found == variables_.end() ? name : found->second->cIdentifier();
}

std::string AnalogFunctionSpec::argumentParameterText(size_t position) const
{
    const std::string& argument = argumentNames_[position];
    int kind = ownSymbolKind(argument.c_str());
    if (kind == kRealArgument) return "double " + cIdentifierOf(argument);
    if (kind == kIntegerArgument) return "int " + cIdentifierOf(argument);
    return "const char *" + cIdentifierOf(argument);
}

std::string AnalogFunctionSpec::argumentListText() const
{
    std::string text;
    for (size_t i = 0; i < argumentNames_.size(); ++i) {
        if (i) text += ", ";
        text += argumentParameterText(i);
    }
    return text;
}

std::string AnalogFunctionSpec::resultTypeText() const
{
    return returnType_ == 1 ? "static int" : "static double";
}

std::string AnalogFunctionSpec::returnVariable() const
{
    return cIdentifierOf(name() ? name() : "");
}

// --- The value-and-derivatives function ----------------------------------------------------

void AnalogFunctionSpec::emitDerivFunctionHeader(std::string& text) const
{
    // An integer function has no derivatives, so it takes valuePtrs where a real one takes the
    // _deriv array. With two arguments a real function gets double _deriv[2], then the loader and
    // the instance; emitScalarDerivBody writes its call for that form.
    text = resultTypeText() + " " + cFunctionName("_fn_") + "(" + argumentListText();
    if (returnType_ == 1)
        text += ", VLX_ContribLoader *ldr, VLX_DeviceInst *pInst, VLX_ParamValPtrs *valuePtrs )";
    else
        text += ", double _deriv[" + sizeToString(argumentNames_.size()) +
            "], VLX_ContribLoader *ldr, VLX_DeviceInst *pInst)";
}

// Replaces text with the whole function. The writer and the helpers append to the same string, so
// the order of calls here is the order of the generated C: the declarations have to stay ahead of
// the body, and the derivative copies, the freeing and the return behind it.
void AnalogFunctionSpec::emitDerivFunctionBody(std::string& text, ModuleCodeGen& generator)
{
    ModuleRep& module = owningModule();
    const std::string& m = module.cName();
    std::string header;
    emitDerivFunctionHeader(header);
    text.clear();
    CWriter out(text);
    out.open({header});
    writePrivateInfoLine(out, m);
    generator.genParamPointerDecls(text);
    generator.genQueryMaskDecls(text);
    emitLocalDeclarations(text);
    std::string body;
    if (body_) body_->emitLoadCode(body, 4);
    out.put({body}).blankLine().blankLine();
    // Only a real function has a _deriv parameter to fill. The generated test lets a caller pass
    // null when it wants no derivatives.
    if (returnType_ != 1) {
        out.open({"if(_deriv != 0)"});
        DependencyLevelMap dependencies;
        auto own = variables_.find(name() ? name() : "");
        VarDepState* state = body_ ? body_->outputState() : nullptr;
        if (state && own != variables_.end())
            dependencies = state->dependenciesOf(own->second.get());
        // Each position gets an assignment, so no entry is left unset. With x real, n integer and
        // a result that depends on x, _deriv[0] takes the result's derivative variable for x's
        // unknown and _deriv[1] takes 0.0. Without a body or an output state the dependency map is
        // empty and all entries become 0.0.
        for (size_t i = 0; i < argumentNames_.size(); ++i) {
            const std::string& argument = argumentNames_[i];
            std::string position = std::to_string(i);
            if (ownSymbolKind(argument.c_str()) == kRealArgument &&
                dependencies.count(argumentUnknown(argument)))
                out.line({"_deriv[", position, "] = ", returnVariable(), "_d",
                    argumentUnknown(argument), ";"});
            else
                out.line({"_deriv[", position, "] = 0.0;"});
        }
        out.close();
    }
    // Frees the temporary arrays created by emitLocalDeclarations, after the body and the
    // derivative copies have finished with them.
    if (temporaries_)
        for (const auto& pair : temporaries_->derivativeArrays())
            out.line({"VLX_freeArray(", pair.first, ");"});
    out.line({"return ", returnVariable(), ";"}).close().blankLine();
}

// Declares the variables whose kind has a case below; other kinds get no line. An array is not
// created here: the local is only a pointer to the array kept in the instance's private data, so
// this declaration does not reset its contents between calls.
void AnalogFunctionSpec::emitLocalVariableDeclarations(std::string& text) const
{
    CWriter out(text);
    for (const auto& entry : variables_) {
        const std::string& local = entry.first;
        const std::string id = entry.second->cIdentifier();
        switch (entry.second->kind()) {
        case SymbolReal:
            out.line({"double ", id, " = 0.0;"});
            break;
        case SymbolInteger:
            out.line({"int ", id, " = 0;"});
            break;
        case SymbolString:
            // The next declaration follows on the same line.
            out.put({"char *", id, " = \"\";"});
            break;
        case SymbolRealArray:
        case SymbolIntegerArray:
            out.line({"VLX_Array *", id, " = pPrivateInfo->",
                functionArrayMemberName(name() ? name() : "", local), ";"});
            break;
        default:
            break;
        }
    }
}

// Writes the call that sets the bounds of each local array. One range from 0 to 3 gives the count
// 1 followed by ,0,3 and an array without ranges gives the count 0 alone. The bounds are C
// expressions evaluated inside the function, so they are set at each call, and the lines must
// follow the array declarations.
void AnalogFunctionSpec::emitArrayBoundLists(std::string& text) const
{
    CWriter out(text);
    for (const auto& entry : variables_) {
        int kind = entry.second->kind();
        if (kind != SymbolRealArray && kind != SymbolIntegerArray) continue;
        auto found = arrays_.find(entry.first);
        RangeList* ranges = found == arrays_.end() ? nullptr : found->second;
        std::string bounds;
        if (ranges)
            for (const RangePair* range : *ranges) {
                bounds += ",";
                if (range && range->left) bounds += range->left->toCText();
                bounds += ",";
                if (range && range->right) bounds += range->right->toCText();
            }
        out.line({"VLX_setArrayBoundLists(", getMangledSymbolName(entry.first.c_str(), nullptr),
            ", ", sizeToString(ranges ? ranges->size() : 0), bounds, ");"});
    }
}

// Declares the loop counters in one statement. The first separator carries the type and later ones
// are commas, so numbers 0 and 2 give int _rptIndx0, _rptIndx2; while a function without repeat
// loops gets nothing.
void AnalogFunctionSpec::emitRepeatCounterDeclarations(std::string& text) const
{
    if (!body_) return;
    FunctionRepeatCounters counters;
    body_->traverse(counters);
    if (counters.numbers.empty()) return;
    const char* separator = "    int ";
    std::string declared;
    for (int number : counters.numbers) {
        declared += separator + std::string("_rptIndx") + std::to_string(number);
        separator = ", ";
    }
    CWriter(text).line({declared, ";"});
}

void AnalogFunctionSpec::emitLocalDeclarations(std::string& text) const
{
    CWriter out(text);
    // A function whose scope was never asked for its registry has no temporaries.
    if (temporaries_)
        for (const std::string& temporary : temporaries_->declaredNames())
            out.line({"double ", temporary, " = 0.0;"});
    emitLocalVariableDeclarations(text);
    emitRepeatCounterDeclarations(text);
    // Each creation call is passed the C name of the array in pair.second, so the local arrays
    // have to be declared before this point. emitDerivFunctionBody frees the results.
    if (temporaries_)
        for (const auto& pair : temporaries_->derivativeArrays())
            out.line({"VLX_Array *", pair.first, " = VLX_createTempArray(",
                getMangledSymbolName(pair.second.c_str(), nullptr), ", ", quoteCString(pair.second),
                ");"});
    emitArrayBoundLists(text);
}

// --- The value-only function ---------------------------------------------------------------

void AnalogFunctionSpec::emitRhsFunctionHeader(std::string& text) const
{
    text = resultTypeText() + " " + cFunctionName("_fnRHS_") + "(" + argumentListText() +
        ", VLX_ContribLoader *ldr, VLX_DeviceInst *pInst, VLX_ParamValPtrs *valuePtrs)";
}

// Replaces text with the function that computes the value alone. It asks the body for evaluation
// code instead of load code, and so declares neither the temporaries nor the derivative arrays
// that emitDerivFunctionBody needs.
void AnalogFunctionSpec::emitRhsFunctionBody(std::string& text, ModuleCodeGen& generator)
{
    ModuleRep& module = owningModule();
    std::string header;
    emitRhsFunctionHeader(header);
    text.clear();
    CWriter out(text);
    out.open({header});
    writePrivateInfoLine(out, module.cName());
    generator.genParamPointerDeclsWithDefaults(text);
    generator.genQueryMaskDecls(text);
    emitLocalVariableDeclarations(text);
    emitRepeatCounterDeclarations(text);
    emitArrayBoundLists(text);
    std::string body;
    // Holds the flag true while the body is written and clears it even if emitEvalCode leaves by
    // an exception. The destructor sets false, not the earlier value, so these scopes must not be
    // nested.
    struct ValueOnlyBodyScope {
        bool& flag;
        explicit ValueOnlyBodyScope(bool& writing) : flag(writing) { flag = true; }
        ~ValueOnlyBodyScope() { flag = false; }
    } scope(writingValueOnlyBody_);
    if (body_) body_->emitEvalCode(body, 4);
    out.put({body}).blankLine().blankLine();
    out.line({"return ", returnVariable(), ";"}).close().blankLine();
}

// Returns the lines that fill the members read by emitLocalVariableDeclarations, or an empty text
// without local arrays. They need pInst and pPrivateInfo in scope and must run before the
// function's first use of its arrays.
std::string AnalogFunctionSpec::emitArrayCreation() const
{
    std::string text;
    CWriter out(text);
    for (const auto& entry : variables_) {
        int kind = entry.second->kind();
        if (kind != SymbolRealArray && kind != SymbolIntegerArray) continue;
        out.line({"pPrivateInfo->", functionArrayMemberName(name() ? name() : "", entry.first),
            " = VLX_createArray(", kind == SymbolRealArray ? "VLX_REAL_ARRAY, " : "VLX_INT_ARRAY, ",
            quoteCString(entry.first), ", pInst->pSimInterface);"});
    }
    return text;
}

// --- Wrappers ------------------------------------------------------------------------------

void AnalogFunctionSpec::emitScalarDerivHeader(std::string& text) const
{
    // Each argument is followed by its own derivative: real x and integer n give double x, double
    // _darg0, int n, double _darg1. The loader parameter always follows the last comma.
    text = resultTypeText() + " " + cFunctionName("_fnScalarDeriv_") + "(";
    for (size_t i = 0; i < argumentNames_.size(); ++i)
        text += argumentParameterText(i) + ", double _darg" + std::to_string(i) + ", ";
    text += "VLX_ContribLoader *ldr, VLX_DeviceInst *pInst)";
}

// Writes the chain rule as a function: it calls _fn_ for the partial derivatives and sums each one
// times the derivative of its argument. With partials 2 and 3 and argument derivatives 0.5 and 1
// the result is 2*0.5 + 3*1 = 4. Only real arguments contribute.
void AnalogFunctionSpec::emitScalarDerivBody(std::string& text) const
{
    std::string header;
    emitScalarDerivHeader(header);
    text.clear();
    CWriter out(text);
    out.open({header});
    // The _fn_ form of an integer function has no _deriv parameter to call with, so its derivative
    // is written as zero.
    if (returnType_ == 1) {
        out.line({"return 0.0;"}).close().blankLine();
        return;
    }
    // The private data is reached as in "_fn_", so a call without an instance is safe.
    writePrivateInfoLine(out, owningModule().cName());
    out.line({"double _deriv[", sizeToString(argumentNames_.size()), "];"});
    out.line({"double _derivTot = 0.0;"});
    std::string arguments;
    for (const std::string& argument : argumentNames_) arguments += cIdentifierOf(argument) + ", ";
    out.line({cFunctionName("_fn_"), "(", arguments, "_deriv, ldr, pInst);"});
    for (size_t i = 0; i < argumentNames_.size(); ++i)
        if (ownSymbolKind(argumentNames_[i].c_str()) == kRealArgument) {
            std::string position = std::to_string(i);
            out.line({"_derivTot += _deriv[", position, "]*_darg", position, ";"});
        }
    out.line({"return _derivTot;"}).close().blankLine();
}

void AnalogFunctionSpec::raiseStringInLimiter() const
{
    const ModuleRep& module = owningModule();
    raiseErrorAtName(module.context(), name(), VLX_MSG(StringVariablesNotSupported));
}

// Written as double without static, so the wrapper has external linkage in C, unlike the functions
// headed by resultTypeText. A real second argument gives way to the limiter descriptor: real a, b
// and c give double a, void *_pLimitDesc, double c.
void AnalogFunctionSpec::emitLimitWrapperHeader(std::string& text) const
{
    text = "double " + cFunctionName("_limitWrapper_fnRHS_") + "(";
    for (size_t i = 0; i < argumentNames_.size(); ++i) {
        int kind = ownSymbolKind(argumentNames_[i].c_str());
        if (i) text += ", ";
        if (kind == kRealArgument && i == 1)
            text += "void *_pLimitDesc";
        else if (kind == kRealArgument || kind == kIntegerArgument)
            text += argumentParameterText(i);
        else
            raiseStringInLimiter();
    }
    text += ", VLX_ContribLoader *ldr, VLX_DeviceInst *pInst)";
}

void AnalogFunctionSpec::emitLimitWrapperBody(std::string& text) const
{
    std::string header;
    emitLimitWrapperHeader(header);
    std::string arguments;
    std::string limited;
    for (size_t i = 0; i < argumentNames_.size(); ++i) {
        const std::string& argument = argumentNames_[i];
        int kind = ownSymbolKind(argument.c_str());
        if (i) arguments += ", ";
        if (kind != kRealArgument && kind != kIntegerArgument) raiseStringInLimiter();
        // The wrapper has no parameter for this argument and reads it from the descriptor: real a,
        // b and c become a, VLX_getPrevLimitVal(_pLimitDesc), c.
        if (i == 1 && kind == kRealArgument) {
            arguments += "VLX_getPrevLimitVal(_pLimitDesc)";
            continue;
        }
        arguments += cIdentifierOf(argument);
        if (i == 0) limited = cIdentifierOf(argument);
    }
    text.clear();
    CWriter out(text);
    out.open({header});
    out.line({"double _limited_value_ = ", cFunctionName("_fnRHS_"), "(", arguments,
        ", ldr, pInst, 0);"});
    // Must come after the _fnRHS_ call, whose arguments read the previous value from the same
    // descriptor. It records the first argument as passed in together with the limited value.
    out.line({"VLX_setLimitState(", limited, ", _limited_value_, _pLimitDesc);"});
    out.line({"return _limited_value_;"}).close().blankLine();
}

// Appends to text, whereas the body writers replace it. The wrapper hides each function's own
// parameter types behind an array of VLX_ParamValue, so that all wrappers share a form that fits
// one table; a real first argument becomes convToReal(arg[0], pInst).
void AnalogFunctionSpec::emitExportWrapper(std::string& text) const
{
    bool integer = returnType_ == 1;
    std::string arguments;
    for (size_t i = 0; i < argumentNames_.size(); ++i) {
        int kind = ownSymbolKind(argumentNames_[i].c_str());
        std::string position = std::to_string(i);
        if (i) arguments += ", ";
        if (kind == kRealArgument)
            arguments += "convToReal(arg[" + position + "], pInst)";
        else if (kind == kIntegerArgument)
            arguments += "convToInt(arg[" + position + "], pInst)";
        else
            arguments += "convToStr(arg[" + position + "], pInst)";
    }
    CWriter out(text);
    out.open({"static VLX_ParamValue ", cFunctionName("_fnWrap_"), "(VLX_ParamValue arg[",
        sizeToString(argumentNames_.size()),
        "], VLX_ContribLoader *ldr, VLX_DeviceInst *pInst, VLX_ParamValPtrs *valuePtrs)"});
    out.line({"VLX_ParamValue retVal;"});
    out.line({"if(ldr == 0) ldr = &VLX_StaticCheckLoader;"});
    out.line({"retVal.paramType = ", integer ? "VLX_INT_PARAM" : "VLX_REAL_PARAM", ";"});
    out.line({"retVal.paramVal.", integer ? "ival" : "dval", " = ", cFunctionName("_fnRHS_"), "(",
        arguments, ", ldr, pInst, valuePtrs);"});
    out.line({"return retVal;"}).close().blankLine();
}

// --- The module's texts of its analog functions ---------------------------------------------

namespace {

// Drops null entries and sorts by name, so the generated order follows the names. Functions with
// equal names keep their module order, and a null name counts as an empty string.
std::vector<AnalogFunctionSpec*> functionsInNameOrder(const ModuleRep& module)
{
    std::vector<AnalogFunctionSpec*> functions;
    for (AnalogFunctionSpec* function : module.analogFunctions())
        if (function) functions.push_back(function);
    std::stable_sort(functions.begin(), functions.end(),
        [](const AnalogFunctionSpec* a, const AnalogFunctionSpec* b) {
            return std::string(a->name() ? a->name() : "") <
                std::string(b->name() ? b->name() : "");
        });
    return functions;
}

} // namespace

// These declarations have to precede the text of appendAnalogFunctions, where an export wrapper
// calls _fnRHS_ before its definition. The wrapper needs no prototype, because the table naming it
// comes last.
void appendAnalogFunctionPrototypes(const ModuleRep& module, std::string& text)
{
    CWriter out(text);
    for (AnalogFunctionSpec* function : functionsInNameOrder(module)) {
        if (!function->isCallable()) continue;
        std::string header;
        function->emitDerivFunctionHeader(header);
        out.line({header, ";"});
        function->emitRhsFunctionHeader(header);
        out.line({header, ";"});
        function->emitScalarDerivHeader(header);
        out.line({header, ";"});
        if (function->limiterFlag() == 1) {
            function->emitLimitWrapperHeader(header);
            out.line({header, ";"});
        }
    }
}

void appendAnalogFunctions(ModuleCodeGen& generator, std::string& text)
{
    const ModuleRep& module = generator.module();
    std::vector<AnalogFunctionSpec*> functions = functionsInNameOrder(module);
    if (functions.empty()) return;
    const std::string& m = module.cName();
    CWriter out(text);
    // The rows are collected aside while the functions are written, since the table must follow
    // the definitions of the wrappers it points to.
    std::string entries;
    CWriter entriesOut(entries);
    for (AnalogFunctionSpec* function : functions) {
        std::string name = function->name() ? function->name() : "";
        std::string head =
            "{" + quoteCString(name) + ", " + sizeToString(function->argumentNames().size());
        // Such a function keeps its row, with name and argument count, but has 0 for the wrapper
        // and gets no C functions.
        if (!function->isCallable()) {
            entriesOut.line({head, ", 0},"});
            continue;
        }
        function->emitExportWrapper(text);
        out.blankLine().blankLine();
        entriesOut.line({head, ", ", function->cFunctionName("_fnWrap_"), "},"});
        std::string part;
        function->emitDerivFunctionBody(part, generator);
        out.blankLine().blankLine().put({part});
        function->emitRhsFunctionBody(part, generator);
        out.blankLine().blankLine().put({part});
        function->emitScalarDerivBody(part);
        out.blankLine().blankLine().put({part});
        if (function->limiterFlag() == 1) {
            function->emitLimitWrapperBody(part);
            out.blankLine().blankLine().put({part});
        }
    }
    out.blankLine().blankLine().line({"static VLX_ExportFunc ", m, "_ExportFuncArray[] = {"});
    out.put({entries}).line({"};"}).blankLine();
}

} // namespace VLX
