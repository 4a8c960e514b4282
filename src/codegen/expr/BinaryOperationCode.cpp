// The C text and the code with derivatives of the binary operators. The arithmetic ones write
// statements on numbered temporaries into the pre-code and a value carrying the partial
// derivative by each unknown it reads; comparisons, logical and bitwise operations answer their
// plain text.
#include <cstring>
#include <memory>
#include <vector>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/ExprPredicates.h"
#include "ast/expr/LogicValue.h"
#include "codegen/expr/CTextHelpers.h"
#include "codegen/expr/CodeScratch.h"
#include "codegen/expr/CodeValue.h"
#include "codegen/expr/TempNameRegistry.h"
#include "codegen/expr/ValueOnlyCode.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"

namespace VLX {

namespace {

// The group of operators whose left-associated chains may be written flat: '+' for sums and
// differences, '*' for products, 0 for any other node.
char chainGroup(const GenericExpr* node)
{
    if (node == nullptr) return 0;
    switch (node->kind()) {
    case ExprKind::Sum:
    case ExprKind::Difference:
        return '+';
    case ExprKind::Product:
        return '*';
    default:
        return 0;
    }
}

bool isLogicOperand(const GenericExpr* operand)
{
    auto* logic = dynamic_cast<const LogicValue*>(operand);
    return logic && (logic->bits().hasUnknown || logic->bits().width > 32);
}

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
        return guardedDivisionText(parse, a, b, type, where, flags);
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
        if (flags.guard) return guardedRemainderText(parse, L, R, where, flags);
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
    switch (node.kind()) {
    case ExprKind::Sum:
        return Arithmetic::Add;
    case ExprKind::Difference:
        return Arithmetic::Subtract;
    case ExprKind::Product:
        return Arithmetic::Mult;
    case ExprKind::Quotient:
        return Arithmetic::Div;
    case ExprKind::Remainder:
        return Arithmetic::Remainder;
    default:
        return Arithmetic::None;
    }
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

std::string BinaryOperation::toCText() const
{
    std::string text;
    BinaryOperation::appendOwnCText(text);
    return text;
}

void BinaryOperation::appendOwnCText(std::string& text) const
{
    // A chain of sums or products longer than kParenthesizedChainLevels is written in the
    // flat form beyond that depth, as the code with derivatives writes it.
    if (const char group = chainGroup(this)) {
        std::vector<const BinaryOperation*> spine {this};
        for (const GenericExpr* next = left_.get(); chainGroup(next) == group;
             next = spine.back()->left_.get())
            spine.push_back(static_cast<const BinaryOperation*>(next));
        if (spine.size() > kParenthesizedChainLevels) {
            appendFlatChainCText(text, spine);
            return;
        }
    }
    // The right operand's text is made first; the left one goes straight after the opening
    // parenthesis.
    std::string right = right_->toCText();
    const std::size_t start = text.size();
    text += '(';
    left_->appendCText(text);
    int strings = (left_->valueType() == ValueString) + (right_->valueType() == ValueString);
    if (strings == 1)
        raiseCompileError(left_->location(), VLX_MSG(IncompatibleTypesBinaryOperation), operator_);
    if (strings == 2) {
        if (!isRelationalOperator(operator_))
            raiseCompileError(left_->location(), VLX_MSG(OperationNotSupportedString), operator_);
        std::string left = text.substr(start + 1);
        text.resize(start);
        appendText(text, {"(strcmp(", left, ", ", right, ")", operator_, "0)"});
        return;
    }
    appendText(text, {operator_, right, ")"});
}

void BinaryOperation::appendFlatChainCText(
    std::string& text, const std::vector<const BinaryOperation*>& spine)
{
    // spine runs from the top of the chain down its left operands; the lowest
    // kParenthesizedChainLevels - 1 levels keep their parentheses and the rest share the
    // outermost ones. The texts are made in the order the nested form makes them: the right
    // operands from the top down, then the left end, and the type checks from the bottom up.
    const std::size_t flat = spine.size() - kParenthesizedChainLevels + 1;
    std::vector<std::string> rights;
    rights.reserve(flat);
    for (std::size_t i = 0; i < flat; ++i) rights.push_back(spine[i]->right_->toCText());
    text += '(';
    spine[flat]->appendOwnCText(text);
    for (std::size_t i = flat; i-- > 0;) {
        const BinaryOperation& node = *spine[i];
        const int strings =
            (node.left_->valueType() == ValueString) + (node.right_->valueType() == ValueString);
        if (strings != 0)
            raiseCompileError(node.left_->location(),
                strings == 1 ? VLX_MSG(IncompatibleTypesBinaryOperation)
                             : VLX_MSG(OperationNotSupportedString),
                node.operator_);
        // A sign straight after an exponent letter would join a number before it into one
        // preprocessing number ("0x1e+1").
        const char last = text.empty() ? ' ' : text.back();
        if ((node.operator_[0] == '+' || node.operator_[0] == '-') &&
            (last == 'e' || last == 'E' || last == 'p' || last == 'P'))
            text += ' ';
        appendText(text, {node.operator_, rights[i]});
    }
    text += ')';
}

std::string BitwiseOperation::toCText() const
{
    std::string right = this->right()->toCText();
    std::string left = this->left()->toCText();
    std::string op = operatorText();
    // The left shifts convert their left operand; every other operand is used as it is.
    rejectRealCOperands(op == "<<" || op == "<<<");
    // A negative count is no valid C shift: compared as unsigned it fails the bound as well.
    std::string inRange = "(((unsigned)(" + right + ") < 32) ? ";
    std::string text;
    if (op == "<<" || op == "<<<")
        text = inRange + "((int)((unsigned)(" + left + ")<<" + right + ")) : 0)";
    else if (op == ">>")
        text = inRange + "((unsigned long long)((" + left + ") & 0xFFFFFFFFUL)>>" + right + ")" +
            " : 0)";
    else if (op == ">>>")
        text = inRange + "(" + left + ">>" + right + ") : (" + left + " < 0) ? -1 : 0 )";
    else
        text = "(" + left + " " + op + " " + right + ")";
    if (negationText()) text = "(" + std::string(negationText()) + text + ")";
    return text;
}

std::string EqualOperation::toCText() const
{
    bool caseEqual = std::strcmp(operatorText(), "===") == 0;
    std::string rel = caseEqual ? "==" : "!=";
    std::string neg = caseEqual ? "" : "!";
    bool leftLogic = isLogicOperand(left());
    bool rightLogic = isLogicOperand(right());
    auto logicText = [](const GenericExpr* operand) {
        return "VLX_initLogic(" + static_cast<const LogicValue*>(operand)->initArgsText() + ")";
    };
    if (leftLogic && rightLogic)
        return "(" + neg + "VLX_compareLogic(" + logicText(left()) + "," + logicText(right()) +
            ", 0))";
    if (leftLogic)
        return "(" + neg + "VLX_compareLogInt(" + logicText(left()) + "," +
            intContextText(*right()) + ", 0))";
    if (rightLogic)
        return "(" + neg + "VLX_compareLogInt(" + logicText(right()) + "," +
            intContextText(*left()) + ", 0))";
    std::string rightText = right()->toCText();
    return "(" + left()->toCText() + rel + rightText + ")";
}

std::string DivExpr::toCText() const
{
    std::string right = this->right()->toCText();
    std::string left = this->left()->toCText();
    int type = valueType();
    DivisionFlags flags = divisionFlags(*this, *this->right(), type <= ValueInteger);
    return guardedDivisionText(context(), left, right, type, location(), flags);
}

std::string RemainderExpr::toCText() const
{
    std::string right = this->right()->toCText();
    std::string left = this->left()->toCText();
    if (this->left()->valueType() != ValueReal && this->right()->valueType() != ValueReal) {
        DivisionFlags flags = divisionFlags(*this, *this->right(), true);
        return guardedRemainderText(context(), left, right, location(), flags);
    }
    return "(fmod(" + left + ", " + right + "))";
}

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

CodeValue* BooleanOperation::generateCode(std::string& preCode, unsigned nextTemporary)
{
    return valueOnlyCode(*this, preCode, nextTemporary);
}

CodeValue* BitwiseOperation::generateCode(std::string& preCode, unsigned nextTemporary)
{
    return valueOnlyCode(*this, preCode, nextTemporary);
}

} // namespace VLX
