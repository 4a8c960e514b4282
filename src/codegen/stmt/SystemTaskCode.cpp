// The C text of the system tasks: the runtime calls they make inside a device-model function,
// and the translation of Verilog display formats into printf-style output calls.
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/StringConst.h"
#include "ast/stmt/FormatString.h"
#include "ast/stmt/SystemTask.h"
#include "ast/stmt/TopStmntContainer.h"
#include "codegen/CWriter.h"
#include "codegen/EmitContext.h"
#include "codegen/expr/CTextHelpers.h"
#include "codegen/expr/OperatorPrecompute.h"
#include "codegen/ModuleCodeGen.h"
#include "codegen/StatementModeText.h"
#include "codegen/stmt/LoadCode.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/CompilerOptions.h"
#include "driver/ground/CompilerSettings.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/session/Session.h"
#include "driver/ground/TreeHost.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

// The setting is reached through the statement's tree context, and a statement without one counts
// as not debugging. Where this holds, messages and file closes are written to run without asking
// the loader first.
bool debugStrobe(const StatementRep& statement)
{
    TreeHost* context = statement.context();
    return context != nullptr && context->session().options().settings().debugStrobe();
}

// The runtime's binary conversion writes at most this many characters and its end.
constexpr long kBinaryBufferSize = 1100;

// What one message call collects while its arguments are translated.
struct MessageCall {
    // Each piece brings its own quotes, so the C compiler joins the adjacent literals into the one
    // format argument of the call.
    std::string format; // C string literals, written one after the other
    // Kept in the order of the conversions in the format, since the variadic C call pairs them by
    // position alone.
    std::vector<std::string> arguments;
    // An entry's index is also the number in the buffer's name, so entry 0 is the size of
    // _tmpBinBuf0.
    std::vector<long> binaryBuffers; // the size of each binary-conversion buffer
    int engineeringBuffers = 0;
};

// The next working argument for a conversion of the literal; the error names the literal
// when none is left, when it is empty or when its type does not fit.
GenericExpr* conversionArgument(const StatementRep& task, const ExprList& arguments,
    size_t& position, const char* literal, bool wantString, const char* message)
{
    // The position moves on past an empty or unfitting argument too. Callers dereference the
    // result without a test, so they rely on the error call not returning.
    GenericExpr* argument = position < arguments.size() ? arguments[position] : nullptr;
    if (position < arguments.size()) ++position;
    // This separates strings from everything else and no more: a real given to an integer
    // conversion passes here and is turned into integer text by the caller.
    if (argument == nullptr || (argument->valueType() == ValueString) != wantString)
        raiseErrorAtName(task.context(), literal, message, literal);
    return argument;
}

constexpr const char* kMissingString = VLX_MSG(MismatchArgumentsMissingString);
constexpr const char* kMissingReal = VLX_MSG(MismatchArgumentsMissingReal);
// Also serves the binary, engineering and character conversions, which take any argument that is
// not a string.
constexpr const char* kMissingNumber = VLX_MSG(MismatchArgumentsMissingNumber);

