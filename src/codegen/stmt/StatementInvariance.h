// Shared pieces of the invariance classification of the block-cache optimisation: the tests and
// the filing with the module's block cache that the statements' own invariance code (in
// codegen/stmt, one file per statement class) has in common.
#pragma once

namespace VLX {

class BlockCache;
class GenericExpr;
class StatementRep;

// Whether the statement's parent statement is a cacheable context.
bool isCacheableParent(const StatementRep& statement);
// Whether the child of a cacheable statement is invariant: a child whose parent statement is
// that statement need not walk up the nest again.
bool isInvariantChild(const StatementRep& parent, StatementRep* child);
// The block cache of the module that owns the statement; none outside modules or while the
// invariance optimisation is off.
BlockCache* invarianceBlockCache(const StatementRep& statement);
// Files the targets of the expression's inline assignments and its side-effect writes.
void recordInvariantWrites(BlockCache& cache, GenericExpr* expression);
// Registers the invariance of a child statement, if there is one.
void registerChildInvariance(StatementRep* statement);

} // namespace VLX
