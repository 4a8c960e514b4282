// The data flow and derivatives of binary operations.
#include <utility>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/BranchValue.h"
#include "ast/expr/ConnTerm.h"
#include "ast/expr/ExprCTextBasics.h"
#include "ast/expr/ExternNetValue.h"
#include "ast/expr/GenericValue.h"
#include "ast/expr/InlineAssn.h"
#include "ast/expr/LogicValue.h"
#include "ast/expr/PortValue.h"
#include "ast/expr/ProxyExpr.h"
#include "ast/expr/QuestionColon.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/SmoothBooleanOperation.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/UnaryOperation.h"
#include "ast/expr/WrapperExpr.h"
#include "ast/expr/ddxOp.h"
#include "deriv/VarDepState.h"
#include "deriv/expr/ExprFlowSteps.h"
#include "functions/SystemCall.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"

namespace VLX {

// Answers two questions about arithmetic nodes by recursion over both operands: which unknowns
// they depend on, and their derivative by one node as a new tree. Sums, differences and remainders
// keep the higher level of each unknown, while products and quotients can raise levels to
// nonlinear. In the derivatives a null operand result means zero, so its terms are dropped instead
// of being built. Operand derivatives go into the new tree directly, but the original operands
// only through references, since they still belong to the differentiated tree.
DependencyLevelMap AddExpr::dependencyLevels() const
{
    return unionOf(*left(), *right());
}

DependencyLevelMap SubtractExpr::dependencyLevels() const
{
    return unionOf(*left(), *right());
}

DependencyLevelMap RemainderExpr::dependencyLevels() const
{
    return unionOf(*left(), *right());
}

DependencyLevelMap MultExpr::dependencyLevels() const
{
    DependencyLevelMap a = left()->dependencyLevels();
    DependencyLevelMap b = right()->dependencyLevels();
    // A factor without unknowns only scales the other, whose levels stay: 3*x keeps x at 0, while
    // x*y puts both at 1.
    if (a.empty()) return b;
    if (b.empty()) return a;
    return allNonlinear(std::move(a), std::move(b));
}

DependencyLevelMap DivExpr::dependencyLevels() const
{
    DependencyLevelMap a = left()->dependencyLevels();
    DependencyLevelMap b = right()->dependencyLevels();
    // Only an empty divisor keeps the levels. There is no such shortcut for the dividend, because
    // 1/x is nonlinear in x.
    if (b.empty()) return a;
    return allNonlinear(std::move(a), std::move(b));
}

// Fallback for operators without a rule of their own; the operands are not asked.
GenericExpr* BinaryOperation::derivative(const GenericExpr* by) const
{
    return leafDerivative(*this, by);
}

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
    // With a constant left side the sign must survive: c - x gives -1, not 1.
    return dv ? make.neg(dv) : nullptr;
}

GenericExpr* MultExpr::derivative(const GenericExpr* by) const
{
    Maker make(*this);
    if (by == this) return make.one();
    GenericExpr* du = left()->derivative(by);
    GenericExpr* dv = right()->derivative(by);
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
    // Built on demand, so the case that needs no square allocates no unused nodes.
    auto square = [&]() { return make.mult(make.ref(right()), make.ref(right())); };
    if (du && dv) {
        GenericExpr* numerator =
            make.sub(make.mult(du, make.ref(right())), make.mult(make.ref(left()), dv));
        return make.div(numerator, square());
    }
    // With a constant divisor the quotient rule reduces to du/v.
    if (du) return make.div(du, make.ref(right()));
    // For 6/v at v = 2 with dv = 1 this gives -(6*1)/4 = -1.5.
    if (dv) return make.neg(make.div(make.mult(make.ref(left()), dv), square()));
    return nullptr;
}

} // namespace VLX
