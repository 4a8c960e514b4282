// The steps that the context checks of statements share whatever item owns the tree: binding an
// expression and checking a child statement in the owner's kind of scope, and the rules of
// indices, loop variables and block declarations.
#pragma once

#include "ast/expr/ExprList.h"
#include "ast/expr/NetRef.h"
#include "ast/stmt/DeclarationItem.h"
#include "module/SymbolKind.h"

namespace VLX {

class SequenceBlock;
class StatementRep;
class TopItem;
struct IfBranchGuard;

// The owner kinds a tree is checked against.
enum class CheckOwner { Module, Function, Paramset };

// A name as written, or the empty text for none.
inline const char* nameText(const char* name)
{
    return name ? name : "";
}

// A hierarchical path names more than the identifier itself.
inline bool hasHierarchicalPath(const NameList* path)
{
    return path != nullptr && path->size() > 1;
}

inline bool isArrayVariableKind(int kind)
{
    return kind == SymbolRealArray || kind == SymbolIntegerArray;
}

inline bool isLoopVariableKind(int kind, bool arraysAllowed)
{
    return kind == SymbolReal || kind == SymbolInteger || kind == SymbolGenvar ||
        (arraysAllowed && isArrayVariableKind(kind));
}

// Binds the expression, if any, in the owner's kind of scope.
void bindIn(CheckOwner owner, GenericExpr* expression, StatementRep* statement, TopItem* item);

// Checks the child statement, if any, in the owner's kind of scope.
void checkChild(CheckOwner owner, StatementRep* child, TopItem* item, StatementRep* parent,
    const IfBranchGuard* guard);

// The index rule of assignment targets: a non-array target takes one index, and one more when
// the select ends in a range; every index is bound and must be integer-valued.
void checkTargetIndices(CheckOwner owner, const ExprList& indices, bool rangeSelect, int kind,
    const char* name, StatementRep* statement, TopItem* item, const char* integerMessage);

// The index rule of a loop variable: an array variable must be indexed, a scalar takes one
// index; every index is bound and must be integer-valued.
void checkLoopIndices(CheckOwner owner, const ExprList* indices, int kind, const char* name,
    StatementRep& statement, TopItem* item, const char* tooManyMessage);

// Checks the block's statements in turn in the owner's kind of scope.
void checkStatements(
    CheckOwner owner, SequenceBlock& block, TopItem* item, const IfBranchGuard* guard);

inline bool hasDeclarations(const ItemList* declarations)
{
    return declarations != nullptr && !declarations->empty();
}

} // namespace VLX
