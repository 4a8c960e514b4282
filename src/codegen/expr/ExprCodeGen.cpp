// Code with derivatives of the arithmetic operators and of the values and references: C
// statements on numbered temporaries into the pre-code, and a value carrying the partial
// derivative of the expression by each unknown it reads.
#include <climits>
#include <memory>
#include <vector>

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

// The texts of the arithmetic classes. Each class's rules give: the plain text (no operand
// has derivatives); the text when only the left or only the right operand has them (the right
// form may change the right value in place first: the difference negates it); the change of a
// stored derivative text of that one operand into the result's; and the pre-code lines of a
// temporary when both operands have derivatives: the value line and, for each unknown, the line
// of both derivatives or of one. A line starts with the temporary's name; the derivatives it
// receives are the stored texts, which every line writes in parentheses.

std::unique_ptr<CodeValue> operandCode(
    GenericExpr& operand, std::string& preCode, unsigned number, const GenericExpr& node)
{
    std::unique_ptr<CodeValue> value(operand.generateCode(preCode, number));
    if (!value)
        raiseCompileError(
            node.location(), VLX_MSG(InternalOperandNoCodeDerivatives), node.className().c_str());
    return value;
}

// The value "(" L separator R ")" of a node of the rules' group, or, for a left operand that
// is a chain of the same group already kParenthesizedChainLevels deep, that chain's text
// carried on. With takeLeft the left text is taken over instead of copied (its value is not
// used after).
template <class Rules>
std::unique_ptr<CodeValue> chainValue(
    CodeValue& L, bool takeLeft, const char* separator, Text R, int next)
{
    const CodeValue::OpenChain chain = L.openChain();
    const bool same = chain.group == Rules::kGroup;
    std::string text;
    if (same && chain.levels >= kParenthesizedChainLevels) {
        // Taken over, the text keeps its room to grow (a copy would be reallocated at every
        // term).
        if (takeLeft)
            text = L.releaseText();
        else
            text = L.text();
        text.pop_back();
        appendText(text, {separator, R, ")"});
    } else {
        text = joinText({"(", L.text(), separator, R, ")"});
    }
    auto value = std::make_unique<CodeValue>(std::move(text), next);
    value->setOpenChain({Rules::kGroup, same ? chain.levels + 1 : 1});
    return value;
}

// The node's rules applied to the code of its left operand, made already, and of its right
// operand.
template <class Rules>
CodeValue* emitArithmetic(const GenericExpr& node, std::unique_ptr<CodeValue> L, GenericExpr& right,
    std::string& preCode, unsigned n, const Rules& rules)
{
    auto R = operandCode(right, preCode, static_cast<unsigned>(L->nextTemp()), node);
    int next = R->nextTemp();
    bool leftHas = L->hasDerivatives();
    bool rightHas = R->hasDerivatives();
    if (!leftHas && !rightHas) {
        if constexpr (Rules::kGroup != 0)
            return chainValue<Rules>(*L, true, rules.separator(), R->text(), static_cast<int>(n))
                .release();
        else
            return new CodeValue(rules.plain(L->text(), R->text()), static_cast<int>(n));
    }
    // With one side's derivatives the result keeps that side's map, each text changed in
    // place.
    if (!rightHas) {
        for (auto& entry : *L->mutableDerivatives())
            rules.leftOnly(entry.second, L->text(), R->text());
        std::unique_ptr<CodeValue> result;
        if constexpr (Rules::kGroup != 0)
            result = chainValue<Rules>(*L, true, rules.separator(), R->text(), next);
        else
            result = std::make_unique<CodeValue>(rules.leftOnlyText(L->text(), R->text()), next);
        result->adoptDerivatives(L->releaseDerivatives());
        return result.release();
    }
    if (!leftHas) {
        std::unique_ptr<CodeValue> result;
        if constexpr (Rules::kGroup != 0) {
            const char* separator = rules.rightOnlySeparator(*R);
            result = chainValue<Rules>(*L, false, separator, R->text(), next);
        } else {
            result = std::make_unique<CodeValue>(rules.rightOnlyText(*R, L->text()), next);
        }
        for (auto& entry : *R->mutableDerivatives())
            rules.rightOnly(entry.second, L->text(), R->text());
        result->adoptDerivatives(R->releaseDerivatives());
        return result.release();
    }
    TempNameRegistry* registry = node.temporaries();
    int number = static_cast<int>(n);
    auto result = std::make_unique<CodeValue>(newTemp(registry, number), number + 1);
    rules.valueLine(preCode, result->text(), L->text(), R->text());
    const DerivativeMap& leftMap = *L->derivatives();
    const DerivativeMap& rightMap = *R->derivatives();
    // The left unknowns come in order, each at the end of the new map; the right-only ones
    // fall between them.
    auto derivatives = std::make_unique<DerivativeMap>();
    for (const auto& [u, dL] : leftMap) {
        std::string name = joinText({result->text(), "_d", u});
        auto found = rightMap.find(u);
        if (found != rightMap.end())
            rules.bothLine(preCode, name, dL, found->second, L->text(), R->text());
        else
            rules.leftLine(preCode, name, dL, L->text(), R->text());
        declareTemp(registry, name);
        derivatives->emplace_hint(derivatives->end(), u, std::move(name));
    }
    for (const auto& [u, dR] : rightMap) {
        if (leftMap.count(u) != 0) continue;
        std::string name = joinText({result->text(), "_d", u});
        rules.rightLine(preCode, name, dR, L->text(), R->text());
        declareTemp(registry, name);
        derivatives->emplace(u, std::move(name));
    }
    result->adoptDerivatives(std::move(derivatives));
    return result.release();
}

