// Binary operators: fixed answers, operand walks, copies, the visitor's entry, and source and
// structure text; the rules of later passes raise an internal error until they exist.
#include "ast/expr/BinaryOperation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "ast/expr/ConstantFolding.h"
#include "ast/expr/ExprAcceptDispatch.h"
#include "ast/expr/ExprAction.h"
#include "ast/expr/ExprPredicates.h"
#include "ast/expr/LogicValue.h"
#include "ast/expr/SmoothingPolicy.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/TreeHost.h"

namespace VLX {

// Implements the operator nodes of the expression tree, each owning a left and a right operand.
// The base class answers most questions by asking both operands and combining the replies, while
// the derived operators supply constant folding, zero tests and copies. Two replies, the literal
// test and the wider operand type, are cached in the node, so every bind method calls
// forgetAnswers() before it works on the operands. Binding records the scope, binds left then
// right, and checks types last. Bitwise operators add a smoothing step that may replace an operand
// during binding.
BinaryOperation::BinaryOperation(TreeHost* context, GenericExpr* left, GenericExpr* right,
    const char* operatorText, const SourceLocation& location, TopItem* owner)
    : GenericExpr(context, owner, location), left_(left), right_(right), operator_(operatorText)
{
    setKind(ExprKind::Binary);
    chainOperand(left_.get());
    nestOperand(right_.get());
}

// Both copies stay in smart pointers until the caller releases them into a new node, so the first
// is freed if copying the second raises.
BinaryOperation::OperandCopies BinaryOperation::cloneOperands(const SubstitutionMap& map) const
{
    OperandCopies copies;
    copies.first.reset(cloneExprWith(left_.get(), map));
    copies.second.reset(cloneExprWith(right_.get(), map));
    return copies;
}

NoiseSourceSet BinaryOperation::operandNoiseSources() const
{
    NoiseSourceSet sources;
    if (left_) mergeNoiseSources(sources, left_->noiseSources());
    if (right_) mergeNoiseSources(sources, right_->noiseSources());
    return sources;
}

bool BinaryOperation::isNumericLiteral() const
{
    // Asked once and kept: in a chain such as 1 + 2 + 3 the left operand is itself an operator,
    // and each repeated question would otherwise walk the whole chain again.
    if (literalAnswer_ == kNoAnswer)
        literalAnswer_ = left_->isNumericLiteral() && right_->isNumericLiteral() ? 1 : 0;
    return literalAnswer_ == 1;
}
// Not cached, because the answer depends on the query passed in.
bool BinaryOperation::isStaticUnder(StaticQuery query) const
{
    return left_->isStaticUnder(query) && right_->isStaticUnder(query);
}
bool BinaryOperation::isGenvarExpression() const
{
    return left_->isGenvarExpression() && right_->isGenvarExpression();
}
bool BinaryOperation::isInvariant() const
{
    return left_->isInvariant() && right_->isInvariant();
}

// Operands come before the node, so the action meets an operator only after everything below it.
void BinaryOperation::applyPostOrder(ExprAction& action)
{
    left_->applyPostOrder(action);
    right_->applyPostOrder(action);
    action.apply(*this);
}

// Tests the node before its operands, the reverse of applyPostOrder(), so an outer match is
// collected ahead of the matches inside it.
void BinaryOperation::collectMatching(ExprCollection& found, const ExprPredicate& predicate)
{
    collectNode(found, predicate);
    left_->collectMatching(found, predicate);
    right_->collectMatching(found, predicate);
}

// Relies on the order of the ValueType values: an operand whose type lies above ValueInteger makes
// this false.
bool BinaryOperation::integerOperands() const
{
    return left_->valueType() <= ValueInteger && right_->valueType() <= ValueInteger;
}

bool BinaryOperation::operandsBiasDependent() const
{
    // The right operand first: in a left-associated chain it is the short side, and its
    // answer often settles the question without a walk down the chain.
    return right_->isBiasDependent() || left_->isBiasDependent();
}

// The wider type is the larger enum value, so reordering ValueType would change the result. The
// cached value must fit a signed char and differ from kNoAnswer.
ValueType BinaryOperation::widerOperandType() const
{
    if (widerTypeAnswer_ == kNoAnswer)
        widerTypeAnswer_ = static_cast<signed char>(std::max(left_->valueType(), right_->valueType()));
    return static_cast<ValueType>(widerTypeAnswer_);
}

// Cached answers are dropped before the operands are bound, as replies given for unbound operands
// may no longer hold. The type check needs bound operands and so runs last.
void BinaryOperation::bindInParamset(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    forgetAnswers();
    left_->bindInParamset(scope, owner);
    right_->bindInParamset(scope, owner);
    typeCheck();
}

void BinaryOperation::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    forgetAnswers();
    left_->bindInAnalogFunction(scope, owner);
    right_->bindInAnalogFunction(scope, owner);
    typeCheck();
}

