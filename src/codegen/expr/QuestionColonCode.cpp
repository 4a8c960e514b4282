// Code with derivatives of the conditional operator: the plain form, where both values are
// computed ahead and the condition picks the finished value, and the branch form, an if/else
// that assigns one temporary and its derivatives in each arm.
#include <memory>
#include <set>
#include <utility>

#include "ast/expr/QuestionColon.h"
#include "codegen/CWriter.h"
#include "codegen/expr/CodeScratch.h"
#include "codegen/expr/CodeValue.h"
#include "codegen/expr/OperatorPrecompute.h"
#include "codegen/expr/TempNameRegistry.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"

namespace VLX {

namespace {

std::unique_ptr<CodeValue> branchCode(
    GenericExpr& branch, std::string& code, unsigned number, const GenericExpr& node)
{
    std::unique_ptr<CodeValue> value(branch.generateCode(code, number));
    if (!value) raiseCompileError(node.location(), VLX_MSG(InternalValueConditionalNoCode));
    return value;
}

bool holdsAnalogOperator(GenericExpr& expression)
{
    ExprCollection found;
    expression.collectMatching(found, [](const GenericExpr& node, const ExprCollection&) {
        return node.asAnalogOperator() != nullptr;
    });
    return !found.empty();
}

// One arm: the temporary's value line, the derivative lines of the arm's own map, and a zero
// for every unknown that only the other arm has.
void writeArm(CWriter& out, int temporary, const std::string& valueText, const CodeValue& own,
    const CodeValue& other, TempNameRegistry* registry)
{
    out.line({newTemp(registry, temporary), " = ", valueText, ";"});
    if (const DerivativeMap* map = own.derivatives())
        for (const auto& entry : *map)
            out.line(
                {newDerivativeTemp(registry, temporary, entry.first), " = ", entry.second, ";"});
    if (const DerivativeMap* map = other.derivatives())
        for (const auto& entry : *map)
            if (!own.hasDerivative(entry.first))
                out.line({newDerivativeTemp(registry, temporary, entry.first), " = 0;"});
}

// Puts the condition's operator code ahead of what the code holds so far, copying the code
// only when there is something to put ahead.
void prependConditionCode(GenericExpr* condition, std::string& code)
{
    if (!condition) return;
    std::string pre = collectOperatorPreCode(*condition);
    if (!pre.empty()) code.insert(0, pre);
}

} // namespace

std::string QuestionColon::toCText() const
{
    std::string falseText = falseValue_->toCText();
    std::string trueText = trueValue_->toCText();
    std::string conditionText = condition_->toCText();
    return scratchFormat(
        "( %s ? %s : %s )", conditionText.c_str(), trueText.c_str(), falseText.c_str());
}

std::string QuestionColon::takeGeneratedText(GenericExpr& value)
{
    auto* conditional = dynamic_cast<QuestionColon*>(&value);
    if (!conditional || !conditional->hasGeneratedText_) return value.toCText();
    conditional->hasGeneratedText_ = false;
    return std::move(conditional->generatedText_);
}

std::string QuestionColon::plainTextAfterGeneration()
{
    // Taken in the order toCText() prints them.
    std::string falseText = takeGeneratedText(*falseValue_);
    std::string trueText = takeGeneratedText(*trueValue_);
    std::string conditionText = condition_->toCText();
    return "( " + conditionText + " ? " + trueText + " : " + falseText + " )";
}

CodeValue* QuestionColon::emitDerivativeBranches(std::string& code, unsigned nextTemporary)
{
    hasGeneratedText_ = false;
    prependConditionCode(condition_.get(), code);
    std::unique_ptr<CodeValue> a = branchCode(*trueValue_, code, nextTemporary, *this);
    std::unique_ptr<CodeValue> b =
        branchCode(*falseValue_, code, static_cast<unsigned>(a->nextTemp()), *this);
    if (!a->hasDerivatives() && !b->hasDerivatives()) {
        generatedText_ = plainTextAfterGeneration();
        hasGeneratedText_ = true;
        return new CodeValue(generatedText_, static_cast<int>(nextTemporary));
    }
    int t = b->nextTemp();
    TempNameRegistry* registry = temporaries();
    CWriter out(code);
    out.open({"if(", condition_->toCText(), ")"});
    // The arms assign the plain texts of the values; their code above has already run.
    writeArm(out, t, trueValue_->toCText(), *a, *b, registry);
    out.close().open({"else"});
    writeArm(out, t, falseValue_->toCText(), *b, *a, registry);
    out.close();
    auto* result = new CodeValue(newTemp(registry, t), t + 1);
    for (const CodeValue* value : {a.get(), b.get()})
        if (const DerivativeMap* map = value->derivatives())
            for (const auto& entry : *map)
                result->setDerivative(entry.first, newDerivativeTemp(registry, t, entry.first));
    return result;
}

CodeValue* QuestionColon::generateCode(std::string& preCode, unsigned nextTemporary)
{
    if (!condition_->isGenvarExpression() &&
        (holdsAnalogOperator(*trueValue_) || holdsAnalogOperator(*falseValue_))) {
        warnOrStrictErrorAtLocation(context(), location(), VLX_MSG(AnalogOperatorsShouldNot));
        return emitDerivativeBranches(preCode, nextTemporary);
    }
    hasGeneratedText_ = false;
    prependConditionCode(condition_.get(), preCode);
    std::string trueCode;
    std::string falseCode;
    std::unique_ptr<CodeValue> a = branchCode(*trueValue_, trueCode, nextTemporary, *this);
    std::unique_ptr<CodeValue> b =
        branchCode(*falseValue_, falseCode, static_cast<unsigned>(a->nextTemp()), *this);
    CWriter out(preCode);
    if (!a->hasDerivatives() && !b->hasDerivatives()) {
        out.put({trueCode, falseCode});
        generatedText_ = plainTextAfterGeneration();
        hasGeneratedText_ = true;
        return new CodeValue(generatedText_, static_cast<int>(nextTemporary));
    }
    int h = b->nextTemp();
    TempNameRegistry* registry = temporaries();
    out.open({"if(", condition_->toCText(), ")"}).put({trueCode});
    writeArm(out, h, a->text(), *a, *b, registry);
    out.close().open({"else"}).put({falseCode});
    writeArm(out, h, b->text(), *b, *a, registry);
    out.close();
    auto* result = new CodeValue(newTemp(registry, h), h + 1);
    for (const CodeValue* value : {a.get(), b.get()})
        if (const DerivativeMap* map = value->derivatives())
            for (const auto& entry : *map)
                result->setDerivative(entry.first, newDerivativeTemp(registry, h, entry.first));
    return result;
}

} // namespace VLX
