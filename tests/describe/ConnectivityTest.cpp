// The connectivity, discipline, function and child sections of the structure text: connection
// terms and concatenations, implicit connection nets, ports, nodes and grounds, external and
// inherited connections, instance attributes and their warnings, duplicate port names,
// disciplines, analog functions and the children section of a two-child module.
#include <gtest/gtest.h>

#include "../driver/DriverTestSupport.h"
#include "DescribeTestSupport.h"
#include "ast/expr/ConcatExpr.h"
#include "describe/ConnectionBinding.h"
#include "describe/InstanceWriter.h"
#include "describe/StructureWriter.h"
#include "driver/session/CompilationUnit.h"
#include "driver/ground/CompilerError.h"
#include "driver/run/SourceSet.h"
#include "parser/ParseContext.h"

namespace connectivity_test {

using namespace describetest;

namespace {

// Sets the name and nothing else, so the term stands for a whole net without selection, expression
// or concatenation.
ConnTermView net(const std::string& name)
{
    ConnTermView term;
    term.netName = name;
    return term;
}

// The kinds as used below: 0 is one index [i], 1 a range [m:l], 2 a part select [b+:w], and 3 an
// index followed by a part select, [i][b-:w]. The elements are listed in source order, so
// r[1][7-:2] takes 1, 7 and 2.
ConnTermView selected(const std::string& name, int kind, std::vector<const GenericExpr*> elements)
{
    ConnTermView term = net(name);
    term.hasSelection = true;
    term.selection.kind = kind;
    term.selection.elements = std::move(elements);
    return term;
}

// hasElements marks a list form, as opposed to a replication, which sets count and inner instead.
std::shared_ptr<ConcatView> concatOf(std::vector<std::string> names)
{
    auto concatenation = std::make_shared<ConcatView>();
    concatenation->hasElements = true;
    for (const std::string& name : names) {
        ConcatElementView element;
        element.term = net(name);
        concatenation->elements.push_back(element);
    }
    return concatenation;
}

// The default enumIndex of -1 is written out as it is, which is why unnumbered nodes show
// scalarid_-1 in the expected texts.
SymbolView node(int kind, const std::string& name, bool childRef = false, int enumIndex = -1)
{
    SymbolView symbol = symbolView(kind, name);
    symbol.childRef = childRef;
    symbol.enumIndex = enumIndex;
    return symbol;
}

// The text is passed with its quotation marks, as a string literal stands in the source. The
// object is made with a plain new, so hand it to a list or an attribute and do not keep it.
StringConst* quoted(const char* text)
{
    return new StringConst(nullptr, text, SourceLocation(), nullptr);
}

// An integer owned by whatever takes it (a concatenation element).
IntegerConst* intLiteral(int value)
{
    return new IntegerConst(nullptr, value, SourceLocation(), nullptr);
}

// Builds the plain list form {a, b}; the third constructor argument, null here, is the inner
// concatenation of a replication.
ConcatExpr* concatExpr(std::vector<GenericExpr*> elements)
{
    return new ConcatExpr(nullptr, new ExprList(elements), SourceLocation(), nullptr);
}

struct TermCase {
    const char* label;
    ConnTermView term;
    const char* expected;
};

TEST(ConnectionTermTest, TokensOfEveryKindOfConnection)
{
    ViewBuilder b;
    // r is a connected register vector with enum index 4, and that 4 ends each of its tokens, from
    // d4 for the whole to dd4 for an index with a part select. The name plain is a register that
    // is not connected and has no id, which leads to i0.
    b.view.symbols = {node(14, "r", true, 4), node(8, "x"), node(13, "plain"), node(8, "gnd")};
    b.view.groundNodes = {"gnd"};
    b.view.portBranches = {"p q"};
    // A port branch is looked up under the prefix _Ext_ with the blank removed: the branch p q
    // becomes _Ext_pq and so finds t3.
    NodeIdTable ids = {{"x", "n1"}, {"_Ext_pq", "t3"}};
    ConnTermView expression;
    expression.hasExpression = true;
    ConnTermView oomr = net("top.a");
    oomr.hasOomr = true;
    oomr.oomrIndex = 3;
    // The spacing is part of the expectation: indexed registers have two spaces after (_ix, where
    // nodes have one.
    std::vector<TermCase> cases = {
        {"x", net("x"), "n1"},
        {"x[2]", selected("x", 0, {b.integer(2)}), "(_ix n1 i{2})"},
        {"x[7:0]", selected("x", 1, {b.integer(7), b.integer(0)}), "(_range n1 i{7} i{0})"},
        {"r", net("r"), "d4"},
        {"r[3]", selected("r", 0, {b.integer(3)}), "(_ix  da4 i{3})"},
        {"r[7:0]", selected("r", 1, {b.integer(7), b.integer(0)}), "(_range db4 i{7} i{0})"},
        {"r[2+:4]", selected("r", 2, {b.integer(2), b.integer(4)}), "(_range dc4 i{2} i{4})"},
        {"r[1][7-:2]", selected("r", 3, {b.integer(1), b.integer(7), b.integer(2)}),
            "(_ix  dd4 i{1} i{7} i{2})"},
        {"empty position", ConnTermView(), "i0"},
        {"expression", expression, "e0"},
        {"ground", net("gnd"), "g0"},
        {"oomr", oomr, "o3"},
        {"port branch", net("p q"), "t3"},
        {"other symbol", net("plain"), "i0"},
    };
    for (const TermCase& c : cases)
        EXPECT_EQ(writeConnectionTerm(c.term, b.view, ids), c.expected) << c.label;
}

TEST(ConnectionTermTest, ConcatenationsAndReplications)
{
    ViewBuilder b;
    NodeIdTable ids = {{"a", "n0"}, {"b", "t1"}};
    auto flat = concatOf({"a", "b"});
    EXPECT_EQ(writeConcatenation(*flat, b.view, ids), "(_concat  n0 t1)");
    auto outer = concatOf({"a"});
    ConcatElementView nested;
    // A plain concatenation inside another is written as a replication with the count 1, which is
    // why the expected text has _repl although nothing is repeated in the view.
    nested.nested = concatOf({"b"});
    outer->elements.push_back(nested);
    EXPECT_EQ(writeConcatenation(*outer, b.view, ids), "(_concat  n0(_repl i{1} (_concat  t1)))");
    // A replication leaves hasElements unset and is wrapped in a _concat of its own: the count 3
    // over {a} gives (_concat (_repl i{3} (_concat  n0))).
    ConcatView replication;
    replication.count = b.integer(3);
    replication.inner = concatOf({"a"});
    EXPECT_EQ(writeConcatenation(replication, b.view, ids), "(_concat (_repl i{3} (_concat  n0)))");
}

// A child with concatenations at the first and third places of its ordered list.
void addConcatChild(ViewBuilder& b)
{
    ChildView child;
    child.masterName = "amp";
    child.instanceName = "x1";
    // The implicit nets are named from this name, not from the instance name x1.
    child.cName = "vlx_m_chld_0";
    child.hasOrderedTerms = true;
    ConnTermView first;
    first.concatenation = concatOf({"a", "b"});
    ConnTermView third;
    third.concatenation = concatOf({"c"});
    // The plain names at positions 1 and 3 show that positions are counted over the whole list, so
    // the second concatenation is numbered 2 and not 1.
    child.orderedTerms = {first, net("d"), third, net("k")};
    b.view.children.push_back(child);
}

TEST(ConnectionBindingTest, ConcatenationsGetImplicitNetsNamedByPosition)
{
    ViewBuilder b;
    // k is the one symbol that exists beforehand; a to d have to be created by the binding.
    b.view.symbols = {node(20, "k")};
    addConcatChild(b);
    // Binding changes the view by adding symbols and setting their marks, so it has to run before
    // the writer reads the view.
    bindChildConnections(b.view);
    SymbolView* cc0 = b.view.findSymbol("__CC_vlx_m_chld_0_0");
    SymbolView* cc2 = b.view.findSymbol("__CC_vlx_m_chld_0_2");
    ASSERT_TRUE(cc0 && cc2);
    EXPECT_EQ(cc0->kind, 9);
    // The indices are set by hand to distinct values so that they can be followed into the text,
    // as vecid_5 and vecid_6 in the concatenation lines and as v5 and v6 in the child's terms.
    cc0->enumIndex = 5;
    cc2->enumIndex = 6;
    // The connected names became connected nodes; the parameter stays a parameter.
    for (const char* name : {"a", "b", "c", "d"}) {
        const SymbolView* symbol = b.view.findSymbol(name);
        ASSERT_TRUE(symbol) << name;
        EXPECT_EQ(symbol->kind, 8);
        EXPECT_TRUE(symbol->childRef);
    }
    EXPECT_FALSE(b.view.findSymbol("k")->childRef);

    StructureWriter writer(b.view, false);
    const std::string& text = writer.getText();
    // The two implicit nets are listed under vector_concats and get no node line, so the node
    // numbers run over a to d without gaps.
    EXPECT_EQ(sectionOf(text, "nodes", "grounds"),
        "nodes 4\n"
        "n0 a 8 scalarid_-1 \n"
        "n1 b 8 scalarid_-1 \n"
        "n2 c 8 scalarid_-1 \n"
        "n3 d 8 scalarid_-1 \n"
        "\n"
        "vector_concats 2\n"
        "0 __CC_vlx_m_chld_0_0 vecid_5 (_concat  n0 n1)\n"
        "1 __CC_vlx_m_chld_0_2 vecid_6 (_concat  n2)\n"
        "\n");
    // The child's terms carry the enum indices 5 and 6, not the places 0 and 1 in the
    // vector_concats list. The parameter k turns into e0.
    EXPECT_NE(text.find("ordterms 4\n0 v5\n1 n3\n2 v6\n3 e0\n"), std::string::npos) << text;
}

TEST(PortsAndNodesTest, VectorBlockAndNodeBlock)
{
    ViewBuilder b;
    // Both counts are copied to the head of the section; they are not derived from the symbols
    // below, so they need not agree with them.
    b.view.vectorEnumCount = 3;
    b.view.stateVarEnumCount = 2;
    SymbolView in = node(1, "in", false, 0);
    in.netType = 1;
    SymbolView bus = node(2, "bus", false, 1);
    bus.netType = 1;
    // No net type is set for gnd and mid, and both are connected, so their register lines show the
    // wire type 9.
    SymbolView gnd = node(8, "gnd", true, 2);
    SymbolView mid = node(8, "mid", true, 3);
    mid.hidden = true;
    SymbolView out = node(1, "out", false, 4);
    out.netType = 1;
    // Net type 4 and digRef 7 follow the name in the register line, then the count 1 and the range
    // i{0} i{4} of the one array dimension given below.
    SymbolView reg = node(13, "q", true);
    reg.netType = 4;
    reg.digRef = 7;
    // A register vector goes to vector_regs instead of the numbered register lines, and its enum
    // index 2 appears there as vecid_2.
    SymbolView regs = node(14, "rv", true, 2);
    regs.netType = 4;
    SymbolView sn = node(8, "sn", false, 5);
    sn.netType = 1;
    SymbolView vn = node(9, "vn", false, 6);
    b.view.symbols = {bus, gnd, in, mid, out, reg, regs, sn, vn};
    // Port tokens follow this list and not the symbol order: in is t0, out is t1 and bus is t2,
    // although bus is the first symbol.
    b.view.ports = {"in", "out", "bus"};
    // bus has no entry, and its direction is written as 0.
    b.view.portDirections = {{"in", 1}, {"out", 2}};
    b.view.vectorRanges = {{"bus", {b.integer(3), b.integer(0)}},
        {"rv", {b.integer(1), b.integer(0)}}, {"vn", {b.integer(2), b.integer(0)}}};
    b.view.arrayDimensions["q"] = {{b.integer(0), b.integer(4)}};
    const AttributeList* keep = b.attributes({{"keep", nullptr}});
    b.view.symbolAttributes = {{"out", keep}, {"sn", keep}};
    // Being named here moves gnd out of the nodes section and into grounds, so the numbering there
    // starts with mid.
    b.view.groundNodes = {"gnd"};
    b.view.branches = {
        {"out", "", true}, {"bus", "mid", true}, {"bus", "", false}, {"vn", "", false}};
    // The three tables below are keyed by the shorted node. For mid they give branch br_2, alias
    // in and a group of one, written i{1} out. sn has no group, so its line stops after br_1 and
    // the alias 0.
    b.view.shortedNodes = {"mid", "sn"};
    b.view.shortingBranchIds = {{"mid", "br_2"}, {"sn", "br_1"}};
    b.view.shortedAliases = {{"mid", "in"}, {"sn", "0"}};
    b.view.shortedGroups = {{"mid", "out"}};

    StructureWriter writer(b.view, false);
    const std::string& text = writer.getText();
    EXPECT_EQ(sectionOf(text, "vectors", "nodes"),
        "vectors 3\n"
        "state_vars 2\n"
        "\n"
        "reg_vars 3\n"
        "r 0 gnd 9 0 0\n"
        "r 1 mid 9 0 0\n"
        "r 2 q 4 7 1 (_vec i{0} i{4})\n"
        "\n"
        "vector_regs\n"
        "v rv 4 0 0 vecid_2 (_vec i{1} i{0})\n"
        "\n"
        "ports 3\n"
        "t0 in 1 0 1 0 scalar\n"
        "t1 out 2 0 1 2 scalar attr={keep} \n"
        "t2 bus 0 0 1 1 vecid_1 (_vec i{3} i{0})\n"
        "\n\n");
    // Three nodes remain once ports, registers and the ground are taken out: mid, sn and vn. sn
    // also shows that attributes come last on a scalar node's line.
    EXPECT_EQ(sectionOf(text, "nodes", "disciplines"),
        "nodes 3\n"
        "n0 mid 79 scalarid_3 br_2 in i{1} out \n"
        "n1 sn 1 scalarid_5 br_1 0 attr={keep} \n"
        "n2 vn 12 vecid_6 (_vec i{2} i{0})\n"
        "\n"
        "vector_concats 0\n"
        "\n"
        "grounds 1\n"
        "0 gnd\n"
        "\n\n");
    // A connected internal node ends with its node token; a connected ground keeps its register
    // token.
    EXPECT_EQ(writer.nodeIds().at("mid"), "n0");
    EXPECT_EQ(writer.nodeIds().at("gnd"), "r0");
    EXPECT_EQ(writer.nodeIds().at("bus"), "t2");
}

TEST(PortsAndNodesTest, VariantTwoAndPortNetTypes)
{
    ViewBuilder b;
    SymbolView assigned = node(1, "a");
    // An assign state of 2 gives the third number 2 in both variants, whereas d and u have 1 in
    // the plain variant and change to 2 in the other.
    assigned.assignState = 2;
    SymbolView undecided = node(1, "u");
    undecided.netType = 1;
    b.view.symbols = {assigned, node(1, "d"), undecided};
    b.view.ports = {"a", "d", "u"};
    b.view.nodeDisciplines = {{"d", {"logic", 0}}};
    StructureWriter plain(b.view, false);
    EXPECT_NE(
        plain.getText().find("t0 a 0 0 2 0 scalar\nt1 d 0 0 1 0 scalar\nt2 u 0 0 1 0 scalar\n"),
        std::string::npos)
        << plain.getText();
    // The code is changed after the first text has been fetched, and a new writer is made for the
    // second. With the code 2 the second number of each port line becomes 1 and the third becomes
    // 2.
    b.view.variantCode = 2;
    StructureWriter variant(b.view, false);
    EXPECT_NE(
        variant.getText().find("t0 a 0 1 2 0 scalar\nt1 d 0 1 2 0 scalar\nt2 u 0 1 2 0 scalar\n"),
        std::string::npos)
        << variant.getText();
}

TEST(ExternalConnectionsTest, PlainIndexedConcatenatedAndEmptyPositions)
{
    ViewBuilder b;
    b.view.symbols = {node(1, "a"), node(1, "b"), node(1, "p"), node(2, "v")};
    // This order fixes the tokens used below: p is t0, v is t1, a is t2 and b is t3.
    b.view.ports = {"p", "v", "a", "b"};
    b.view.vectorRanges["v"] = {b.integer(7), b.integer(0)};
    auto indexed = std::make_shared<PortExprView>();
    indexed->name = "v";
    indexed->index = b.integer(3);
    auto ranged = std::make_shared<PortExprView>();
    ranged->name = "v";
    ranged->range = {b.integer(7), b.integer(4)};
    auto joined = std::make_shared<PortExprView>();
    joined->hasElements = true;
    joined->elements = {PortExprView {"a", {nullptr, nullptr}, nullptr, false, {}},
        PortExprView {"b", {nullptr, nullptr}, nullptr, false, {}}};
    // An entry without an expression stands for the port of that name, as with p. With neither
    // name nor expression the position is empty but keeps its number, so y is still entry 4.
    b.view.externalConnections = {
        {"p", nullptr}, {"x", indexed}, {"", joined}, {"", nullptr}, {"y", ranged}};
    StructureWriter writer(b.view, false);
    EXPECT_EQ(sectionOf(writer.getText(), "ext_conn", "inh_conn"),
        "ext_conn 5\n"
        "0 extName=p t0\n"
        "1 extName=x (_ix t1 i{3})\n"
        "2 extName= (_concat t2 t3)\n"
        "3 extName= \n"
        "4 extName=y (_range t1 i{7} i{4})\n"
        "\n\n");
}

class WarningsTest : public SessionTest {
protected:
    // Call this once per test, before the view needs a context: it builds the session, the unit,
    // the source file and the parse context in that order, each from the one before. The returned
    // reference is valid until TearDown.
    ParseContext& context()
    {
        Session& session = makeSession({"vlxc"});
        unit_ = std::make_unique<CompilationUnit>(&session);
        SourceFile* file = unit_->sourceSet(true)->add("m.va");
        context_ = std::make_unique<ParseContext>(file);
        return *context_;
    }
    void TearDown() override
    {
        // Released in reverse order of creation: the parse context was made from a file of the
        // unit, and the unit from the session, which the base class takes down last.
        context_.reset();
        unit_.reset();
        SessionTest::TearDown();
    }
    // The collected messages joined.
    static std::string joined()
    {
        // Joins the messages without separators; used to show what was collected when a check
        // fails.
        std::string text;
        for (const std::string& message : messages()) text += message;
        return text;
    }
    std::unique_ptr<CompilationUnit> unit_;
    std::unique_ptr<ParseContext> context_;
};

TEST_F(WarningsTest, InheritedConnectionsWithEmptyAndQuotedDefaults)
{
    ViewBuilder b;
    b.view.context = &context();
    SymbolView a = node(8, "a");
    a.hidden = true;
    // The empty default is the one case here that warns; the net is skipped.
    a.inheritedConn = std::make_shared<InheritedConnView>(InheritedConnView {"\"sub\"", ""});
    SymbolView c = node(8, "c");
    c.hidden = true;
    // The quotation marks around the default are stripped and the length is counted without them,
    // so "VDD!" is written as s{4 VDD!}.
    c.inheritedConn =
        std::make_shared<InheritedConnView>(InheritedConnView {"\"vdd\"", "\"VDD!\""});
    SymbolView d = node(8, "d");
    d.hidden = true;
    // A default without quotation marks gives no line and no warning.
    d.inheritedConn = std::make_shared<InheritedConnView>(InheritedConnView {"\"x\"", "bare"});
    SymbolView g = c;
    // g is a copy of c with a valid default, so both its names have to be changed. It is left out
    // because it is a ground.
    g.key = g.hierarchicalName = "g";
    b.view.symbols = {a, c, d, g};
    b.view.groundNodes = {"g"};
    StructureWriter writer(b.view, false);
    // The line starts with n1 because a, though skipped here, still takes n0 as a node.
    EXPECT_EQ(sectionOf(writer.getText(), "inh_conn", "vectors"),
        "inh_conn 1\n"
        "n1 \"vdd\" s{4 VDD!}\n"
        "\n\n\n");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0],
        "Warning: Invalid syntax in inherited connection attribute for net 'a'; skipping.\n");
}