void BinaryOperation::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    forgetAnswers();
    left_->bindInModule(scope, owner);
    right_->bindInModule(scope, owner);
    typeCheck();
}

// Counts the string operands. None passes, one is a mismatch with the other side, and two pass
// only with an operator that isRelationalOperator() accepts. Errors are reported at the left
// operand even when the right one is the string.
void BinaryOperation::typeCheck()
{
    int strings = (left_->valueType() == ValueString) + (right_->valueType() == ValueString);
    if (strings == 1)
        raiseCompileError(left_->location(), VLX_MSG(IncompatibleTypesBinaryOperation), operator_);
    if (strings == 2 && !isRelationalOperator(operator_))
        raiseCompileError(left_->location(), VLX_MSG(OperationNotSupportedString), operator_);
}

void BinaryOperation::registerDependencies()
{
    left_->registerDependencies();
    right_->registerDependencies();
}

void BinaryOperation::checkStatementContext(StatementRep* statement)
{
    left_->checkStatementContext(statement);
    right_->checkStatementContext(statement);
}

bool BinaryOperation::isBiasIndependentGiven(const FlowContext& flow) const
{
    return left_->isBiasIndependentGiven(flow) && right_->isBiasIndependentGiven(flow);
}

// The operator itself writes nothing, so only the operands can contribute.
void BinaryOperation::collectWrittenVariables(ExprCollection& written)
{
    left_->collectWrittenVariables(written);
    right_->collectWrittenVariables(written);
}

// The sum is formed in double even for integer operands, so 2147483647 + 1 gives 2147483648 and
// does not wrap.
double AddExpr::evaluateConstant() const
{
    return left()->evaluateConstant() + right()->evaluateConstant();
}
bool AddExpr::isZero() const
{
    if (left()->isZero() && right()->isZero()) return true;
    return left()->isNumericLiteral() && right()->isNumericLiteral() && evaluateConstant() == 0.0;
}
bool AddExpr::isZeroAtZeroBias() const
{
    return left()->isZeroAtZeroBias() && right()->isZeroAtZeroBias();
}
GenericExpr* AddExpr::clone(const SubstitutionMap& map) const
{
    OperandCopies copies = cloneOperands(map);
    return new AddExpr(
        context(), copies.first.release(), copies.second.release(), location(), parent());
}

double SubtractExpr::evaluateConstant() const
{
    return left()->evaluateConstant() - right()->evaluateConstant();
}
// Two numeric literals may cancel although neither is zero: 3 - 3 fails the first test and folds
// to 0.0 in the second. The literal test comes before evaluateConstant(), so only literal operands
// are folded. An x - x with a non-literal, non-zero x answers false.
bool SubtractExpr::isZero() const
{
    if (left()->isZero() && right()->isZero()) return true;
    return left()->isNumericLiteral() && right()->isNumericLiteral() && evaluateConstant() == 0.0;
}
// A sufficient condition only: two operands with the same non-zero value at zero bias cancel, yet
// the answer is false.
bool SubtractExpr::isZeroAtZeroBias() const
{
    return left()->isZeroAtZeroBias() && right()->isZeroAtZeroBias();
}
GenericExpr* SubtractExpr::clone(const SubstitutionMap& map) const
{
    OperandCopies copies = cloneOperands(map);
    return new SubtractExpr(
        context(), copies.first.release(), copies.second.release(), location(), parent());
}