// "<name> = ((<derivative>));\n"
void copyLine(std::string& out, Text name, Text d)
{
    appendText(out, {name, " = ((", d, "));\n"});
}

// The rules of a group of operators that chain (kGroup nonzero) give the separator of the
// operands of the value text, "(L" separator "R)", and the one when only the right operand has
// derivatives (which may change the right value in place first); the others give the texts.
struct AddRules {
    static constexpr char kGroup = '+';
    const char* separator() const { return " + "; }
    const char* rightOnlySeparator(CodeValue&) const { return separator(); }
    void leftOnly(std::string&, Text, Text) const {}
    void rightOnly(std::string&, Text, Text) const {}
    void valueLine(std::string& out, Text name, Text L, Text R) const
    {
        appendText(out, {name, " = (", L, " + ", R, ");\n"});
    }
    void bothLine(std::string& out, Text name, Text dL, Text dR, Text, Text) const
    {
        appendText(out, {name, " = ((", dL, ") + (", dR, "));\n"});
    }
    void leftLine(std::string& out, Text name, Text dL, Text, Text) const
    {
        copyLine(out, name, dL);
    }
    void rightLine(std::string& out, Text name, Text dR, Text, Text) const
    {
        copyLine(out, name, dR);
    }
};

struct SubtractRules {
    static constexpr char kGroup = '+';
    const char* separator() const { return " - "; }
    // The difference negates the right value.
    const char* rightOnlySeparator(CodeValue& right) const
    {
        right.negate();
        return " + ";
    }
    void leftOnly(std::string&, Text, Text) const {}
    void rightOnly(std::string&, Text, Text) const {}
    void valueLine(std::string& out, Text name, Text L, Text R) const
    {
        appendText(out, {name, " = (", L, " - ", R, ");\n"});
    }
    void bothLine(std::string& out, Text name, Text dL, Text dR, Text, Text) const
    {
        appendText(out, {name, " = ((", dL, ") - (", dR, "));\n"});
    }
    void leftLine(std::string& out, Text name, Text dL, Text, Text) const
    {
        copyLine(out, name, dL);
    }
    void rightLine(std::string& out, Text name, Text dR, Text, Text) const
    {
        appendText(out, {name, " = (-(", dR, "));\n"});
    }
};

struct MultRules {
    static constexpr char kGroup = '*';
    const char* separator() const { return "*"; }
    const char* rightOnlySeparator(CodeValue&) const { return separator(); }
    void leftOnly(std::string& d, Text, Text R) const { appendText(d, {"*", R}); }
    void rightOnly(std::string& d, Text L, Text) const { appendText(d, {"*", L}); }
    void valueLine(std::string& out, Text name, Text L, Text R) const
    {
        appendText(out, {name, " = (", L, "*", R, ");\n"});
    }
    void bothLine(std::string& out, Text name, Text dL, Text dR, Text L, Text R) const
    {
        appendText(out, {name, " = ((", dL, ")*", R, " + ", L, "*(", dR, "));\n"});
    }
    void leftLine(std::string& out, Text name, Text dL, Text, Text R) const
    {
        appendText(out, {name, " = ((", dL, ")*", R, ");\n"});
    }
    void rightLine(std::string& out, Text name, Text dR, Text L, Text) const
    {
        appendText(out, {name, " = (", L, "*(", dR, "));\n"});
    }
};

struct DivRules {
    static constexpr char kGroup = 0;
    TreeHost* parse;
    int type;
    SourceLocation where;
    DivisionFlags flags;