TEST_F(WarningsTest, NetSetAttributesWriteTheirLinesWithoutWarning)
{
    ViewBuilder b;
    // cds_net_set lists names, and each name must have an attribute of its own that holds one
    // string or a pair.
    const AttributeList* attributes =
        b.attributes({{"cds_net_set", concatExpr({quoted("\"vdd\""), quoted("\"gnd\"")})},
            {"vdd", b.string("\"VDD!\"")},
            {"gnd", concatExpr({quoted("\"a\""), quoted("\"b\"")})}});
    // Names lose their quotation marks and values keep them, and the lengths follow: vdd counts 3,
    // while "VDD!" counts 4 + 2 = 6. The number after the name says how many strings follow, 1 for
    // a single value and 2 for a pair.
    EXPECT_EQ(writeInheritedConnAttribs(&context(), attributes),
        "inh_conn_attrib 2\n"
        "s{3 vdd} 1 s{6 \"VDD!\"}\n"
        "s{3 gnd} 2 s{3 \"a\"} s{3 \"b\"} \n");
    EXPECT_TRUE(messages().empty()) << joined();
    // A missing attribute list still gives the count line with 0, so the section is present in the
    // text.
    EXPECT_EQ(writeInheritedConnAttribs(&context(), nullptr), "inh_conn_attrib 0\n");
}

