// The signal calls of the analog events in the generated C: the call that tests an event,
// with or without the derivatives of its crossing expression, and the set-up code before it.
#include <memory>
#include <string>

#include "ast/expr/GenericExpr.h"
#include "ast/stmt/Event.h"
#include "codegen/CWriter.h"
#include "codegen/ModuleCodeGen.h"
#include "codegen/expr/CodeValue.h"
#include "codegen/expr/OperatorPrecompute.h"
#include "driver/ground/TextHelpers.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

// The C text of an optional argument, or the text that stands for a missing one.
std::string eventArgumentText(const GenericExpr* argument, const char* missing)
{
    // The substitute keeps later arguments in their positions; callers pass "1.0" for the last
    // slot and "0" for the others.
    return argument != nullptr ? argument->toCText() : std::string(missing);
}

// The pre-evaluation code of each present argument, in slot order.
void appendEventArgumentSetUp(std::string& preCode, GenericExpr* const* slots, int count)
{
    CWriter out(preCode);
    for (int i = 0; i < count; ++i)
        if (slots[i] != nullptr) out.put({operatorPrecomputeText(slots[i])});
}

// The value text of an argument generated with derivatives; its statements go to preCode.
std::string eventGeneratedText(GenericExpr* argument, std::string& preCode)
{
    // The text is copied out before the generated value is released. The set-up statements have
    // then already been appended to preCode, so calling this in slot order also fixes their order.
    std::unique_ptr<CodeValue> value(argument->generateCode(preCode, 0));
    return value ? value->text() : std::string();
}

} // namespace

void CrossEvent::emitSignal(std::string& result, std::string& preCode, VarDepState*) const
{
    // The set-up of all five slots goes to preCode, which the caller must write ahead of the
    // signal call.
    appendEventArgumentSetUp(preCode, slots_, 5);
    // The event's name is part of the function name, so a name_ of "cross" would give
    // "VLX_crossEventSignal(".
    result = std::string("VLX_") + name_ + "EventSignal(pInst->pEvents[" + indexText() + "], " +
        eventArgumentText(slots_[0], "0") + ", ";
    for (int i = 1; i < 4; ++i) result += eventArgumentText(slots_[i], "0") + ", ";
    result += eventArgumentText(slots_[4], "1.0");
    // These six zeros fill the positions that emitSignalWithDerivs uses for the derivative count,
    // the two table names and three zeros. Both forms must pass the same number of arguments.
    result += ", 0, 0, 0, 0, 0, 0";
    result += ", -1";
    result += ", ldr)";
}

void CrossEvent::emitSignalWithDerivs(std::string& result, std::string& preCode, VarDepState*) const
{
    // Only the crossing expression is generated with derivatives. Its statements enter preCode
    // here, ahead of the derivative stores added below, which may use what they compute.
    std::unique_ptr<CodeValue> value(slots_[0]->generateCode(preCode, 0));
    const std::string index = indexText();
    result = std::string("VLX_") + name_ + "EventSignal(pInst->pEvents[" + index + "], " +
        (value ? value->text() : std::string()) + ", ";
    for (int i = 1; i < 4; ++i) result += eventArgumentText(slots_[i], "0") + ", ";
    result += eventArgumentText(slots_[4], "1.0");

    // emitCrossArgDerivReport walks the same dependencyLevels map of slot 0, so entry k of the
    // derivative table and row k of the variable table describe the same unknown. Changing the
    // order or skipping entries in one place would break that pairing.
    const DependencyLevelMap unknowns = slots_[0]->dependencyLevels();
    int k = 0;
    for (const auto& unknown : unknowns) {
        // An unknown without a generated derivative still stores 0.0, so its row is not left with
        // an old value and the numbering has no gaps.
        std::string derivative = "0.0";
        if (value && value->derivatives() != nullptr) {
            auto found = value->derivatives()->find(unknown.first);
            if (found != value->derivatives()->end()) derivative = found->second;
        }
        // For event index 3 with two unknowns this fills crossArgDeriv_3[0] and
        // crossArgDeriv_3[1], and the count passed to the call is 2.
        CWriter(preCode).line({"pPrivateInfo->crossArgDeriv_", index, "[", std::to_string(k++),
            "] = ", derivative, ";"});
    }
    result += ", " + std::to_string(unknowns.size());
    // With no unknowns the table names are replaced by zeros, which keeps the argument count at
    // six after the limit arguments.
    if (!unknowns.empty())
        result += ", pPrivateInfo->crossArgDerivVars_" + index + ", pPrivateInfo->crossArgDeriv_" +
            index + ", 0, 0, 0";
    else
        result += ", 0, 0, 0, 0, 0";
    result += ", -1";
    result += ", ldr)";
}

