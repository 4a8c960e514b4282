// The code of for loops: the stores of the loop's own initial and increment steps, the load and
// evaluation forms, and their part of the mode slices.
#include <string>

#include "ast/expr/GenericExpr.h"
#include "ast/stmt/ForStmnt.h"
#include "codegen/CWriter.h"
#include "codegen/EmitContext.h"
#include "codegen/expr/CTextHelpers.h"
#include "codegen/expr/OperatorPrecompute.h"
#include "codegen/StatementModeText.h"
#include "codegen/stmt/EvalCode.h"
#include "codegen/stmt/LoadCode.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// The store of a for loop's initialisation or increment value into its target.
void appendLoopStore(std::string& text, const StatementRep& loop, int kind, const std::string& key,
    const std::string& target, ExprList* indices, const std::string& value)
{
    CWriter out(text);
    BorrowedSelect select(indices, 0);
    bool indexed = indices != nullptr && !indices->empty();
    switch (kind) {
    case 10:
        out.line({target, " = (", value, ");"});
        break;
    case 11:
    case 15:
        if (indexed)
            out.line({"VLX_setBits( pInst, &", target, ", ", "VLX_doubleToInt(", value, "), ",
                indexListText(select.get()), ");"});
        else
            out.line({target, " = VLX_doubleToInt(", value, ");"});
        break;
    case 17:
        out.put({setArrayIntText(loop.ownerItem(), key, target, value, select.get())});
        break;
    default:
        out.line({"VLX_setArrayReal(", target, ", ", arrayIndexText(target, select.get()), ", ",
            value, ");"});
        break;
    }
}

// The derivative variables of a real loop variable after its store.
void loopDerivatives(std::string& text, int kind, const Symbol* symbol, const std::string& target,
    ExprList* indices, const CodeValue& value)
{
    if ((kind != 10 && kind != 16) || symbol == nullptr || value.derivatives() == nullptr) return;
    BorrowedSelect select(indices, 0);
    std::string element = kind == 16 ? arrayIndexText(target, select.get()) : std::string();
    CWriter out(text);
    for (const auto& [unknown, derivative] : *value.derivatives())
        out.line({derivativeVariableText(symbol->cIdentifier(), unknown, element), " = ",
            derivative, ";"});
}

} // namespace

void ForStmnt::emitLoadCode(EmitContext& ctx)
{
    std::string& text = ctx.text();
    CWriter c(text);
    c.blankLine();
    if (unrolled_ != nullptr) {
        unrolled_->emitLoadCode(ctx);
        return;
    }
    const std::string initKey = initStorageKey();
    const std::string stepKey = stepStorageKey();
    std::string init = getMangledSymbolName(initKey.c_str(), nullptr);
    std::string step = getMangledSymbolName(stepKey.c_str(), nullptr);
    ModuleRep* module = enclosingModule(this);
    // A scan in the initial or the step value resets the derivatives of the variables it
    // stores, as in an assignment.
    {
        ScanTargetResets resets(initValue_, inputState(), initSymbol_, module, false);
        CodeValuePtr initial = generateWithPreCode(*initValue_, text);
        // An integer array element rounds a real start value like every other integer store.
        std::string initialText = initial->text();
        if (initKind_ == 17 && initValue_->valueType() == ValueReal)
            initialText = "VLX_doubleToInt(" + initialText + ")";
        appendLoopStore(text, *this, initKind_, initKey, init, initIndices_, initialText);
        loopDerivatives(text, initKind_, initSymbol_, init, initIndices_, *initial);
    }
    // The condition is tested at the loop's head: its operator code runs before the first test
    // and the ddx values it reads are computed again after each increment. A scan in the
    // condition resets the derivatives of the variables it stores at each test.
    {
        ScanTargetResets resets(condition_, conditionState(), nullptr, module, false);
        c.put({inPartState(
            conditionState(), [this] { return collectOperatorPreCode(*condition_); })});
        c.open({"while(", condition_->toCText(), ")"});
    }
    if (body_ != nullptr) body_->emitLoadCode(ctx);
    c.blankLine().line({"/* For-loop increment */"});
    // The increment runs after the body: its variables carry the derivatives they have when
    // the body ends, not those they had before the loop.
    ScanTargetResets stepResets(stepValue_, stepState(), stepSymbol_, module, false);
    CodeValuePtr increment =
        inPartState(stepState(), [this, &text] { return generateWithPreCode(*stepValue_, text); });
    std::string incrementText = increment->text();
    if (stepKind_ == 17) incrementText = "VLX_doubleToInt(" + incrementText + ")";
    appendLoopStore(text, *this, stepKind_, stepKey, step, stepIndices_, incrementText);
    loopDerivatives(text, stepKind_, stepSymbol_, step, stepIndices_, *increment);
    c.put({inPartState(conditionState(), [this] { return ddxRecomputeText(condition_, true); })});
    c.close();
}