double MultExpr::evaluateConstant() const
{
    return left()->evaluateConstant() * right()->evaluateConstant();
}
// One zero factor is enough, so 0 * x is zero without x being asked.
bool MultExpr::isZero() const
{
    return left()->isZero() || right()->isZero();
}
bool MultExpr::isZeroAtZeroBias() const
{
    return left()->isZeroAtZeroBias() || right()->isZeroAtZeroBias();
}
GenericExpr* MultExpr::clone(const SubstitutionMap& map) const
{
    OperandCopies copies = cloneOperands(map);
    return new MultExpr(
        context(), copies.first.release(), copies.second.release(), location(), parent());
}

// Looks at the dividend alone; a zero divisor is reported when the quotient is folded.
bool DivExpr::isZero() const
{
    return left()->isZero();
}
// The divisor must not vanish at zero bias as well, since 0/0 has no value that could be called
// zero.
bool DivExpr::isZeroAtZeroBias() const
{
    return left()->isZeroAtZeroBias() && !right()->isZeroAtZeroBias();
}

// Operand types choose the arithmetic: 7 / 2 with integers gives 3, while 7.0 / 2 gives 3.5.
// Integer division truncates toward zero, so -7 / 2 gives -3.
double DivExpr::evaluateConstant() const
{
    if (integerOperands()) {
        // The dividend is folded first, then the divisor; the quotient is computed in 64 bits
        // so that -2147483648 / -1 does not overflow.
        int64_t dividend = foldRounded(left()->evaluateConstant());
        int64_t divisor = foldRounded(right()->evaluateConstant());
        // Has to come before the division, as integer division by zero is undefined in C++. The
        // code relies on the raise not returning.
        if (divisor == 0)
            raiseCompileError(right()->location(), VLX_MSG(ExplicitDivideZeroDetected));
        return static_cast<double>(dividend / divisor);
    }
    double dividend = left()->evaluateConstant();
    double divisor = right()->evaluateConstant();
    // This comparison also catches a divisor of -0.0.
    if (divisor == 0.0) raiseCompileError(right()->location(), VLX_MSG(ExplicitDivideZeroDetected));
    return dividend / divisor;
}
GenericExpr* DivExpr::clone(const SubstitutionMap& map) const
{
    OperandCopies copies = cloneOperands(map);
    return new DivExpr(
        context(), copies.first.release(), copies.second.release(), location(), parent());
}

// Only a real operand makes the result real; all other combinations give integer, unlike
// widerOperandType(), which returns the larger enum value.
ValueType RemainderExpr::valueType() const
{
    return (left()->valueType() == ValueReal || right()->valueType() == ValueReal) ? ValueReal
                                                                                   : ValueInteger;
}

// The result takes the sign of the dividend in both branches: -7 % 3 gives -1, and fmod(-7.5, 2.0)
// gives -1.5.
double RemainderExpr::evaluateConstant() const
{
    if (integerOperands()) {
        // Computing in 64 bits keeps -2147483648 % -1 defined; it gives 0.
        int64_t dividend = foldRounded(left()->evaluateConstant());
        int64_t divisor = foldRounded(right()->evaluateConstant());
        if (divisor == 0)
            raiseCompileError(right()->location(), VLX_MSG(ExplicitDivideZeroDetected));
        return static_cast<double>(dividend % divisor);
    }
    double dividend = left()->evaluateConstant();
    return std::fmod(dividend, right()->evaluateConstant());
}

