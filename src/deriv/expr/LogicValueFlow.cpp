// The data flow and derivatives of logic values.
#include "ast/expr/BinaryOperation.h"
#include "ast/expr/BranchValue.h"
#include "ast/expr/ConnTerm.h"
#include "ast/expr/ExprCTextBasics.h"
#include "ast/expr/GenericValue.h"
#include "ast/expr/InlineAssn.h"
#include "ast/expr/LogicValue.h"
#include "ast/expr/ProxyExpr.h"
#include "ast/expr/QuestionColon.h"
#include "ast/expr/SmoothBooleanOperation.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/UnaryOperation.h"
#include "ast/expr/WrapperExpr.h"
#include "deriv/VarDepState.h"
#include "functions/SystemCall.h"
#include "module/Symbol.h"

namespace VLX {

// A logic value adds nothing to a derivative: the answer is the null tree, read as zero, even when
// the value is differentiated by itself, where other leaves give one.
GenericExpr* LogicValue::derivative(const GenericExpr*) const
{
    return nullptr;
}

} // namespace VLX
