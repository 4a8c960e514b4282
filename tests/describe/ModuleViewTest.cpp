// The view of a module under compilation: what the module already records reaches the writers,
// and the text of such a module reads like any other.
#include <gtest/gtest.h>

#include <filesystem>

#include "DescribeTestSupport.h"
#include "config/AmsConfig.h"
#include "describe/StructureWriter.h"
#include "module/ModuleRep.h"

namespace module_view_test {

using namespace describetest;

namespace {

std::unique_ptr<ModuleRep> makeModule(ItemList* items)
{
    auto module = std::make_unique<ModuleRep>(nullptr, 1, "sub/res.va", "res", "res", nullptr,
        nullptr, items, SourceLocation(), SourceLocation(), SourceLocation(), 0, 0, nullptr);
    module->setCName("vlx_res");
    return module;
}

TEST(ModuleViewTest, RecordedFactsReachTheView)
{
    auto* region = new GramGenerateRegion(new ItemList {new RecordingItem}, SourceLocation());
    std::unique_ptr<ModuleRep> module = makeModule(new ItemList {region});
    module->addChildInstance("res2");
    module->addChildInstance("amp");
    module->addChildInstance("res2");
    module->attributes().push_back(std::make_shared<GramAttribute>("keep", nullptr));

    ModuleView view = ModuleView::ofModule(*module);
    EXPECT_EQ(view.name, "res");
    EXPECT_EQ(view.cName, "vlx_res");
    EXPECT_EQ(view.sourcePath, "sub/res.va");
    EXPECT_EQ(view.startDirectory, std::filesystem::current_path().string());
    // A module made outside a run has no configuration to name the kind of its file.
    EXPECT_EQ(view.fileKind, static_cast<int>(SourceUnknown));
    EXPECT_EQ(view.masterNames, (std::set<std::string> {"amp", "res2"}));
    EXPECT_EQ(view.attributes.size(), 1u);
    EXPECT_EQ(view.items, module->items());
}

TEST(ModuleViewTest, ModuleTextStartsWithItsLinesAndNumbersItsRegions)
{
    auto* inner = new RecordingItem;
    auto* region = new GramGenerateRegion(new ItemList {inner}, SourceLocation());
    std::unique_ptr<ModuleRep> module = makeModule(new ItemList {region});
    std::string text = moduleStructureText(*module, false);
    std::vector<std::string> lines = linesOf(text);
    ASSERT_GT(lines.size(), 5u);
    EXPECT_EQ(lines[0], "module res vlx_res");
    EXPECT_EQ(lines[2], "\"" + std::filesystem::current_path().string() + "/sub/res.va\"");
    EXPECT_EQ(lines.back(), "endmodule res vlx_res");
    EXPECT_EQ(inner->region, 1);
    EXPECT_NE(text.find("\ngenerate_region\n(mi i{1} )\nend_generate_region\n"), std::string::npos);
}

} // namespace

} // namespace module_view_test