bool RemainderExpr::isZero() const
{
    return left()->isZero();
}
bool RemainderExpr::isZeroAtZeroBias() const
{
    return left()->isZeroAtZeroBias();
}
GenericExpr* RemainderExpr::clone(const SubstitutionMap& map) const
{
    OperandCopies copies = cloneOperands(map);
    return new RemainderExpr(
        context(), copies.first.release(), copies.second.release(), location(), parent());
}

// Both sides are folded before the operator is looked at, so an error raised while folding the
// right side surfaces whatever the left value is.
double BooleanOperation::evaluateConstant() const
{
    double l = left()->evaluateConstant();
    double r = right()->evaluateConstant();
    return foldComparison(operatorText(), l, r);
}

namespace {

// Bits lie in 32-bit words, lowest word first: bit 37 is bit 5 of word 1. A bit beyond the stored
// words reads as 0, which is how a narrower literal gets zero-extended.
bool logicBit(const std::vector<uint32_t>& words, int bit)
{
    size_t word = static_cast<size_t>(bit) / 32;
    return word < words.size() && ((words[word] >> (bit % 32)) & 1u);
}

// Two based literals equal bit by bit, unknown bits included, over the wider width.
bool sameLogicBits(const LogicBits& a, const LogicBits& b)
{
    // With widths 4 and 8, bits 4 to 7 of the narrower literal normally read as 0, so 4'b0101
    // equals 8'b00000101.
    int width = std::max(a.width, b.width);
    for (int bit = 0; bit < width; ++bit) {
        bool unknownA = a.hasUnknown && logicBit(a.unknownWords, bit);
        bool unknownB = b.hasUnknown && logicBit(b.unknownWords, bit);
        // Value bits are compared even where both bits are unknown, so two unknown bits match only
        // if their value bits agree too.
        if (unknownA != unknownB) return false;
        if (logicBit(a.valueWords, bit) != logicBit(b.valueWords, bit)) return false;
    }
    return true;
}

} // namespace

double EqualOperation::evaluateConstant() const
{
    // Only "!==" inverts the result; any other operator text reaching this method is treated as
    // equality.
    bool negated = std::strcmp(operatorText(), "!==") == 0;
    auto* a = exprAs<const LogicValue>(left());
    auto* b = exprAs<const LogicValue>(right());
    bool equal;
    // Bits are compared only when both sides are based literals, because a folded double cannot
    // carry unknown bits. A mixed pair is compared by folded value.
    if (a && b) {
        equal = sameLogicBits(a->bits(), b->bits());
    } else {
        double l = left()->evaluateConstant();
        double r = right()->evaluateConstant();
        equal = l == r;
    }
    // The inequality acts as an exclusive or: equal operands under "!==" give true != true, hence
    // 0.0.
    return (equal != negated) ? 1.0 : 0.0;
}

// Operands go through foldTruncated() to 32 bits, whereas integer division uses foldRounded(). The
// flag tells foldBitwise() that a negation stands in front of the operator, as in a ~& b.
double BitwiseOperation::evaluateConstant() const
{
    int32_t a = foldTruncated(left()->evaluateConstant());
    int32_t n = foldTruncated(right()->evaluateConstant());
    return foldBitwise(operatorText(), a, n, negation_ != nullptr);
}

namespace {

// Bitwise operands must not be real once the smoothing policy has made comparisons plain.
void rejectRealOperands(const GenericExpr& left, const GenericExpr& right)
{
    if (left.valueType() == ValueReal || right.valueType() == ValueReal)
        raiseCompileError(left.location(), VLX_MSG(BitwiseOperationsNotAllowedReal));
}

} // namespace

// `convertedLeft` exempts the left operand alone; a real right operand is refused either way.
void BitwiseOperation::rejectRealCOperands(bool convertedLeft) const
{
    if ((!convertedLeft && left()->valueType() == ValueReal) || right()->valueType() == ValueReal)
        raiseCompileError(left()->location(), VLX_MSG(BitwiseOperationsNotAllowedReal));
}

