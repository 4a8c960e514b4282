// Copies of statement trees through a substitution map, as genvar-loop unrolling, generate
// expansion and the inlining of analog functions make them. While copying, an index of an
// old-style generate statement being expanded may not be assigned, and nested expansions may
// not reuse an index.
#include "ast/stmt/UnrollCopy.h"

#include "ast/expr/GenericExpr.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/AssignStmnt.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/session/Session.h"
#include "driver/ground/TreeHost.h"

namespace VLX {

namespace {

// The run's list of generate indices being expanded; none without a parse context.
const std::deque<std::string>* generateIndices(const StatementRep& statement)
{
    TreeHost* context = statement.context();
    return context != nullptr ? &context->session().generateIndexStack() : nullptr;
}

} // namespace

// Raises the modify error when the name is a generate index being expanded.
void checkNotGenerateIndex(const StatementRep& statement, const char* name)
{
    if (name == nullptr) return;
    if (const std::deque<std::string>* indices = generateIndices(statement))
        for (const std::string& index : *indices)
            if (index == name)
                raiseErrorAtName(
                    statement.context(), name, VLX_MSG(AttemptModifyGenerateIndex), name);
}

// The identifier the map gives for the name; none when the name is not mapped to one.
const SymbolicIdentifier* mappedIdentifier(const SubstitutionMap& map, const char* name)
{
    if (name == nullptr) return nullptr;
    auto found = map.find(name);
    if (found == map.end() || found->second == nullptr) return nullptr;
    return found->second->asIdentifier();
}

Target substitutedTarget(const SubstitutionMap& map, const char* name, const ExprList* indices)
{
    Target target {name, cloneExprList(indices, map)};
    if (const SymbolicIdentifier* identifier = mappedIdentifier(map, name)) {
        target.name = identifier->name();
        if (indices == nullptr && identifier->indexList() != nullptr)
            target.indices = cloneExprList(identifier->indexList()->indices(), SubstitutionMap());
    }
    return target;
}

// The copy of a child statement, its parent set to the new statement; none for none.
StatementRep* cloneChild(const StatementRep* child, const SubstitutionMap& map)
{
    return child != nullptr ? child->cloneSubstituted(map) : nullptr;
}

StatementRep* cloneStatement(const StatementRep* statement)
{
    return statement != nullptr ? statement->cloneSubstituted(SubstitutionMap()) : nullptr;
}

} // namespace VLX
