// The evaluation form of the control statements: if/else, while, repeat and for loops, case
// statements, event blocks and paramset assignments. The emitted C carries no leading blanks;
// the indentation only grows for the children.
#include "ast/expr/GenericExpr.h"
#include "ast/stmt/CaseStmnt.h"
#include "ast/stmt/CondStmnt.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/ForStmnt.h"
#include "ast/stmt/ParamsetAssignStmnt.h"
#include "ast/stmt/RepeatStmnt.h"
#include "ast/stmt/WhileStmnt.h"
#include "codegen/expr/CTextHelpers.h"
#include "codegen/expr/OperatorPrecompute.h"
#include "codegen/expr/OperatorFactorText.h"
#include "codegen/stmt/EvalCode.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// The assignment of a for loop's own initial or increment step.
std::string loopAssignmentText(const StatementRep& loop, const std::string& key, int kind,
    const ExprList* indices, const GenericExpr* value)
{
    std::string target = loop.getMangledSymbolName(key.c_str(), nullptr);
    std::string valueText = value ? value->toCText() : std::string();
    // An integer target takes the value in its integer-context form, a real target takes the plain
    // C text; the kind picks between them below.
    std::string intValue = value ? intContextText(*value) : std::string();
    bool indexed = indices && !indices->empty();
    switch (kind) {
    case SymbolInteger:
    case SymbolGenvar:
        // An index on a scalar integer is a bit select, not an array element, so the store goes
        // through the variable's address and changes the selected bits.
        if (indexed)
            return "VLX_setBits( pInst, &" + target + ", " + intValue + ", " +
                bitSelectArgsText(indices, 0) + ");\n";
        return target + " = " + intValue + ";\n";
    case SymbolReal:
        return target + " = " + valueText + ";\n";
    case SymbolIntegerArray:
        return emitIntArrayStore(loop.ownerItem(), key, target, intValue, indices, 0);
    default:
        // Every kind not named above ends here and is stored as an element of a real array, so a
        // new scalar kind needs its own case.
        return "VLX_setArrayReal(" + target + ", " + arrayIndexText(target, indices, 0) + ", " +
            valueText + ");\n";
    }
}

} // namespace

std::string emitLaplaceScaleReport(const GenericExpr* expression)
{
    if (!expression) return std::string();
    // The cast is needed because lapLinearScaleReports takes a non-const reference, while callers
    // hold the condition as const.
    return lapLinearScaleReports(const_cast<GenericExpr&>(*expression));
}

void CondStmnt::emitEvalCode(std::string& text, int indentation)
{
    auto head = [&text](CondStmnt& arm) {
        text += "\n";
        // Only a condition that holds an operator gets code ahead of its if; a plain one is
        // written directly into the parentheses.
        if (arm.condition() && holdsOperator(*arm.condition())) {
            text += operatorPrecomputeText(arm.condition());
            text += emitLaplaceScaleReport(arm.condition());
        }
        text += "if(";
        if (arm.condition()) arm.condition()->appendCText(text);
        text += ")\n{\n";
    };
    const std::vector<CondStmnt*> arms = elseIfChainLongerThan(kNestedElseIfArms);
    if (!arms.empty()) {
        text += "\ndo {\n";
        // Conditions a and b with a final else become: do { if(a) { A break; } if(b) { B break; }
        // C } while (0); so the nesting depth stays the same however many arms there are.
        for (CondStmnt* arm : arms) {
            head(*arm);
            if (arm->thenPart()) arm->thenPart()->emitEvalCode(text, indentation + 4);
            text += "break;\n}\n";
        }
        if (arms.back()->elsePart()) arms.back()->elsePart()->emitEvalCode(text, indentation + 4);
        text += "} while (0);\n";
        return;
    }
    head(*this);
    if (thenPart()) thenPart()->emitEvalCode(text, indentation + 4);
    text += "}\n";
    if (elsePart()) {
        text += "else\n{\n";
        elsePart()->emitEvalCode(text, indentation + 4);
        text += "}\n";
    }
}

void WhileStmnt::emitEvalCode(std::string& text, int indentation)
{
    text += "\n";
    // The operator code of the condition runs before the loop, the ddx values it reads are
    // computed again after each pass of the body.
    text += operatorPrecomputeText(loopCondition());
    text += "while(" + (loopCondition() ? loopCondition()->toCText() : std::string()) + ")\n{\n";
    if (body()) body()->emitEvalCode(text, indentation + 4);
    // Placed as the last thing in the loop body, so the next test reads values that match what the
    // body has just changed.
    text += ddxRecomputeText(loopCondition(), false);
    text += "}\n";
}

