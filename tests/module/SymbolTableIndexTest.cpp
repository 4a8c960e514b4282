// The name index of a module's symbols: the hash index agrees with the ordered map under
// additions, repeated additions and clearing, and the walk stays in name order; the per-kind
// counts follow additions, refused additions, changes of kind and clearing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "module/SymbolKind.h"
#include "module/SymbolTable.h"

namespace symbol_table_index_test {

using namespace VLX;

namespace {

TEST(SymbolTableIndexTest, IndexAgreesWithTheOrderedMap)
{
    SymbolTable table;
    const std::vector<std::string> names = {"vth", "a", "inst.x", "a[1]", "", "zeta", "vth0"};
    for (const std::string& name : names)
        EXPECT_TRUE(table.emplace(name, std::make_unique<Symbol>(name, name, SymbolReal)).second)
            << name;
    // A second symbol of a name is refused and the first one stays found.
    Symbol* first = table.find("vth")->second.get();
    EXPECT_FALSE(table.emplace("vth", std::make_unique<Symbol>("vth", "vth", SymbolReal)).second);
    EXPECT_EQ(table.find("vth")->second.get(), first);

    const SymbolTable& view = table;
    for (const std::string& name : names) {
        auto found = view.find(name);
        ASSERT_NE(found, view.end()) << name;
        EXPECT_EQ(found->first, name);
        EXPECT_EQ(view.count(name), 1u) << name;
    }
    // Found by a C string, and not found by a prefix, an extension or a stranger.
    const char* key = "inst.x";
    EXPECT_NE(table.find(key), table.end());
    for (const char* absent : {"vt", "vth00", "inst", "b"}) {
        EXPECT_EQ(view.find(absent), view.end()) << absent;
        EXPECT_EQ(view.count(absent), 0u) << absent;
    }

    std::vector<std::string> walked;
    for (const auto& entry : view) walked.push_back(entry.first);
    EXPECT_EQ(
        walked, (std::vector<std::string> {"", "a", "a[1]", "inst.x", "vth", "vth0", "zeta"}));
    EXPECT_EQ(view.size(), names.size());

    table.clear();
    EXPECT_TRUE(view.empty());
    EXPECT_EQ(view.find("a"), view.end());
    EXPECT_TRUE(table.emplace("a", std::make_unique<Symbol>("a", "a", SymbolReal)).second);
    EXPECT_NE(view.find("a"), view.end());
}

// Each count is checked against a walk of the table after every step.
void expectCountsAgreeWithAWalk(const SymbolTable& table, const char* step)
{
    for (int kind = -2; kind <= kLastSymbolKind + 3; ++kind) {
        int walked = 0;
        for (const auto& entry : table)
            if (entry.second->kind() == kind) ++walked;
        EXPECT_EQ(table.countOfKind(kind), walked) << step << ", kind " << kind;
    }
}

TEST(SymbolTableIndexTest, KindCountsFollowAdditionsKindChangesAndClearing)
{
    SymbolTable table;
    expectCountsAgreeWithAWalk(table, "empty");
    table.emplace("x", std::make_unique<Symbol>("x", "x", SymbolReal));
    table.emplace("y", std::make_unique<Symbol>("y", "y", SymbolReal));
    table.emplace("n", std::make_unique<Symbol>("n", "n", SymbolInteger));
    table.emplace("odd", std::make_unique<Symbol>("odd", "odd", kLastSymbolKind + 2));
    EXPECT_EQ(table.countOfKind(SymbolReal), 2);
    EXPECT_EQ(table.countOfKind(kLastSymbolKind + 2), 1);
    expectCountsAgreeWithAWalk(table, "added");

    // A refused second symbol of a name is not counted.
    table.emplace("x", std::make_unique<Symbol>("x", "x", SymbolString));
    EXPECT_EQ(table.countOfKind(SymbolString), 0);
    expectCountsAgreeWithAWalk(table, "refused");

    struct Change {
        const char* name;
        int kind;
    };
    const Change changes[] = {{"x", SymbolInteger}, {"n", SymbolRealParam},
        {"odd", SymbolReal}, {"y", -1}, {"y", kLastSymbolKind + 3}, {"x", SymbolInteger},
        {"y", SymbolGenvar}};
    for (const Change& change : changes) {
        table.find(change.name)->second->setKind(change.kind);
        expectCountsAgreeWithAWalk(table, change.name);
    }
    EXPECT_EQ(table.countOfKind(SymbolInteger), 1);
    EXPECT_EQ(table.countOfKind(SymbolGenvar), 1);

    // A symbol outside any table changes kind without a table to tell.
    Symbol loose("z", "z", SymbolReal);
    loose.setKind(SymbolInteger);
    EXPECT_EQ(loose.kind(), SymbolInteger);
    expectCountsAgreeWithAWalk(table, "loose");

    table.clear();
    expectCountsAgreeWithAWalk(table, "cleared");
    table.emplace("x", std::make_unique<Symbol>("x", "x", SymbolString));
    EXPECT_EQ(table.countOfKind(SymbolString), 1);
    expectCountsAgreeWithAWalk(table, "after clearing");
}

} // namespace
} // namespace symbol_table_index_test
