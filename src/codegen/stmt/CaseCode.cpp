// The code of case statements: the load, evaluation and mode forms, which share one walk over
// the case items.
#include <optional>
#include <string>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/LogicValue.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/CaseStmnt.h"
#include "codegen/CWriter.h"
#include "codegen/EmitContext.h"
#include "codegen/expr/CTextHelpers.h"
#include "codegen/expr/OperatorPrecompute.h"
#include "codegen/stmt/LoadCode.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"

namespace VLX {

void CaseStmnt::emitLoadCode(EmitContext& ctx)
{
    emitCaseCode(ctx, 0, 2);
}

namespace {

void emitItemStatement(StatementRep* statement, EmitContext& ctx, int form, int mode)
{
    if (statement == nullptr) return;
    if (form == 0)
        statement->emitLoadCode(ctx);
    else if (form == 1)
        statement->emitEvalCode(ctx);
    else
        statement->emitModeText(ctx, mode);
}

// An identifier of a net or a register: its value is no C value of the analog block.
bool isLogicIdentifier(const GenericExpr& expression)
{
    const SymbolicIdentifier* identifier = expression.asIdentifier();
    if (identifier == nullptr) return false;
    if (identifier->isDeclaredAsNet()) return true;
    switch (identifier->symbolKind()) {
    case 4:
    case 5:
    case 13:
    case 14:
    case 18:
    case 19:
        return true;
    default:
        return false;
    }
}

} // namespace

void CaseStmnt::emitCaseCode(EmitContext& ctx, int form, int modeWord)
{
    std::string& text = ctx.text();
    if (form == 2 && (modeWord & 2) != 0) setEmissionMark(false);
    // The description passes neither keep the C text of a case statement nor record the names
    // it reads (only marking does): they walk its item statements alone.
    if (form == 2 && (modeWord & 1) != 0 && (modeWord & 4) == 0) {
        walkCaseItemsForDescription(ctx, modeWord);
        return;
    }
    // The operator code of the selector (the ddx values it reads among it) runs before it. In
    // the load form a scan in it resets the derivatives of the variables it stores.
    std::optional<ScanTargetResets> resets;
    if (form == 0) {
        resets.emplace(selector_, inputState(), nullptr, enclosingModule(this), false);
        ctx.out().put({collectOperatorPreCode(*selector_)});
    } else if (form == 1) {
        ctx.out().put({operatorPrecomputeText(selector_)});
    }
    // The load and evaluation forms write straight into the text; the mode form keeps the
    // statement's text apart until it knows whether the statement is written at all.
    std::string modeCode;
    std::string& code = form != 2 ? text : modeCode;
    EmitContext codeCtx = ctx.onText(code);
    CWriter& out = codeCtx.out();
    // The C slice computes the ddx values of the selector before it as well.
    if (form == 2 && (modeWord & 1) == 0) out.put({ddxRecomputeText(selector_, false)});
    bool logic = false;
    bool stringSelector = false;
    if (const auto* literal = dynamic_cast<const LogicValue*>(selector_)) {
        out.openBrace().line(
            {"    LogicNumber _caseVal = VLX_initLogic(", literal->initArgsText(), ");"});
        logic = true;
    } else if (isLogicIdentifier(*selector_)) {
        raiseCompileError(
            location(), VLX_MSG(CaseSelectorVariableExpression), selector_->toSourceText().c_str());
    } else if (selector_->valueType() == ValueString) {
        out.openBrace().line({"    const char *_caseVal = ", selector_->toCText(), ";"});
        stringSelector = true;
    } else if (selector_->valueType() == ValueReal) {
        out.openBrace().line({"    double _caseVal = ", selector_->toCText(), ";"});
    } else {
        out.openBrace().line({"    int _caseVal = ", selector_->toCText(), ";"});
    }
    std::string kind = " " + std::to_string(kind_) + " ";
    bool skipStatements = (modeWord & 4) != 0;
    bool first = true;
    CaseItem* defaultItem = nullptr;
    size_t itemCount = items_ ? items_->size() : 0;
    // A case of many items is written as a sequence of conditionals that leave a
    // `do { .. } while (0)` after their statement, as long else-if chains are.
    const bool flatArms = !skipStatements && itemCount > kNestedElseIfArms;
    if (flatArms) out.line({"do {"});
    if (items_ != nullptr) {
        for (CaseItem* item : *items_) {
            if (item == nullptr) continue;
            if (item->values == nullptr) {
                if (defaultItem == nullptr) defaultItem = item;
                continue;
            }
            out.put({first || flatArms ? "if(" : "else if("});
            first = false;
            bool firstValue = true;
            for (GenericExpr* value : *item->values) {
                if (!firstValue) out.put({" || "});
                firstValue = false;
                const auto* literal = dynamic_cast<const LogicValue*>(value);
                if (logic && literal)
                    out.put({" (VLX_compareLogic(_caseVal, VLX_initLogic(", literal->initArgsText(),
                        "),", kind, "))"});
                else if (logic)
                    out.put({"(VLX_compareLogInt(_caseVal, ", value->toCText(), ",", kind, "))"});
                else if (literal)
                    out.put({"(VLX_compareLogInt( VLX_initLogic(", literal->initArgsText(),
                        "), _caseVal,", kind, "))"});
                else if (stringSelector)
                    out.put({"(strcmp(_caseVal, ", value->toCText(), ") == 0)"});
                else
                    out.put({"(_caseVal == ", value->toCText(), ")"});
            }
            out.line({")"});
            if (!skipStatements) {
                out.openBrace();
                emitItemStatement(item->statement, codeCtx, form, modeWord);
                out.blankLine();
                if (flatArms) out.line({"break;"});
                out.close();
            }
        }
    }
    if (defaultItem != nullptr) {
        if (itemCount < 2 || flatArms)
            out.openBrace({" /* default */"});
        else
            out.open({"else"});
        if (!skipStatements) {
            emitItemStatement(defaultItem->statement, codeCtx, form, modeWord);
            out.blankLine().close();
        }
    }
    if (flatArms) out.close({" while (0);"});
    out.close();
    if (form != 2) return;
    if (skipStatements)
        setEmissionMark(true);
    else if (emissionMark() && modeWord == 16)
        ctx.out().put({code});
}

void CaseStmnt::walkCaseItemsForDescription(const EmitContext& ctx, int modeWord)
{
    // The selector is checked as the C form checks it, so that a selector no C value can take
    // is reported the same way whichever form is written first.
    if (!dynamic_cast<const LogicValue*>(selector_) && isLogicIdentifier(*selector_))
        raiseCompileError(
            location(), VLX_MSG(CaseSelectorVariableExpression), selector_->toSourceText().c_str());
    if (items_ == nullptr) return;
    std::string discarded;
    EmitContext discardedCtx(discarded, currentEmitBlock(enclosingModule(this)), ctx.generator());
    CaseItem* defaultItem = nullptr;
    for (CaseItem* item : *items_) {
        if (item == nullptr) continue;
        if (item->values == nullptr) {
            if (defaultItem == nullptr) defaultItem = item;
            continue;
        }
        emitItemStatement(item->statement, discardedCtx, 2, modeWord);
    }
    if (defaultItem != nullptr)
        emitItemStatement(defaultItem->statement, discardedCtx, 2, modeWord);
}

void CaseStmnt::emitEvalCode(EmitContext& ctx)
{
    emitCaseCode(ctx, 1, 2);
}

void CaseStmnt::emitModeText(EmitContext& ctx, int mode)
{
    EmitContext caseCtx(ctx.text(), currentEmitBlock(enclosingModule(this)), ctx.generator());
    emitCaseCode(caseCtx, 2, mode);
}

} // namespace VLX
