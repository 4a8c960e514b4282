// The set-up of the coefficient arrays of the Laplace and z-domain operators that a statement's
// expression uses, written in front of the statement's C text; defined with the operators' C
// text (codegen/expr/OperatorArrayInitCode.cpp).
#pragma once

#include <string>

namespace VLX {

class GenericExpr;

// Appends the array set-up text of every Laplace or z-domain operator in the expression, each
// followed by a line break, in the order the operators are met; nothing for none.
void emitLaplaceZiArrayInit(GenericExpr* expression, std::string& text);

} // namespace VLX
