// The data flow and derivatives of proxy expressions, and the data-flow state they answer: the
// target's, else the enclosing statement's.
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
#include "ast/expr/SmoothBooleanOperation.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/UnaryOperation.h"
#include "ast/expr/WrapperExpr.h"
#include "ast/expr/ddxOp.h"
#include "deriv/VarDepState.h"
#include "functions/SystemCall.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"

namespace VLX {

VarDepState* ProxyExpr::dataFlowState() const
{
    return target_ ? target_->dataFlowState() : GenericExpr::dataFlowState();
}

DependencyLevelMap ProxyExpr::dependencyLevels() const
{
    // An unresolved call depends on no unknown.
    return target_ ? target_->dependencyLevels() : DependencyLevelMap();
}

GenericExpr* ProxyExpr::derivative(const GenericExpr* by) const
{
    return resolved("derivative").derivative(by);
}

} // namespace VLX
