// Unary operators: operand walks, copies through the class constructors, the visitor's entry,
// and source and structure text.
#include "ast/expr/UnaryOperation.h"

#include "ast/expr/ConstantFolding.h"
#include "ast/expr/ExprAcceptDispatch.h"
#include "ast/expr/ExprAction.h"
#include "ast/expr/ExprPredicates.h"
#include "ast/expr/LogicValue.h"
#include "ast/expr/SmoothingPolicy.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"

namespace VLX {

// Builds operator nodes with one operand, walks them, binds them to a scope, folds them to
// constants, copies them and prints them. The base class bind methods record the scope, bind the
// operand and then call typeCheck, in that order, because the check reads the operand's value
// type. Bitwise negation and reduction send module and analog function binding through
// bindBitOperand instead, which adds the smoothing policy and the boolean and real checks. The
// walks and printers dereference the operand directly, so a node must have one before they run.
UnaryOperation::UnaryOperation(TreeHost* context, GenericExpr* operand, const char* cOperator,
    const char* sourceOperator, const SourceLocation& location, TopItem* owner)
    : GenericExpr(context, owner, location), operand_(operand),
      cOperator_(cOperator ? cOperator : ""), sourceOperator_(sourceOperator ? sourceOperator : "")
{
    nestOperand(operand_.get());
}

// The operand's subtree is visited before this node, so an action has already dealt with
// everything below when it reaches the operator.
void UnaryOperation::applyPostOrder(ExprAction& action)
{
    operand_->applyPostOrder(action);
    action.apply(*this);
}

// Handles this node before its operand, the opposite order to applyPostOrder, so an outer operator
// comes ahead of what it contains.
void UnaryOperation::collectMatching(ExprCollection& found, const ExprPredicate& predicate)
{
    collectNode(found, predicate);
    operand_->collectMatching(found, predicate);
}

void UnaryOperation::bindInParamset(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    operand_->bindInParamset(scope, owner);
    typeCheck();
}

void UnaryOperation::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    operand_->bindInAnalogFunction(scope, owner);
    typeCheck();
}

void UnaryOperation::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    operand_->bindInModule(scope, owner);
    typeCheck();
}

// Refuses only a string operand, for every unary operator. The error points at the operand, not at
// the operator, and names the operator as spelled in the source.
void UnaryOperation::typeCheck()
{
    if (operand_->valueType() == ValueString)
        raiseCompileError(
            operand_->location(), VLX_MSG(UnaryOperationNotSupported), sourceOperator_.c_str());
}

void UnaryOperation::bindBitOperand(StatementRep* scope, TopItem* owner, bool inModule,
    const char* booleanWarning, const char* realError)
{
    recordBinding(scope, owner);
    // Must come before the operand is bound: the policy receives the owning slot itself, and
    // whatever expression the slot holds afterwards is the one bound and type-checked below.
    applySmoothingPolicy(context(), operand_);
    if (inModule)
        operand_->bindInModule(scope, owner);
    else
        operand_->bindInAnalogFunction(scope, owner);
    // An analog function is checked whatever the file, a module only in a Verilog-A file. In a
    // module of another kind of file a real operand passes here, and only the string check in
    // typeCheck remains.
    if (!inModule || isVerilogAFile(context())) {
        ValueType type = operand_->valueType();
        // A boolean operand only draws a warning, and none without a context, while a real one is
        // an error. Both texts go through "%s", so a percent sign in them is not read as a format.
        if (type == ValueBoolean && context())
            warnAtLocation(context(), operand_->location(), "%s", booleanWarning);
        else if (type == ValueReal)
            raiseCompileError(operand_->location(), "%s", realError);
    }
    typeCheck();
}

// Negative zero also equals 0.0 and gives 1.0; an operand of 2.5 gives 0.0.
double UnaryLogicalNegation::evaluateConstant() const
{
    // A NaN operand is not equal to 0.0, so it gives 0.0 as in C.
    return operand()->evaluateConstant() == 0.0 ? 1.0 : 0.0;
}

double UnaryBitwiseNegation::evaluateConstant() const
{
    // The complement is taken on 32 unsigned bits and read back as signed: 5 becomes 0xFFFFFFFA,
    // which is -6.
    return static_cast<int32_t>(
        ~static_cast<uint32_t>(foldTruncated(operand()->evaluateConstant())));
}

