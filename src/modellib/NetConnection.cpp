// Parsing of net connection trees into their tagged form.
#include "modellib/NetConnection.h"

#include "modellib/StructureReader.h"

namespace VLX {

namespace {

const SexprNode& childOrEmpty(const SexprNode& node, std::size_t index)
{
    static const SexprNode empty;
    return index < node.children.size() ? node.children[index] : empty;
}

} // namespace

NetConnection parseNetConnection(const SexprNode& node)
{
    NetConnection connection;
    if (node.text.empty()) return connection;
    if (node.text[0] != '(') {
        connection.kind = NetConnection::Net;
        connection.netId = indexFromName(node.text);
        return connection;
    }
    if (node.text == "(_concat") {
        connection.kind = NetConnection::Concatenation;
        for (const SexprNode& child : node.children)
            connection.elements.push_back(parseNetConnection(child));
        return connection;
    }
    // The writer always gives "(_ix" two children and "(_range" three; a shorter node reads its
    // missing children as empty nodes.
    if (node.text == "(_ix") {
        connection.kind = NetConnection::IndexedNet;
        connection.netId = indexFromName(childOrEmpty(node, 0).text);
        connection.index = childOrEmpty(node, 1);
        return connection;
    }
    connection.kind = NetConnection::RangedNet;
    connection.netId = indexFromName(childOrEmpty(node, 0).text);
    connection.firstBound = childOrEmpty(node, 1);
    connection.secondBound = childOrEmpty(node, 2);
    return connection;
}

} // namespace VLX
