// The code of case statements: their invariance for the block cache, and the load, evaluation
// and mode forms, which share one walk over the case items.
#include <optional>
#include <string>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/LogicValue.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/CaseStmnt.h"
#include "codegen/EmitContext.h"
#include "codegen/expr/CTextHelpers.h"
#include "codegen/expr/OperatorPrecompute.h"
#include "codegen/stmt/BlockCache.h"
#include "codegen/stmt/LoadCode.h"
#include "codegen/stmt/StatementInvariance.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"

namespace VLX {

void CaseStmnt::registerInvariance()
{
    BlockCache* cache = invarianceBlockCache(*this);
    if (cache == nullptr) return;
    recordInvariantWrites(*cache, selector_);
    if (items_ == nullptr) return;
    for (CaseItem* item : *items_) {
        if (item == nullptr) continue;
        if (item->values != nullptr)
            for (GenericExpr* value : *item->values) recordInvariantWrites(*cache, value);
        registerChildInvariance(item->statement);
    }
}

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
        statement->emitModeText(ctx.text(), mode);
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
        walkCaseItemsForDescription(modeWord);
        return;
    }
    // The operator code of the selector (the ddx values it reads among it) runs before it. In
    // the load form a scan in it resets the derivatives of the variables it stores.
    std::optional<ScanTargetResets> resets;
    if (form == 0) {
        resets.emplace(selector_, inputState(), nullptr, enclosingModule(this), false);
        text += collectOperatorPreCode(*selector_);
    } else if (form == 1) {
        text += operatorPrecomputeText(selector_);
    }
    // The load and evaluation forms write straight into the text; the mode form keeps the
    // statement's text apart until it knows whether the statement is written at all.
    std::string modeCode;
    std::string& code = form != 2 ? text : modeCode;
    EmitContext codeCtx = ctx.onText(code);
    // The C slice computes the ddx values of the selector before it as well.
    if (form == 2 && (modeWord & 1) == 0) code += ddxRecomputeText(selector_, false);
    bool logic = false;
    bool stringSelector = false;
    if (const auto* literal = dynamic_cast<const LogicValue*>(selector_)) {
        code += "{\n    LogicNumber _caseVal = VLX_initLogic(" + literal->initArgsText() + ");\n";
        logic = true;
    } else if (isLogicIdentifier(*selector_)) {
        raiseCompileError(
            location(), VLX_MSG(CaseSelectorVariableExpression), selector_->toSourceText().c_str());
    } else if (selector_->valueType() == ValueString) {
        code += "{\n    const char *_caseVal = " + selector_->toCText() + ";\n";
        stringSelector = true;
    } else if (selector_->valueType() == ValueReal) {
        code += "{\n    double _caseVal = " + selector_->toCText() + ";\n";
    } else {
        code += "{\n    int _caseVal = " + selector_->toCText() + ";\n";
    }
    std::string kind = " " + std::to_string(kind_) + " ";
    bool skipStatements = (modeWord & 4) != 0;
    bool first = true;
    CaseItem* defaultItem = nullptr;
    size_t itemCount = items_ ? items_->size() : 0;
    // A case of many items is written as a sequence of conditionals that leave a
    // `do { .. } while (0)` after their statement, as long else-if chains are.
    const bool flatArms = !skipStatements && itemCount > kNestedElseIfArms;
    if (flatArms) code += "do {\n";
    if (items_ != nullptr) {
        for (CaseItem* item : *items_) {
            if (item == nullptr) continue;
            if (item->values == nullptr) {
                if (defaultItem == nullptr) defaultItem = item;
                continue;
            }
            code += first || flatArms ? "if(" : "else if(";
            first = false;
            bool firstValue = true;
            for (GenericExpr* value : *item->values) {
                if (!firstValue) code += " || ";
                firstValue = false;
                const auto* literal = dynamic_cast<const LogicValue*>(value);
                if (logic && literal)
                    code += " (VLX_compareLogic(_caseVal, VLX_initLogic(" +
                        literal->initArgsText() + ")," + kind + "))";
                else if (logic)
                    code += "(VLX_compareLogInt(_caseVal, " + value->toCText() + "," + kind + "))";
                else if (literal)
                    code += "(VLX_compareLogInt( VLX_initLogic(" + literal->initArgsText() +
                        "), _caseVal," + kind + "))";
                else if (stringSelector)
                    code += "(strcmp(_caseVal, " + value->toCText() + ") == 0)";
                else
                    code += "(_caseVal == " + value->toCText() + ")";
            }
            code += ")\n";
            if (!skipStatements) {
                code += "{\n";
                emitItemStatement(item->statement, codeCtx, form, modeWord);
                code += flatArms ? "\nbreak;\n}\n" : "\n}\n";
            }
        }
    }
    if (defaultItem != nullptr) {
        code += itemCount < 2 || flatArms ? "{ /* default */\n" : "else\n{\n";
        if (!skipStatements) {
            emitItemStatement(defaultItem->statement, codeCtx, form, modeWord);
            code += "\n}\n";
        }
    }
    if (flatArms) code += "} while (0);\n";
    code += "}\n";
    if (form != 2) return;
    if (skipStatements)
        setEmissionMark(true);
    else if (emissionMark() && modeWord == 16)
        text += code;
}

void CaseStmnt::walkCaseItemsForDescription(int modeWord)
{
    // The selector is checked as the C form checks it, so that a selector no C value can take
    // is reported the same way whichever form is written first.
    if (!dynamic_cast<const LogicValue*>(selector_) && isLogicIdentifier(*selector_))
        raiseCompileError(
            location(), VLX_MSG(CaseSelectorVariableExpression), selector_->toSourceText().c_str());
    if (items_ == nullptr) return;
    std::string discarded;
    EmitContext discardedCtx(discarded, currentEmitBlock(enclosingModule(this)));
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

void CaseStmnt::emitModeText(std::string& text, int mode)
{
    EmitContext ctx(text, currentEmitBlock(enclosingModule(this)));
    emitCaseCode(ctx, 2, mode);
}

} // namespace VLX
