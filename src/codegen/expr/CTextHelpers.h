// Small text builders shared by the plain C text of expressions, the code with derivatives and
// the statement emitters: guarded division, integer array element reads and writes, storage
// texts of bound names; with them the integer-context and index texts of ExprCTextBasics.h.
#pragma once

#include <string>

#include "ast/expr/ExprCTextBasics.h"
#include "driver/SourceLocation.h"

class TreeHost;

namespace VLX {

class GenericExpr;
class ModuleRep;
class SelectList;
class Symbol;
class TopItem;
class VerilogaItem;

// The quotient of two texts. A guarded real division checks the divisor at run time when the
// -f option or the floating-point protection is on; a guarded integer division (value type 0
// or 1) always does, since an integer division by zero traps.
std::string guardedDivisionText(TreeHost* context, const std::string& left,
    const std::string& right, int valueType, const SourceLocation& location, bool guard,
    bool loader);
// The integer remainder of two texts, guarded like an integer division.
std::string guardedRemainderText(TreeHost* context, const std::string& left,
    const std::string& right, const SourceLocation& location, bool guard, bool loader);

// The guard and loader flags of a division or remainder node: guarded unless the divisor is a
// non-zero numeric literal; a real quotient is not guarded in the evaluation block.
struct DivisionFlags {
    bool guard = true;
    bool loader = false;
};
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

} // namespace VLX