// A format literal: its printf text, and the arguments its conversions take from the list.
void translateLiteral(const StatementRep& task, const StringConst& literal,
    const ExprList& arguments, size_t& position, MessageCall& call)
{
    const char* text = literal.text();
    ParsedDisplayFormat parsed = parseDisplayFormatString(task.context(), text, literal.location());
    // The whole format is added before any argument is taken, so the items must come in the order
    // of its conversions. Each one that needs a value advances the caller's position, which keeps
    // those arguments from being printed a second time as plain ones.
    call.format += parsed.format;
    for (const FormatItem& item : parsed.items) {
        switch (item.kind) {
        case FormatHierarchicalName:
            // The name comes from the instance at run time, so nothing is taken from the list and
            // the position stays where it is. The library binding below works the same way.
            call.arguments.push_back("VLX_GetHierName(pInst)");
            break;
        case FormatLibraryBinding:
            call.arguments.push_back("VLX_GetConfigName(pInst)");
            break;
        case FormatString:
            call.arguments.push_back(
                conversionArgument(task, arguments, position, text, true, kMissingString)
                    ->toCText());
            break;
        case FormatReal:
            // A variadic call does not convert an integer to the double that a printf real
            // conversion reads, so the cast is needed when the argument's C text has an integer
            // type.
            call.arguments.push_back("((double)" +
                conversionArgument(task, arguments, position, text, false, kMissingReal)
                    ->toCText() +
                ")");
            break;
        case FormatInteger:
            call.arguments.push_back("(" +
                intContextText(
                    *conversionArgument(task, arguments, position, text, false, kMissingNumber)) +
                ")");
            break;
        case FormatBinary: {
            GenericExpr* argument =
                conversionArgument(task, arguments, position, text, false, kMissingNumber);
            // The first character of the item's text is dropped and strtol reads the leading
            // digits of the rest: a remainder of 12b gives 12, and one without leading digits
            // gives 0.
            std::string width = item.text.size() > 1 ? item.text.substr(1) : std::string();
            long digits = std::strtol(width.c_str(), nullptr, 10);
            // The buffer's number is the count of buffers so far, so it must be read before the
            // size is pushed. A width of 12 then files a size of 1100, while a width of 2000 files
            // 2001.
            call.arguments.push_back("VLX_ConvertToUnsignedBinary(" + intContextText(*argument) +
                ", _tmpBinBuf" + std::to_string(call.binaryBuffers.size()) + ", " +
                std::to_string(digits) + ")");
            // A wider conversion needs room for its digits and the end of the text.
            call.binaryBuffers.push_back(
                digits >= kBinaryBufferSize ? digits + 1 : kBinaryBufferSize);
            break;
        }
        case FormatEngineering:
            // The increment numbers this buffer and counts it for the declarations that
            // StrobeTaskBase::emitEvalCode writes later.
            call.arguments.push_back("VLX_ConvertToEngFormat(" +
                conversionArgument(task, arguments, position, text, false, kMissingNumber)
                    ->toCText() +
                ", _tmpEngBuf" + std::to_string(call.engineeringBuffers++) + ")");
            break;
        case FormatCharacter:
            call.arguments.push_back("((char)" +
                intContextText(
                    *conversionArgument(task, arguments, position, text, false, kMissingNumber)) +
                ")");
            break;
        default:
            raiseErrorAtName(task.context(), text, VLX_MSG(UnableProperlyParseFormat), text);
        }
    }
}

} // namespace

// --- Operator set-up ---------------------------------------------------------------------------

void SystemTask::emitLoadCode(EmitContext& ctx)
{
    // Raises the flag that operatorSetUpText reads while the task's evaluation code is written.
    // The destructor lowers it even when an error leaves by exception, so a later evaluation pass
    // does not pick up the load form's set-up. It lowers to false rather than to the earlier
    // value, so scopes on one task must not nest.
    struct LoadFormScope {
        bool& flag;
        explicit LoadFormScope(bool& set) : flag(set) { flag = true; }
        ~LoadFormScope() { flag = false; }
    } scope(loadForm_);
    emitEvalCode(ctx);
}

// Lets one emitEvalCode serve both forms of a task: the text around the set-up is the same, and
// the flag held by emitLoadCode picks which operator set-up goes in.
std::string SystemTask::operatorSetUpText(GenericExpr* value) const
{
    return loadForm_ ? operatorLoadPrecomputeText(value) : operatorPrecomputeText(value);
}

// --- Message tasks ---------------------------------------------------------------------------

