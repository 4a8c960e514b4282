// The name index of a module's symbols: the hash index agrees with the ordered map under
// additions, repeated additions and clearing, and the walk stays in name order.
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

} // namespace
} // namespace symbol_table_index_test