namespace {

// The assignment of a for loop's own initial or increment step.
void appendLoopAssignment(std::string& text, const StatementRep& loop, const std::string& key,
    int kind, const ExprList* indices, const GenericExpr* value)
{
    std::string target = loop.getMangledSymbolName(key.c_str(), nullptr);
    std::string valueText = value ? value->toCText() : std::string();
    std::string intValue = value ? intContextText(*value) : std::string();
    bool indexed = indices && !indices->empty();
    CWriter out(text);
    switch (kind) {
    case SymbolInteger:
    case SymbolGenvar:
        if (indexed)
            out.line({"VLX_setBits( pInst, &", target, ", ", intValue, ", ",
                bitSelectArgsText(indices, 0), ");"});
        else
            out.line({target, " = ", intValue, ";"});
        break;
    case SymbolReal:
        out.line({target, " = ", valueText, ";"});
        break;
    case SymbolIntegerArray:
        out.put({emitIntArrayStore(loop.ownerItem(), key, target, intValue, indices, 0)});
        break;
    default:
        out.line({"VLX_setArrayReal(", target, ", ", arrayIndexText(target, indices, 0), ", ",
            valueText, ");"});
        break;
    }
}

} // namespace

void ForStmnt::emitEvalCode(EmitContext& ctx)
{
    std::string& text = ctx.text();
    CWriter c(text);
    c.blankLine();
    if (unrolled()) {
        unrolled()->emitEvalCode(ctx);
        return;
    }
    appendLoopAssignment(text, *this, initStorageKey(), initKind(), initIndices(), initValue());
    // The condition is tested at the loop's head: its operator code runs before the first test
    // and the ddx values it reads are computed again after each increment.
    c.put({inPartState(
        conditionState(), [this] { return operatorPrecomputeText(loopCondition()); })});
    c.open({"while(", loopCondition() ? loopCondition()->toCText() : std::string(), ")"});
    if (body()) body()->emitEvalCode(ctx);
    c.blankLine().line({"/* For-loop increment */"});
    appendLoopAssignment(text, *this, stepStorageKey(), stepKind(), stepIndices(), stepValue());
    c.put({inPartState(
        conditionState(), [this] { return ddxRecomputeText(loopCondition(), false); })});
    c.close();
}

void ForStmnt::emitModeText(EmitContext& ctx, int mode)
{
    std::string& text = ctx.text();
    if (mode & kClear) setEmissionMark(false);
    if (unrolled()) {
        unrolled()->emitModeText(ctx, mode);
        return;
    }
    std::string head;
    std::string tail;
    CWriter headOut(head);
    headOut.blankLine();
    std::string initTarget = getMangledSymbolName(initStorageKey().c_str(), nullptr);
    std::string stepTarget = getMangledSymbolName(stepStorageKey().c_str(), nullptr);
    if ((mode & kMark) || mode == kCOutput) {
        const Symbol* initSymbol = nullptr;
        const Symbol* stepSymbol = nullptr;
        if (ModuleRep* module = moduleOf(*this)) {
            initSymbol = module->findSymbol(initKey());
            stepSymbol = module->findSymbol(stepKey());
        }
        int initKind = initSymbol ? initSymbol->kind() : 10;
        int stepKind = stepSymbol ? stepSymbol->kind() : initKind;
        headOut.put({storeCText(
            initTarget, initKind, initValue(), initIndices(), 0, ownerItem(), initKey())});
        const std::string again = conditionDdxText(loopCondition(), mode);
        headOut.put({again}).open({"while(", loopCondition()->toCText(), ")"});
        CWriter(tail)
            .blankLine()
            .line({"/* For-loop increment */"})
            .put({storeCText(
                      stepTarget, stepKind, stepValue(), stepIndices(), 0, ownerItem(), stepKey()),
                again})
            .close();
    }
    if (mode & kMark) {
        setEmissionMark(true);
        return;
    }
    std::string bodyText;
    EmitContext bodyCtx = ctx.onText(bodyText);
    if (body()) body()->emitModeText(bodyCtx, mode);
    if (!emissionMark()) return;
    if (mode == kCOutput) {
        CWriter(text).put({head, bodyText, tail});
    } else if (mode == kDescriptionOutput) {
        text += "\n(for (= " + initTarget + " " + initValue()->toStructureText() + ") " +
            loopCondition()->toStructureText() + " (= " + stepTarget + " " +
            stepValue()->toStructureText() + ") (" + descriptionBodyText(bodyText) + "))";
    }
}

} // namespace VLX
