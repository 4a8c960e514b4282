// The pre-evaluation code of the analog operators inside an expression: the statements that
// hand each operator its arguments, needed in front of code that uses the expression without
// derivatives (events, conditions, system tasks), and the pre-code of operators inside
// expressions printed as plain C.
#pragma once

#include <string>

#include "ast/expr/GenericExpr.h"

namespace VLX {

class ddxOp;

// The statements that hand every analog operator of the expression its arguments and the
// expansion of every outermost ddx operator with the operators nested in it, each operator
// after those inside it; empty for none.
std::string operatorPrecomputeText(GenericExpr* expression);
// Whether the expression holds an analog or ddx operator where the operator walks look. Without
// one, the precompute text, the Laplace scale reports and the reactive derivatives of the
// expression are all empty, so a statement that writes several of them asks this once.
bool holdsOperator(GenericExpr& expression);
// The expansions of the outermost ddx operators of the expression alone, with their
// derivatives by the unknowns as the code with derivatives writes them or without (each with
// the operators nested in it): for instance the code that computes the ddx values a loop
// condition reads again before each test.
std::string ddxRecomputeText(GenericExpr* expression, bool withDerivatives);
// The same for a load that stamps the Jacobian: the ddx expansions as above, then every
// outermost analog operator of the expression handed its arguments with their derivatives by
// the unknowns (the operators inside it with it).
std::string operatorLoadPrecomputeText(GenericExpr* expression);
// The pre-code that the code with derivatives of every analog and ddx operator inside the
// expression (the expression itself included) writes, temporaries numbered from 0; the values
// themselves are dropped.
std::string collectOperatorPreCode(GenericExpr& expression);
// The analog operators of a ddx operator's operand that no other analog operator of it holds,
// in source order (those inside nested ddx operators among them).
ExprCollection outermostOperatorsInOperand(ddxOp& node);

} // namespace VLX
