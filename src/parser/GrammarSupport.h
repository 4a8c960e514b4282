// Helpers of the grammar actions that build the module header records and complete a module at
// `endmodule`.
#pragma once

#include "ast/expr/AttributeList.h"
#include "ast/expr/ExprList.h"
#include "driver/ground/SourceLocation.h"
#include "module/PortNode.h"
#include "parser/GramModuleItem.h"

class ParseContext;

namespace VLX {

// A header node with the name and nothing else set.
PortNode* newPortNode(const char* name);
// An ANSI port declaration: name, direction, type and range, explicit.
PortNode* newPortDecl(const char* name, int direction, int type, RangePair* range);
// A bare name after an ANSI port declaration: it takes the direction, type and range of the
// last node of the list and is not explicit.
PortNode* inheritingPortNode(const PortList& list, const char* name);

// Module creation at `endmodule`: creates and files the module with its header lists and items
// (header form 0 for a plain port list, 1 for a port declaration list), gives it the attributes
// written in front of it, completes it and empties the user function-name set.
void completeModule(ParseContext& context, AttributeList* attributes, const char* name,
    ItemList* paramPorts, PortList* ports, ItemList* items, const SourceLocation& endLocation,
    const SourceLocation& itemsLocation, int headerForm);

} // namespace VLX