void StrobeTaskBase::emitEvalCode(EmitContext& ctx)
{
    // The arguments are translated completely before the block is opened, because the number and
    // sizes of the conversion buffers are known only then and their declarations must precede the
    // call. The operator set-up stands outside the block, so it runs whether or not the message is
    // printed.
    CWriter& out = ctx.out();
    out.blankLine();
    MessageCall call;
    const ExprList& arguments = workingArguments();
    // The analog and ddx operators of every argument, a format conversion's too, are set up
    // ahead of the message.
    for (GenericExpr* argument : arguments) out.put({operatorSetUpText(argument)});
    // There is no step in the loop header because a literal consumes a varying number of
    // arguments. With a literal holding two conversions, then n, s and x, the literal is taken at
    // 0, its conversions take 1 and 2, and the loop resumes at 3 with x as a plain argument.
    for (size_t position = 0; position < arguments.size();) {
        GenericExpr* argument = arguments[position++];
        // An argument left empty in the list prints as one blank and adds nothing to the call's
        // arguments.
        if (argument == nullptr) {
            call.format += " \" \"";
        } else if (auto* literal = dynamic_cast<StringConst*>(argument)) {
            translateLiteral(*this, *literal, arguments, position, call);
        } else if (argument->valueType() == ValueString) {
            // A string that is not a literal is printed as it is through its own conversion;
            // percent signs in its value are not read as a format.
            call.arguments.push_back(argument->toCText());
            call.format += " \"%s\"";
        } else if (argument->valueType() != ValueReal) {
            // Every type other than string and real lands here and is cast to match the
            // conversion. An integer n followed by a real x gives the pieces "%d " "%e " with the
            // arguments ((int)n) and ((double)x).
            call.arguments.push_back("((int)" + argument->toCText() + ")");
            call.format += " \"%d \"";
        } else {
            call.arguments.push_back("((double)" + argument->toCText() + ")");
            call.format += " \"%e \"";
        }
    }

    // Even the unconditional form needs the brace: it gives the buffers a scope of their own, so
    // several messages in one function can each declare _tmpBinBuf0.
    if (debugStrobe(*this) || !isNotDebug())
        out.openBrace();
    else
        out.open({"if((ldr->pDo", isDisplay() ? "Display" : "Strobe", ")(ldr, pInst))"});
    for (size_t k = 0; k < call.binaryBuffers.size(); ++k)
        out.line({"    char _tmpBinBuf", std::to_string(k), "[",
            std::to_string(call.binaryBuffers[k]), "];"});
    for (int k = 0; k < call.engineeringBuffers; ++k)
        out.line({"    char _tmpEngBuf", std::to_string(k), "[100];"});
    // The prefix leaves the argument list open after a comma, and the instance, format and
    // arguments complete it. For a task of kind 4 with one integer n the line reads
    // VLX_WriteMsg(MessageTypeE_WARNING, pInst, "%d ", ((int)n)); apart from spacing.
    const std::string prefix = callPrefix();
    out.put({"    ", prefix, "pInst, ", call.format});
    for (const std::string& argument : call.arguments) out.put({", ", argument});
    out.line({");"});
    if (appendsNewline()) out.line({"    ", prefix, "pInst, \"\\n\");"});
    // Placed after the message so that the text is written before the simulator is asked to exit,
    // and inside the block so that the request falls under the same test as the message.
    out.put({exitRequestText()});
    out.close();
}

// Kinds without a case of their own are written as strobes. Kind 3 must stay in step with
// exitRequestText, which adds the exit request for that kind.
std::string StrobeTask::callPrefix() const
{
    switch (kind()) {
    case 1:
        return "VLX_WriteMsg(MessageTypeE_DISPLAY, ";
    case 3:
        return "VLX_WriteMsg(MessageTypeE_ERROR, ";
    case 4:
        return "VLX_WriteMsg(MessageTypeE_WARNING, ";
    case 5:
        return "VLX_WriteMsg(MessageTypeE_INFO, ";
    case 6:
        return "VLX_WriteMsg(MessageTypeE_DEBUG, ";
    default:
        return "VLX_WriteMsg(MessageTypeE_STROBE, ";
    }
}

