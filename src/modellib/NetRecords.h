// The net records of a module structure: external connections, ports, nodes, register and
// signal vectors, net out-of-module references and discipline bindings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "modellib/AttrItem.h"
#include "modellib/DisciplineDescriptor.h"
#include "modellib/NetConnection.h"
#include "modellib/SexprNode.h"

namespace VLX {

// One ext_conn line: the external name and its connection.
struct ExtConnDef {
    std::string name;
    NetConnection connection;
};

// Parses the node and stores it as the record's connection.
void assignNetConnection(ExtConnDef& record, const SexprNode& node);
// The net number of a net, indexed or ranged connection; none for the other forms.
std::optional<int> connectionNetId(const ExtConnDef& record);
// True when the connection is the indexed form.
bool isIndexedConnection(const ExtConnDef& record);

struct PortDef {
    std::string name;
    std::vector<AttrItem> attributes;
    int vecId = -1; // -1 for a scalar port
    SexprPair range;
    int direction = 0; // 1 input, 2 output, 3 inout, 0 none
    int kindCode = 0; // net type code
    int sourceFlags = 0; // 4 or 68 from the branch-source code, else 0
    const DisciplineDescriptor* discipline = nullptr; // set by binding; not owned
    int digRef = 0;
    bool indexedExternally = false;
};

struct NodeDef {
    std::string name;
    std::vector<AttrItem> attributes;
    int vecId = -1; // -1 for a scalar node
    SexprPair range;
    std::int64_t scalarId = 0;
    int nodeFlags = 0;
    // Present only when bit 0 of nodeFlags is set.
    SexprNode flagExpr;
    std::string flagText;
};

struct RegVectorDef {
    std::string name;
    std::vector<AttrItem> attributes;
    int kindCode = 0;
    int digRef = 0;
    std::vector<SexprPair> ranges;
};

struct VectorDef : RegVectorDef {
    int vecId = -1;
    SexprPair vectorRange;
};

struct OomrNetDef {
    std::variant<std::vector<std::string>, SexprNode> target;
    SexprNode netExpr;
    bool asFirstDigitOne = false;
    bool asDigitsTen = false;
    bool asThirdDigitOne = false;
};

struct ExtDisciplineDef {
    std::vector<std::string> names;
    std::string discipline;
};

struct DisciplineBinding {
    std::string netName;
    std::string discipline;
};

} // namespace VLX
