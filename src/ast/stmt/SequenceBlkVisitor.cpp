// Registration of the named and plain blocks nested in a block.
#include "ast/stmt/SequenceBlkVisitor.h"

#include "ast/stmt/NamedBlock.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"

namespace VLX {

// Files each block met into the tables of the block being registered, where returning true leads
// on to a visit that does not descend.
bool SequenceBlkVisitor::enterNamedBlock(StatementRep& statement)
{
    auto* block = static_cast<NamedBlock*>(&statement);
    // A missing name counts as "", so two such blocks at one level clash.
    const char* name = block->blockName() ? block->blockName() : "";
    if (namedBlocks_->count(name) != 0)
        raiseCompileError(
            block->location(), VLX_MSG(BlockBeingRedefined), block->scopePath(".").c_str());
    namedBlocks_->emplace(name, block);
    return true;
}

bool SequenceBlkVisitor::enterSequenceBlock(StatementRep& statement)
{
    nestedBlocks_->push_back(static_cast<SequenceBlock*>(&statement));
    return true;
}

} // namespace VLX