// The warning is given without its Warning: prefix, which the test adds.
struct NetSetCase {
    const char* label;
    std::vector<std::pair<const char*, GenericExpr*>> attributes;
    const char* warning;
};

TEST_F(WarningsTest, EachMalformedNetSetWarns)
{
    ViewBuilder b;
    ParseContext& parse = context();
    // Each row breaks one rule and must give exactly one warning. The second row is a replication,
    // 2 times {"a"}, so it is a concatenation without an element list of the expected kind. The
    // last row lists q before p while the message names p first, so undefined names are reported
    // in name order.
    std::vector<NetSetCase> cases = {
        {"not a list", {{"cds_net_set", b.string("\"vdd\"")}},
            "Invalid cds_net_set attribute list -- expecting bracketed string array."},
        {"no element list",
            {{"cds_net_set",
                new ConcatExpr(nullptr, new ExprList {intLiteral(2)}, concatExpr({quoted("\"a\"")}),
                    SourceLocation(), nullptr)}},
            "Empty cds_net_set attribute list -- expecting bracketed string array."},
        {"entry not a string", {{"cds_net_set", concatExpr({intLiteral(1)})}},
            "Invalid entry in cds_net_set array."},
        {"unrecognised", {{"keep", nullptr}}, "Unrecognized attribute 'keep'."},
        {"pair not quoted",
            {{"cds_net_set", concatExpr({quoted("\"g\"")})},
                {"g", concatExpr({quoted("\"a\""), intLiteral(1)})}},
            "Invalid cds_net_set syntax for 'g' -- expected explicit quoted string constants."},
        {"three entries",
            {{"cds_net_set", concatExpr({quoted("\"g\"")})},
                {"g", concatExpr({quoted("\"a\""), quoted("\"b\""), quoted("\"c\"")})}},
            "Invalid cds_net_set syntax for 'g'."},
        {"undefined", {{"cds_net_set", concatExpr({quoted("\"q\""), quoted("\"p\"")})}},
            "The following names were specified as cds_net_set properties, but were "
            "subsequently undefined: 'p', 'q'."},
    };
    for (NetSetCase& c : cases) {
        // The message list is shared between the rows, so it is emptied before each one to keep
        // the count of 1 meaningful.
        messages().clear();
        const AttributeList* attributes = b.attributes(c.attributes);
        // A malformed entry contributes nothing, so the count stays 0 in each row.
        EXPECT_EQ(writeInheritedConnAttribs(&parse, attributes), "inh_conn_attrib 0\n") << c.label;
        ASSERT_EQ(messages().size(), 1u) << c.label << ": " << joined();
        std::string expected = std::string("Warning: ") + c.warning;
        const std::string& message = messages()[0];
        EXPECT_EQ(message.substr(0, expected.size()), expected) << c.label;
        // The warning must end where the expected text ends or go on with a new line, so further
        // lines may follow but extra words on the same line fail.
        EXPECT_TRUE(message.size() == expected.size() || message[expected.size()] == '\n')
            << c.label << ": " << message;
    }
}

