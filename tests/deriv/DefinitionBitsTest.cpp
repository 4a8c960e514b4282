// The bit sets of the reaching-definition pass: sets sized at different times combine word by
// word, with the words one set lacks read as zero.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ast/stmt/DefinitionSet.h"
#include "deriv/DefinitionBits.h"

namespace definition_bits_test {

using VLX::DefinitionBits;

namespace {

DefinitionBits bitsOf(const std::vector<size_t>& numbers)
{
    DefinitionBits bits;
    for (size_t number : numbers) bits.set(number);
    return bits;
}

std::vector<size_t> numbersOf(const DefinitionBits& bits, size_t limit)
{
    std::vector<size_t> numbers;
    for (size_t number = 0; number < limit; ++number)
        if (bits.test(number)) numbers.push_back(number);
    return numbers;
}

struct UnionCase {
    std::vector<size_t> into;
    std::vector<size_t> from;
    std::vector<size_t> united;
};

} // namespace

class DefinitionBitsUnion : public ::testing::TestWithParam<UnionCase> { };

TEST_P(DefinitionBitsUnion, UnitesAndIncludes)
{
    DefinitionBits into = bitsOf(GetParam().into);
    DefinitionBits from = bitsOf(GetParam().from);
    DefinitionBits united = into;
    united.unite(from);
    EXPECT_EQ(numbersOf(united, 400000), GetParam().united);
    EXPECT_TRUE(united.includes(into));
    EXPECT_TRUE(united.includes(from));
    // The union includes both and equals the one that already held the other.
    EXPECT_EQ(into.includes(from), united == into);
    EXPECT_EQ(from.includes(into), united == from);
    DefinitionBits reversed = from;
    reversed.unite(into);
    EXPECT_TRUE(reversed == united);
}

INSTANTIATE_TEST_SUITE_P(Sets, DefinitionBitsUnion,
    ::testing::Values(UnionCase {{}, {}, {}}, UnionCase {{1, 5}, {}, {1, 5}},
        UnionCase {{}, {0, 63, 64}, {0, 63, 64}},
        // A shorter set into a longer one and the other way round.
        UnionCase {{3, 200}, {3}, {3, 200}}, UnionCase {{3}, {130, 3}, {3, 130}},
        UnionCase {{0, 64, 128}, {63, 127, 191}, {0, 63, 64, 127, 128, 191}},
        UnionCase {{7, 300}, {8, 299}, {7, 8, 299, 300}},
        // Sets over several pages of words, with pages one of them lacks.
        UnionCase {{5, 9000}, {4097, 9001}, {5, 4097, 9000, 9001}},
        UnionCase {{}, {4096, 8191}, {4096, 8191}}, UnionCase {{8192}, {1}, {1, 8192}},
        // Past the first directory of pages.
        UnionCase {{5, 300000}, {270000, 300001}, {5, 270000, 300000, 300001}}));

TEST(DefinitionBits, EqualityIgnoresTrailingZeroWords)
{
    DefinitionBits shortSet = bitsOf({2});
    DefinitionBits longSet = bitsOf({2, 190});
    longSet.clearByte(190 / 8);
    EXPECT_TRUE(shortSet == longSet);
    EXPECT_TRUE(longSet == shortSet);
    EXPECT_TRUE(longSet.includes(shortSet) && shortSet.includes(longSet));
    longSet.set(70);
    EXPECT_TRUE(shortSet != longSet);
    EXPECT_FALSE(shortSet.includes(longSet));
    EXPECT_TRUE(longSet.includes(shortSet));
}

TEST(DefinitionBits, BytesClearAndReadAlone)
{
    DefinitionBits bits = bitsOf({7, 8, 15, 16, 63, 64, 100});
    EXPECT_EQ(bits.byteAt(0), 0x80u);
    EXPECT_EQ(bits.byteAt(1), 0x81u);
    EXPECT_EQ(bits.byteAt(7), 0x80u);
    EXPECT_EQ(bits.byteAt(8), 0x01u);
    EXPECT_EQ(bits.byteAt(40), 0u); // past the end
    bits.clearByte(1);
    bits.clearByte(8);
    bits.clearByte(50); // past the end: nothing to clear
    EXPECT_EQ(numbersOf(bits, 200), (std::vector<size_t> {7, 16, 63, 100}));
}

// Copies share their pages until they write: a write to one, or a union that took a page of
// the other, changes that set alone.
TEST(DefinitionBits, CopiesWriteAlone)
{
    DefinitionBits original = bitsOf({1, 5000, 9000, 300000});
    DefinitionBits copy = original;
    copy.set(5001);
    copy.clearByte(9000 / 8);
    copy.set(300001);
    EXPECT_EQ(numbersOf(original, 400000), (std::vector<size_t> {1, 5000, 9000, 300000}));
    EXPECT_EQ(numbersOf(copy, 400000), (std::vector<size_t> {1, 5000, 5001, 300000, 300001}));
    EXPECT_TRUE(copy != original);
    copy.set(9000);
    copy.clearByte(5001 / 8);
    copy.clearByte(300001 / 8);
    copy.set(300000);
    copy.set(5000);
    EXPECT_TRUE(copy == original);

    DefinitionBits sparse = bitsOf({2});
    sparse.unite(original);
    sparse.set(9001);
    sparse.setWord(5000 / 64, 0);
    sparse.setWord(300000 / 64, 1);
    EXPECT_EQ(numbersOf(sparse, 400000), (std::vector<size_t> {1, 2, 9000, 9001, 299968}));
    EXPECT_EQ(numbersOf(original, 400000), (std::vector<size_t> {1, 5000, 9000, 300000}));
    EXPECT_FALSE(original.includes(sparse));
    EXPECT_FALSE(sparse.includes(original));
}

} // namespace definition_bits_test