std::string StrobeTask::exitRequestText() const
{
    if (kind() != 3) return std::string();
    return "    (pInst->pSimInterface->pSystemRequest)(\"exit\", 1, pInst, ldr, "
           "pInst->pSimInterface);\n";
}

// The descriptor's C text is repeated in each call built from the prefix, so a task that appends a
// newline evaluates it twice.
std::string FileStrobeTask::callPrefix() const
{
    return "VLX_WriteFile(" + descriptor()->toCText() + ", ";
}

// The runtime gets the target's address, so the target's C text must name a variable and not a
// computed value.
std::string StringStrobeTask::callPrefix() const
{
    return "VLX_WriteString(&(" + target()->toCText() + "), ";
}

void StringStrobeTask::emitModeText(EmitContext& ctx, int mode)
{
    std::string& text = ctx.text();
    // Modes with the lowest bit set write nothing. The qualified call picks the StatementRep
    // overload that takes a text; it builds a new context, whose block comes from the enclosing
    // module and not from ctx, and then runs the task's ordinary evaluation code.
    if ((mode & 1) == 0) StatementRep::emitEvalCode(text, mode);
}

std::string FatalTask::callPrefix() const
{
    return "VLX_WriteMsg(MessageTypeE_ERROR, ";
}

std::string FatalTask::exitRequestText() const
{
    // Without an exit code the simulator exits with 1, as after $finish.
    std::string code = exitCode() != nullptr ? exitCode()->toCText() : std::string("1");
    return "    (pInst->pSimInterface->pSystemRequest)(\"exit\", " + code +
        ", pInst, ldr, pInst->pSimInterface);\n";
}

// --- File tasks ------------------------------------------------------------------------------

void FileCloseTask::emitEvalCode(EmitContext& ctx)
{
    CWriter& out = ctx.out();
    out.blankLine();
    // The constant test keeps the shape of the block the same when debugging makes the close
    // unconditional.
    out.open({debugStrobe(*this) ? "if(1)" : "if((ldr->pDoStrobe)(ldr, pInst))"});
    out.line({"    VLX_FileClose(pInst, ", descriptor()->toCText(), ");"}).close();
}

void FileFlushTask::emitEvalCode(EmitContext& ctx)
{
    CWriter& out = ctx.out();
    out.blankLine();
    out.open({"if((ldr->pDoStrobe)(ldr, pInst))"});
    out.line({"    VLX_FileFlush(pInst, ", descriptor()->toCText(), ");"}).close();
}

// --- Simulator requests ----------------------------------------------------------------------

void BoundStepTask::emitEvalCode(EmitContext& ctx)
{
    CWriter& out = ctx.out();
    // The set-up goes ahead of the call because the step's C text may use what it computes. The
    // step must be present, as it is dereferenced without a test.
    out.put({operatorSetUpText(step())});
    out.line({"(ldr->pDoBoundStep)(", step()->toCText(), ", BOUND_BOUNDSTEP, ldr, pInst);"});
}

void DiscontinuityTask::emitEvalCode(EmitContext& ctx)
{
    // A task without a degree reports degree 0.
    ctx.out().line({"(ldr->pReportDiscontinuity)(",
        degree() != nullptr ? degree()->toCText() : std::string("0"), ", ldr, pInst, 0, NULL);"});
}

void RequestTask::emitEvalCode(EmitContext& ctx)
{
    CWriter& out = ctx.out();
    // The request is stored in the instance and then tested, so its fields are filled in only when
    // the runtime returned one.
    out.line({"pInst->pTerminateRequest = VLX_GetTerminateRequest(pInst);"});
    out.open({"if(pInst->pTerminateRequest)"});
    // Any name other than finish is written as a stop.
    out.line({"pInst->pTerminateRequest->type = ",
        std::string(requestName()) == "finish" ? "VLX_FINISH" : "VLX_STOP", ";"});
    out.line({"pInst->pTerminateRequest->code = ", code()->toCText(), ";"});
    out.line({"pInst->pTerminateRequest->pParent = pInst;"}).close();
}

