// Helpers of the grammar actions that build declaration items: attribute attachment, variable
// entries and index ranges.
#pragma once

#include "driver/SourceLocation.h"
#include "parser/AttributeList.h"
#include "parser/ExprList.h"
#include "parser/GramModuleItem.h"
#include "parser/VarDeclEntry.h"

namespace VLX {

class SelectList;

// Attaches the attribute instance in front of an item, located at the instance, and frees the
// list; with no item the list is only freed.
void attachItemAttributes(GramModuleItem* item, AttributeList* attributes,
                          const SourceLocation& location);

// A variable entry; ranges is the registry's range list or none.
VarDeclEntry varDeclEntry(const char* name, GenericExpr* initialValue, void* ranges);

// The range with the indices moved in front of its expressions; the index list is freed.
SelectList* prependIndices(ExprList* indices, SelectList* range);

}  // namespace VLX
