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

namespace slot_set_test {

namespace {

// Statements enough for tables of many variables: any distinct addresses serve.
VLX::StatementRep* manyStatementAt(size_t index)
{
    static std::vector<char> storage(8192);
    return reinterpret_cast<VLX::StatementRep*>(&storage.at(index));
}

std::string loopVariable(size_t depth)
{
    return "i" + std::to_string(depth);
}

// Statement numbers of the loop nest below: loop d starts its variable at 3 d + 1 and steps it
// at 3 d + 2; the innermost body assigns y at 0.
size_t loopStart(size_t depth)
{
    return 3 * depth + 1;
}
size_t loopStep(size_t depth)
{
    return 3 * depth + 2;
}

// The walks of a loop body at one depth: the table each started from and the one it left.
struct BodyWalk {
    VLX::VarDefTable entry;
    VLX::VarDefTable result;
};

// Loops nested `levels` deep below `depth`, settled the way the data-flow pass settles a loop
// head: the body walked over a copy of the head and joined to it until the head covers what
// the body leaves. A body walked before from the same definitions leaves what it left then.
void settleNest(
    VLX::VarDefTable& table, size_t depth, size_t levels, std::vector<std::vector<BodyWalk>>& walks)
{
    if (depth == levels) {
        table.setDefinition("y", manyStatementAt(0));
        return;
    }
    table.setDefinition(loopVariable(depth), manyStatementAt(loopStart(depth)));
    for (int pass = 0;; ++pass) {
        ASSERT_LT(pass, 10) << "depth " << depth;
        VLX::VarDefTable path = table;
        bool recalled = false;
        for (const BodyWalk& walk : walks[depth])
            if (walk.entry.covers(path) && path.covers(walk.entry)) {
                path = walk.result;
                recalled = true;
                break;
            }
        if (!recalled) {
            const VLX::VarDefTable entry = path;
            settleNest(path, depth + 1, levels, walks);
            path.addDefinition(loopVariable(depth), manyStatementAt(loopStep(depth)));
            walks[depth].push_back({entry, path});
        }
        if (table.covers(path)) return;
        table.mergeFrom(path);
    }
}

std::set<VLX::StatementRep*> manyStatements(std::initializer_list<VLX::StatementRep*> members)
{
    return {members.begin(), members.end()};
}

// A nest of loops settled on its own and in an alternative of a conditional that may be passed
// by, with the loop variables on one page or each on a page of its own (other variables
// declared in between).
struct NestCase {
    const char* name;
    size_t levels;
    size_t between;
    bool insideAlternative;
};

const NestCase kNestCases[] = {
    {"three loops", 3, 0, false},
    {"ten loops, a page each", 10, 70, false},
    {"three loops in an alternative", 3, 0, true},
    {"ten loops, a page each, in an alternative", 10, 70, true},
    {"six loops, a directory each", 6, 600, false},
    {"six loops, a directory each, in an alternative", 6, 600, true},
};

// A table compared with another, then changed where the compared pages lie: the comparison
// must see the change, whichever of the two changed and however.
// The variables compared lie `offset` variables on, past pages and directories the two tables
// share.
struct ChangeCase {
    const char* name;
    bool changeHead;
    bool replace;
    bool insideAlternative;
    size_t offset;
};

const ChangeCase kChangeCases[] = {
    {"body gains a definition", false, false, false, 0},
    {"body replaces a definition", false, true, false, 0},
    {"head gains a definition", true, false, false, 0},
    {"head replaces a definition", true, true, false, 0},
    {"body gains a definition in an alternative", false, false, true, 0},
    {"head replaces a definition in an alternative", true, true, true, 0},
    {"body gains a definition far out", false, false, false, 3000},
    {"head replaces a definition far out", true, true, false, 3000},
    {"body replaces a definition far out in an alternative", false, true, true, 3000},
};

} // namespace

TEST(SlotSet, NestedLoopsSettleOnEveryDefinitionThatReachesTheirHeads)
{
    for (const NestCase& test : kNestCases) {
        std::vector<std::string> names;
        for (size_t depth = 0; depth < test.levels; ++depth) {
            names.push_back(loopVariable(depth));
            for (size_t other = 0; other < test.between; ++other)
                names.push_back("f" + std::to_string(depth) + "_" + std::to_string(other));
        }
        names.push_back("y");
        VLX::VarDefTable table;
        table.initUndefined(names);
        const VLX::VarDefTable entry = table;
        std::vector<std::vector<BodyWalk>> walks(test.levels);
        if (test.insideAlternative)
            table.walkAlternatives(
                1, true, [&](size_t) { settleNest(table, 0, test.levels, walks); });
        else
            settleNest(table, 0, test.levels, walks);
        // The outermost variable is set before its loop; every inner one may keep the value it
        // had before, as its loop may not run, and y too.
        EXPECT_EQ(definitionsIn(table, "i0"),
            test.insideAlternative
                ? manyStatements(
                      {nullptr, manyStatementAt(loopStart(0)), manyStatementAt(loopStep(0))})
                : manyStatements({manyStatementAt(loopStart(0)), manyStatementAt(loopStep(0))}))
            << test.name;
        for (size_t depth = 1; depth < test.levels; ++depth)
            EXPECT_EQ(definitionsIn(table, loopVariable(depth).c_str()),
                manyStatements(
                    {nullptr, manyStatementAt(loopStart(depth)), manyStatementAt(loopStep(depth))}))
                << test.name << ", depth " << depth;
        EXPECT_EQ(definitionsIn(table, "y"), manyStatements({nullptr, manyStatementAt(0)}))
            << test.name;
        // The table the walk started from keeps its definitions.
        for (size_t depth = 0; depth < test.levels; ++depth)
            EXPECT_EQ(definitionsIn(entry, loopVariable(depth).c_str()), manyStatements({nullptr}))
                << test.name << ", depth " << depth;
        EXPECT_EQ(table.covers(entry), test.insideAlternative) << test.name;
        EXPECT_FALSE(entry.covers(table)) << test.name;
    }
}

TEST(SlotSet, ComparisonsSeeAChangeAfterAnEarlierComparison)
{
    for (const ChangeCase& test : kChangeCases) {
        std::vector<std::string> names;
        for (size_t number = 0; number < test.offset + 200; ++number)
            names.push_back("v" + std::to_string(number));
        const std::string v150 = "v" + std::to_string(test.offset + 150);
        VLX::VarDefTable head;
        head.initUndefined(names);
        VLX::VarDefTable body = head;
        for (size_t number = 70; number < 190; ++number)
            body.setDefinition(names[test.offset + number], manyStatementAt(number));
        head.mergeFrom(body);
        ASSERT_TRUE(head.covers(body)) << test.name;
        // The two now hold the same pages or compared them already; one of them changes one
        // variable on the last page.
        auto change = [&](VLX::VarDefTable& table) {
            if (test.replace)
                table.setDefinition(v150, manyStatementAt(1000));
            else
                table.addDefinition(v150, manyStatementAt(1000));
        };
        VLX::VarDefTable& changed = test.changeHead ? head : body;
        const VLX::VarDefTable before = changed;
        if (test.insideAlternative)
            changed.walkAlternatives(1, false, [&](size_t) { change(changed); });
        else
            change(changed);
        std::set<VLX::StatementRep*> expected =
            test.replace ? manyStatements({}) : definitionsIn(before, v150.c_str());
        expected.insert(manyStatementAt(1000));
        EXPECT_EQ(definitionsIn(changed, v150.c_str()), expected) << test.name;
        EXPECT_EQ(definitionsIn(before, v150.c_str()),
            test.changeHead ? manyStatements({nullptr, manyStatementAt(150)})
                            : manyStatements({manyStatementAt(150)}))
            << test.name;
        if (test.changeHead) {
            // The head lost v150's former definitions where it replaced them.
            EXPECT_EQ(head.covers(body), !test.replace) << test.name;
            EXPECT_TRUE(body.covers(head) == false) << test.name;
        } else {
            EXPECT_FALSE(head.covers(body)) << test.name;
            head.mergeFrom(body);
            EXPECT_TRUE(head.covers(body)) << test.name;
            EXPECT_TRUE(definitionsIn(head, v150.c_str()).count(manyStatementAt(1000)) != 0)
                << test.name;
        }
        EXPECT_TRUE(changed.covers(before) != test.replace) << test.name;
    }
}

} // namespace slot_set_test