// --- Scans and gets --------------------------------------------------------------------------

void ScanTask::emitLoadCode(EmitContext& ctx)
{
    // A target the scan stores loses its derivatives and ddx values: the value is a constant.
    ModuleRep* module = enclosingModule(this);
    // When the module's evaluation optimisation is on, the ddx resets are written in the
    // evaluation block alone; without a module or with the optimisation off they are written
    // wherever the scan is.
    const bool ddx = module == nullptr || !module->evalOptimisation() || ctx.inEvaluationBlock();
    ScanTargetResets resets(scanCall(), inputState(), nullptr, module, false,
        [this, ddx](const SymbolicIdentifier& target) {
            return ddx ? targetDdxResets(target, true) : std::string();
        });
    ctx.out().line({scanCall()->toCText(), ";"});
}

void ScanTask::emitEvalCode(EmitContext& ctx)
{
    // The evaluation form keeps the ddt companions of the module's analog block only.
    ModuleRep* module = enclosingModule(this);
    TopItem* owner = ownerItem();
    TopStmntContainer* top = findTopContainer();
    // Outside the analog block (container kind 1), or inside an analog function, the guard gets no
    // entry state, which leaves just the ddx resets to be made. A missing owner does not count as
    // an analog function.
    const bool tracking =
        module && !(owner && owner->isAnalogFunction()) && top && top->kind() == 1;
    const bool ddx = !module || !module->evalOptimisation() || ctx.inEvaluationBlock();
    ScanTargetResets resets(scanCall(), tracking ? inputState() : nullptr, nullptr, module, true,
        [this, ddx](const SymbolicIdentifier& target) {
            return ddx ? targetDdxResets(target, false) : std::string();
        });
    ctx.out().line({scanCall()->toCText(), ";"});
}

void ScanTask::emitModeText(EmitContext& ctx, int mode)
{
    std::string& text = ctx.text();
    // The call is written without a reset guard, so its text in the mode slices does not clear
    // derivatives.
    if ((mode & 1) == 0) CWriter(text).line({scanCall()->toCText(), ";"});
}

void FileGetsTask::emitEvalCode(EmitContext& ctx)
{
    ctx.out().line({getsCall()->toCText(), ";"});
}

void FileGetsTask::emitModeText(EmitContext& ctx, int mode)
{
    std::string& text = ctx.text();
    if ((mode & 1) == 0) StatementRep::emitEvalCode(text, mode);
}

std::string ScanTask::targetDdxResets(const SymbolicIdentifier& target, bool unknownDerivatives)
{
    // The temporaries come from the scan call, so without a call there is nothing to build the
    // resets with.
    if (call_ == nullptr) return std::string();
    return scanDdxResets(
        ddxRequests(), target, call_->temporaries(), inputState(), unknownDerivatives);
}

// A plain system task contributes to the mode slices only through the array initialisations of its
// arguments, and one without them stops early. With them, a mode of exactly kClear passes the task
// to the module's mode-pass generator, or does nothing outside a module, and exactly kCOutput
// writes the arrays. Other modes, including combinations of flags, write nothing.
void SystemTask::emitModeText(EmitContext& ctx, int mode)
{
    std::string& text = ctx.text();
    if (mode & kClear) setEmissionMark(false);
    std::string arrays;
    CWriter arraysOut(arrays);
    for (GenericExpr* argument : workingArguments()) arraysOut.put({laplaceZiArrayInit(argument)});
    if (arrays.empty()) return;
    if (mode == kClear) {
        if (moduleOf(*this)) modePassGenerator(ctx, *this).genStatementsText(this, mode);
        return;
    }
    if (mode == kCOutput) CWriter(text).put({arrays});
}
} // namespace VLX
