// Releasing expression nodes from code that knows expressions only by name: the grammar's value
// records hold expressions they own without depending on the expression classes.
#pragma once

namespace VLX {
class GenericExpr;

// Deletes the expression and everything it owns; nothing for none.
void deleteExpr(GenericExpr* expression);
} // namespace VLX
