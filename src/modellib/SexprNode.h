// The tree form of one s-expression of a stored structure text, and the pair of trees that
// holds a range or bounds.
#pragma once

#include <string>
#include <vector>

namespace VLX {

struct SexprNode {
    // An operator token with its opening parenthesis ("(+", "(_default"), a literal leaf, a
    // string literal reduced to "s{" + bytes + "}", or a name. Empty for an empty node.
    std::string text;
    std::vector<SexprNode> children; // empty for a leaf

    SexprNode() = default;
    explicit SexprNode(std::string nodeText) : text(std::move(nodeText)) { }
};

// The two children of a "(_vec" node (most significant bound first) or of a "(_bounds" node
// (low bound first); two empty nodes when the range cannot be read.
struct SexprPair {
    SexprNode first;
    SexprNode second;
};

} // namespace VLX
