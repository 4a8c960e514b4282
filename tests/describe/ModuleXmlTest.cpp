// The XML interface description: gathering from a module view, the document's elements and
// attributes in order, the file beside the source, and the warning for a file that cannot be
// written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DescribeTestSupport.h"
#include "describe/ModuleXmlDescription.h"

namespace module_xml_test {

using namespace describetest;
namespace fs = std::filesystem;

namespace {

// Gives each test a directory of its own, made in SetUp and removed in TearDown, so that the
// description, which lands beside the source path, can be written to disk and read back.
class ModuleXmlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time apart, and the test name
        // keeps tests within one process apart.
        directory = fs::temp_directory_path() /
            ("vlxc_xml_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A directory of the same name may be left from an earlier run that was cut short; its
        // files would otherwise be read as this test's output.
        fs::remove_all(directory);
        fs::create_directories(directory);
    }
    void TearDown() override
    {
        std::error_code error;
        // UnwritableFileGivesTheWarning takes write permission away from the directory, and its
        // entries can't be deleted until the owner has it back. The error code overloads keep a
        // failed cleanup from throwing.
        fs::permissions(directory, fs::perms::owner_all, error);
        fs::remove_all(directory, error);
    }

    // Writes the view's description and gives the file's text; warnings land in `warnings`.
    std::string write(const ModuleView& view)
    {
        // Each message becomes one line led by its numeric level, as in "1: Unable to write ...".
        // The lines add up over several calls within a test.
        writeModuleXml(view, [this](MessageId id, const std::string& text) {
            warnings += std::to_string(messageEntry(id).level) + ": " + text + "\n";
        });
        // When no file was written the stream doesn't open, nothing is copied, and the result is
        // an empty string rather than a failure.
        std::ifstream file(view.sourcePath + ".xml", std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    fs::path directory;
    std::string warnings;
};

TEST_F(ModuleXmlTest, AmplifierExample)
{
    ViewBuilder b;
    b.view.name = "amp";
    b.view.sourcePath = (directory / "amp.va").string();
    b.view.ports = {"in", "out"};
    b.view.portDirections = {{"in", 1}, {"out", 2}};
    b.view.vectorRanges["out"] = {b.integer(3), b.integer(0)}; // never written
    // The ranges go in through the reference that param returns, in the same statement, before the
    // next param call appends another declaration.
    b.param("gain", 20, 2, 1, b.real("2.0")).ranges = {b.range('(', 0, true, 0, ')')};
    b.param("$mfactor", 20, 2, 0, b.real("1.0"));
    // The symbol "gain" is also a parameter, so it is expected under paramList only; "n" of kind
    // 11 becomes the integer variable.
    b.view.symbols = {symbolView(20, "gain"), symbolView(11, "n")};
    b.view.masterNames = {"res"};
    std::string text = write(b.view);
    EXPECT_EQ(warnings, "");
    EXPECT_EQ(text,
        "<?xml version=\"1.0\" ?>\n"
        "<file name=\"" +
            b.view.sourcePath +
            "\">\n"
            "    <module name=\"amp\">\n"
            "        <portList>\n"
            "            <port name=\"in\" direction=\"input\" />\n"
            "            <port name=\"out\" direction=\"output\" />\n"
            "        </portList>\n"
            "        <paramList>\n"
            "            <param name=\"gain\" type=\"real\" default=\"2.0\" "
            "value_range=\"from (0:inf)\" />\n"
            "        </paramList>\n"
            "        <child name=\"res\" />\n"
            "        <variableList>\n"
            "            <variable name=\"n\" type=\"integer\" />\n"
            "        </variableList>\n"
            "        <structure type=\"structural\" />\n"
            "    </module>\n"
            "</file>\n");
}

TEST_F(ModuleXmlTest, EmptyModuleHoldsOnlyTheStructure)
{
    ViewBuilder b;
    b.view.sourcePath = (directory / "m.va").string();
    b.param("$mfactor", 20, 2, 0, b.real("1.0")); // the implicit parameter gives no paramList
    std::string text = write(b.view);
    EXPECT_EQ(text,
        "<?xml version=\"1.0\" ?>\n"
        "<file name=\"" +
            b.view.sourcePath +
            "\">\n"
            "    <module name=\"m\">\n"
            "        <structure type=\"behavioral\" />\n"
            "    </module>\n"
            "</file>\n");
}

TEST_F(ModuleXmlTest, ReservedCharactersAreEscaped)
{
    // The ampersand sits in a directory name so that the escaping of the file's own path is tested
    // too; the directory must exist before the description can be written into it.
    fs::create_directories(directory / "a&b");
    ViewBuilder b;
    b.view.sourcePath = (directory / "a&b" / "m.va").string();
    b.param("s", 22, 3, 1, b.string("\"<x>\""));
    std::string text = write(b.view);
    EXPECT_NE(text.find("a&amp;b/m.va\""), std::string::npos) << text;
    // A value holding a double quote goes between single quotes.
    EXPECT_NE(text.find("default='&quot;&lt;x&gt;&quot;'"), std::string::npos) << text;
}

TEST(ModuleXmlGatherTest, PortsParametersVariablesAndChildren)
{
    ViewBuilder b;
    b.view.ports = {"a", "v"};
    // Port "a" has no entry here and must still be listed, while "x" has a direction but is no
    // port and must not add a third one.
    b.view.portDirections = {{"v", 3}, {"x", 9}};
    b.view.vectorRanges["v"] = {b.integer(7), b.integer(0)};
    b.param("w", 20, 0, 1, b.real("1.5")).ranges = {b.range('[', 0, false, 2, ']'),
        b.range('[', 5, false, 6, ']', false), b.range('[', 3, false, 4, ']')};
    b.param("$angle", 20, 2, 2, nullptr);
    // Kind 10 gives "real" and kind 12 "string"; kinds 15, 16 and 17 are listed with an empty
    // type. "w" of kind 20 is a parameter and stays out of the variables.
    b.view.symbols = {symbolView(10, "blk.x"), symbolView(15, "g"), symbolView(16, "ra"),
        symbolView(17, "ia"), symbolView(12, "s"), symbolView(20, "w")};
    // The names are held in a sorted set, so the children come out as "a", "b" whatever the order
    // given here.
    b.view.masterNames = {"b", "a"};
    ModuleXmlDescription description(b.view);
    description.gather();

    ASSERT_EQ(description.ports().size(), 2u);
    EXPECT_EQ(description.ports()[0].direction, ""); // no direction declared
    EXPECT_EQ(description.ports()[1].direction, "inout");
    EXPECT_EQ(description.ports()[1].rangeText, "from (7:0)");
    ASSERT_EQ(description.params().size(), 2u);
    EXPECT_EQ(description.params()[0].type, ""); // declared without a type
    EXPECT_EQ(description.params()[0].defaultText, "1.5");
    EXPECT_EQ(description.params()[0].valueRange, "from [0:2]"); // the first range only
    EXPECT_EQ(description.params()[1].name, "$angle");
    EXPECT_EQ(description.params()[1].defaultText, "");
    // Name and type are paired so that one comparison checks the content, the count and the order.
    std::vector<std::pair<std::string, std::string>> variables;
    for (const auto& variable : description.variables())
        variables.emplace_back(variable.name, variable.type);
    EXPECT_EQ(variables,
        (std::vector<std::pair<std::string, std::string>> {
            {"blk.x", "real"}, {"g", ""}, {"ra", ""}, {"ia", ""}, {"s", "string"}}));
    EXPECT_EQ(description.children(), (std::vector<std::string> {"a", "b"}));
    EXPECT_EQ(description.structureType(), "structural");
}

TEST_F(ModuleXmlTest, SecondModuleOfAFileReplacesTheFirst)
{
    ViewBuilder first;
    first.view.name = "one";
    first.view.sourcePath = (directory / "two.va").string();
    ViewBuilder second;
    second.view.name = "two";
    // The output path comes from the source path alone, so both modules write to the same
    // two.va.xml.
    second.view.sourcePath = first.view.sourcePath;
    write(first.view);
    std::string text = write(second.view);
    EXPECT_NE(text.find("<module name=\"two\">"), std::string::npos);
    EXPECT_EQ(text.find("<module name=\"one\">"), std::string::npos);
}

TEST_F(ModuleXmlTest, UnwritableFileGivesTheWarning)
{
    ViewBuilder b;
    // The directory "missing" is never created, so the file can't be opened for writing.
    b.view.sourcePath = (directory / "missing" / "m.va").string();
    write(b.view);
    EXPECT_EQ(
        warnings, "1: Unable to write the XML interface file '" + b.view.sourcePath + ".xml'.\n");

    if (::geteuid() != 0) { // a read-only directory binds everyone but the superuser
        // Without this the first warning would still stand before the second one.
        warnings.clear();
        // Execute permission keeps the directory reachable, so that only creating the new file
        // fails; TearDown gives the permissions back.
        fs::permissions(directory, fs::perms::owner_read | fs::perms::owner_exec);
        b.view.sourcePath = (directory / "m.va").string();
        write(b.view);
        EXPECT_EQ(warnings,
            "1: Unable to write the XML interface file '" + b.view.sourcePath + ".xml'.\n");
    }
}

TEST(ModuleXmlGatherTest, OutputPathBesideTheSource)
{
    struct Case {
        const char* source;
        const char* expected;
    };
    // The suffix is added after the existing extension, not put in its place, and a relative path
    // stays relative: "sub/x.vams" gives "sub/x.vams.xml".
    for (Case c : {Case {"/d/amp.va", "/d/amp.va.xml"}, Case {"amp.va", "amp.va.xml"},
             Case {"sub/x.vams", "sub/x.vams.xml"}, Case {"/x.va", "/x.va.xml"}}) {
        ModuleView view;
        view.sourcePath = c.source;
        ModuleXmlDescription description(view);
        description.gather();
        EXPECT_EQ(description.outputPath(), c.expected) << c.source;
    }
}

} // namespace

} // namespace module_xml_test