// Sets over one shared numbering and sets made by hand answer alike: members in address order,
// inclusion and equality whichever way the slots were numbered, and a set that adds a statement
// of its own leaves the numbering it shared untouched.
TEST(DefinitionSet, SharedSlotsAndOwnSlotsAnswerAlike)
{
    int storage[4] = {};
    auto* a = reinterpret_cast<VLX::StatementRep*>(&storage[0]);
    auto* b = reinterpret_cast<VLX::StatementRep*>(&storage[1]);
    auto* c = reinterpret_cast<VLX::StatementRep*>(&storage[2]);
    auto* d = reinterpret_cast<VLX::StatementRep*>(&storage[3]);
    // The walk numbered c, null, a, b: slots 0 to 3.
    auto slots = std::make_shared<VLX::DefinitionSet::Slots>(
        VLX::DefinitionSet::Slots {c, nullptr, a, b});
    const VLX::DefinitionSet early(slots, {0b0011});
    const VLX::DefinitionSet late(slots, {0b1111, 0});
    EXPECT_EQ(late.members(), (std::vector<VLX::StatementRep*> {nullptr, a, b, c}));
    EXPECT_EQ(early.size(), 2u);
    EXPECT_EQ(late.count(b), 1u);
    EXPECT_EQ(early.count(b), 0u);
    EXPECT_TRUE(late.includes(early));
    EXPECT_FALSE(early.includes(late));

    const VLX::DefinitionSet byHand {nullptr, c};
    EXPECT_EQ(byHand, early);
    EXPECT_TRUE(late.includes(byHand));
    EXPECT_TRUE(byHand.includes(early));

    VLX::DefinitionSet grown = early;
    grown.insert(d);
    grown.insert(c);
    EXPECT_EQ(grown.members(), (std::vector<VLX::StatementRep*> {nullptr, c, d}));
    EXPECT_EQ(slots->size(), 4u);
    EXPECT_EQ(early.members(), (std::vector<VLX::StatementRep*> {nullptr, c}));
    EXPECT_FALSE(late.includes(grown));
    EXPECT_TRUE(VLX::DefinitionSet().empty());
    EXPECT_EQ(VLX::DefinitionSet(slots, {0, 0}), VLX::DefinitionSet());
}

// A walk under one key visits each slot once over all the sets that share the slots, also when
// a visit comes back to a set, while another key visits them all again; a set that takes slots
// of its own keeps the marks of the slots it copied and visits the one it added. A question to
// every member stops at the first member that fails.
TEST(DefinitionSet, WalksUnderOneKeyVisitEachSharedSlotOnce)
{
    int storage[70] = {};
    auto slots = std::make_shared<VLX::DefinitionSet::Slots>();
    for (int& element : storage) slots->push_back(reinterpret_cast<VLX::StatementRep*>(&element));
    // Each read of a chain sees the definitions before it: slots 0 to k for read k.
    std::vector<VLX::DefinitionSet> reads;
    for (size_t last = 0; last < 70; ++last) {
        std::vector<uint64_t> bits((last + 64) / 64, 0);
        for (size_t slot = 0; slot <= last; ++slot) bits[slot / 64] |= uint64_t(1) << (slot % 64);
        reads.emplace_back(slots, bits);
    }
    std::vector<VLX::StatementRep*> visited;
    auto record = [&visited](VLX::StatementRep* statement) { visited.push_back(statement); };
    reads[3].forEachMemberOnce(7, record);
    EXPECT_EQ(visited.size(), 4u);
    for (const VLX::DefinitionSet& read : reads) read.forEachMemberOnce(7, record);
    ASSERT_EQ(visited.size(), 70u);
    for (size_t slot = 0; slot < 70; ++slot) EXPECT_EQ(visited[slot], (*slots)[slot]);

    // A visit that walks the sets again under the same key finds nothing left to visit.
    visited.clear();
    reads[69].forEachMemberOnce(8, [&](VLX::StatementRep* statement) {
        visited.push_back(statement);
        reads[69].forEachMemberOnce(8, record);
    });
    EXPECT_EQ(visited.size(), 70u);

    // A question to every member stops at the first one that fails, in the order of the slots.
    visited.clear();
    EXPECT_FALSE(reads[69].everyMember([&](VLX::StatementRep* statement) {
        visited.push_back(statement);
        return statement != (*slots)[66];
    }));
    EXPECT_EQ(visited.size(), 67u);
    EXPECT_TRUE(reads[5].everyMember([](VLX::StatementRep* statement) { return statement; }));
    EXPECT_TRUE(VLX::DefinitionSet().everyMember([](VLX::StatementRep*) { return false; }));

    VLX::DefinitionSet grown = reads[1];
    int extra = 0;
    auto* added = reinterpret_cast<VLX::StatementRep*>(&extra);
    grown.insert(added);
    visited.clear();
    grown.forEachMemberOnce(7, record);
    EXPECT_EQ(visited, (std::vector<VLX::StatementRep*> {added}));
    visited.clear();
    grown.forEachMemberOnce(9, record);
    EXPECT_EQ(visited.size(), 3u);
}
