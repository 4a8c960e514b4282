// The module's right-hand-side and Jacobian tables, the operator-branch records and the ddx
// scopes.
#include "ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "parser/GramAttribute.h"

namespace matrix_table_test {

using namespace VLX;
using moduletest::ModuleUnderTest;

namespace {

// Files the probe attribute under the node name.
void markProbe(ModuleUnderTest& m, const char* node)
{
    AttributeList attributes;
    attributes.emplace_back(std::make_shared<GramAttribute>(
        m.session().unit().design()->internString("vlx_probe"), nullptr));
    m->fileAttributes(node, attributes);
}

} // namespace

// Each row files its pairs in a new module and then asks both tables for one pair. An index is the
// place at which the pair was first filed, counted from 0 within its own table, and -1 means the
// table lacks it.
TEST(MatrixTables, RightHandSidePairs)
{
    struct Case {
        const char* label;
        std::function<void(ModuleRep&)> registrations;
        const char* first;
        const char* second;
        int index;
        int reactiveIndex;
    };
    std::vector<Case> cases = {
        {"null node is the ground", [](ModuleRep& m) { m.addRhsPair(nullptr, "a"); }, "0", "a", 0,
            -1},
        {"lookup with null", [](ModuleRep& m) { m.addRhsPair(nullptr, "a"); }, nullptr, "a", 0, -1},
        {"order is kept",
            [](ModuleRep& m) {
                // Direction matters: "a", "b" takes index 0, so the reversed pair is a separate
                // entry with index 1.
                m.addRhsPair("a", "b");
                m.addRhsPair("b", "a");
            },
            "b", "a", 1, -1},
        {"present pair keeps its index",
            [](ModuleRep& m) {
                // The repeated pair must not disturb the one filed between. "c" with null is the
                // second distinct pair, so it stays at 1, and it is found under the ground's name
                // "0".
                m.addRhsPair("a", "b");
                m.addRhsPair("c", nullptr);
                m.addRhsPair("a", "b");
            },
            "c", "0", 1, -1},
        {"tables count apart",
            [](ModuleRep& m) {
                // The reactive pair is the second one filed in the module but the first in its own
                // table, hence 0 there and -1 in the other.
                m.addRhsPair("a", "b");
                m.addRhsPairQ("c", "d");
            },
            "c", "d", -1, 0},
        {"absent", [](ModuleRep&) {}, "a", "b", -1, -1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        ModuleUnderTest m;
        row.registrations(m.module());
        EXPECT_EQ(m->rhsPairIndex(row.first, row.second), row.index);
        EXPECT_EQ(m->rhsPairQIndex(row.first, row.second), row.reactiveIndex);
    }
}

// A probe node suppresses the plain entry whichever side of the pair it is on, while the reactive
// tables still number it from 0.
TEST(MatrixTables, ProbeNodesGetReactiveEntriesOnly)
{
    ModuleUnderTest m;
    markProbe(m, "p");
    // The same unknown name serves for filing and for lookup, so the -1 below comes from the probe
    // mark and not from a differing key.
    std::string unknown = m->dependencyVarName("p", "n");
    m->addRhsPair("p", "n");
    m->addRhsPair("n", "p");
    m->addRhsPairQ("p", "n");
    m->addDerivQuartet("p", "n", unknown, false);
    m->addDerivQuartetQ("p", "n", unknown, false);
    EXPECT_EQ(m->rhsPairIndex("p", "n"), -1);
    EXPECT_EQ(m->rhsPairIndex("n", "p"), -1);
    EXPECT_EQ(m->rhsPairQIndex("p", "n"), 0);
    EXPECT_EQ(m->derivQuartetIndex("p", "n", unknown), -1);
    EXPECT_EQ(m->derivQuartetQIndex("p", "n", unknown), 0);
}

TEST(MatrixTables, Quartets)
{
    ModuleUnderTest m;
    std::string ab = m->dependencyVarName("a", "b");
    std::string c0 = m->dependencyVarName("c");
    std::string bc = m->dependencyVarName("bc");

    m->addDerivQuartet("a", "b", ab, false);
    // A null second node is filed as the ground, which is why the lookup below finds this entry
    // under "0".
    m->addDerivQuartet("a", nullptr, c0, false);
    // A set flag keeps the first index and marks the entry.
    EXPECT_FALSE(m->derivQuartetFlag("a", "b", ab));
    // The key is filed three times with the flags false, true, false. The last false must not
    // clear the mark, and no repeat may use up an index: the quartet with "c" stays at 1.
    m->addDerivQuartet("a", "b", ab, true);
    m->addDerivQuartet("a", "b", ab, false);
    EXPECT_EQ(m->derivQuartetIndex("a", "b", ab), 0);
    EXPECT_TRUE(m->derivQuartetFlag("a", "b", ab));
    EXPECT_EQ(m->derivQuartetIndex("a", "0", c0), 1);

    // Equal concatenations of different names stay two entries: ("x", "bc") against ("xb", "c"),
    // both "xbcc0".
    m->addDerivQuartet("x", "bc", c0, false);
    m->addDerivQuartet("xb", "c", c0, false);
    EXPECT_EQ(m->derivQuartetIndex("x", "bc", c0), 2);
    EXPECT_EQ(m->derivQuartetIndex("xb", "c", c0), 3);
    EXPECT_EQ(m->derivQuartetIndex("x", nullptr, bc), -1);
    EXPECT_EQ(m->derivQuartetQIndex("a", "b", ab), -1);
}

// Quartets order by the text their four names join to, then by the names: the comparison that
// walks the names in place agrees with the joined strings, also where a piece ends inside the
// other's piece or one joined text is a beginning of the other.
TEST(MatrixTables, QuartetKeysOrderByTheirJoinedNames)
{
    using Key = ModuleRep::QuartetKey;
    // The first four keys all join to "abcd", so only their separate names can order them. "abc"
    // and "abcde" are a beginning and an extension of that text. The "\xff" key needs bytes
    // compared as unsigned, as std::string does. The last two keys join to the same text with
    // their pieces cut at different places.
    const Key keys[] = {
        {{"a", "b", "c", "d"}},
        {{"ab", "", "c", "d"}},
        {{"", "", "", "abcd"}},
        {{"a", "bc", "d", ""}},
        {{"a", "b", "c", "de"}},
        {{"a", "b", "c", ""}},
        {{"", "", "", ""}},
        {{"b", "", "", ""}},
        {{"a", "b", "c", "d\xff"}},
        {{"_ub_a_b", "0", "_ub_a_c", "1"}},
        {{"_ub_a_b0", "", "_ub_a_c1", ""}},
    };
    auto joined = [](const Key& key) {
        return key.names[0] + key.names[1] + key.names[2] + key.names[3];
    };
    // Vectors compare element by element, which gives the tie-break: among the "abcd" keys, the
    // one starting with "" comes first and the one starting with "ab" last.
    auto names = [](const Key& key) {
        return std::vector<std::string>(std::begin(key.names), std::end(key.names));
    };
    // All 121 ordered pairs are tried, each key against itself included, so the comparison is also
    // shown to be false for equal keys and to hold in one direction only.
    for (const Key& x : keys)
        for (const Key& y : keys) {
            bool expected =
                joined(x) != joined(y) ? joined(x) < joined(y) : names(x) < names(y);
            EXPECT_EQ(x < y, expected) << joined(x) << " against " << joined(y);
        }
}

TEST(MatrixTables, NestedDdxScopes)
{
    ModuleUnderTest m;
    // These addresses point at no object. The scope calls used here may store and compare them but
    // must not read through them.
    auto* outer = reinterpret_cast<ddxOp*>(0x10);
    auto* inner = reinterpret_cast<ddxOp*>(0x20);
    EXPECT_EQ(m->pushDdxScope(outer), 0);
    EXPECT_EQ(m->pushDdxScope(inner), 1);
    EXPECT_EQ(m->currentDdxScope(), inner);
    // The list for the outer scope is read while both are open: it holds what was pushed inside it
    // and not the scope itself.
    EXPECT_EQ(m->nestedDdxScopes(outer), std::vector<ddxOp*> {inner});
    EXPECT_TRUE(m->nestedDdxScopes(inner).empty());
    m->popDdxScope();
    m->popDdxScope();
    EXPECT_EQ(m->currentDdxScope(), nullptr);
    // Popping changes the current scope but forgets nothing: both scopes stay listed under the
    // numbers that pushDdxScope returned.
    EXPECT_EQ(m->ddxScopes().size(), 2u);
    EXPECT_EQ(m->ddxScopes().at(1), inner);
}

} // namespace matrix_table_test
