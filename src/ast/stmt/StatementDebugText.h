// The pieces of the debug text of statement trees: a source-like dump for diagnostics, in which
// every statement prints its children one level deeper.
#pragma once

#include <string>

namespace VLX {

class GenericExpr;
class StatementRep;

// Two blanks per level of depth.
void indent(std::string& text, int depth);
// The source text of the expression; nothing for none.
void expression(std::string& text, const GenericExpr* value);
// The debug text of the child statement one level deeper; nothing for none.
void child(std::string& text, const StatementRep* statement, int depth);
// The name; nothing for none.
void name(std::string& text, const char* value);

} // namespace VLX
