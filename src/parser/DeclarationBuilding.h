// Helpers of the grammar actions that build declaration items: attribute attachment, variable
// entries and index ranges.
#pragma once

#include "ast/expr/AttributeList.h"
#include "ast/expr/ExprList.h"
#include "ast/expr/NetRef.h"
#include "ast/stmt/VarDeclEntry.h"
#include "driver/ground/SourceLocation.h"
#include "parser/GramModuleItem.h"

class ParseContext;

namespace VLX {

class GramBranchDecl;
class SelectList;
struct BranchId;
struct NetRef;

// Attaches the attribute instance in front of an item, located at the instance, and frees the
// list; with no item the list is only freed.
void attachItemAttributes(
    GramModuleItem* item, AttributeList* attributes, const SourceLocation& location);

// A variable entry; ranges is the registry's range list or none.
VarDeclEntry varDeclEntry(const char* name, GenericExpr* initialValue, void* ranges);

// The entries of a port list declared reg in the module body (`output reg [3:0] q;`): one per
// name, without initial value or array ranges. The name list belongs to the registry.
VarDeclList* portRegEntries(const NameList* names);

// The range with the indices moved in front of its expressions; the index list is freed.
SelectList* prependIndices(ExprList* indices, SelectList* range);

// The location of the token the scanner has read last (the one after a declaration when the
// parser has looked ahead); the fallback when no scanner is open.
SourceLocation nextTokenLocation(ParseContext* context, const SourceLocation& fallback);

// A branch item between the first net and the second (none: the branch to ground) with one
// branch name; both net records and the name record are freed. A node written as a
// hierarchical name is refused.
GramBranchDecl* makeBranchItem(ParseContext* context, NetRef* first, NetRef* second, BranchId* name,
    const SourceLocation& location);

} // namespace VLX