    std::string D(Text a, Text b) const
    {
        return guardedDivisionText(parse, a, b, type, where, flags.guard, flags.loader);
    }
    std::string plain(Text L, Text R) const { return D(L, R); }
    std::string leftOnlyText(Text L, Text R) const { return plain(L, R); }
    std::string rightOnlyText(CodeValue& right, Text L) const { return plain(L, right.text()); }
    void leftOnly(std::string& d, Text, Text R) const { d = D(d, R); }
    void rightOnly(std::string& d, Text L, Text R) const
    {
        d = D(joinText({"-", L, "*", d}), joinText({R, "*", R}));
    }
    void valueLine(std::string& out, Text name, Text L, Text R) const
    {
        appendText(out, {name, " = ", D(L, R), ";\n"});
    }
    void bothLine(std::string& out, Text name, Text dL, Text dR, Text L, Text R) const
    {
        appendText(out,
            {name, " = ", D(joinText({"(", dL, ")*", R, "-", L, "*(", dR, ")"}), joinText({R, "*", R})),
                ";\n"});
    }
    void leftLine(std::string& out, Text name, Text dL, Text, Text R) const
    {
        appendText(out, {name, " = ", D(joinText({"(", dL, ")"}), R), ";\n"});
    }
    void rightLine(std::string& out, Text name, Text dR, Text L, Text R) const
    {
        appendText(out,
            {name, " = ", D(joinText({"-", L, "*(", dR, ")"}), joinText({R, "*", R})), ";\n"});
    }
};

struct RemainderRules {
    static constexpr char kGroup = 0;
    TreeHost* parse;
    SourceLocation where;
    DivisionFlags flags;
    bool real;

    // The quotient rounded toward zero, as fmod's own quotient is.
    static std::string F(Text L, Text R) { return joinText({"trunc((", L, ")/(", R, "))"}); }
    static std::string fmodText(Text L, Text R) { return joinText({"(fmod(", L, ", ", R, "))"}); }
    std::string plain(Text L, Text R) const
    {
        if (real) return fmodText(L, R);
        if (flags.guard) return guardedRemainderText(parse, L, R, where, true, flags.loader);
        return joinText({"(", L, " % ", R, ")"});
    }
    std::string leftOnlyText(Text L, Text R) const { return fmodText(L, R); }
    std::string rightOnlyText(CodeValue& right, Text L) const { return fmodText(L, right.text()); }
    void leftOnly(std::string&, Text, Text) const {}
    void rightOnly(std::string& d, Text L, Text R) const
    {
        d = joinText({"(-", F(L, R), "*(", d, "))"});
    }
    void valueLine(std::string& out, Text name, Text L, Text R) const
    {
        appendText(out, {name, " = fmod(", L, ", ", R, ");\n"});
    }
    void bothLine(std::string& out, Text name, Text dL, Text dR, Text L, Text R) const
    {
        appendText(out, {name, " = ((", dL, ") - ", F(L, R), "*((", dR, ")));\n"});
    }
    void leftLine(std::string& out, Text name, Text dL, Text, Text) const
    {
        copyLine(out, name, dL);
    }
    void rightLine(std::string& out, Text name, Text dR, Text L, Text R) const
    {
        appendText(out, {name, " = (-", F(L, R), "*(", dR, "));\n"});
    }
};

enum class Arithmetic { None, Add, Subtract, Mult, Div, Remainder };

Arithmetic arithmeticOf(const GenericExpr& node)
{
    if (dynamic_cast<const AddExpr*>(&node)) return Arithmetic::Add;
    if (dynamic_cast<const SubtractExpr*>(&node)) return Arithmetic::Subtract;
    if (dynamic_cast<const MultExpr*>(&node)) return Arithmetic::Mult;
    if (dynamic_cast<const DivExpr*>(&node)) return Arithmetic::Div;
    if (dynamic_cast<const RemainderExpr*>(&node)) return Arithmetic::Remainder;
    return Arithmetic::None;
}

// One node of a left-associated chain of arithmetic operators, with the number of the first
// temporary its code may take.
struct ChainStep {
    BinaryOperation* node;
    Arithmetic kind;
    unsigned first;
};

CodeValue* arithmeticStep(
    const ChainStep& step, std::unique_ptr<CodeValue> L, std::string& preCode)
{
    BinaryOperation& node = *step.node;
    GenericExpr& right = *node.right();
    switch (step.kind) {
    case Arithmetic::Add:
        return emitArithmetic(node, std::move(L), right, preCode, step.first, AddRules {});
    case Arithmetic::Subtract:
        return emitArithmetic(node, std::move(L), right, preCode, step.first, SubtractRules {});
    case Arithmetic::Mult:
        return emitArithmetic(node, std::move(L), right, preCode, step.first, MultRules {});
    case Arithmetic::Div: {
        int type = node.valueType();
        DivRules rules {node.context(), type, node.location(),
            divisionFlags(node, right, type <= ValueInteger)};
        return emitArithmetic(node, std::move(L), right, preCode, step.first, rules);
    }
    case Arithmetic::Remainder: {
        bool real = node.valueType() == ValueReal;
        RemainderRules rules {
            node.context(), node.location(), divisionFlags(node, right, true), real};
        return emitArithmetic(node, std::move(L), right, preCode, step.first, rules);
    }
    case Arithmetic::None:
        break;
    }
    raiseCompileError(node.location(), VLX_MSG(InternalNotAvailable), "the arithmetic code",
        node.className().c_str());
}

