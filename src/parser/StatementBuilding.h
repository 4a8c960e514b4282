// Helpers of the statement actions of the grammar: blocks, contributions, attributes in front
// of statements, index lists of assignment targets and event lists.
#pragma once

#include "ast/expr/AttributeList.h"
#include "ast/expr/ExprList.h"
#include "ast/expr/NetRef.h"
#include "ast/stmt/StatementRep.h"
#include "parser/GramModuleItem.h"

class ParseContext;

namespace VLX {

class Event;

// A block: blank when it has neither statements nor declarations (its name is then dropped),
// else a named or an unnamed block. Takes both lists over (each may be none).
StatementRep* makeBlock(ParseContext* context, StatementList* statements, const char* name,
    ItemList* declarations, const SourceLocation& location);
// Copies the attributes into the statement's own list and deletes the parsed list.
void attachStatementAttributes(StatementRep* statement, AttributeList* attributes);
// Appends the statement to the list, making a new list for none.
StatementList* appendStatement(StatementList* list, StatementRep* statement);
// The index expressions of a parsed index range (none for none); deletes the range record.
ExprList* takeIndexList(void* selectList);
// True when the parsed select list (or none) ends in a range select.
bool endsInRangeSelect(const void* selectList);
// `acc(a, b) <+ value;`: deletes the access record.
StatementRep* makeContribution(ParseContext* context, BranchAccessRef* access, GenericExpr* value,
    const SourceLocation& location);
// `acc(a, b) : left == right;`: deletes the access record.
StatementRep* makeIndirectContribution(ParseContext* context, BranchAccessRef* access,
    GenericExpr* left, GenericExpr* right, const SourceLocation& location);
// The access expression of a branch-access record; deletes the record.
GenericExpr* makeBranchAccess(
    ParseContext* context, BranchAccessRef* access, const SourceLocation& location);
// Appends the event to the list, making a new list for none.
void* appendEvent(void* list, Event* event);

} // namespace VLX
