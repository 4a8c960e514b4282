// The walk that registers the blocks nested in one block: named blocks by name (a name used
// twice at one level is an error) and plain blocks in the order found. It descends through
// conditionals, loops, case items and event blocks but not into the blocks it registers.
#pragma once

#include <cstring>
#include <map>
#include <vector>

#include "ast/stmt/StatementVisitor.h"

namespace VLX {

class NamedBlock;

struct BlockNameLess {
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};
using NamedBlockMap = std::map<const char*, NamedBlock*, BlockNameLess>;
using NestedBlockList = std::vector<SequenceBlock*>;

class SequenceBlkVisitor : public StatementVisitor {
public:
    // Both tables belong to the block being registered.
    SequenceBlkVisitor(NestedBlockList* nestedBlocks, NamedBlockMap* namedBlocks)
        : StatementVisitor(nullptr, nullptr), nestedBlocks_(nestedBlocks), namedBlocks_(namedBlocks)
    {
    }

    bool visitSequenceBlock(SequenceBlock& /*statement*/) override { return true; }
    bool enterNamedBlock(StatementRep& statement) override;
    bool enterSequenceBlock(StatementRep& statement) override;

private:
    NestedBlockList* nestedBlocks_;
    NamedBlockMap* namedBlocks_;
};

} // namespace VLX
