// The parser's semantic value: one pointer-sized union that the scanner fills for the tokens that
// carry a value (interned texts, integer values, literal nodes) and that the grammar actions pass
// from rule to rule. It has no destructor: values left on the stacks by an error are not freed.
#pragma once

#include <vector>

#include "ast/expr/AttributeList.h"
#include "ast/expr/ExprList.h"
#include "ast/expr/ParseAllocations.h"
#include "module/PortNode.h"
#include "parser/GramModuleItem.h"

namespace VLX {

class GenericExpr;
class GramAttribute;
struct ArrayOrId;
struct BranchAccessRef;
struct NetRef;
struct PortAccessRef;
struct TableModelArg;

union SemanticValue {
    const char* text; // interned token text (identifiers, keywords, strings, real numbers)
    int integer; // value of an unsigned decimal literal, or a small code
    void* pointer; // a node built for the token (based literals), or an unbuilt record
    GenericExpr* expr; // an expression node
    ExprList* exprs; // expressions in source order; an entry may be none
    NameList* names; // interned names, owned by the allocation registry
    RangePair* range; // an array range, owned by the allocation registry
    PortNode* port; // one header port
    PortList* ports; // a header port list
    GramModuleItem* item; // a declaration item
    ItemList* items; // a module item list
    AttributeList* attributes;
    GramAttribute* attribute; // one attribute record before it is appended
    NetRef* netRef; // a net of an access
    BranchAccessRef* branchRef; // a branch access record
    PortAccessRef* portRef; // a port access record
    ArrayOrId* arrayArg; // an array argument
    std::vector<TableModelArg>* tableArgs; // the argument records of $table_model
};

} // namespace VLX
