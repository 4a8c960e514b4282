// The pieces of the debug text of statement trees and events: a source-like dump for
// diagnostics, in which every statement prints its children one level deeper.
#include "ast/stmt/StatementDebugText.h"

#include <string>

#include "ast/expr/ExprTexts.h"
#include "ast/expr/GenericExpr.h"
#include "ast/stmt/StatementRep.h"

namespace VLX {

void indent(std::string& text, int depth)
{
    for (int level = 0; level < depth; ++level) text += "  ";
}

void expression(std::string& text, const GenericExpr* value)
{
    if (value != nullptr) appendSourceText(text, *value);
}

void child(std::string& text, const StatementRep* statement, int depth)
{
    if (statement != nullptr) statement->debugPrint(text, depth);
}

void name(std::string& text, const char* value)
{
    if (value != nullptr) text += value;
}

} // namespace VLX
