// Small text builders shared by the plain C text of expressions, the code with derivatives and
// the statement emitters: guarded division, integer array element reads and writes, storage
// texts of bound names; with them the integer-context and index texts of ExprCTextBasics.h.
#pragma once

#include <cstddef>
#include <string>

#include "ast/expr/ExprCTextBasics.h"
#include "driver/ground/SourceLocation.h"

class TreeHost;

namespace VLX {

class GenericExpr;

// A left-associated chain of one group of operators (+ and -, or *) keeps the parentheses of
// each level up to this many levels, "((a + b) + c)"; above them it goes on without them,
// "(((a + b) + c) + d + e)". A C compiler parses every level of parentheses recursively and
// gives up long before a chain of a hundred thousand terms, and C's left associativity
// evaluates the flat form in the same order, to the same bits.
constexpr unsigned kParenthesizedChainLevels = 1000;
// An else-if chain of up to this many conditionals (and a case of up to this many items) is
// written as C's own else-if chain; a longer one as a sequence of conditionals in a
// `do { .. } while (0)` that each leave with `break` after their statement, which tests and
// runs the same in the same order without C nesting as deep as the chain is long. (The
// generated code has no break or continue of its own for it to capture.)
constexpr std::size_t kNestedElseIfArms = 1000;
class ModuleRep;
class SelectList;
class Symbol;
class TopItem;
class VerilogaItem;

// The guard, loader and instance flags of a division or remainder node: guarded unless the
// divisor is a non-zero numeric literal; a real quotient is not guarded in the evaluation block,
// and an integer one is guarded there without the runtime's report, since an evaluation block
// has no instance to report to.
struct DivisionFlags {
    bool guard = true;
    bool loader = false;
    bool instance = true;
};

// The quotient of two texts. A guarded real division checks the divisor at run time when the
// -f option or the floating-point protection is on; a guarded integer division (value type 0
// or 1) always does, since an integer division by zero traps.
std::string guardedDivisionText(TreeHost* context, const std::string& left,
    const std::string& right, int valueType, const SourceLocation& location,
    const DivisionFlags& flags);
// The integer remainder of two texts, guarded like an integer division.
std::string guardedRemainderText(TreeHost* context, const std::string& left,
    const std::string& right, const SourceLocation& location, const DivisionFlags& flags);

DivisionFlags divisionFlags(const GenericExpr& node, const GenericExpr& divisor, bool integer);

std::string integerArrayReadText(const TopItem* owner, const std::string& name,
    const std::string& storage, const SelectList* list);
// The store of an integer value into an element of an integer array: by position for a
// one-dimensional array with a plain index, through the generic selection otherwise; empty
// without a selection.
std::string setArrayIntText(const TopItem* owner, const std::string& name,
    const std::string& storage, const std::string& value, const SelectList* list);

// The storage text of a name bound to a symbol, as the owner of the item (an expression or an
// assignment) answers it: the text the symbol keeps when the owning module would answer with
// it, else the owner's answer for the name, put in the scratch string.
const std::string& boundStorageText(
    const VerilogaItem& item, const std::string& name, const Symbol* symbol, std::string& scratch);

// The C identifier of the module symbol of exactly this name, for the evaluation-block texts.
std::string symbolIdentifier(
    const ModuleRep& module, const std::string& name, const SourceLocation& location);

} // namespace VLX
