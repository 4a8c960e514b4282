// Structure texts written from hand-built module views and read back by the model library's
// structure reader: the whole text of a resistor against its expected file, and a module with
// every module-level section filled.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "DescribeTestSupport.h"
#include "describe/StructureWriter.h"
#include "modellib/StructureReader.h"

using namespace describetest;

namespace {

// Compares the text with the expected file; VLXC_UPDATE_EXPECTED=1 rewrites the file instead.
void expectMatchesFile(const std::string& text, const std::string& name)
{
    std::string path = std::string(VLXC_TEST_SOURCE_DIR) + "/describe/expected/" + name;
    const char* update = std::getenv("VLXC_UPDATE_EXPECTED");
    if (update && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << "missing expected file " << path;
    std::ostringstream expected;
    expected << file.rdbuf();
    EXPECT_EQ(text, expected.str());
}

// Reads the text back; the reader's format errors land in `errors`.
std::unique_ptr<ModuleStructure> readBack(const std::string& text, std::string& errors)
{
    const char* cursor = text.c_str();
    StructureReader reader(cursor);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    std::unique_ptr<ModuleStructure> structure = readModuleStructure(reader);
    errors = ::testing::internal::GetCapturedStdout();
    errors += ::testing::internal::GetCapturedStderr();
    return structure;
}

// A resistor with a real parameter r of range [0:inf) and the system parameters, as a module
// with its ports listed by name and an analog block.
void buildResistor(ViewBuilder& b)
{
    b.view.name = "res";
    b.view.cName = "vlx_res";
    b.view.sourcePath = "res.va";
    b.view.startDirectory = "/work/models";
    b.view.hasCompiledCode = true;
    b.view.analogBlockText = [] { return std::string(); };
    b.param("r", 20, 2, 1, b.real("1.0"), 0).ranges = {b.range('[', 0, true, 0, ')')};
    b.param("$mfactor", 20, 2, 0, b.real("1.0"), 1);
    const char* system[] = {"$angle", "$hflip", "$vflip", "$xposition", "$yposition"};
    int index = 2;
    for (const char* name : system) {
        bool flip = std::string(name).find("flip") != std::string::npos;
        b.param(
            name, flip ? 21 : 20, flip ? 1 : 2, index, flip ? b.integer(1) : b.real("0.0"), index);
        ++index;
    }
}

TEST(StructureRoundTripTest, ResistorTextMatchesTheExpectedFile)
{
    ViewBuilder b;
    buildResistor(b);
    StructureWriter writer(b.view, false);
    expectMatchesFile(writer.getText(), "res.structure");
}

TEST(StructureRoundTripTest, ResistorReadsBackWithoutFormatErrors)
{
    ViewBuilder b;
    buildResistor(b);
    StructureWriter writer(b.view, false);
    std::string errors;
    std::unique_ptr<ModuleStructure> structure = readBack(writer.getText(), errors);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(structure->name.get(), "res");
    EXPECT_EQ(structure->moduleWord, "vlx_res");
    EXPECT_EQ(structure->sourcePath, "/work/models/res.va");
    EXPECT_EQ(structure->flags, (std::vector<int> {3, 0, 0, 1, 0, 0}));
    ASSERT_EQ(structure->paramsByPosition.size(), 7u);
    ASSERT_TRUE(structure->paramsByPosition[0]);
    EXPECT_EQ(structure->paramsByPosition[0]->name.get(), "$mfactor");
    ASSERT_TRUE(structure->paramsByPosition[1]);
    EXPECT_EQ(structure->paramsByPosition[1]->name.get(), "r");
    EXPECT_EQ(structure->paramsByPosition[1]->range.size(), 1u);
    EXPECT_FALSE(structure->paramsByPosition[1]->wFlag);
}

TEST(StructureRoundTripTest, EveryModuleLevelSectionReadsBack)
{
    ViewBuilder b;
    b.view.attributes = *b.attributes({{"desc", b.string("\"top level\"")}});
    DeclarationView& a = b.param("a", 20, 0, 1, b.real("1.0"), 0);
    a.attributes = b.attributes({{"units", b.string("\"V\"")}});
    b.param("b", 20, 2, 2, b.real("2.0"), 1).referencedParams = {"a"};
    b.param("c", 21, 1, 3, b.integer(3), 2).referencedParams = {"b"};
    b.param("$mfactor", 20, 2, 0, b.real("1.0"), 3);
    b.view.paramIndex["al"] = 4;
    b.view.aliases = {{"al", "c"}};
    b.view.paramOomrs = {{"top", "sub", "gain"}};
    NetOomrView net;
    net.path = {"top", "n1"};
    net.accessKind = 1;
    b.view.netOomrs = {net};
    b.view.defparams = {{{"x1", "r"}, b.integer(2)}};
    b.view.generateParams = {"c"};
    b.view.structuralParams = {"a", "b"};
    b.view.structuralExprs = {b.integer(1)};
    b.view.analogBlockText = [] { return std::string("(= p1 i{1})\n(= p2 i{2})"); };
    ItemList& items = b.items();
    auto* regionItems = new ItemList {new RecordingItem};
    items.push_back(new GramGenerateRegion(regionItems, SourceLocation()));

    StructureWriter writer(b.view, false);
    std::string errors;
    std::unique_ptr<ModuleStructure> structure = readBack(writer.getText(), errors);
    EXPECT_EQ(errors, "");
    ASSERT_EQ(structure->paramsByPosition.size(), 5u);
    ASSERT_TRUE(structure->paramsByPosition[1]);
    EXPECT_TRUE(structure->paramsByPosition[1]->wFlag);
    EXPECT_EQ(structure->paramsByPosition[1]->attributes.size(), 1u);
    EXPECT_EQ(structure->paramsByPosition[1]->dependents, (std::vector<std::int64_t> {1, 2}));
    ASSERT_TRUE(structure->paramsByPosition[2]);
    EXPECT_EQ(structure->paramsByPosition[2]->dependents, (std::vector<std::int64_t> {2}));
    EXPECT_EQ(structure->aliasParams.count("al"), 1u);
    EXPECT_EQ(structure->attributes.size(), 1u);
    EXPECT_EQ(
        structure->oomrParams, (std::vector<std::vector<std::string>> {{"top", "sub", "gain"}}));
    EXPECT_EQ(structure->oomrNets.size(), 1u);
    EXPECT_EQ(structure->defparamPaths, (std::vector<std::vector<std::string>> {{"x1", "r"}}));
    ASSERT_EQ(structure->defparamExprs.size(), 1u);
    EXPECT_EQ(structure->defparamExprs[0].text, "i{2}");
    EXPECT_EQ(structure->structuralParams, (std::set<int> {3}));
    EXPECT_EQ(structure->structuralCondCtrlParams, (std::set<int> {1, 2}));
    EXPECT_EQ(structure->structuralCondCtrlExprs.size(), 1u);
    EXPECT_EQ(structure->staticChecks.size(), 2u);
    EXPECT_EQ(structure->generateRegions.size(), 1u);
}

} // namespace
