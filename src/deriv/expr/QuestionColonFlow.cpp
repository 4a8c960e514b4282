// The data flow and derivatives of conditional expressions.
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

// Treats a conditional as its two arms: the unknowns are those of both, and the derivative selects
// between the arm derivatives under the same condition. The condition's own unknowns are left out
// of the levels, yet it is still visited when dependencies are registered, because its value is
// read.
DependencyLevelMap QuestionColon::dependencyLevels() const
{
    return unionOf(*trueValue_, *falseValue_);
}

void QuestionColon::registerDependencies()
{
    condition_->registerDependencies();
    trueValue_->registerDependencies();
    falseValue_->registerDependencies();
}

GenericExpr* QuestionColon::derivative(const GenericExpr* by) const
{
    Maker make(*this);
    if (by == this) return make.one();
    GenericExpr* dt = trueValue()->derivative(by);
    GenericExpr* df = falseValue()->derivative(by);
    // Both arms zero gives the null tree, so callers can drop the whole term.
    if (!dt && !df) return nullptr;
    // One null arm needs an explicit zero, as the select takes two values: c ? x : 5 by x becomes
    // c ? 1.0 : 0.
    return make.select(make.ref(condition()), dt ? dt : make.zero(), df ? df : make.zero());
}

} // namespace VLX
