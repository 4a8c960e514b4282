// The small steps of the analog-function declaration actions: item lines, their list and the
// declaration item.
#pragma once

#include "driver/ground/SourceLocation.h"

class ParseContext;

namespace VLX {

class GramModuleItem;

// An item line opened by the keyword, taking the variable list over.
void* newFunctionItem(const char* keyword, void* variables);
// Appends the item line to the list (a new list for none), taking the line over; the list.
void* appendFunctionItem(void* list, void* item);
// The declaration item; takes the list and the body over. Return type 0 real, 1 integer.
GramModuleItem* makeFuncDecl(ParseContext* context, const char* name, void* items, void* body,
    int returnType, const SourceLocation& endLocation, const SourceLocation& declarationLocation);

} // namespace VLX
