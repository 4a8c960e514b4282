// One entry of a module header, in either header form: a plain port or port reference, a braced
// concatenation of references, a named port `.name(...)`, or an ANSI port declaration with its
// direction, type and range. Port lists own their nodes; a node owns its index expression, its
// inner node and its members (the range pair belongs to the allocation registry). The grammar
// builds the nodes and the module keeps the header's list; the release is in
// parser/PortNode.cpp.
#pragma once

#include <vector>

#include "ast/expr/ParseAllocations.h"

namespace VLX {
class GenericExpr;
}

// Directions of a port declaration.
enum PortDirectionCode : int {
    PortDirNone = 0,
    PortDirInput = 1,
    PortDirOutput = 2,
    PortDirInout = 3
};

// Net and variable types of port and net declarations.
enum PortTypeCode : int {
    PortTypeNone = 0,
    PortTypeTime = 3,
    PortTypeInteger = 4,
    PortTypeReg = 6,
    PortTypeLogic = 7,
    PortTypeWire = 9
};

struct PortNode;
// Ordered ports of a header; an entry may be none (an empty position).
using PortList = std::vector<PortNode*>;

struct PortNode {
    const char* name = ""; // interned; "" for a braced concatenation
    bool named = false; // the `.name(...)` form
    int direction = PortDirNone; // PortDirectionCode
    int type = PortTypeNone; // PortTypeCode
    RangePair* range = nullptr; // [left:right], or none
    int explicitDecl = 0; // 1 when the node carries its own declaration or reference
    VLX::GenericExpr* index = nullptr; // name[index], or none
    PortList* members = nullptr; // references of a braced concatenation, or none
    PortNode* inner = nullptr; // port expression of the `.name(...)` form, or none

    PortNode() = default;
    PortNode(const PortNode&) = delete;
    PortNode& operator=(const PortNode&) = delete;
    // Releases the index expression, the inner node and every member, recursively.
    ~PortNode();
};

// Deletes every node of the list and the list; nothing for none.
void deletePortList(PortList* list);