TEST_F(WarningsTest, PortNamedTwiceIsLocatedAtTheRepeatedName)
{
    ViewBuilder b;
    ParseContext& parse = context();
    b.view.context = &parse;
    const char* first = parse.internText("a");
    parse.unit().recordNameOrigin(first, 4, "m.va");
    ChildView child;
    child.masterName = "amp";
    child.instanceName = "x1";
    child.hasNamedTerms = true;
    // The count, the terms and the port names must agree; the terms may be empty here because the
    // names alone cause the error.
    child.namedCount = 2;
    child.namedTerms = {ConnTermView(), ConnTermView()};
    const char* again = parse.internText("a");
    child.portNames = {first, again};
    b.view.children = {child};
    // The origin recorded last for the name is where it was repeated.
    parse.unit().recordNameOrigin(again, 9, "m.va");
    StructureWriter writer(b.view, false);
    // The text is produced by getText() and not by the constructor, so the error is expected here
    // and the writer can be built outside the try block.
    try {
        writer.getText();
        FAIL() << "no error";
    } catch (const CompilerError& error) {
        EXPECT_EQ(std::string(error.what()),
            "Error: Duplicate port name ('a') in connection list for module 'x1'.\n"
            "    ['m.va',9]\n");
    }
}

TEST(ChildrenTest, PortNamedTwiceInANamedListIsAnError)
{
    ViewBuilder b;
    b.view.symbols = {node(8, "n")};
    ChildView child;
    child.masterName = "amp";
    child.instanceName = "x1";
    child.hasNamedTerms = true;
    // The repeated names are not neighbours, so comparing each name with the one before it would
    // not find them.
    child.portNames = {"a", "b", "a"};
    child.namedCount = 3;
    child.namedTerms = {net("n"), net("n"), net("n")};
    b.view.children = {child};
    StructureWriter writer(b.view, false);
    try {
        writer.getText();
        FAIL() << "no error";
    } catch (const CompilerError& error) {
        // The view has no parse context, so the message ends without the location line seen in the
        // test above.
        EXPECT_EQ(std::string(error.what()),
            "Error: Duplicate port name ('a') in connection list for module 'x1'.\n");
    }
}

