// Symbolic derivative trees: the derivative of an expression with respect to one of its nodes
// as a new expression tree. New nodes refer to the operands of the differentiated tree through
// non-owning wrappers, so deleting a derivative tree leaves the differentiated tree intact; a
// null tree stands for zero.
#include <string>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/BranchValue.h"
#include "ast/expr/ConnTerm.h"
#include "ast/expr/ConstSymbol.h"
#include "ast/expr/ExprCTextBasics.h"
#include "ast/expr/GenericValue.h"
#include "ast/expr/InlineAssn.h"
#include "ast/expr/LogicValue.h"
#include "ast/expr/NoiseContrib.h"
#include "ast/expr/ProxyExpr.h"
#include "ast/expr/QuestionColon.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/SmoothBooleanOperation.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/UnaryOperation.h"
#include "ast/expr/WrapperExpr.h"
#include "deriv/VarDepState.h"
#include "functions/SystemCall.h"
#include "module/Symbol.h"

namespace VLX {

namespace {

// New nodes at the differentiated node's context, location and owner.
class Maker {
public:
    explicit Maker(const GenericExpr& node)
        : context_(node.context()), location_(node.location()), owner_(node.parent())
    {
    }
    // Meant for operands of the differentiated tree, which that tree keeps. A derivative a rule
    // has just built is passed to the new node directly, since nothing else holds it.
    GenericExpr* ref(const GenericExpr* referred) const
    {
        return WrapperExpr::reference(context_, owner_, referred);
    }
    GenericExpr* one() const { return new RealConst(context_, "1.0", location_, owner_); }
    // Needed where a node must have an operand although the derivative is null; the arms of a
    // conditional are the one such case here. Elsewhere a null is dropped instead of being spelled
    // out.
    GenericExpr* zero() const { return new RealConst(context_, "0", location_, owner_); }
    GenericExpr* add(GenericExpr* l, GenericExpr* r) const
    {
        return new AddExpr(context_, l, r, location_, owner_);
    }
    GenericExpr* sub(GenericExpr* l, GenericExpr* r) const
    {
        return new SubtractExpr(context_, l, r, location_, owner_);
    }
    GenericExpr* mult(GenericExpr* l, GenericExpr* r) const
    {
        return new MultExpr(context_, l, r, location_, owner_);
    }
    GenericExpr* div(GenericExpr* l, GenericExpr* r) const
    {
        return new DivExpr(context_, l, r, location_, owner_);
    }
    GenericExpr* neg(GenericExpr* e) const
    {
        return new UnaryNegation(context_, e, location_, owner_);
    }
    GenericExpr* select(GenericExpr* c, GenericExpr* t, GenericExpr* f) const
    {
        return new QuestionColon(context_, c, t, f, location_, owner_);
    }
    GenericExpr* text(const std::string& text) const
    {
        return new TextualSymbol(context_, text, location_, owner_);
    }

private:
    TreeHost* context_;
    SourceLocation location_;
    TopItem* owner_;
};

// "1.0" by the node itself, otherwise zero.
GenericExpr* leafDerivative(const GenericExpr& node, const GenericExpr* by)
{
    // The test is on the address of the node, not on its content: a second node with the same text
    // gives null.
    return by == &node ? Maker(node).one() : nullptr;
}

} // namespace

GenericExpr* GenericValue::derivative(const GenericExpr* by) const
{
    return leafDerivative(*this, by);
}

// Fallback for binary operators without a rule of their own. The operands are not searched, so a
// node inside them gives null just like an unrelated one.
GenericExpr* BinaryOperation::derivative(const GenericExpr* by) const
{
    return leafDerivative(*this, by);
}

GenericExpr* UnaryOperation::derivative(const GenericExpr* by) const
{
    return leafDerivative(*this, by);
}

GenericExpr* InlineAssn::derivative(const GenericExpr* by) const
{
    return leafDerivative(*this, by);
}

GenericExpr* SmoothBooleanOperation::derivative(const GenericExpr* by) const
{
    return leafDerivative(*this, by);
}

// Null even when asked for the derivative by itself, unlike the leaves that go through
// leafDerivative.
GenericExpr* LogicValue::derivative(const GenericExpr*) const
{
    return nullptr;
}

// A null side leaves no trace: for a + b by the node a, du is 1.0 and dv is null, so the result is
// the bare 1.0 and no sum is built.
GenericExpr* AddExpr::derivative(const GenericExpr* by) const
{
    Maker make(*this);
    if (by == this) return make.one();
    GenericExpr* du = left()->derivative(by);
    GenericExpr* dv = right()->derivative(by);
    if (du && dv) return make.add(du, dv);
    return du ? du : dv;
}

GenericExpr* SubtractExpr::derivative(const GenericExpr* by) const
{
    Maker make(*this);
    if (by == this) return make.one();
    GenericExpr* du = left()->derivative(by);
    GenericExpr* dv = right()->derivative(by);
    if (du && dv) return make.sub(du, dv);
    if (du) return du;
    // With only the right side depending on the node, 0 - dv shrinks to a negation; for a - b by b
    // the result is -(1.0).
    return dv ? make.neg(dv) : nullptr;
}

GenericExpr* MultExpr::derivative(const GenericExpr* by) const
{
    Maker make(*this);
    if (by == this) return make.one();
    GenericExpr* du = left()->derivative(by);
    GenericExpr* dv = right()->derivative(by);
    // Product rule. The undifferentiated factors enter as references, while du and dv are new
    // trees used once each. Nothing is simplified: a * b by a gives 1.0 * b.
    if (du && dv)
        return make.add(make.mult(make.ref(left()), dv), make.mult(du, make.ref(right())));
    if (du) return make.mult(du, make.ref(right()));
    if (dv) return make.mult(make.ref(left()), dv);
    return nullptr;
}

GenericExpr* DivExpr::derivative(const GenericExpr* by) const
{
    Maker make(*this);
    if (by == this) return make.one();
    GenericExpr* du = left()->derivative(by);
    GenericExpr* dv = right()->derivative(by);
    // A lambda, so that the square is built only on the paths that divide by it; the path with a
    // constant divisor creates no unused nodes. Each call makes two separate references to the
    // divisor.
    auto square = [&]() { return make.mult(make.ref(right()), make.ref(right())); };
    if (du && dv) {
        // Quotient rule (du * v - u * dv) / (v * v). The order of the two products carries the
        // sign.
        GenericExpr* numerator =
            make.sub(make.mult(du, make.ref(right())), make.mult(make.ref(left()), dv));
        return make.div(numerator, square());
    }
    if (du) return make.div(du, make.ref(right()));
    // A numerator that does not depend on the node leaves only the second term: a / b by b gives
    // -((a * 1.0) / (b * b)).
    if (dv) return make.neg(make.div(make.mult(make.ref(left()), dv), square()));
    return nullptr;
}

GenericExpr* UnaryNegation::derivative(const GenericExpr* by) const
{
    Maker make(*this);
    if (by == this) return make.one();
    GenericExpr* du = operand()->derivative(by);
    return du ? make.neg(du) : nullptr;
}

GenericExpr* QuestionColon::derivative(const GenericExpr* by) const
{
    Maker make(*this);
    if (by == this) return make.one();
    GenericExpr* dt = trueValue()->derivative(by);
    GenericExpr* df = falseValue()->derivative(by);
    if (!dt && !df) return nullptr;
    // The condition is carried over but not differentiated. One null arm becomes 0 so that the
    // node stays complete: c ? x : y by x gives c ? 1.0 : 0. Two null arms have already returned
    // null above.
    return make.select(make.ref(condition()), dt ? dt : make.zero(), df ? df : make.zero());
}

// A reversed access carries the opposite sign, so its derivative by itself is -(1.0) and not 1.0.
GenericExpr* BranchValue::derivative(const GenericExpr* by) const
{
    if (by != this) return nullptr;
    Maker make(*this);
    return isReversed() ? make.neg(make.one()) : make.one();
}

// A variable's derivative by a noise source is not expanded into a tree; it is the name of a C
// variable, put in as text. Sources the data-flow state does not list for the symbol give null.
GenericExpr* SymbolicIdentifier::derivative(const GenericExpr* by) const
{
    Maker make(*this);
    if (by == this) return make.one();
    int kind = symbolKind();
    if ((kind != 10 && kind != 16) || by == nullptr || symbol() == nullptr) return nullptr;
    VarDepState* state = dataFlowState();
    if (state == nullptr) return nullptr;
    for (NoiseContrib* source : state->noiseSourcesOf(symbol())) {
        if (source != by) continue;
        // With index text 2 and C identifier v the name is _n2_v. Kind 10 uses it as it is; kind
        // 16 reads one element of it through VLX_realRef, at the identifier's own index.
        std::string name = "_n" + source->indexText() + "_" + symbol()->cIdentifier();
        if (kind == 10) return make.text(name);
        return make.text("(*VLX_realRef(" + name + ", " + arrayIndexText(name, indexList()) + "))");
    }
    return nullptr;
}

// Passes straight through without comparing `by` with the wrapper, so what counts is the wrapped
// node's address, not the wrapper's.
GenericExpr* WrapperExpr::derivative(const GenericExpr* by) const
{
    return wrapped()->derivative(by);
}

GenericExpr* ProxyExpr::derivative(const GenericExpr* by) const
{
    return resolved("derivative").derivative(by);
}

// A terminal without a connected expression counts as zero.
GenericExpr* ConnTerm::derivative(const GenericExpr* by) const
{
    GenericExpr* target = connected();
    return target ? target->derivative(by) : nullptr;
}

} // namespace VLX
