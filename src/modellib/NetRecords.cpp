// Operations on the external connection records.
#include "modellib/NetRecords.h"

namespace VLX {

// Sets a record's connection from its tree and answers later queries from the connection's kind
// alone, so a record never assigned counts as none: it has no net number and is not indexed.
void assignNetConnection(ExtConnDef& record, const SexprNode& node)
{
    record.connection = parseNetConnection(node);
}

std::optional<int> connectionNetId(const ExtConnDef& record)
{
    switch (record.connection.kind) {
    case NetConnection::Net:
    case NetConnection::IndexedNet:
    case NetConnection::RangedNet:
        return record.connection.netId;
    default:
        return std::nullopt;
    }
}

bool isIndexedConnection(const ExtConnDef& record)
{
    return record.connection.kind == NetConnection::IndexedNet;
}

} // namespace VLX
