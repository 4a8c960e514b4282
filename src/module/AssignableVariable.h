// The test of an expression that a task or call may store into: an identifier of a variable.
#pragma once

namespace VLX {

class GenericExpr;

// An identifier of a real, integer or string variable or array: something a call may store
// into.
bool isAssignableVariableExpr(const GenericExpr* expression);

} // namespace VLX