void RepeatStmnt::emitEvalCode(std::string& text, int indentation)
{
    text += "\n";
    // The loop line comes from loopHeader, which the load form uses as well, so both forms count
    // passes the same way.
    text += loopHeader() + "\n{\n";
    if (body()) body()->emitEvalCode(text, indentation + 4);
    text += "}\n";
}

void ForStmnt::emitEvalCode(std::string& text, int indentation)
{
    text += "\n";
    // An unrolled loop is replaced entirely by its expanded statement: no initial step, test or
    // increment is written, and the indentation stays that of the loop.
    if (unrolled()) {
        unrolled()->emitEvalCode(text, indentation);
        return;
    }
    // The initial store comes before the operator code of the condition, because that code may
    // read the loop variable.
    text += loopAssignmentText(*this, initStorageKey(), initKind(), initIndices(), initValue());
    // The condition is tested at the loop's head: its operator code runs before the first test
    // and the ddx values it reads are computed again after each increment.
    text +=
        inPartState(conditionState(), [this] { return operatorPrecomputeText(loopCondition()); });
    text += "while(" + (loopCondition() ? loopCondition()->toCText() : std::string()) + ")\n{\n";
    if (body()) body()->emitEvalCode(text, indentation + 4);
    text += "\n/* For-loop increment */\n";
    // The C loop is a while, so the increment is written at the end of the body. The order is
    // body, increment, ddx values, next test.
    text += loopAssignmentText(*this, stepStorageKey(), stepKind(), stepIndices(), stepValue());
    text +=
        inPartState(conditionState(), [this] { return ddxRecomputeText(loopCondition(), false); });
    text += "}\n";
}

void CaseStmnt::emitEvalCode(std::string& text, int indentation)
{
    // Form 1 makes emitCaseCode write straight into the text and call emitEvalCode on the item
    // statements. Mode word 2 leaves bit 4 clear, so those statements are not skipped; its own bit
    // acts only in form 2.
    emitCaseCode(text, indentation, 1, 2);
}

bool EventBlockStmnt::emitEventFlags(
    std::string& text, int /*indentation*/, bool withoutDerivatives, bool initialStepOnly)
{
    bool any = false;
    for (const Event* event : events()) {
        if (!event) continue;
        bool initialStep = event->isInitialStepInDc();
        // Recorded before the filter below, so the result tells whether the block has an
        // initial-step event in either mode of the call.
        if (initialStep) any = true;
        if (initialStepOnly && !initialStep) continue;
        std::string call;
        std::string preCode;
        if (withoutDerivatives)
            event->emitSignal(call, preCode, inputState());
        else
            event->emitSignalWithDerivs(call, preCode, inputState());
        // The signal's preparatory code has to precede the assignment that uses the call text.
        text += preCode;
        // With initialStepOnly each flag is declared where it is set, as in int _evt3 = ...; for
        // index 3. Otherwise this is a plain assignment, and the emitted C must already have
        // declared the flag.
        if (initialStepOnly) text += "int ";
        text += "_evt" + std::to_string(event->index()) + " = " + call + ";\n";
    }
    return any;
}

void EventBlockStmnt::emitEvalCode(std::string& text, int indentation)
{
    ModuleRep* module = enclosingModule(this);
    // Nothing is written for an event block while the module emits its eval block; the load form
    // has the same early return.
    if (module && module->isEmittingEvalBlock()) return;
    // Sets the flags of all events, without derivatives. Every signal is therefore evaluated
    // before the if, even when an earlier flag is already true.
    bool any = emitEventFlags(text, indentation, true, false);
    text += "if(";
    bool first = true;
    for (const Event* event : events()) {
        // Skips the same null entries as emitEventFlags, so each flag tested has been assigned.
        // Events 3 and 4 give if( _evt3 || _evt4 ).
        if (!event) continue;
        text += first ? " " : " || ";
        text += "_evt" + std::to_string(event->index());
        first = false;
    }
    text += " )\n{\n";
    if (body()) {
        // The body is replaced by a call of the module's static block function only if this block
        // has an initial-step event, the module has exactly one initial-step block and an
        // evalOptBlock exists. Otherwise the body is written in place.
        if (any && module && module->initialStepBlocks().size() == 1 &&
            module->evalOptBlock() != nullptr)
            text += module->cName() + "_staticBlockEvaluation(pInst,  ldr);\n";
        else
            body()->emitEvalCode(text, indentation + 4);
    }
    text += "\n}\n";
}

void ParamsetAssignStmnt::emitEvalCode(std::string& text, int /*indentation*/)
{
    // The dotted name is turned into its C storage name by the same lookup that loop variables
    // use.
    text += getMangledSymbolName(dottedName().c_str(), nullptr) + " = " +
        (value() ? value()->toCText() : std::string()) + ";\n";
}

} // namespace VLX