// Here the operands are bound first, because the smoothing policy is applied only to those whose
// bound type is real. bindInModule() works the other way round.
void BitwiseOperation::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    forgetAnswers();
    leftSlot()->bindInAnalogFunction(scope, owner);
    rightSlot()->bindInAnalogFunction(scope, owner);
    // The loop runs over the slots, not the operands, because the policy may put another
    // expression into the slot.
    for (std::unique_ptr<GenericExpr>* slot : {&leftSlot(), &rightSlot()}) {
        if ((*slot)->valueType() != ValueReal) continue;
        // Kept only to compare addresses; it must not be dereferenced after the policy call, which
        // may have replaced that expression.
        GenericExpr* before = slot->get();
        applySmoothingPolicy(context(), *slot);
        // A plain comparison put in place of its smoothed replacement is bound like the rest.
        if (slot->get() != before) (*slot)->bindInAnalogFunction(scope, owner);
    }
    // An operand may have been replaced, so answers cached since the first reset could describe
    // the old one.
    forgetAnswers();
    rejectRealOperands(*left(), *right());
    typeCheck();
}

// The policy runs before binding, so a replacement is bound by the ordinary calls below and needs
// no second bind.
void BitwiseOperation::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    forgetAnswers();
    applySmoothingPolicy(context(), leftSlot());
    applySmoothingPolicy(context(), rightSlot());
    leftSlot()->bindInModule(scope, owner);
    rightSlot()->bindInModule(scope, owner);
    forgetAnswers();
    // Real operands are refused at this point only for Verilog-A files; typeCheck() still runs for
    // the others.
    if (isVerilogAFile(context())) rejectRealOperands(*left(), *right());
    typeCheck();
}

// The copy receives the same operator text pointer, not a duplicate, so that text must outlive
// every copy.
GenericExpr* BooleanOperation::clone(const SubstitutionMap& map) const
{
    OperandCopies copies = cloneOperands(map);
    return new BooleanOperation(context(), copies.first.release(), operatorText(),
        copies.second.release(), location(), parent());
}

GenericExpr* EqualOperation::clone(const SubstitutionMap& map) const
{
    OperandCopies copies = cloneOperands(map);
    return new EqualOperation(context(), copies.first.release(), operatorText(),
        copies.second.release(), location(), parent());
}

// Passes negation_ on as well; without it a copy of a ~& b would turn into a & b.
GenericExpr* BitwiseOperation::clone(const SubstitutionMap& map) const
{
    OperandCopies copies = cloneOperands(map);
    return new BitwiseOperation(context(), negation_, copies.first.release(), operatorText(),
        copies.second.release(), location(), parent());
}

bool BinaryOperation::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterOperation);
}

// Parentheses are written around every operation, so the tree's grouping survives without
// precedence rules: a product over a sum reads ((a + b) * c).
std::string BinaryOperation::toSourceText() const
{
    return "(" + left_->toSourceText() + " " + operator_ + " " + right_->toSourceText() + ")";
}

// a ~& b reads ~(a & b).
std::string BitwiseOperation::toSourceText() const
{
    std::string plain = BinaryOperation::toSourceText();
    return negation_ ? negation_ + plain : plain;
}

namespace {

// Prefix form: "+", "a" and "b" give (+ a b).
std::string list3(const char* head, const std::string& first, const std::string& second)
{
    return std::string("(") + head + " " + first + " " + second + ")";
}

} // namespace

std::string BinaryOperation::toStructureText() const
{
    // The right operand is asked first.
    std::string right = right_->toStructureText();
    // Only the order of the calls is reversed; the text still puts the left operand first.
    std::string left = left_->toStructureText();
    return list3(operator_, left, right);
}

// The negation wraps the plain form as a list of its own: a ~& b gives (~ (& a b)).
std::string BitwiseOperation::toStructureText() const
{
    std::string inner = BinaryOperation::toStructureText();
    if (!negation_) return inner;
    return std::string("(") + negation_ + " " + inner + ")";
}

} // namespace VLX
