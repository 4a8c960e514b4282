// Load code of the statements that contain statements: conditionals, cases, loops, blocks,
// expanded function blocks and event blocks.
#include "codegen/stmt/LoadCode.h"

#include <optional>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/LogicValue.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/CaseStmnt.h"
#include "ast/stmt/CondStmnt.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/ExpandedSequenceBlock.h"
#include "ast/stmt/ForStmnt.h"
#include "ast/stmt/InitDeclSpec.h"
#include "ast/stmt/NamedBlock.h"
#include "ast/stmt/RepeatStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/WhileStmnt.h"
#include "codegen/expr/CTextHelpers.h"
#include "codegen/expr/CodeScratch.h"
#include "codegen/expr/OperatorPrecompute.h"
#include "codegen/stmt/BlockCache.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"

namespace VLX {

// --- Conditionals and loops ------------------------------------------------------------------

void CondStmnt::emitLoadCode(std::string& text, int indentation)
{
    auto head = [&text](CondStmnt& arm) {
        text += "\n";
        ScanTargetResets resets(
            arm.condition_, arm.inputState(), nullptr, enclosingModule(&arm), false);
        CodeValuePtr condition = generateWithPreCode(*arm.condition_, text);
        appendText(text, {"if(", condition->text(), ")\n{\n"});
    };
    const std::vector<CondStmnt*> arms = elseIfChainLongerThan(kNestedElseIfArms);
    if (!arms.empty()) {
        text += "\ndo {\n";
        for (CondStmnt* arm : arms) {
            head(*arm);
            if (arm->then_ != nullptr) arm->then_->emitLoadCode(text, indentation + 4);
            text += "break;\n}\n";
        }
        if (arms.back()->else_ != nullptr) arms.back()->else_->emitLoadCode(text, indentation + 4);
        text += "} while (0);\n";
        return;
    }
    head(*this);
    if (then_ != nullptr) then_->emitLoadCode(text, indentation + 4);
    text += "}\n";
    if (else_ != nullptr) {
        text += "else\n{\n";
        else_->emitLoadCode(text, indentation + 4);
        text += "}\n";
    }
}

void WhileStmnt::emitLoadCode(std::string& text, int indentation)
{
    text += "\n";
    // The operator set-up of the condition runs once before the loop; the loop itself tests
    // the plain condition, so that it sees the values the body changes. The ddx values the
    // condition reads are computed again after each pass of the body. A scan in the condition
    // resets the derivatives of the variables it stores at each test.
    {
        ScanTargetResets resets(condition_, inputState(), nullptr, enclosingModule(this), false);
        CodeValuePtr condition = generateWithPreCode(*condition_, text);
        text += "while(" + condition_->toCText() + ")\n{\n";
    }
    if (body_ != nullptr) body_->emitLoadCode(text, indentation + 4);
    text += ddxRecomputeText(condition_, true);
    text += "}\n";
}

void RepeatStmnt::emitLoadCode(std::string& text, int indentation)
{
    text += "\n";
    {
        ScanTargetResets resets(count_, inputState(), nullptr, enclosingModule(this), false);
        CodeValuePtr count = generateWithPreCode(*count_, text);
        text += loopHeader() + "\n{\n";
    }
    if (body_ != nullptr) body_->emitLoadCode(text, indentation + 4);
    text += "}\n";
}

namespace {

// The store of a for loop's initialisation or increment value into its target.
std::string loopStore(const StatementRep& loop, int kind, const std::string& key,
    const std::string& target, const ExprList* indices, const std::string& value)
{
    BorrowedSelect select(indices, 0);
    bool indexed = indices != nullptr && !indices->empty();
    switch (kind) {
    case 10:
        return target + " = (" + value + ");\n";
    case 11:
    case 15:
        if (indexed)
            return "VLX_setBits( pInst, &" + target + ", " + "VLX_doubleToInt(" + value + "), " +
                indexListText(select.get()) + ");\n";
        return target + " = VLX_doubleToInt(" + value + ");\n";
    case 17:
        return setArrayIntText(loop.ownerItem(), key, target, value, select.get());
    default:
        return "VLX_setArrayReal(" + target + ", " + arrayIndexText(target, select.get()) + ", " +
            value + ");\n";
    }
}

// The derivative variables of a real loop variable after its store.
void loopDerivatives(std::string& text, int kind, const Symbol* symbol, const std::string& target,
    const ExprList* indices, const CodeValue& value)
{
    if ((kind != 10 && kind != 16) || symbol == nullptr || value.derivatives() == nullptr) return;
    BorrowedSelect select(indices, 0);
    std::string element = kind == 16 ? arrayIndexText(target, select.get()) : std::string();
    for (const auto& [unknown, derivative] : *value.derivatives())
        text += derivativeVariableText(symbol->cIdentifier(), unknown, element) + " = " +
            derivative + ";\n";
}

} // namespace

void ForStmnt::emitLoadCode(std::string& text, int indentation)
{
    text += "\n";
    if (unrolled_ != nullptr) {
        unrolled_->emitLoadCode(text, indentation);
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
        text += loopStore(*this, initKind_, initKey, init, initIndices_, initialText);
        loopDerivatives(text, initKind_, initSymbol_, init, initIndices_, *initial);
    }
    // The condition is tested at the loop's head: its operator code runs before the first test
    // and the ddx values it reads are computed again after each increment. A scan in the
    // condition resets the derivatives of the variables it stores at each test.
    {
        ScanTargetResets resets(condition_, conditionState(), nullptr, module, false);
        text +=
            inPartState(conditionState(), [this] { return collectOperatorPreCode(*condition_); });
        text += "while(" + condition_->toCText() + ")\n{\n";
    }
    if (body_ != nullptr) body_->emitLoadCode(text, indentation + 4);
    text += "\n/* For-loop increment */\n";
    // The increment runs after the body: its variables carry the derivatives they have when
    // the body ends, not those they had before the loop.
    ScanTargetResets stepResets(stepValue_, stepState(), stepSymbol_, module, false);
    CodeValuePtr increment =
        inPartState(stepState(), [this, &text] { return generateWithPreCode(*stepValue_, text); });
    std::string incrementText = increment->text();
    if (stepKind_ == 17) incrementText = "VLX_doubleToInt(" + incrementText + ")";
    text += loopStore(*this, stepKind_, stepKey, step, stepIndices_, incrementText);
    loopDerivatives(text, stepKind_, stepSymbol_, step, stepIndices_, *increment);
    text += inPartState(conditionState(), [this] { return ddxRecomputeText(condition_, true); });
    text += "}\n";
}

// --- Case statements -------------------------------------------------------------------------

void CaseStmnt::emitLoadCode(std::string& text, int indentation)
{
    emitCaseCode(text, indentation, 0, 2);
}

namespace {

void emitItemStatement(StatementRep* statement, std::string& text, int level, int form, int mode)
{
    if (statement == nullptr) return;
    if (form == 0)
        statement->emitLoadCode(text, level);
    else if (form == 1)
        statement->emitEvalCode(text, level);
    else
        statement->emitModeText(text, mode);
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

void CaseStmnt::emitCaseCode(std::string& text, int indentation, int form, int modeWord)
{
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
                emitItemStatement(item->statement, code, indentation + 8, form, modeWord);
                code += flatArms ? "\nbreak;\n}\n" : "\n}\n";
            }
        }
    }
    if (defaultItem != nullptr) {
        code += itemCount < 2 || flatArms ? "{ /* default */\n" : "else\n{\n";
        if (!skipStatements) {
            emitItemStatement(defaultItem->statement, code, indentation + 8, form, modeWord);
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
    CaseItem* defaultItem = nullptr;
    for (CaseItem* item : *items_) {
        if (item == nullptr) continue;
        if (item->values == nullptr) {
            if (defaultItem == nullptr) defaultItem = item;
            continue;
        }
        emitItemStatement(item->statement, discarded, 0, 2, modeWord);
    }
    if (defaultItem != nullptr) emitItemStatement(defaultItem->statement, discarded, 0, 2, modeWord);
}

// --- Blocks ----------------------------------------------------------------------------------

void SequenceBlock::emitLoadCode(std::string& text, int indentation)
{
    emitSequenceLoadCode(text, indentation);
}

void SequenceBlock::emitSequenceLoadCode(std::string& text, int indentation)
{
    if (hasCompactModelOpAttr()) return;
    if (auto* named = dynamic_cast<const NamedBlock*>(this))
        named->emitLocalInit(text, indentation);
    ModuleRep* module = enclosingModule(this);
    if (module == nullptr) {
        for (StatementRep* statement : statements())
            if (statement != nullptr) statement->emitLoadCode(text, indentation + 4);
        return;
    }
    bool noiseGuard = hasCompactModelNoiseAttr();
    int level = indentation;
    if (noiseGuard) {
        text += module->isEmittingEvalBlock() ? "if(flags[0]) /* doNoise */\n{\n"
                                              : "if((ldr->pDoNoise)(ldr, pInst))\n{\n";
        level += 4;
    }
    // Runs of invariant statements execute only while the instance asks for invariant code;
    // otherwise the variables they cache are restored.
    // The runs were numbered when the block cache was prepared; the indentation handed on
    // writes nothing, so the invariance of each statement is not asked again here.
    BlockCache* cache = module->blockCache();
    for (StatementRep* statement : statements()) {
        if (statement == nullptr) continue;
        if (cache != nullptr) {
            if (BlockCache::RunNumber run = cache->runBeginningAt(statement))
                BlockCache::emitRunOpen(text, run);
            else if (BlockCache::RunNumber ended = cache->runEndingAt(statement))
                cache->emitRunClose(text, level, ended, false);
        }
        statement->emitLoadCode(text, level);
    }
    if (cache != nullptr)
        if (BlockCache::RunNumber open = cache->runClosedBy(this))
            cache->emitRunClose(text, level, open, true);
    if (noiseGuard) text += "} /* doNoise */\n";
}

void ExpandedSequenceBlock::emitLoadCode(std::string& text, int indentation)
{
    if (!minimizeMemorySetting(*this)) {
        emitSequenceLoadCode(text, indentation);
        return;
    }
    text += "{ /* expanding function(s) */\n";
    for (const auto& [name, kind] : temporaries_) {
        if (kind == 10)
            text += std::string("double ") + name + " = 0.0;\n";
        else if (kind == 11)
            text += std::string("int ") + name + " = 0;\n";
    }
    emitSequenceLoadCode(text, indentation + 4);
    text += "} /* finish expanding function(s) */\n";
}

// --- Named-block locals ----------------------------------------------------------------------

// Under MINIMIZE_MEMORY the locals of a named block in a module start every evaluation afresh:
// its real and integer variables that keep no value between evaluations are zeroed and its
// parameters take their values again. Memory states, strings and arrays are left alone.
void NamedBlock::emitLocalInit(std::string& text, int /*indentation*/) const
{
    if (!minimizeMemorySetting(*this)) return;
    ModuleRep* module = enclosingModule(this);
    if (module == nullptr) return;
    std::string prefix = scopePath(" ");
    if (!prefix.empty()) prefix += " ";
    for (const char* variable : variables_) {
        const std::string key = prefix + variable;
        if (module->isMemoryState(key)) continue;
        int kind = module->getSymbolKind(key.c_str());
        if (kind == SymbolReal || kind == SymbolInteger)
            text += module->getMangledSymbolName(key.c_str(), nullptr) + " = 0;\n";
    }
    for (const auto& [name, declaration] : parameters_) {
        auto* parameter = dynamic_cast<const BaseParamDeclSpec*>(declaration.get());
        if (parameter == nullptr || parameter->initialiser() == nullptr) continue;
        const std::string key = prefix + name;
        const std::string storage = module->getMangledSymbolName(key.c_str(), nullptr);
        const std::string value = parameter->initialiser()->toCText();
        int type = parameter->declaredType();
        if (type == 0) type = parameter->initialiser()->isStringValued() ? 3 : 2;
        if (type == 3)
            text += "VLX_StringAssign(&(" + storage + "), " + value + ", pInst);\n";
        else if (type == 1 || type == 2)
            text += storage + " = " + value + ";\n";
    }
}

// --- Event blocks ----------------------------------------------------------------------------

void EventBlockStmnt::emitLoadCode(std::string& text, int indentation)
{
    ModuleRep* module = enclosingModule(this);
    if (module != nullptr && module->isEmittingEvalBlock()) return;
    bool initialStepInDc = emitEventFlags(text, indentation, false, false);
    text += "if(";
    bool first = true;
    for (const Event* event : *events_) {
        if (event == nullptr) continue;
        if (!first) text += " || ";
        first = false;
        text += "_evt" + std::to_string(event->index());
    }
    text += " )\n{\n";
    if (body_ != nullptr) {
        if (initialStepInDc && module != nullptr && module->initialStepBlocks().size() == 1 &&
            module->evalOptBlock() != nullptr)
            text += module->cName() + "_staticBlockEvaluation(pInst,  ldr);\n";
        else
            body_->emitLoadCode(text, indentation + 4);
    }
    text += "\n}\n";
}

} // namespace VLX
