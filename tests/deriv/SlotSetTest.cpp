// The definition sets of one variable in the reaching-definition tables: slots added one by one
// in either direction and unions that widen a set at either end keep exactly the members, in the
// words from the first member to the last, whatever spare room the storage has; and the tables
// that share a set never see a change that another table makes to it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ast/stmt/DefinitionSet.h"
#include "deriv/SlotSet.h"
#include "deriv/VarDefTable.h"

namespace slot_set_test {

using VLX::SlotSet;

namespace {

SlotSet setOf(const std::vector<size_t>& slots)
{
    SlotSet set;
    for (size_t slot : slots) set.insert(slot);
    return set;
}

std::vector<size_t> slotsOf(const SlotSet& set)
{
    std::vector<size_t> slots;
    set.forEachSlot([&slots](size_t slot) { slots.push_back(slot); });
    return slots;
}

// The members, and the words from the first to the last of them, as the set must hold them.
void expectHolds(const SlotSet& set, const std::set<size_t>& expected, const std::string& what)
{
    EXPECT_EQ(slotsOf(set), std::vector<size_t>(expected.begin(), expected.end())) << what;
    EXPECT_EQ(set.empty(), expected.empty()) << what;
    if (expected.empty()) return;
    size_t first = *expected.begin() / 64;
    size_t last = *expected.rbegin() / 64;
    EXPECT_EQ(set.firstWord(), first) << what;
    EXPECT_EQ(set.wordCount(), last - first + 1) << what;
    for (size_t word = first; word <= last; ++word) {
        uint64_t bits = 0;
        for (size_t slot : expected)
            if (slot / 64 == word) bits |= uint64_t(1) << (slot % 64);
        EXPECT_EQ(set.words()[word - first], bits) << what << ", word " << word;
        EXPECT_EQ(set.wordAt(word), bits) << what << ", word " << word;
    }
    EXPECT_EQ(set.wordAt(last + 1), 0u) << what;
    if (first > 0) {
        EXPECT_EQ(set.wordAt(first - 1), 0u) << what;
    }
    for (size_t slot : expected) EXPECT_TRUE(set.test(slot)) << what << ", slot " << slot;
}

struct InsertCase {
    const char* name;
    std::vector<size_t> slots;
};

// Slots in the order they are added: descending ones grow the storage at its front, ascending ones
// at its back, and the room one end gained must not leak into the other.
const InsertCase kInsertCases[] = {
    {"one", {5}},
    {"one far out", {64 * 1000 + 63}},
    {"ascending over words", {0, 1, 63, 64, 130, 200, 640, 641, 1000}},
    {"descending over words", {1000, 641, 640, 200, 130, 64, 63, 1, 0}},
    {"descending from far out", {64 * 300, 64 * 299 + 1, 64 * 100, 64 * 50, 64 * 2, 3}},
    {"back and forth", {500, 100, 900, 50, 2000, 1, 5000, 0, 4999}},
    {"again and again", {70, 70, 3, 70, 3, 200, 3}},
    {"within the words", {0, 1000, 500, 501, 64, 999}},
};

} // namespace

TEST(SlotSet, InsertKeepsTheMembersInTheirWords)
{
    for (const InsertCase& test : kInsertCases) {
        SlotSet set;
        std::set<size_t> expected;
        for (size_t slot : test.slots) {
            set.insert(slot);
            expected.insert(slot);
            expectHolds(set, expected, std::string(test.name) + " after " + std::to_string(slot));
        }
        // A copy keeps the members without the spare room, and equals the grown set.
        SlotSet copy = set;
        expectHolds(copy, expected, std::string(test.name) + " copied");
        EXPECT_TRUE(copy == set) << test.name;
        EXPECT_TRUE(set == setOf(std::vector<size_t>(expected.begin(), expected.end())))
            << test.name;
        // The copy changes alone.
        copy.insert(7000);
        EXPECT_FALSE(set.test(7000)) << test.name;
        EXPECT_TRUE(copy != set) << test.name;
    }
}

namespace {

struct UniteCase {
    const char* name;
    std::vector<size_t> into;
    std::vector<size_t> from;
};

const UniteCase kUniteCases[] = {
    {"both empty", {}, {}},
    {"into an empty set", {}, {3, 700}},
    {"an empty set", {3, 700}, {}},
    {"the same", {3, 700}, {3, 700}},
    {"contained", {0, 5000}, {64, 65, 128}},
    {"containing", {64, 65, 128}, {0, 5000}},
    {"before, apart", {6400, 6500}, {0, 10}},
    {"after, apart", {0, 10}, {6400, 6500}},
    {"before, sharing a word", {100, 300}, {65, 101}},
    {"after, sharing a word", {100, 300}, {299, 400}},
    {"overlapping words", {10, 200, 400}, {11, 201, 401, 800}},
    {"one slot in front of many", {130, 131, 200, 3000}, {129}},
};

} // namespace

TEST(SlotSet, UniteWidensAtEitherEnd)
{
    for (const UniteCase& test : kUniteCases) {
        std::set<size_t> expected(test.into.begin(), test.into.end());
        expected.insert(test.from.begin(), test.from.end());
        SlotSet into = setOf(test.into);
        const SlotSet from = setOf(test.from);
        const SlotSet before = into;
        EXPECT_EQ(before.includes(from), expected.size() == test.into.size() || test.from.empty())
            << test.name;
        into.unite(from);
        expectHolds(into, expected, test.name);
        EXPECT_TRUE(into.includes(from)) << test.name;
        EXPECT_TRUE(into.includes(before)) << test.name;
        EXPECT_EQ(
            from.includes(into), std::set<size_t>(test.from.begin(), test.from.end()) == expected)
            << test.name;
        expectHolds(from, std::set<size_t>(test.from.begin(), test.from.end()),
            std::string(test.name) + ": the other set");
    }
}

// A set that grew by a long row of unions at its front (the join of an else-if chain, walked
// from its innermost arm out) keeps each member once and the words it needs.
TEST(SlotSet, LongRowOfUnionsAtTheFront)
{
    SlotSet grown;
    std::set<size_t> expected;
    for (size_t slot = 20000; slot-- > 10;) {
        grown.unite(SlotSet(slot));
        expected.insert(slot);
    }
    expectHolds(grown, expected, "grown");
    EXPECT_TRUE(grown == setOf(std::vector<size_t>(expected.begin(), expected.end())));
}

namespace {

VLX::StatementRep* statementAt(int index)
{
    static std::vector<char> storage(64);
    return reinterpret_cast<VLX::StatementRep*>(&storage[static_cast<size_t>(index)]);
}

std::set<VLX::StatementRep*> definitionsIn(const VLX::VarDefTable& table, const char* name)
{
    const std::vector<VLX::StatementRep*> members = table.definitionsOf(name).members();
    return {members.begin(), members.end()};
}

std::set<VLX::StatementRep*> statements(std::initializer_list<int> indices)
{
    std::set<VLX::StatementRep*> set;
    for (int index : indices) set.insert(statementAt(index));
    return set;
}

// A change of one table after a copy of it was taken, inside or outside open alternatives.
struct SharingCase {
    const char* name;
    bool insideAlternatives;
    bool replace;
};

const SharingCase kSharingCases[] = {
    {"add, no alternatives", false, false},
    {"replace, no alternatives", false, true},
    {"add inside an alternative", true, false},
    {"replace inside an alternative", true, true},
};

} // namespace

// Tables share the definition sets of their copies; a set changes in place only where no other
// table (nor the entry an open alternative keeps) holds it.
TEST(SlotSet, TablesSharingASetKeepTheirOwnDefinitions)
{
    for (const SharingCase& test : kSharingCases) {
        VLX::VarDefTable table;
        table.initUndefined({"x"});
        table.setDefinition("x", statementAt(1));
        table.addDefinition("x", statementAt(2));
        const VLX::VarDefTable copy = table;
        auto change = [&table, &test](int statement) {
            if (test.replace)
                table.setDefinition("x", statementAt(statement));
            else
                table.addDefinition("x", statementAt(statement));
        };
        if (test.insideAlternatives) {
            VLX::VarDefTable seen;
            table.walkAlternatives(1, false, [&](size_t) {
                change(3);
                // A second change in the same alternative, now on the table's own set.
                table.addDefinition("x", statementAt(4));
                seen = table;
                table.addDefinition("x", statementAt(5));
            });
            const std::set<VLX::StatementRep*> left =
                test.replace ? statements({3, 4}) : statements({1, 2, 3, 4});
            EXPECT_EQ(definitionsIn(seen, "x"), left) << test.name;
        } else {
            change(3);
            table.addDefinition("x", statementAt(5));
        }
        EXPECT_EQ(definitionsIn(copy, "x"), statements({1, 2})) << test.name;
        std::set<VLX::StatementRep*> last =
            test.replace ? statements({3, 5}) : statements({1, 2, 3, 5});
        if (test.insideAlternatives) last.insert(statementAt(4));
        EXPECT_EQ(definitionsIn(table, "x"), last) << test.name;
        EXPECT_TRUE(table.covers(copy) != test.replace) << test.name;
    }
}

} // namespace slot_set_test
