// The pre-evaluation code of the analog operators inside an expression: the statements that
// hand each operator its arguments, needed in front of code that uses the expression without
// derivatives (events, conditions, system tasks).
#pragma once

#include <string>

namespace VLX {

class GenericExpr;

// The concatenated pre-evaluation text of the expression's analog operators; empty for none.
std::string operatorPrecomputeText(const GenericExpr* expression);

} // namespace VLX
