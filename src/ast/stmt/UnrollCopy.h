// The steps that the copies of statement trees through a substitution map share: the checks
// of generate indices, the substituted targets and the copies of children.
#pragma once

#include "ast/expr/GenericExpr.h"
#include "ast/stmt/StatementRep.h"

namespace VLX {

class SymbolicIdentifier;

// Raises the modify error when the name is a generate index being expanded.
void checkNotGenerateIndex(const StatementRep& statement, const char* name);

// The identifier the map gives for the name; none when the name is not mapped to one.
const SymbolicIdentifier* mappedIdentifier(const SubstitutionMap& map, const char* name);

// The substituted target of an assignment or loop target: the name, and its index list (a
// copy of the target's own, else of the mapped identifier's).
struct Target {
    const char* name;
    ExprList* indices;
};

Target substitutedTarget(const SubstitutionMap& map, const char* name, const ExprList* indices);

// The copy of a child statement, its parent set to the new statement; none for none.
StatementRep* cloneChild(const StatementRep* child, const SubstitutionMap& map);

// The same parse context, location and owner as the original.
template <typename Copy>
Copy* withOwner(Copy* copy, const StatementRep& original)
{
    copy->setParent(original.parent());
    return copy;
}

} // namespace VLX
