// The expansion of an old-style `generate index (start, stop [, step]) statement` into a
// block of copies of the statement, one per index value.
#pragma once

class TreeHost;

namespace VLX {

class GenericExpr;
class ModuleRep;
class StatementRep;

// A generate statement makes at most this many copies of its body; more is an error.
constexpr int kMaxGenerateCopies = 10000;
// A generate statement and the generate statements nested in it make at most this many copies
// in all (the statement's copies times those that the statements in its body make); more is an
// error.
constexpr int kMaxGenerateTotalCopies = 100000;

// The statement that replaces the generate statement: a block of copies, or a blank statement
// when a bound is static but not a literal. Neither the expressions nor the body are taken
// over; the caller owns the result.
StatementRep* expandGenerateStatement(TreeHost* context, const char* indexName, GenericExpr* start,
    GenericExpr* stop, GenericExpr* step, StatementRep* body, ModuleRep* module);

// A folded value truncated toward zero, clamped to the integer range.
long long truncateFoldedBound(double value);

// A folded bound as an integer, rounded half away from zero (2.5 gives 3, -2.5 gives -3);
// values past the integer range are clamped.
int roundGenerateBound(double value);

} // namespace VLX
