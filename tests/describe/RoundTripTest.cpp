// Structure texts written from hand-built module views and read back by the model library's
// structure reader: the whole text of a resistor against its expected file, and a module with
// every module-level section filled.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "DescribeTestSupport.h"
#include "describe/ConnectionBinding.h"
#include "describe/StructureWriter.h"
#include "modellib/ChildDef.h"
#include "modellib/NetRecords.h"
#include "modellib/StructureReader.h"

namespace round_trip_test {

using namespace describetest;

namespace {

// Compares the text with the expected file; VLXC_UPDATE_EXPECTED=1 rewrites the file instead.
void expectMatchesFile(const std::string& text, const std::string& name)
{
    // The directory comes from a macro fixed when the tests are built, so an update run rewrites
    // the expected file in the source tree and not a copy beside the binary.
    std::string path = std::string(VLXC_TEST_SOURCE_DIR) + "/describe/expected/" + name;
    const char* update = std::getenv("VLXC_UPDATE_EXPECTED");
    // Just the exact value 1 switches to rewriting; with 0, an empty value or the variable unset,
    // the text is compared. A rewriting run returns before any comparison.
    if (update && std::string(update) == "1") {
        // Binary mode here and in the read below keeps line ends as they are on Windows too, so
        // the comparison is byte for byte.
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    std::ifstream file(path, std::ios::binary);
    // A failed ASSERT returns from this helper, not from the test that called it. The macro also
    // needs the enclosing function to return void.
    ASSERT_TRUE(file) << "missing expected file " << path;
    std::ostringstream expected;
    // Inserting an empty file sets the fail bit on the string stream, but str() still gives an
    // empty string, so the comparison below works in that case as well.
    expected << file.rdbuf();
    EXPECT_EQ(text, expected.str());
}

// Reads the text back; the reader's format errors land in `errors`.
std::unique_ptr<ModuleStructure> readBack(const std::string& text, std::string& errors)
{
    // The cursor points into the caller's string and nothing is copied here, so the text has to
    // stay alive and unchanged until the read is done.
    const char* cursor = text.c_str();
    StructureReader reader(cursor);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    std::unique_ptr<ModuleStructure> structure = readModuleStructure(reader);
    // The captures have to be collected before another one starts, since gtest allows one capture
    // per stream at a time. This assignment drops whatever the caller had in errors; the standard
    // error text is then added after the standard output text.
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
    // The source path above is relative, so it is joined to this directory: res.va becomes
    // /work/models/res.va in the text.
    b.view.startDirectory = "/work/models";
    // Appears as the fourth number of the flags line, which is why the resistor reads back 3 0 0 1
    // 0 0.
    b.view.hasCompiledCode = true;
    b.view.analogBlockText = [] { return std::string(); };
    // The fourth argument is the number written after p on the parameter line, the last one the
    // number before the W or S mark. In the range, true makes the upper bound infinite and the 0
    // after it is not used.
    b.param("r", 20, 2, 1, b.real("1.0"), 0).ranges = {b.range('[', 0, true, 0, ')')};
    // Declared after r but numbered p0, so the order of declaration and the order of p numbers
    // differ on purpose: the reader's list by position has to start with this one.
    b.param("$mfactor", 20, 2, 0, b.real("1.0"), 1);
    const char* system[] = {"$angle", "$hflip", "$vflip", "$xposition", "$yposition"};
    // Numbers 0 and 1 are taken by $mfactor and r, so the five names get p2 to p6.
    int index = 2;
    for (const char* name : system) {
        // The two flip parameters are integers with default 1 (kind 21, type code 1); the other
        // three are reals with default 0.0 (kind 20, type code 2).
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

// Checks the meaning of the text after parsing, where the test above checks its bytes. A change of
// layout that the reader still accepts fails there and passes here.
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
    // One r, one $mfactor and five further system parameters make seven. The ASSERTs here and
    // below stop the test before an index out of range or a null entry is used.
    ASSERT_EQ(structure->paramsByPosition.size(), 7u);
    ASSERT_TRUE(structure->paramsByPosition[0]);
    EXPECT_EQ(structure->paramsByPosition[0]->name.get(), "$mfactor");
    ASSERT_TRUE(structure->paramsByPosition[1]);
    EXPECT_EQ(structure->paramsByPosition[1]->name.get(), "r");
    EXPECT_EQ(structure->paramsByPosition[1]->range.size(), 1u);
    // Type code 2 writes the mark S, which reads back as a false wFlag; type code 0 would write W.
    EXPECT_FALSE(structure->paramsByPosition[1]->wFlag);
}

TEST(StructureRoundTripTest, EveryModuleLevelSectionReadsBack)
{
    ViewBuilder b;
    b.view.attributes = *b.attributes({{"desc", b.string("\"top level\"")}});
    // Type code 0 is what gives this parameter the W mark, checked below as a true wFlag.
    DeclarationView& a = b.param("a", 20, 0, 1, b.real("1.0"), 0);
    a.attributes = b.attributes({{"units", b.string("\"V\"")}});
    // Each parameter names just its direct predecessor, so c reaches a through b and the writer
    // has to work out the indirect dependency itself.
    b.param("b", 20, 2, 2, b.real("2.0"), 1).referencedParams = {"a"};
    b.param("c", 21, 1, 3, b.integer(3), 2).referencedParams = {"b"};
    b.param("$mfactor", 20, 2, 0, b.real("1.0"), 3);
    // An alias needs a p number of its own. With p0 to p3 used by the four parameters, p4 for the
    // alias brings the list by position to the five entries expected below.
    b.view.paramIndex["al"] = 4;
    b.view.aliases = {{"al", "c"}};
    b.view.paramOomrs = {{"top", "sub", "gain"}};
    NetOomrView net;
    net.path = {"top", "n1"};
    net.accessKind = 1;
    b.view.netOomrs = {net};
    b.view.defparams = {{{"x1", "r"}, b.integer(2)}};
    // The names cross over here: generateParams of the view is read back as structuralParams,
    // while structuralParams of the view is read back as structuralCondCtrlParams. Hence c gives
    // {3} and a, b give {1, 2}, as p numbers.
    b.view.generateParams = {"c"};
    b.view.structuralParams = {"a", "b"};
    b.view.structuralExprs = {b.integer(1)};
    // Two lines of block text are read back as two static checks.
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
    // Dependents are counted by line in the parameter block, from 0, not by p number. The lines
    // are a 0, b 1, c 2, so a lists 1 and 2 although b and c are p2 and p3, while the list by
    // position finds a at index 1.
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

// A module with ports, connected nodes and registers, a concatenation net, a ground, inherited
// connections, disciplines, an analog function and two children.
TEST(StructureRoundTripTest, ConnectivityAndChildSectionsReadBack)
{
    ViewBuilder b;
    // The indices set by hand in this test stay below these counts: a, s and mid take 0, 1 and 2,
    // while bus and the concatenation net both take 1.
    b.view.vectorEnumCount = 2;
    b.view.stateVarEnumCount = 3;
    auto port = [](int kind, const char* name, int enumIndex) {
        SymbolView symbol = symbolView(kind, name);
        symbol.netType = 1;
        symbol.enumIndex = enumIndex;
        return symbol;
    };
    SymbolView mid = symbolView(8, "mid");
    mid.hidden = true;
    mid.enumIndex = 2;
    // The quotes are part of both strings, as they would stand in the source text.
    mid.inheritedConn =
        std::make_shared<InheritedConnView>(InheritedConnView {"\"vdd\"", "\"VDD!\""});
    SymbolView shorted = symbolView(8, "s");
    shorted.enumIndex = 1;
    b.view.symbols = {port(1, "a", 0), port(2, "bus", 1), symbolView(8, "gnd"), mid, shorted};
    b.view.ports = {"a", "bus"};
    b.view.portDirections = {{"a", 3}, {"bus", 3}};
    b.view.vectorRanges["bus"] = {b.integer(3), b.integer(0)};
    b.view.groundNodes = {"gnd"};
    b.view.branches = {{"a", "mid", false}};
    b.view.shortedNodes = {"s"};
    b.view.shortingBranchIds = {{"s", "br_0"}};
    // The target named here comes back as the flagText of node s.
    b.view.shortedAliases = {{"s", "mid"}};
    auto indexed = std::make_shared<PortExprView>();
    indexed->name = "bus";
    indexed->index = b.integer(2);
    // A null expression stands for a port connected whole under its own name; b2 instead exposes
    // the single element bus[2].
    b.view.externalConnections = {{"a", nullptr}, {"b2", indexed}};
    b.view.nodeDisciplines = {{"a", {"electrical", 1}}, {"mid", {"electrical", 1}}};
    b.view.netDisciplineDecls = {{{"top", "n"}, {b.integer(1)}, "electrical"}};
    b.view.analogFunctions = {{"f", {2, false}}};

    ChildView res;
    res.masterName = "res";
    res.instanceName = "r1";
    res.cName = "vlx_m_chld_0";
    res.hasOrderedTerms = true;
    ConnTermView term;
    term.netName = "mid";
    ConnTermView ground;
    ground.netName = "gnd";
    auto concatenation = std::make_shared<ConcatView>();
    concatenation->hasElements = true;
    concatenation->elements.resize(2);
    concatenation->elements[0].term.netName = "a";
    // Two elements joined as the third terminal of the child. The binding step has to make a net
    // for them, because a terminal is written as one expression.
    concatenation->elements[1].term.netName = "mid";
    ConnTermView joined;
    joined.concatenation = concatenation;
    res.orderedTerms = {term, ground, joined};
    res.namedParams = {{"r", b.integer(2), false, ""}};
    ChildView amp;
    amp.masterName = "amp";
    amp.instanceName = "x2";
    amp.cName = "vlx_m_chld_1";
    amp.range = {b.integer(1), b.integer(0)};
    amp.hasNamedTerms = true;
    amp.portNames = {"in", "out"};
    amp.namedCount = 2;
    amp.namedTerms = {term, ground};
    // namedTerms holds copies, so selecting an element here leaves the same term in the first
    // child's ordered list without a selection.
    amp.namedTerms[0].hasSelection = true;
    amp.namedTerms[0].selection.elements = {b.integer(0)};
    amp.hasOrderedParams = true;
    // The null second entry is a position left without a value. It still counts, which is why
    // orderedParamCount is 2.
    amp.orderedParams = {b.real("1.5"), nullptr};
    b.view.children = {res, amp};
    b.view.statementAttributes["x2"] = b.attributes({{"keep", nullptr}});
    // Has to run after the children are in the view and before the next line, which looks up a
    // symbol that this call adds. The net's name is __CC_, the child's cName and the terminal's
    // position from 0: the third terminal of vlx_m_chld_0 gives __CC_vlx_m_chld_0_2.
    bindChildConnections(b.view);
    b.view.findSymbol("__CC_vlx_m_chld_0_2")->enumIndex = 1;

    StructureWriter writer(b.view, false);
    std::string errors;
    std::unique_ptr<ModuleStructure> structure = readBack(writer.getText(), errors);
    EXPECT_EQ(errors, "") << writer.getText();
    EXPECT_EQ(structure->ports.size(), 2u);
    EXPECT_EQ(structure->nodes.size(), 2u);
    EXPECT_EQ(structure->externalConnections.size(), 2u);
    EXPECT_EQ(structure->vectorConcatNames, (std::vector<std::string> {"__CC_vlx_m_chld_0_2"}));
    EXPECT_EQ(structure->inheritedConnNames.size(), 1u);
    EXPECT_EQ(structure->disciplines.size(), 2u);
    EXPECT_EQ(structure->extDisciplines.size(), 1u);
    ASSERT_EQ(structure->children.size(), 2u);
    EXPECT_EQ(structure->childMasters, (std::vector<std::string> {"res", "amp"}));
    const ChildDef& r1 = *structure->children[0];
    EXPECT_EQ(r1.termCount, 3);
    // Terminals given by order have no names, so the optional is empty and not an empty list.
    EXPECT_FALSE(r1.termNames.has_value());
    EXPECT_EQ(r1.termExprs.size(), 3u);
    EXPECT_EQ(r1.assignCount, 1);
    const ChildDef& x2 = *structure->children[1];
    ASSERT_TRUE(x2.termNames.has_value());
    EXPECT_EQ(*x2.termNames, (std::vector<std::string> {"in", "out"}));
    EXPECT_EQ(x2.orderedParamCount, 2);
    EXPECT_EQ(x2.attributes.size(), 1u);
    EXPECT_EQ(structure->ports[0]->direction, 3);
    EXPECT_EQ(structure->ports[0]->sourceFlags, 4);
    // Matches the enumIndex 1 given to bus above.
    EXPECT_EQ(structure->ports[1]->vecId, 1);
    // The same size was tested above with EXPECT, which lets the test go on; the ASSERT guards the
    // two index uses that follow.
    ASSERT_EQ(structure->nodes.size(), 2u);
    EXPECT_EQ(structure->nodes[1]->name, "s");
    EXPECT_EQ(structure->nodes[1]->flagText, "mid");
}

} // namespace

} // namespace round_trip_test
