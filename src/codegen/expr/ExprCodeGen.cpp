// Code with derivatives of the arithmetic operators and of the values and references: C
// statements on numbered temporaries into the pre-code, and a value carrying the partial
// derivative of the expression by each unknown it reads.
#include <climits>
#include <functional>
#include <memory>

#include "ast/expr/AC_Stim.h"
#include "ast/expr/BinaryOperation.h"
#include "ast/expr/BranchValue.h"
#include "ast/expr/ConcatExpr.h"
#include "ast/expr/ConnTerm.h"
#include "ast/expr/ConstSymbol.h"
#include "ast/expr/ExternNetValue.h"
#include "ast/expr/HierarchicalReference.h"
#include "ast/expr/IntegerConst.h"
#include "ast/expr/LogicValue.h"
#include "ast/expr/NoiseContrib.h"
#include "ast/expr/PortValue.h"
#include "ast/expr/ProxyExpr.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/StringConst.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/UnaryOperation.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "codegen/expr/CTextHelpers.h"
#include "codegen/expr/CodeScratch.h"
#include "codegen/expr/CodeValue.h"
#include "codegen/expr/TempNameRegistry.h"
#include "deriv/VarDepState.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "driver/TextHelpers.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"

namespace VLX {

namespace {

using Text = const std::string&;

// The texts one arithmetic class writes; L and R are operand texts, d a stored derivative
// text and (d) the wrapped one, as CodeValue::derivative answers it.
struct ArithmeticRules {
    std::function<std::string(Text L, Text R)> plain;
    // The text when exactly one operand has derivatives (the plain text unless given).
    std::function<std::string(Text L, Text R)> oneSided;
    std::function<std::string(Text dL, Text L, Text R)> leftOnly;
    // Called with the right value, which it may change in place first (the difference
    // negates it); answers the text.
    std::function<std::string(CodeValue& right, Text L)> rightOnlyText;
    std::function<std::string(Text dR, Text L, Text R)> rightOnly;
    std::function<std::string(int n, Text L, Text R)> valueLine;
    std::function<std::string(int n, Text u, Text dL, Text dR, Text L, Text R)> bothLine;
    std::function<std::string(int n, Text u, Text dL, Text L, Text R)> leftLine;
    std::function<std::string(int n, Text u, Text dR, Text L, Text R)> rightLine;
};

std::unique_ptr<CodeValue> operandCode(
    GenericExpr& operand, std::string& preCode, unsigned number, const GenericExpr& node)
{
    std::unique_ptr<CodeValue> value(operand.generateCode(preCode, number));
    if (!value)
        raiseCompileError(
            node.location(), VLX_MSG(InternalOperandNoCodeDerivatives), node.className().c_str());
    return value;
}

CodeValue* emitArithmetic(const GenericExpr& node, GenericExpr& left, GenericExpr& right,
    std::string& preCode, unsigned n, const ArithmeticRules& rules)
{
    bool reserve = left.isBiasDependent() && right.isBiasDependent();
    auto L = operandCode(left, preCode, reserve ? n + 1 : n, node);
    auto R = operandCode(right, preCode, static_cast<unsigned>(L->nextTemp()), node);
    int next = R->nextTemp();
    bool leftHas = L->hasDerivatives();
    bool rightHas = R->hasDerivatives();
    if (!leftHas && !rightHas)
        return new CodeValue(rules.plain(L->text(), R->text()), static_cast<int>(n));
    if (!rightHas) {
        auto* result = new CodeValue(
            (rules.oneSided ? rules.oneSided : rules.plain)(L->text(), R->text()), next);
        for (const auto& entry : *L->derivatives())
            result->setDerivative(entry.first, rules.leftOnly(entry.second, L->text(), R->text()));
        return result;
    }
    if (!leftHas) {
        std::string text = rules.rightOnlyText
            ? rules.rightOnlyText(*R, L->text())
            : (rules.oneSided ? rules.oneSided : rules.plain)(L->text(), R->text());
        auto* result = new CodeValue(text, next);
        for (const auto& entry : *R->derivatives())
            result->setDerivative(entry.first, rules.rightOnly(entry.second, L->text(), R->text()));
        return result;
    }
    TempNameRegistry* registry = node.temporaries();
    int number = static_cast<int>(n);
    auto* result = new CodeValue(newTemp(registry, number), number + 1);
    preCode += rules.valueLine(number, L->text(), R->text());
    for (const auto& entry : *L->derivatives()) {
        const std::string& u = entry.first;
        if (R->hasDerivative(u))
            preCode +=
                rules.bothLine(number, u, L->derivative(u), R->derivative(u), L->text(), R->text());
        else
            preCode += rules.leftLine(number, u, L->derivative(u), L->text(), R->text());
        result->setDerivative(u, newDerivativeTemp(registry, number, u));
    }
    for (const auto& entry : *R->derivatives()) {
        const std::string& u = entry.first;
        if (L->hasDerivative(u)) continue;
        preCode += rules.rightLine(number, u, R->derivative(u), L->text(), R->text());
        result->setDerivative(u, newDerivativeTemp(registry, number, u));
    }
    return result;
}

// "_t<n>_d<u> = (<derivative>);\n"
std::string copyLine(int n, Text u, Text d)
{
    return joinText({"_t", std::to_string(n), "_d", u, " = (", d, ");\n"});
}

} // namespace

CodeValue* AddExpr::generateCode(std::string& preCode, unsigned nextTemporary)
{
    ArithmeticRules rules;
    rules.plain = [](Text L, Text R) { return "(" + L + " + " + R + ")"; };
    rules.leftOnly = [](Text dL, Text, Text) { return dL; };
    rules.rightOnly = [](Text dR, Text, Text) { return dR; };
    rules.valueLine = [](int n, Text L, Text R) {
        return joinText({"_t", std::to_string(n), " = (", L, " + ", R, ");\n"});
    };
    rules.bothLine = [](int n, Text u, Text dL, Text dR, Text, Text) {
        return joinText({"_t", std::to_string(n), "_d", u, " = (", dL, " + ", dR, ");\n"});
    };
    rules.leftLine = [](int n, Text u, Text dL, Text, Text) { return copyLine(n, u, dL); };
    rules.rightLine = [](int n, Text u, Text dR, Text, Text) { return copyLine(n, u, dR); };
    return emitArithmetic(*this, *left(), *right(), preCode, nextTemporary, rules);
}

CodeValue* SubtractExpr::generateCode(std::string& preCode, unsigned nextTemporary)
{
    ArithmeticRules rules;
    rules.plain = [](Text L, Text R) { return "(" + L + " - " + R + ")"; };
    rules.leftOnly = [](Text dL, Text, Text) { return dL; };
    rules.rightOnlyText = [](CodeValue& right, Text L) {
        right.negate();
        return "(" + L + " + " + right.text() + ")";
    };
    rules.rightOnly = [](Text dR, Text, Text) { return dR; };
    rules.valueLine = [](int n, Text L, Text R) {
        return joinText({"_t", std::to_string(n), " = (", L, " - ", R, ");\n"});
    };
    rules.bothLine = [](int n, Text u, Text dL, Text dR, Text, Text) {
        return joinText({"_t", std::to_string(n), "_d", u, " = (", dL, " - ", dR, ");\n"});
    };
    rules.leftLine = [](int n, Text u, Text dL, Text, Text) { return copyLine(n, u, dL); };
    rules.rightLine = [](int n, Text u, Text dR, Text, Text) {
        return joinText({"_t", std::to_string(n), "_d", u, " = (-", dR, ");\n"});
    };
    return emitArithmetic(*this, *left(), *right(), preCode, nextTemporary, rules);
}

CodeValue* MultExpr::generateCode(std::string& preCode, unsigned nextTemporary)
{
    ArithmeticRules rules;
    rules.plain = [](Text L, Text R) { return "(" + L + "*" + R + ")"; };
    rules.leftOnly = [](Text dL, Text, Text R) { return dL + "*" + R; };
    rules.rightOnly = [](Text dR, Text L, Text) { return dR + "*" + L; };
    rules.valueLine = [](int n, Text L, Text R) {
        return joinText({"_t", std::to_string(n), " = (", L, "*", R, ");\n"});
    };
    rules.bothLine = [](int n, Text u, Text dL, Text dR, Text L, Text R) {
        return joinText(
            {"_t", std::to_string(n), "_d", u, " = (", dL, "*", R, " + ", L, "*", dR, ");\n"});
    };
    rules.leftLine = [](int n, Text u, Text dL, Text, Text R) {
        return joinText({"_t", std::to_string(n), "_d", u, " = (", dL, "*", R, ");\n"});
    };
    rules.rightLine = [](int n, Text u, Text dR, Text L, Text) {
        return joinText({"_t", std::to_string(n), "_d", u, " = (", L, "*", dR, ");\n"});
    };
    return emitArithmetic(*this, *left(), *right(), preCode, nextTemporary, rules);
}

CodeValue* DivExpr::generateCode(std::string& preCode, unsigned nextTemporary)
{
    int type = valueType();
    DivisionFlags flags = divisionFlags(*this, *right(), type <= ValueInteger);
    ParseContext* parse = context();
    SourceLocation where = location();
    auto D = [=](Text a, Text b) {
        return guardedDivisionText(parse, a, b, type, where, flags.guard, flags.loader);
    };
    ArithmeticRules rules;
    rules.plain = [=](Text L, Text R) { return D(L, R); };
    rules.leftOnly = [=](Text dL, Text, Text R) { return D(dL, R); };
    rules.rightOnly = [=](Text dR, Text L, Text R) { return D("-" + L + "*" + dR, R + "*" + R); };
    rules.valueLine = [=](int n, Text L, Text R) {
        return joinText({"_t", std::to_string(n), " = ", D(L, R), ";\n"});
    };
    rules.bothLine = [=](int n, Text u, Text dL, Text dR, Text L, Text R) {
        return joinText({"_t", std::to_string(n), "_d", u, " = ",
            D(dL + "*" + R + "-" + L + "*" + dR, R + "*" + R), ";\n"});
    };
    rules.leftLine = [=](int n, Text u, Text dL, Text, Text R) {
        return joinText({"_t", std::to_string(n), "_d", u, " = ", D(dL, R), ";\n"});
    };
    rules.rightLine = [=](int n, Text u, Text dR, Text L, Text R) {
        return joinText(
            {"_t", std::to_string(n), "_d", u, " = ", D("-" + L + "*" + dR, R + "*" + R), ";\n"});
    };
    return emitArithmetic(*this, *left(), *right(), preCode, nextTemporary, rules);
}

CodeValue* RemainderExpr::generateCode(std::string& preCode, unsigned nextTemporary)
{
    bool real = valueType() == ValueReal;
    DivisionFlags flags = divisionFlags(*this, *right(), true);
    ParseContext* parse = context();
    SourceLocation where = location();
    // The quotient rounded toward zero, as fmod's own quotient is.
    auto F = [](Text L, Text R) { return "trunc((" + L + ")/(" + R + "))"; };
    auto fmodText = [](Text L, Text R) { return "(fmod(" + L + ", " + R + "))"; };
    ArithmeticRules rules;
    rules.plain = [=](Text L, Text R) {
        if (real) return fmodText(L, R);
        if (flags.guard) return guardedRemainderText(parse, L, R, where, true, flags.loader);
        return "(" + L + " % " + R + ")";
    };
    rules.oneSided = fmodText;
    rules.leftOnly = [](Text dL, Text, Text) { return dL; };
    rules.rightOnly = [=](Text dR, Text L, Text R) { return "(-" + F(L, R) + "*(" + dR + "))"; };
    rules.valueLine = [](int n, Text L, Text R) {
        return "_t" + std::to_string(n) + " = fmod(" + L + ", " + R + ");\n";
    };
    rules.bothLine = [=](int n, Text u, Text dL, Text dR, Text L, Text R) {
        return scratchFormat(
            "_t%d_d%s = (%s - %s*(%s));\n", n, u.c_str(), dL.c_str(), F(L, R).c_str(), dR.c_str());
    };
    rules.leftLine = [](int n, Text u, Text dL, Text, Text) { return copyLine(n, u, dL); };
    rules.rightLine = [=](int n, Text u, Text dR, Text L, Text R) {
        return scratchFormat("_t%d_d%s = (-%s*%s);\n", n, u.c_str(), F(L, R).c_str(), dR.c_str());
    };
    return emitArithmetic(*this, *left(), *right(), preCode, nextTemporary, rules);
}

CodeValue* UnaryNegation::generateCode(std::string& preCode, unsigned nextTemporary)
{
    CodeValue* value = operand()->generateCode(preCode, nextTemporary);
    if (!value)
        raiseCompileError(
            location(), VLX_MSG(InternalOperandNoCodeDerivatives), className().c_str());
    value->negate();
    return value;
}

// --- Values and references ------------------------------------------------------------------

CodeValue* BranchValue::generateCode(std::string& /*preCode*/, unsigned nextTemporary)
{
    if (!branch_) raiseCompileError(location(), VLX_MSG(InternalBranchAccessNotBound));
    ModuleRep* module = enclosingModule(this);
    if (!module) raiseCompileError(location(), VLX_MSG(InternalBranchAccessOutsideModule));
    int next = static_cast<int>(nextTemporary);
    const std::string& first = branch_->firstNode();
    const std::string& second = branch_->secondNode();
    bool potential = branch_->accessKind(accessName_) == 1;
    std::string text;
    bool evaluation = module->isEmittingEvalBlock() && module->isEvalInput(branch_->name());
    if (evaluation) {
        text = solutionVectorText(*module);
    } else if (potential) {
        text = "(";
        if (!first.empty())
            text += std::string(reversed_ ? "-VLX_V(" : "VLX_V(") +
                storageText(*this, first, firstIndex_.get()) + ", ldr, pInst)";
        if (!second.empty())
            text += std::string(reversed_ ? "+VLX_V(" : "-VLX_V(") +
                storageText(*this, second, secondIndex_.get()) + ", ldr, pInst)";
        if (first.empty() && second.empty()) text += "0";
        text += ")";
    } else if (branch_->name().empty()) {
        text = "0";
    } else {
        std::string storage = storageText(*this, branch_->name(), firstIndex_.get());
        text = reversed_ ? "(-VLX_I(" + storage + ", ldr, pInst))"
                         : "VLX_I(" + storage + ", ldr, pInst)";
    }
    auto* value = new CodeValue(text, next);
    // A quantity that is always zero has no unknown.
    if (potential ? !(first.empty() && second.empty()) : !branch_->name().empty()) {
        std::string unknown = potential ? module->dependencyVarName(first.c_str(), second.c_str())
                                        : module->dependencyVarName(branch_->name().c_str());
        value->setDerivative(unknown, reversed_ ? "-1.0" : "1.0");
    }
    return value;
}

CodeValue* PortValue::generateCode(std::string& /*preCode*/, unsigned nextTemporary)
{
    int next = static_cast<int>(nextTemporary);
    if (branchName_.empty()) return new CodeValue("0", next);
    ModuleRep* module = enclosingModule(this);
    if (!module) raiseCompileError(location(), VLX_MSG(InternalPortAccessOutsideModule));
    auto* value = new CodeValue("VLX_I(" + storageText(*this, branchName_) + ", ldr, pInst)", next);
    value->setDerivative(module->dependencyVarName(branchName_.c_str()), "1.0");
    return value;
}

CodeValue* ExternNetValue::generateCode(std::string& /*preCode*/, unsigned nextTemporary)
{
    ModuleRep* module = enclosingModule(this);
    if (!module || !path_ || (accessKind_ != 1 && accessKind_ != 2))
        raiseCompileError(location(), VLX_MSG(InternalOutModuleNetAccess));
    std::string text = toCText();
    std::string unknown = "_netoomr" +
        std::to_string(module->findNetOomr(
            path_, index_.get(), parameterNamed_ ? 2 : 1, accessKind_ == 2 ? 1 : 0));
    auto* value = new CodeValue("(" + text + ")", static_cast<int>(nextTemporary));
    value->setDerivative(module->dependencyVarName(unknown.c_str()), "1.0");
    return value;
}

CodeValue* SymbolicIdentifier::generateCode(std::string& /*preCode*/, unsigned nextTemporary)
{
    int next = static_cast<int>(nextTemporary);
    int kind = symbolKind_;
    bool plainOnly = (symbol_ && symbol_->assignState() == 2) || kind == 1 || kind == 2 ||
        kind == 4 || kind == 5 || kind == 13 || kind == 14 || kind == 18 || kind == 19 ||
        kind == 34;
    if (plainOnly) return new CodeValue(toCText(), next);
    std::string storage = storageText(*this, resolvedName_);
    const SelectList* list = indices_.get();
    switch (kind) {
    case 10: {
        auto* value = new CodeValue(storage, next);
        VarDepState* state = dataFlowState();
        if (state && symbol_)
            for (const auto& entry : state->dependenciesRef(symbol_))
                value->setDerivative(entry.first,
                    symbol_->cIdentifier() + "_d" + entry.first);
        return value;
    }
    case 16:
    case 24: {
        auto* value = new CodeValue(
            "VLX_getArrayReal(" + storage + ", " + arrayIndexText(storage, list) + ")", next);
        VarDepState* state = kind == 16 ? dataFlowState() : nullptr;
        if (state && symbol_)
            for (const auto& entry : state->dependenciesRef(symbol_)) {
                std::string array = symbol_->cIdentifier() + "_d" + entry.first;
                value->setDerivative(entry.first,
                    scratchFormat("VLX_getArrayReal(%s, %s)", array.c_str(),
                        arrayIndexText(array, list).c_str()));
            }
        return value;
    }
    case 27: {
        auto* value = new CodeValue(storage, next);
        if (auto* function = dynamic_cast<AnalogFunctionSpec*>(parent()))
            if (function->isBiasDependentArgument(resolvedName_))
                value->setDerivative(function->argumentUnknown(resolvedName_), "1.0");
        return value;
    }
    case 17:
    case 23:
        return new CodeValue(integerArrayReadText(parent(), resolvedName_, storage, list), next);
    case 11:
    case 15:
    case 21:
        if (list && list->size() > 0)
            return new CodeValue(
                "VLX_extractBits( pInst, " + storage + ", " + indexListText(list) + ")", next);
        return new CodeValue(storage, next);
    default:
        return new CodeValue(storage, next);
    }
}

CodeValue* IntegerConst::generateCode(std::string& /*preCode*/, unsigned nextTemporary)
{
    return new CodeValue("(" + std::to_string(value_) + ")", static_cast<int>(nextTemporary));
}

CodeValue* RealConst::generateCode(std::string& /*preCode*/, unsigned nextTemporary)
{
    return new CodeValue("(" + toCText() + ")", static_cast<int>(nextTemporary));
}

CodeValue* LogicValue::generateCode(std::string& /*preCode*/, unsigned nextTemporary)
{
    int32_t value = integerValue();
    std::string text = "(" + std::to_string(value) + (value == INT32_MIN ? "LL)" : ")");
    return new CodeValue(text, static_cast<int>(nextTemporary));
}

CodeValue* ConstSymbol::generateCode(std::string& /*preCode*/, unsigned nextTemporary)
{
    return new CodeValue(toCText(), static_cast<int>(nextTemporary));
}

CodeValue* HierarchicalReference::generateCode(std::string& /*preCode*/, unsigned nextTemporary)
{
    return new CodeValue(toCText(), static_cast<int>(nextTemporary));
}

CodeValue* StringConst::generateCode(std::string& /*preCode*/, unsigned /*nextTemporary*/)
{
    raiseErrorAtName(context(), text(), VLX_MSG(StringValuesNotAllowed));
}

CodeValue* ConcatExpr::generateCode(std::string& /*preCode*/, unsigned /*nextTemporary*/)
{
    raiseCompileError(location(), VLX_MSG(ConcatenationExpressionsNotSupported));
}

CodeValue* ConnTerm::generateCode(std::string& preCode, unsigned nextTemporary)
{
    GenericExpr* expression = connected();
    return expression ? expression->generateCode(preCode, nextTemporary) : nullptr;
}

CodeValue* ProxyExpr::generateCode(std::string& preCode, unsigned nextTemporary)
{
    return resolved("generateCode").generateCode(preCode, nextTemporary);
}

CodeValue* NoiseContrib::generateCode(std::string& /*preCode*/, unsigned nextTemporary)
{
    return new CodeValue("0", nextTemporary);
}

CodeValue* AC_Stim::generateCode(std::string& preCode, unsigned nextTemporary)
{
    auto argument = [this](int slot, const char* absent) {
        GenericExpr* expression = this->expression(slot);
        return expression ? expression->toCText() : std::string(absent);
    };
    preCode += "VLX_set_acStim(pInst->pAC_Sources[" + intToString(stimulusIndex()) + "], " +
        argument(0, "1.0") + ", " + argument(1, "0") + ", " + argument(2, "0") + ", " +
        argument(3, "-1.23e100") + ");\n";
    return new CodeValue("0", nextTemporary);
}

} // namespace VLX
