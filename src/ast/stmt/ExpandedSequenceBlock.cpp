// Blocks of expanded analog-function calls and their temporaries.
#include "ast/stmt/ExpandedSequenceBlock.h"

#include <cstring>

#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/UnrollCopy.h"
#include "module/SymbolKind.h"

namespace VLX {

// Builds and copies the block that replaces a statement once its analog-function calls are
// expanded, and keeps the list of scalar temporaries the expansion adds. The block starts empty
// with its owner already set, because addTempVar passes parent() to the identifier it makes.
// Copies go through the second constructor, which takes ready statements and leaves the owner to
// cloneSubstituted.
ExpandedSequenceBlock::ExpandedSequenceBlock(
    TreeHost* context, TopItem* owner, const SourceLocation& location)
    : SequenceBlock(context, nullptr, nullptr, location)
{
    setParent(owner);
}

ExpandedSequenceBlock::ExpandedSequenceBlock(
    TreeHost* context, StatementList* statements, const SourceLocation& location)
    : SequenceBlock(context, statements, static_cast<ItemList*>(nullptr), location)
{
}

StatementRep* ExpandedSequenceBlock::cloneSubstituted(const SubstitutionMap& map) const
{
    checkGenerateIndexReuse();
    auto* copy = new ExpandedSequenceBlock(context(), cloneStatements(map), location());
    copy->setAttributes(&attributes());
    copy->setGenerateCopies(generateCopies());
    // The names are interned: the copy lists the same ones.
    copy->temporaries_ = temporaries_;
    return withOwner(copy, *this);
}

InlineFuncTempVar* ExpandedSequenceBlock::addTempVar(
    const char* name, int kind, const SourceLocation& location)
{
    // Names are listed unchecked here, while addCarriedTemp compares their text first; other kinds
    // still get an identifier but no entry.
    if (kind == SymbolReal || kind == SymbolInteger) temporaries_.emplace_back(name, kind);
    return new InlineFuncTempVar(context(), name, nullptr, location, parent());
}

void ExpandedSequenceBlock::addCarriedTemp(const char* name, int kind)
{
    if (name == nullptr || (kind != SymbolReal && kind != SymbolInteger)) return;
    for (const auto& listed : temporaries_)
        if (listed.first != nullptr && std::strcmp(listed.first, name) == 0) return;
    temporaries_.emplace_back(name, kind);
}

} // namespace VLX
