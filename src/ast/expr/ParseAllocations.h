// The allocation registry of one top-level unit being parsed: the range pairs, range lists and
// name lists that grammar actions create and no syntax item owns by itself. The next declared
// unit takes the registry over and frees everything in it with itself (the release is in
// parser/ParseAllocations.cpp).
#pragma once

#include <memory>
#include <set>
#include <vector>

namespace VLX {
class GenericExpr;
}

// The bounds of one array range `[left:right]`.
struct RangePair {
    VLX::GenericExpr* left = nullptr;
    VLX::GenericExpr* right = nullptr;
};

using RangeList = std::vector<RangePair*>;
// Interned names in source order; the texts belong to the design.
using NameList = std::vector<const char*>;

class ParseAllocations {
public:
    ParseAllocations() = default;
    ParseAllocations(const ParseAllocations&) = delete;
    ParseAllocations& operator=(const ParseAllocations&) = delete;
    // Frees both bounds of every range pair, every range list and every name list.
    ~ParseAllocations();

    void addRange(RangePair* range) { m_ranges.insert(range); }
    void addRangeList(RangeList* list) { m_rangeLists.insert(list); }
    NameList* newNameList();

    size_t rangeCount() const { return m_ranges.size(); }
    size_t rangeListCount() const { return m_rangeLists.size(); }
    size_t nameListCount() const { return m_nameLists.size(); }

private:
    std::set<RangePair*> m_ranges;
    std::set<RangeList*> m_rangeLists;
    std::vector<std::unique_ptr<NameList>> m_nameLists;
};
