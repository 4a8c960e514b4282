// The allocation registry of one top-level unit being parsed.
#include "ast/expr/ParseAllocations.h"

#include "ast/expr/ExprOwnership.h"

// Range pairs and range lists are registered as raw pointers and deleted here by hand, while name
// lists free themselves through their unique_ptr.
ParseAllocations::~ParseAllocations()
{
    for (RangePair* range : m_ranges) {
        VLX::deleteExpr(range->left);
        VLX::deleteExpr(range->right);
        delete range;
    }
    // Deletes just the vectors; the pairs they point to go through m_ranges.
    for (RangeList* list : m_rangeLists) delete list;
}

NameList* ParseAllocations::newNameList()
{
    m_nameLists.push_back(std::make_unique<NameList>());
    return m_nameLists.back().get();
}
