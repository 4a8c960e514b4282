// The structure text writer: header, parameter block, module-level sections, layout and the
// single build, on hand-built module views.
#include <gtest/gtest.h>

#include "DescribeTestSupport.h"
#include "describe/StructureWriter.h"

namespace structure_writer_test {

using namespace describetest;

namespace {

// Returns a copy, because getText gives a reference to text held by the writer and the writer ends
// with this function.
std::string textOf(const ModuleView& view, bool compactModel = false)
{
    StructureWriter writer(view, compactModel);
    return writer.getText();
}

TEST(StructureWriterTest, ParametersDependingOnEarlierOnesCloseTransitively)
{
    ViewBuilder b;
    b.param("a", 20, 2, 1, b.real("1.0"));
    b.param("b", 20, 2, 2, b.real("2.0")).referencedParams = {"a"};
    b.param("c", 20, 2, 3, b.real("3.0")).referencedParams = {"b"};
    // A reference to a later parameter records nothing.
    b.param("d", 20, 2, 4, b.real("4.0")).referencedParams = {"e"};
    b.param("e", 20, 2, 5, b.real("5.0"));
    std::string text = textOf(b.view);
    EXPECT_EQ(
        sectionOf(text, "param_dependency", "aliasparams"), "param_dependency 2\n0 1 2 \n1 2 \n\n");
}

TEST(StructureWriterTest, ParamLineTokens)
{
    // The untyped and the real case share kind 20, so the type code alone decides between W and S.
    // The other rows pair a kind with its type word.
    struct Case {
        const char* what;
        int kind;
        int typeCode;
        const char* expected;
    };
    const Case cases[] = {
        {"untyped", 20, 0, "0 p1 x VLX_REAL_PARAM_TYPE 7 W (_default i{3})"},
        {"real", 20, 2, "0 p1 x VLX_REAL_PARAM_TYPE 7 S (_default i{3})"},
        {"integer", 21, 1, "0 p1 x VLX_INT_PARAM_TYPE 7 S (_default i{3})"},
        {"string", 22, 3, "0 p1 x VLX_STRING_PARAM_TYPE 7 S (_default i{3})"},
        {"integer array", 23, 1, "0 p1 x VLX_ARRAY_OF_INT_PARAM_TYPE 7 S (_default i{3})"},
        {"real array", 24, 2, "0 p1 x VLX_ARRAY_OF_REAL_PARAM_TYPE 7 S (_default i{3})"},
    };
    for (const Case& c : cases) {
        ViewBuilder b;
        b.param("x", c.kind, c.typeCode, 1, b.integer(3), 7);
        std::vector<std::string> lines = linesOf(textOf(b.view));
        // The header takes seven lines, 0 to 6, with the empty ones counted, so the params line
        // has index 7 and the first parameter index 8. A change to the header shifts these indices
        // throughout the file.
        EXPECT_EQ(lines[7], "params 1") << c.what;
        EXPECT_EQ(lines[8], c.expected) << c.what;
    }
}

// The surviving parameter gets line number 0 although it is declared third, and the count is 1.
// The two skipped declarations still show as two extra empty lines after it: three empty lines
// here against one in an empty module.
TEST(StructureWriterTest, NonParameterDeclarationsAreSkipped)
{
    ViewBuilder b;
    b.param("v", 10, 2, 0, b.real("0.0")); // a real variable
    b.param("al", 30, 0, 2, nullptr); // an alias parameter
    b.param("p", 21, 1, 1, b.integer(1));
    std::string text = textOf(b.view);
    EXPECT_NE(text.find("params 1\n0 p1 p VLX_INT_PARAM_TYPE 0 S (_default i{1})\n\n\n\n"),
        std::string::npos)
        << text;
}

TEST(StructureWriterTest, AttributesBoundsDefaultAndRanges)
{
    ViewBuilder b;
    DeclarationView& array = b.param("arr", 24, 2, 1, b.real("0.5"));
    // Attributes come out in the order given, and one without a value is written as its bare name
    // in braces. They stand before the bounds, which stand before the default.
    array.attributes =
        b.attributes({{"desc", b.string("\"gain\"")}, {"units", nullptr}, {"scale", b.integer(4)}});
    b.view.arrayBounds.push_back({"arr", {b.integer(0), b.integer(3)}});
    b.view.arrayBounds.push_back({"arr", {b.integer(9), b.integer(9)}}); // later pairs unused
    DeclarationView& ranged = b.param("g", 21, 1, 2, b.integer(1));
    // The last argument tells the two forms apart: left out, the range is written as _from; given
    // as false, as _exclude. The two bracket characters are written as a quoted string whose
    // length includes the quotes, so [) has length 4.
    ranged.ranges = {b.range('[', 0, true, 0, ')'), b.range('(', 5, false, 7, ']', false)};
    std::vector<std::string> lines = linesOf(textOf(b.view));
    EXPECT_EQ(lines[8],
        "0 p1 arr VLX_ARRAY_OF_REAL_PARAM_TYPE 0 S attr={desc=\"gain\"} attr={units} "
        "attr={scale=4} (_bounds i{0} i{3}) (_default r{0.5})");
    EXPECT_EQ(lines[9],
        "1 p2 g VLX_INT_PARAM_TYPE 0 S (_default i{1}) (_range (_from s{4 \"[)\"} i{0} r{inf}) "
        "(_exclude s{4 \"(]\"} i{5} i{7}))");
}

// In a compact model $mfactor stays and the other five names go. The mode also shows in the
// header, where the second flag turns from 0 to 2.
TEST(StructureWriterTest, CompactModelLeavesOutHierarchicalSystemParameters)
{
    const char* system[] = {"$mfactor", "$angle", "$hflip", "$vflip", "$xposition", "$yposition"};
    for (bool compact : {false, true}) {
        ViewBuilder b;
        b.param("r", 20, 2, 1, b.real("1.0"));
        int index = 0;
        for (const char* name : system) {
            b.param(name, 20, 2, index, b.real("1.0"));
            // Number 1 belongs to r, so the sequence has to jump over it: $mfactor gets 0 and the
            // others 2, 3, 4, 5 and 6.
            index = index == 0 ? 2 : index + 1;
        }
        std::string text = textOf(b.view, compact);
        std::vector<std::string> lines = linesOf(text);
        EXPECT_EQ(lines[3], compact ? "flags 3 2 0 0 0 0 " : "flags 3 0 0 0 0 0 ");
        if (compact) {
            // The five parameters left out add five empty lines to the usual one, hence six after
            // the $mfactor line.
            EXPECT_EQ(sectionOf(text, "params", "param_dependency"),
                "params 2\n0 p1 r VLX_REAL_PARAM_TYPE 0 S (_default r{1.0})\n"
                "1 p0 $mfactor VLX_REAL_PARAM_TYPE 0 S (_default r{1.0})\n\n\n\n\n\n\n");
        } else {
            EXPECT_EQ(lines[7], "params 7");
            // Index 14 is the params line at 7 plus the seventh parameter line; that line is
            // numbered 6 because counting starts at 0.
            EXPECT_EQ(lines[14], "6 p6 $yposition VLX_REAL_PARAM_TYPE 0 S (_default r{1.0})");
        }
    }
}

// The leading 0 is a constant and not a running number, unlike in the neighbouring sections. The
// lines are sorted by alias name, so a_len with p3 comes before l with p2.
TEST(StructureWriterTest, AliasLinesStartWithZero)
{
    ViewBuilder b;
    b.param("len", 20, 2, 1, b.real("1.0"));
    b.view.paramIndex["l"] = 2;
    b.view.paramIndex["a_len"] = 3;
    b.view.aliases = {{"l", "len"}, {"a_len", "len"}};
    std::string text = textOf(b.view);
    EXPECT_EQ(sectionOf(text, "aliasparams", "oomr_param"),
        "aliasparams 2\n0 p3 a_len p1 len\n0 p2 l p1 len\n\n\n");
}

// After the running number comes the count of names in the path, then the names, so a reader knows
// how many words to take.
TEST(StructureWriterTest, OutOfModuleParameterReferences)
{
    ViewBuilder b;
    b.view.paramOomrs = {{"top", "sub", "gain"}, {"x", "k"}};
    EXPECT_EQ(sectionOf(textOf(b.view), "oomr_param", "oomr_net"),
        "oomr_param 2\n0 3 top sub gain\n1 2 x k\n\n\n");
}

TEST(StructureWriterTest, OutOfModuleNetReferences)
{
    ViewBuilder b;
    // Gives the path name which a p number, so the reference that starts with it is written
    // through the parameter and not by name.
    b.view.paramIndex["which"] = 3;
    NetOomrView voltage;
    voltage.path = {"top", "n1"};
    voltage.accessKind = 1;
    // Copied before anything else is changed, so it differs from voltage in the flow mark alone;
    // that shows as the third digit of the as code, 100 against 101.
    NetOomrView flow = voltage;
    flow.flow = true;
    NetOomrView port;
    port.path = {"", "a", "", "b"}; // empty names are not counted
    port.accessKind = 0;
    port.subscript = b.integer(2);
    NetOomrView byParam;
    // With access kind 2 the first name is looked up as a parameter: which has number 3 and
    // becomes (_string p3). The path count and the name n are not written, which leaves the two
    // spaces before the range.
    byParam.path = {"which", "n"};
    byParam.accessKind = 2;
    byParam.range = {b.integer(3), b.integer(0)};
    NetOomrView halfRange = voltage;
    halfRange.range = {b.integer(3), nullptr}; // one bound alone writes no range
    b.view.netOomrs = {voltage, flow, port, byParam, halfRange};
    EXPECT_EQ(sectionOf(textOf(b.view), "oomr_net", "defparams"),
        "oomr_net 5\n"
        "0 as=100 2 top n1\n"
        "1 as=101 2 top n1\n"
        "2 as=010 2 a b (_ix i{2})\n"
        "3 as=110 (_string p3)  (_range i{3} i{0})\n"
        "4 as=100 2 top n1\n"
        "\n\n");
}

TEST(StructureWriterTest, DefparamLines)
{
    ViewBuilder b;
    b.view.defparams = {{{"a", "b", "p"}, b.integer(2)}, {{"x", "q"}, b.string("\"s\"")}};
    EXPECT_EQ(sectionOf(textOf(b.view), "defparams", "structural_params"),
        "defparams 2\n0 3 a b p i{2}\n1 2 x q s{3 \"s\"}\n\n\n");
}

// Byte order puts capitals first, so B (66) comes before a (97), and a before aa. Sorting moves
// the lines but keeps the p numbers. The view's generateParams fill structural_params; its
// structuralParams fill structural_cond_ctrl_params.
TEST(StructureWriterTest, StructuralListsInByteOrder)
{
    ViewBuilder b;
    b.view.paramIndex = {{"b", 1}, {"B", 2}, {"a", 3}, {"aa", 4}};
    b.view.generateParams = {"b", "a", "B"};
    b.view.structuralParams = {"aa", "a"};
    // Expressions keep their order and are written as a comparison with zero, whatever their type:
    // the string x becomes (!= s{3 "x"} i{0}), its length counting the quotes.
    b.view.structuralExprs = {b.integer(5), b.string("\"x\"")};
    std::string text = textOf(b.view);
    EXPECT_EQ(sectionOf(text, "structural_params", "structural_cond_ctrl_params"),
        "structural_params 3\n0 p2 B\n1 p3 a\n2 p1 b\n\n\n");
    EXPECT_EQ(sectionOf(text, "structural_cond_ctrl_params", "structural_cond_ctrl_exprs"),
        "structural_cond_ctrl_params 2\n0 p3 a\n1 p4 aa\n\n\n");
    EXPECT_EQ(sectionOf(text, "structural_cond_ctrl_exprs", "static_check"),
        "structural_cond_ctrl_exprs 2\n0 (!= i{5} i{0})\n1 (!= s{3 \"x\"} i{0})\n\n\n");
}

TEST(StructureWriterTest, GenerateRegionsAreNumberedInSourceOrder)
{
    ViewBuilder b;
    ItemList& items = b.items();
    auto* topLevel = new RecordingItem(false);
    items.push_back(topLevel);
    std::vector<RecordingItem*> inner;
    for (int i = 0; i < 3; ++i) {
        auto* regionItems = new ItemList;
        // The raw pointer is kept so that the item's region number can be read after the text has
        // been built.
        inner.push_back(new RecordingItem);
        regionItems->push_back(inner.back());
        items.push_back(new GramGenerateRegion(regionItems, SourceLocation()));
        // These empty entries between the regions must not use up a number, so the regions are
        // still 1, 2 and 3.
        items.push_back(nullptr); // empty entries are skipped
    }
    std::string text = textOf(b.view);
    EXPECT_EQ(inner[0]->region, 1);
    EXPECT_EQ(inner[1]->region, 2);
    EXPECT_EQ(inner[2]->region, 3);
    // An item outside a generate region gets 0, which is why region numbers start at 1.
    EXPECT_EQ(topLevel->region, 0);
    EXPECT_EQ(sectionOf(text, "generate_region", "end_generate_region"),
        "generate_region\n(mi i{1} )(mi i{2} )(mi i{3} )\n");
}

// Pins the full layout, empty lines included. The section names also serve as start and end marks
// for the other tests, so a new or moved section changes both this text and the ranges those tests
// cut out.
TEST(StructureWriterTest, EmptyModuleWritesEverySectionInOrder)
{
    ViewBuilder b;
    std::string text = textOf(b.view);
    EXPECT_EQ(text,
        "module m vlx_m\n\n\"/d/m.va\"\nflags 3 0 0 0 0 0 \nallocs 0 0 0 0 0 0 \nattrs \n"
        "\nparams 0\n\nparam_dependency 0\n\naliasparams 0\n\n"
        "\noomr_param 0\n\n"
        "\noomr_net 0\n\n"
        "\ndefparams 0\n\n"
        "\nstructural_params 0\n\n"
        "\nstructural_cond_ctrl_params 0\n\n"
        "\nstructural_cond_ctrl_exprs 0\n\n"
        "\nstatic_check\n\nstatic_check_end\n"
        "\n\next_conn 0\n\n"
        "\ninh_conn 0\n\n\n"
        "\nvectors 0\nstate_vars 0\n\nreg_vars 0\n\nvector_regs\n\nports 0\n\n"
        "\nnodes 0\n\nvector_concats 0\n\ngrounds 0\n\n"
        "\ndisciplines 0\n\next_disciplines 0\n\n"
        "\nfuncdefs 0\n\n"
        "\nchildren 0\n\n\n"
        "\ngenerate_region\n\nend_generate_region\n\n"
        "endmodule m vlx_m\n");
}

TEST(StructureWriterTest, HeaderFlagsAllocsAndAttributes)
{
    ViewBuilder b;
    b.view.fileKind = 4;
    b.view.hasCompiledCode = true;
    b.view.portsDeclaredInHeader = true;
    b.view.allocations = {1, 2, 3, 4, 5, 6};
    b.view.attributes = *b.attributes({{"desc", b.string("\"a b\"")}, {"flag", nullptr}});
    struct Case {
        int variant;
        const char* flags;
    };
    // Variant codes 0, 1 and 2 are written unchanged as the third flag, while 7 is written as 2.
    // The first flag is the file kind, and the two ones are the compiled code and header port
    // marks.
    for (Case c : {Case {0, "flags 4 0 0 1 1 0 "}, Case {1, "flags 4 0 1 1 1 0 "},
             Case {2, "flags 4 0 2 1 1 0 "}, Case {7, "flags 4 0 2 1 1 0 "}}) {
        b.view.variantCode = c.variant;
        // Each round makes a new writer through textOf; a kept writer would return the text of the
        // first variant, since it builds its text once.
        std::vector<std::string> lines = linesOf(textOf(b.view));
        EXPECT_EQ(lines[3], c.flags);
        EXPECT_EQ(lines[4], "allocs 1 2 3 4 5 6 ");
        EXPECT_EQ(lines[5], "attrs attr={desc=\"a b\"} attr={flag} ");
    }
}

TEST(StructureWriterTest, SourcePathIsAbsoluteAndNormalised)
{
    struct Case {
        const char* path;
        const char* start;
        const char* expected;
    };
    // A path with a drive letter counts as absolute, so no start directory is put in front, and
    // its backslashes become slashes. A start directory that ends in a slash does not lead to a
    // double slash, and a leading .. removes the last part of the start directory.
    const Case cases[] = {
        {"a/./b/../c/x.va", "/w", "/w/a/c/x.va"}, {"x.va", "/w/run/", "/w/run/x.va"},
        {"../x.va", "/w/run", "/w/x.va"}, {"/abs/./x.va", "/w", "/abs/x.va"},
        {"C:\\m\\x.va", "/w", "C:/m/x.va"}, {"./x.va", "/w", "/w/x.va"},
        {"rel/x.va", "", "rel/x.va"}, // no start directory known: the path as recorded
    };
    for (const Case& c : cases)
        EXPECT_EQ(structureSourcePath(c.path, c.start), c.expected) << c.path;
}

TEST(StructureWriterTest, StaticCheckCarriesTheAnalogBlockTextAndTextIsBuiltOnce)
{
    ViewBuilder b;
    int calls = 0;
    b.view.analogBlockText = [&calls] {
        ++calls;
        return std::string("(= p0 i{1})");
    };
    StructureWriter writer(b.view, false);
    const std::string& first = writer.getText();
    const std::string& second = writer.getText();
    // Equal addresses show that the second call returns the stored string and not an equal new
    // one; the counter shows that the callback ran once.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(calls, 1);
    EXPECT_NE(first.find("\nstatic_check\n(= p0 i{1})\nstatic_check_end\n"), std::string::npos);
}

} // namespace

} // namespace structure_writer_test