void UnaryBitwiseNegation::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    bindBitOperand(scope, owner, false, VLX_MSG(BitwiseNegationBooleanExpression),
        VLX_MSG(BitwiseNegationRealForbidden));
}

void UnaryBitwiseNegation::bindInModule(StatementRep* scope, TopItem* owner)
{
    bindBitOperand(scope, owner, true, VLX_MSG(BitwiseNegationBooleanExpression),
        VLX_MSG(BitwiseNegationRealForbidden));
}

double UnaryReduction::evaluateConstant() const
{
    // The pointer stays valid for the whole call because sourceOperatorText returns a reference to
    // the node's own string.
    const char* op = sourceOperatorText().c_str();
    if (auto* literal = exprAs<const LogicValue>(operand())) {
        const LogicBits& bits = literal->bits();
        // Copied because the masking below changes the words, while the literal must keep its
        // bits.
        std::vector<uint32_t> words = bits.valueWords;
        // Unknown bits count as 0: value bits 1011 with unknown bits 0010 fold as 1001. Words
        // beyond the end of the unknown mask are left as they are.
        if (bits.hasUnknown)
            for (size_t k = 0; k < words.size() && k < bits.unknownWords.size(); ++k)
                words[k] &= ~bits.unknownWords[k];
        // The literal's own width matters: "&" over a 4-bit 1111 gives 1, while the plain value 15
        // on the 32-bit path below gives 0, its upper 28 bits being 0.
        return foldReduction(op, words.data(), static_cast<int>(words.size()), bits.width);
    }
    uint32_t word = static_cast<uint32_t>(foldTruncated(operand()->evaluateConstant()));
    return foldReduction(op, &word, 1, 32);
}

void UnaryReduction::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    bindBitOperand(scope, owner, false, VLX_MSG(ReductionBooleanExpression),
        VLX_MSG(ReductionRealExpressionsForbidden));
}

void UnaryReduction::bindInModule(StatementRep* scope, TopItem* owner)
{
    bindBitOperand(scope, owner, true, VLX_MSG(ReductionBooleanExpression),
        VLX_MSG(ReductionRealExpressionsForbidden));
}

void UnaryBitwiseNegation::rejectRealCOperand() const
{
    if (operand()->valueType() == ValueReal)
        raiseCompileError(operand()->location(), VLX_MSG(BitwiseNegationRealForbidden));
}

// The substitutions apply to the operand, and the new node keeps this node's location and parent.
// The copy is released only when the constructor takes it over.
GenericExpr* UnaryNegation::clone(const SubstitutionMap& map) const
{
    std::unique_ptr<GenericExpr> copy(cloneExprWith(operand(), map));
    return new UnaryNegation(context(), copy.release(), location(), parent());
}

GenericExpr* UnaryLogicalNegation::clone(const SubstitutionMap& map) const
{
    std::unique_ptr<GenericExpr> copy(cloneExprWith(operand(), map));
    return new UnaryLogicalNegation(context(), copy.release(), location(), parent());
}

GenericExpr* UnaryBitwiseNegation::clone(const SubstitutionMap& map) const
{
    std::unique_ptr<GenericExpr> copy(cloneExprWith(operand(), map));
    return new UnaryBitwiseNegation(context(), copy.release(), location(), parent());
}

// The operator text is passed on as well, since one class serves all the reductions and the kind
// alone does not tell them apart.
GenericExpr* UnaryReduction::clone(const SubstitutionMap& map) const
{
    std::unique_ptr<GenericExpr> copy(cloneExprWith(operand(), map));
    return new UnaryReduction(
        context(), copy.release(), sourceOperatorText().c_str(), location(), parent());
}

bool UnaryOperation::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterOperation);
}

std::string UnaryOperation::toSourceText() const
{
    return "(" + cOperator_ + " " + operand_->toSourceText() + ")";
}

// Uses the source spelling, so a reduction prints its real operator, such as "~&", and not its C
// placeholder.
std::string UnaryOperation::toStructureText() const
{
    return "(" + sourceOperator_ + " " + operand_->toStructureText() + ")";
}

// Writes two operands, the atom i{0} and then the operand, where the base class form would write
// one.
std::string UnaryNegation::toStructureText() const
{
    return "(- i{0} " + operand()->toStructureText() + ")";
}

} // namespace VLX