TEST(DisciplinesTest, NodeDisciplinesHierarchicalDeclarationsAndFunctions)
{
    ViewBuilder b;
    b.view.symbols = {node(8, "gnd"), node(1, "in"), node(1, "out")};
    b.view.ports = {"in", "out"};
    b.view.groundNodes = {"gnd"};
    // Of the four entries only out is written: gnd is a ground, in has an empty discipline name,
    // and zz is not a symbol of the module.
    b.view.nodeDisciplines = {{"gnd", {"electrical", 1}}, {"in", {"", 0}},
        {"out", {"electrical", 1}}, {"zz", {"electrical", 1}}};
    // The number at the start of an external line counts the path names, 3 for top a b. One index
    // is written as _ix, two as _range, and none adds nothing.
    b.view.netDisciplineDecls = {{{"top", "a", "b"}, {b.integer(2)}, "electrical"},
        {{"top", "c"}, {b.integer(3), b.integer(0)}, "magnetic"}, {{"u", "v"}, {}, "thermal"}};
    // The functions come out in name order. f and g both have two arguments, but g is flagged for
    // output and is written as OUTFN without a count.
    b.view.analogFunctions = {{"g", {2, true}}, {"f", {2, false}}, {"h", {0, false}}};
    StructureWriter writer(b.view, false);
    const std::string& text = writer.getText();
    EXPECT_EQ(sectionOf(text, "disciplines", "funcdefs"),
        "disciplines 1\n"
        "out t1 electrical\n"
        "\n"
        "ext_disciplines 3\n"
        "3 top a b electrical (_ix i{2})\n"
        "2 top c magnetic (_range i{3} i{0})\n"
        "2 u v thermal\n"
        "\n\n");
    EXPECT_EQ(sectionOf(text, "funcdefs", "children"),
        "funcdefs 3\n"
        "fn0 f args=2\n"
        "fn1 g OUTFN\n"
        "fn2 h args=0\n"
        "\n\n");
}

