// Shared pieces of the mode form of statements: the mode bits of the passes and the texts that
// the statements' mode forms (in codegen/stmt, one file per statement class) have in common.
#pragma once

#include <string>

#include "ast/expr/ExprList.h"

namespace VLX {

class EmitContext;
class GenericExpr;
class ModuleCodeGen;
class ModuleRep;
class StatementRep;
class TopItem;

// The bits of a mode word: bit 0 is set in the description passes, the others name the pass.
constexpr int kClear = 2;
constexpr int kMark = 4;
constexpr int kPropagate = 8;
constexpr int kOutput = 16;
constexpr int kCOutput = 16;
constexpr int kDescriptionOutput = 17;

// The module that owns the statement; none outside modules.
ModuleRep* moduleOf(const StatementRep& statement);
// The generator the context of a mode pass carries; the passes run only in the generator's
// writing, so a context without one is an internal error at the statement.
ModuleCodeGen& modePassGenerator(const EmitContext& ctx, const StatementRep& statement);
// The array-argument set-up of the Laplace and z-domain operators inside the expression.
std::string laplaceZiArrayInit(GenericExpr* expression);
// The C text of a store of the value into the storage text by target kind; empty for the
// kinds the slices do not carry.
std::string storeCText(const std::string& target, int kind, GenericExpr* value,
    const ExprList* indices, int selectKind, const TopItem* owner, const std::string& name);
// The description text of the statements inside a compound statement, kept in one logical line.
std::string descriptionBodyText(const std::string& body);
// The code that computes the ddx values a condition of the C slice reads, ahead of each test.
std::string conditionDdxText(GenericExpr* condition, int mode);

} // namespace VLX