void TimerEvent::emitSignal(std::string& result, std::string& preCode, VarDepState*) const
{
    // Timer events have four slots, and the call takes no derivative arguments in either form.
    appendEventArgumentSetUp(preCode, slots_, 4);
    result = "VLX_timerEventSignal(pInst->pEvents[" + indexText() + "], " +
        eventArgumentText(slots_[0], "0") + ", ";
    for (int i = 1; i < 3; ++i) result += eventArgumentText(slots_[i], "0") + ", ";
    result += eventArgumentText(slots_[3], "1.0");
    result += ", ldr)";
}

void TimerEvent::emitSignalWithDerivs(std::string& result, std::string& preCode, VarDepState*) const
{
    // All arguments are generated before the call is assembled, so their statements stand in
    // preCode in slot order.
    std::string texts[4];
    for (int i = 0; i < 4; ++i)
        if (slots_[i] != nullptr) texts[i] = eventGeneratedText(slots_[i], preCode);
    result = "VLX_timerEventSignal(pInst->pEvents[" + indexText() + "], " + texts[0] + ", ";
    // The test is on the slot, not on its text: only an absent argument takes the default.
    for (int i = 1; i < 3; ++i) result += (slots_[i] != nullptr ? texts[i] : "0") + ", ";
    result += slots_[3] != nullptr ? texts[3] : std::string("1.0");
    result += ", ldr)";
}

void X_StepEvent::emitSignal(std::string& result, std::string&, VarDepState*) const
{
    // A step event has no arguments, so preCode stays untouched and the event's index alone
    // selects the entry.
    result = "VLX_eventSignal(pInst->pEvents[" + indexText() + "], ldr)";
}

void X_StepEvent::emitSignalWithDerivs(
    std::string& result, std::string& preCode, VarDepState* state) const
{
    // Without arguments there is nothing to differentiate, so both forms give the same call.
    emitSignal(result, preCode, state);
}

void CrossEvent::emitCrossArgDerivReport(std::string& text) const
{
    GenericExpr* argument = slot(0);
    if (argument == nullptr) return;
    ModuleRep* module = enclosingModule(argument);
    DependencyLevelMap unknowns = argument->dependencyLevels();
    // Without unknowns neither the table rows nor the report call is written.
    if (unknowns.empty() || module == nullptr) return;
    const std::string table = "pPrivateInfo->crossArgDerivVars_" + intToString(index());
    // An empty node name and "0" both become the literal 0, and branchVarText is asked only about
    // other names.
    auto nodeText = [&](const std::string& node) {
        return node.empty() || node == "0" ? std::string("0") : branchVarText(*module, node);
    };
    CWriter out(text);
    std::size_t i = 0;
    for (const auto& entry : unknowns) {
        // Each unknown is described by a pair of nodes, stored in columns 0 and 1 of its row.
        std::pair<std::string, std::string> nodes = module->dependencyName(entry.first);
        const std::string row = table + "[" + sizeToString(i) + "]";
        out.line({row, "[0] = ", nodeText(nodes.first), ";"});
        out.line({row, "[1] = ", nodeText(nodes.second), ";"});
        ++i;
    }
    // The generated code tests the function pointer at run time, so a simulator interface that
    // leaves it null skips the call; the rows above are filled either way.
    out.line({"if(pInst->pSimInterface->pReportDerivForCross)"});
    out.line({"    (pInst->pSimInterface->pReportDerivForCross)(pInst->pEvents[",
        intToString(index()), "], ", sizeToString(unknowns.size()), ", ", table, ");"});
}
} // namespace VLX
