// The plain C text of an expression appended to a text, in the form the node's kind picks, and
// the same text with the code of the analog operators it embeds put ahead of the code being
// built.
#include <string>
#include <typeinfo>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/GenericExpr.h"
#include "ast/expr/ProxyExpr.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/UnaryOperation.h"
#include "codegen/expr/OperatorPrecompute.h"

namespace VLX {

void GenericExpr::appendCText(std::string& text) const
{
    switch (kind_) {
    case ExprKind::Sum:
    case ExprKind::Difference:
    case ExprKind::Product:
        static_cast<const BinaryOperation*>(this)->appendOwnCText(text);
        return;
    case ExprKind::Binary:
        // The comparisons write the operator's own text; the case equality writes its own
        // through toCText, as the quotient and the remainder do.
        if (typeid(*this) == typeid(BooleanOperation)) {
            static_cast<const BinaryOperation*>(this)->appendOwnCText(text);
            return;
        }
        break;
    case ExprKind::Negation:
    case ExprKind::LogicalNegation:
    case ExprKind::Reduction:
        static_cast<const UnaryOperation*>(this)->appendOwnCText(text);
        return;
    case ExprKind::BitwiseNegation:
        static_cast<const UnaryBitwiseNegation*>(this)->appendOwnCText(text);
        return;
    case ExprKind::Identifier:
        static_cast<const SymbolicIdentifier*>(this)->appendOwnCText(text);
        return;
    case ExprKind::RealConstant:
        static_cast<const RealConst*>(this)->appendOwnCText(text);
        return;
    case ExprKind::Proxy:
        static_cast<const ProxyExpr*>(this)->appendOwnCText(text);
        return;
    case ExprKind::Other:
    case ExprKind::IntegerConstant:
    case ExprKind::StringConstant:
    case ExprKind::LogicConstant:
    case ExprKind::BranchAccess:
    case ExprKind::Concatenation:
    case ExprKind::ConnectionTerm:
    case ExprKind::DdxOperator:
    case ExprKind::Bitwise:
    case ExprKind::Conditional:
    case ExprKind::SmoothComparison:
    case ExprKind::Wrapper:
    case ExprKind::InlineAssignment:
    case ExprKind::Quotient:
    case ExprKind::Remainder:
    case ExprKind::PortAccess:
    case ExprKind::Limit:
        break;
    }
    text += toCText();
}

std::string GenericExpr::toCTextWithOperatorCode(std::string& code)
{
    code = collectOperatorPreCode(*this) + code;
    return toCText();
}

} // namespace VLX