// The module of two children: res r1 by position to a node and a ground, amp x2 by name with an
// instance range and statement attributes.
void buildTwoChildren(ViewBuilder& b)
{
    // The ground is not marked as connected, so it gets no register line and the child refers to
    // it as g0. a and b become n0 and n1, and the port p is t0.
    b.view.symbols = {node(8, "a", true), node(9, "b", true), node(8, "gnd"), node(1, "p")};
    b.view.vectorRanges["b"] = {b.integer(1), b.integer(0)};
    b.view.ports = {"p"};
    b.view.groundNodes = {"gnd"};
    ChildView amp;
    amp.masterName = "amp";
    amp.instanceName = "x2";
    // A range on the instance itself makes the child an inst_array; res has none and is an
    // inst_scalar.
    amp.range = {b.integer(1), b.integer(0)};
    amp.hasNamedTerms = true;
    amp.portNames = {"in", "out"};
    amp.namedCount = 2;
    amp.namedTerms = {selected("b", 0, {b.integer(0)}), net("p")};
    ChildView res;
    res.masterName = "res";
    res.instanceName = "r1";
    res.hasOrderedTerms = true;
    res.orderedTerms = {net("a"), net("gnd")};
    res.namedParams = {{"r", b.integer(2), false, ""}};
    // amp is added first on purpose: the expected text has r1 as ch0 and x2 as ch1, so children
    // are ordered by instance name.
    b.view.children = {amp, res};
    // Statement attributes are found by instance name, so the key must match instanceName and not
    // the master amp.
    b.view.statementAttributes["x2"] = b.attributes({{"keep", nullptr}});
}

