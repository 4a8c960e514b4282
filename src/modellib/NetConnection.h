// The parsed form of a connection expression of an external connection: none, a net, an
// indexed net, a ranged net, or a concatenation of connections.
#pragma once

#include <optional>
#include <vector>

#include "modellib/SexprNode.h"

namespace VLX {

struct NetConnection {
    // The tag values are those of the stored form.
    enum Kind { None = 0, Net = 1, IndexedNet = 2, RangedNet = 3, Concatenation = 4 };

    Kind kind = None;
    int netId = 0; // Net, IndexedNet, RangedNet
    SexprNode index; // IndexedNet
    SexprNode firstBound; // RangedNet
    SexprNode secondBound; // RangedNet
    std::vector<NetConnection> elements; // Concatenation
};

// The connection a node of the structure text denotes.
NetConnection parseNetConnection(const SexprNode& node);

} // namespace VLX