// The code of a chain of arithmetic operators from its top down its left operands, which may
// be 100000 deep, made in a loop: the operand at the chain's foot first, then each node on
// the way up with its right operand. A node whose operands both depend on the bias keeps its
// temporary number for its own result, and its left operand starts past it.
CodeValue* arithmeticChainCode(
    BinaryOperation& top, Arithmetic kind, std::string& preCode, unsigned nextTemporary)
{
    std::vector<ChainStep> chain;
    GenericExpr* foot = &top;
    for (Arithmetic k = kind; k != Arithmetic::None; k = arithmeticOf(*foot)) {
        auto& node = static_cast<BinaryOperation&>(*foot);
        chain.push_back({&node, k, 0});
        foot = node.left();
    }
    // A node reserves a temporary when both operands depend on the bias. From the foot up,
    // each node asks its right operand first and its left one only then, as the node's own
    // question does; a node depends on the bias when either operand does.
    std::vector<bool> reserves(chain.size());
    int below = -1; // the foot's answer, not asked yet
    for (size_t i = chain.size(); i-- > 0;) {
        if (!chain[i].node->right()->isBiasDependent()) continue;
        if (below < 0) below = foot->isBiasDependent() ? 1 : 0;
        reserves[i] = below == 1;
        below = 1;
    }
    unsigned n = nextTemporary;
    for (size_t i = 0; i < chain.size(); ++i) {
        chain[i].first = n;
        if (reserves[i]) ++n;
    }
    std::unique_ptr<CodeValue> value = operandCode(*foot, preCode, n, *chain.back().node);
    for (size_t i = chain.size(); i-- > 0;)
        value.reset(arithmeticStep(chain[i], std::move(value), preCode));
    return value.release();
}

} // namespace

CodeValue* AddExpr::generateCode(std::string& preCode, unsigned nextTemporary)
{
    return arithmeticChainCode(*this, Arithmetic::Add, preCode, nextTemporary);
}

CodeValue* SubtractExpr::generateCode(std::string& preCode, unsigned nextTemporary)
{
    return arithmeticChainCode(*this, Arithmetic::Subtract, preCode, nextTemporary);
}

CodeValue* MultExpr::generateCode(std::string& preCode, unsigned nextTemporary)
{
    return arithmeticChainCode(*this, Arithmetic::Mult, preCode, nextTemporary);
}

CodeValue* DivExpr::generateCode(std::string& preCode, unsigned nextTemporary)
{
    return arithmeticChainCode(*this, Arithmetic::Div, preCode, nextTemporary);
}

CodeValue* RemainderExpr::generateCode(std::string& preCode, unsigned nextTemporary)
{
    return arithmeticChainCode(*this, Arithmetic::Remainder, preCode, nextTemporary);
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
    std::string scratch;
    const std::string& bound = boundStorageText(*this, resolvedName_, symbol_, scratch);
    std::string storage = &bound == &scratch ? std::move(scratch) : bound;
    const SelectList* list = indices_.get();
    switch (kind) {
    case 10: {
        auto* value = new CodeValue(std::move(storage), next);
        VarDepState* state = dataFlowState();
        if (state && symbol_) {
            const DependencyLevelMap& dependencies = state->dependenciesRef(symbol_);
            if (!dependencies.empty()) {
                // Both maps order their names alike: each entry goes in at the end.
                auto derivatives = std::make_unique<DerivativeMap>();
                const std::string& identifier = symbol_->cIdentifier();
                for (const auto& entry : dependencies)
                    derivatives->emplace_hint(derivatives->end(), entry.first,
                        joinText({identifier, "_d", entry.first}));
                value->adoptDerivatives(std::move(derivatives));
            }
        }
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
        return new CodeValue(std::move(storage), next);
    default:
        return new CodeValue(std::move(storage), next);
    }
}

CodeValue* IntegerConst::generateCode(std::string& /*preCode*/, unsigned nextTemporary)
{
    return new CodeValue("(" + std::to_string(value_) + ")", static_cast<int>(nextTemporary));
}

CodeValue* RealConst::generateCode(std::string& /*preCode*/, unsigned nextTemporary)
{
    return new CodeValue(
        joinText({"(", text_ ? text_ : "", ")"}), static_cast<int>(nextTemporary));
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