TEST(ChildrenTest, TwoChildrenSectionByteForByte)
{
    ViewBuilder b;
    buildTwoChildren(b);
    StructureWriter writer(b.view, false);
    const std::string& text = writer.getText();
    const std::string expected = "\nchildren 2\n"
                                 "\n"
                                 "ch0 res r1 0\n"
                                 "inst_scalar\n"
                                 "ordterms 2\n"
                                 "0 n0\n"
                                 "1 g0\n"
                                 "inh_conn_attrib 0\n"
                                 "assn 1\n"
                                 "0 r i{2}\n"
                                 "ordprm 0\n"
                                 "attrs \n"
                                 "ch1 amp x2 0\n"
                                 "inst_array (_range i{1} i{0})\n"
                                 "namedterms 2\n"
                                 "0 in (_ix n1 i{0})\n"
                                 "1 out t0\n"
                                 "inh_conn_attrib 0\n"
                                 "assn 0\n"
                                 "ordprm 0\n"
                                 "attrs attr={keep} \n"
                                 "\n"
                                 "\n";
    // The text that follows is included in the search, so an extra line at the end of the children
    // section would make it fail.
    EXPECT_NE(text.find(expected + "\ngenerate_region\n"), std::string::npos) << text;
}

TEST(ChildrenTest, ParameterValuesAndEqualNamesInTheOrderAdded)
{
    ViewBuilder b;
    // The parameter t below refers to w instead of carrying a value, and this index turns the
    // reference into p3.
    b.view.paramIndex["w"] = 3;
    ChildView first;
    first.masterName = "m1";
    first.instanceName = "x";
    first.generateSequence = 2;
    first.namedParams = {{"s", b.string("\"on\""), true, ""}, {"t", nullptr, false, "w"}};
    first.hasOrderedParams = true;
    // A null value keeps its position and is written as _nullParam, so later positions would not
    // shift.
    first.orderedParams = {b.integer(1), nullptr};
    ChildView second = ChildView();
    second.masterName = "m2";
    // Both instances are called x, so the name cannot order them; the first one added must stay
    // ch0. The sequence number 2 set on the first is written after its name, and the second shows
    // the default 0.
    second.instanceName = "x";
    b.view.children = {first, second};
    StructureWriter writer(b.view, false);
    const std::string& text = writer.getText();
    EXPECT_NE(
        text.find("ch0 m1 x 2\ninst_scalar\nordterms 0\ninh_conn_attrib 0\nassn 2\n"
                  "0 s (_string s{4 \"on\"})\n1 t (concat p3)\nordprm 2\n0 i{1}\n1 (_nullParam )\n"
                  "attrs \nch1 m2 x 0\n"),
        std::string::npos)
        << text;
}

} // namespace

} // namespace connectivity_test
