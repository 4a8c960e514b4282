// Ports, port directions, nodes with disciplines, ground and out-of-module net references of a
// module, with one row per message.
#include "ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

#include "ast/expr/ConstSymbol.h"
#include "module/InheritedConnection.h"
#include "module/SymbolKind.h"

namespace net_declaration_test {

using namespace VLX;
using moduletest::ModuleUnderTest;
using scannertest::collectedMessages;
using testsupport::errorOf;

namespace {

// An expression that is not static, located at a given line.
class VaryingExpr : public ConstSymbol {
public:
    // Passes the line to the base class as a location and leaves the other pointers null, because
    // the tests need nothing from the expression but its place and its answer about being static.
    explicit VaryingExpr(int line) : ConstSymbol(nullptr, "v", at(line), nullptr) { }
    // Answers false to each query, which drives staticRangeValue into its refusal of a bound or
    // subscript.
    bool isStaticUnder(StaticQuery) const override { return false; }

private:
    // Static because it runs while the base class is still being constructed, before members of
    // this object may be used.
    static SourceLocation at(int line)
    {
        SourceLocation location;
        location.beginLine = line;
        location.endLine = line;
        return location;
    }
};

// One row of the message table. The action runs on a module that already has the header port "a".
// The file name matters because the .va and .vams extensions lead to different results for the
// same action.
struct NetCase {
    const char* label;
    const char* fileName;
    std::function<void(ModuleRep&)> action;
    const char* error; // first line; "" for none
    const char* warning; // text contained in the collected messages; "" for none
};

// Every row becomes a test of its own with a fresh module, so a symbol declared by one row can't
// affect the next.
class NetMessageTest : public ::testing::TestWithParam<NetCase> { };

TEST_P(NetMessageTest, Reports)
{
    const NetCase& test = GetParam();
    ModuleUnderTest m({}, test.fileName);
    m->addHeaderPort("a");
    // Messages gathered during set-up are dropped here, so the search below sees those of the
    // action alone.
    collectedMessages().clear();
    // The error must match exactly, with "" standing for no error, whereas a warning need only be
    // contained in the messages.
    EXPECT_EQ(errorOf([&] { test.action(m.module()); }), test.error);
    // A row without a warning is checked for the absence of "Repeated" only; other messages don't
    // make it fail.
    if (*test.warning)
        EXPECT_NE(collectedMessages().find(test.warning), std::string::npos) << collectedMessages();
    else
        EXPECT_EQ(collectedMessages().find("Repeated"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Messages, NetMessageTest,
    ::testing::Values(NetCase {"direction on a non-port", "a.va",
                          [](ModuleRep& m) { m.declarePortDirection("b", 1, nullptr); },
                          "Error: Illegal port direction declaration. 'b' is not a port.", ""},
        NetCase {"conflicting direction", "a.va",
            [](ModuleRep& m) {
                // Two different directions for one port are an error, while the row after this one
                // gives the same direction twice and gets just a warning.
                m.declarePortDirection("a", 1, nullptr);
                m.declarePortDirection("a", 2, nullptr);
            },
            "Error: Conflicting port direction specifications for port 'a'.", ""},
        NetCase {"repeated direction", "a.va",
            [](ModuleRep& m) {
                m.declarePortDirection("a", 1, nullptr);
                m.declarePortDirection("a", 1, nullptr);
            },
            "", "Repeated port direction specification for port 'a'."},
        NetCase {"undefined discipline", "a.va",
            [](ModuleRep& m) { m.declareNode("n", "nosuch", nullptr, nullptr); },
            "Error: Reference to undefined discipline 'nosuch'.", ""},
        NetCase {"redefined discipline", "a.va",
            [](ModuleRep& m) {
                m.declareNode("n", "electrical", nullptr, nullptr);
                m.declareNode("n", "thermal", nullptr, nullptr);
            },
            "Error: Attempt to redefine discipline for n.", ""},
        NetCase {"same discipline twice", "a.va",
            [](ModuleRep& m) {
                // Naming the same discipline again is accepted, and so is a later declaration with
                // no discipline at all. Only a different discipline, as in the row above, is
                // refused.
                m.declareNode("n", "electrical", nullptr, nullptr);
                m.declareNode("n", "electrical", nullptr, nullptr);
                m.declareNode("n", nullptr, nullptr, nullptr);
            },
            "", ""},
        NetCase {"variable as node in a Verilog-A file", "a.va",
            [](ModuleRep& m) {
                m.defineSymbol("x", SymbolReal);
                m.declareNode("x", "electrical", nullptr, nullptr);
            },
            "Error: Symbol 'x' is already declared and cannot be used as a node or port.", ""},
        NetCase {"variable as node in a Verilog-AMS file", "a.vams",
            [](ModuleRep& m) {
                // The same two calls as in the row above, accepted here because the file is a
                // .vams file.
                m.defineSymbol("x", SymbolReal);
                m.declareNode("x", "electrical", nullptr, nullptr);
            },
            "", ""},
        NetCase {"ground over a variable", "a.va",
            [](ModuleRep& m) {
                // A variable can't become ground, unlike a port or a name not declared yet, which
                // declareGround accepts in a test further down.
                m.defineSymbol("x", SymbolReal);
                m.declareGround("x");
            },
            "Error: Symbol 'x' was previously defined; cannot be ground.", ""},
        NetCase {"undefined discipline of a hierarchical net", "a.va",
            [](ModuleRep& m) { m.addNetDisciplineDecl(nullptr, nullptr, "nosuch"); },
            "Error: Reference to undefined discipline 'nosuch'.", ""},
        NetCase {"non-static left bound", "a.va",
            [](ModuleRep& m) {
                // This row and the next two pass one non-static expression each, as left bound,
                // right bound or subscript, with the others null. The message must name the
                // argument that was at fault.
                VaryingExpr left(3);
                m.staticRangeValue(nullptr, &left, nullptr, 0, nullptr, 1, false);
            },
            "Error: Invalid (non-static) value for left vector range bound.", ""},
        NetCase {"non-static right bound", "a.va",
            [](ModuleRep& m) {
                VaryingExpr right(3);
                m.staticRangeValue(nullptr, nullptr, &right, 0, nullptr, 1, false);
            },
            "Error: Invalid (non-static) value for right vector range bound.", ""},
        NetCase {"non-static subscript", "a.va",
            [](ModuleRep& m) {
                VaryingExpr subscript(3);
                m.staticRangeValue(nullptr, nullptr, nullptr, 0, &subscript, 1, false);
            },
            "Error: Invalid (non-static) subscript in net oomr.", ""}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so "non-static
        // left bound" becomes "non_static_left_bound". Labels must remain distinct after this
        // replacement.
        std::string name = info.param.label;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(NetDeclarationTest, HeaderPortsAreEnteredOnce)
{
    ModuleUnderTest m;
    m->addHeaderPort("a");
    m->addHeaderPort("b");
    // Entering "a" again is silently ignored: the list stays at two names.
    m->addHeaderPort("a");
    ASSERT_EQ(m->headerPortNames().size(), 2u);
    EXPECT_EQ(m->getSymbolKind("a"), SymbolScalarPort);
    EXPECT_TRUE(m->isInPortList("b"));
    EXPECT_FALSE(m->isInPortList("c"));
    // The cast gives the null pointer the type of a name; a null name counts as not being in the
    // list.
    EXPECT_FALSE(m->isInPortList(static_cast<const char*>(nullptr)));
}

TEST(NetDeclarationTest, NodesTakeDisciplineAndNetType)
{
    ModuleUnderTest m;
    m->declareNode("n", "electrical", nullptr, nullptr);
    EXPECT_EQ(m->getSymbolKind("n"), SymbolInternalNode);
    ASSERT_NE(m->nodeDiscipline("n"), nullptr);
    EXPECT_STREQ(m->nodeDiscipline("n")->name(), "electrical");
    // The domain of the discipline decides the domain of the symbol: electrical is continuous, and
    // logic below is discrete.
    EXPECT_EQ(m->symbolDomain("n"), ContinuousNet);
    m->declareNode("d", "logic", nullptr, nullptr);
    EXPECT_EQ(m->symbolDomain("d"), UnknownDiscreteNet);
    m->declareNode("u", nullptr, nullptr, nullptr);
    EXPECT_EQ(m->nodeDiscipline("u"), nullptr);
    // A node without discipline takes one later; an integer may take one too.
    m->declareNode("u", "electrical", nullptr, nullptr);
    EXPECT_NE(m->nodeDiscipline("u"), nullptr);
    m->defineSymbol("i", SymbolInteger);
    // The file here is the default a.va, in which the table above shows a real variable being
    // refused as a node. An integer with the discrete discipline logic raises no error.
    EXPECT_EQ(errorOf([&] { m->declareNode("i", "logic", nullptr, nullptr); }), "");
}

TEST(NetDeclarationTest, ElementNamesDeclareTheirVectorBase)
{
    ModuleUnderTest m;
    // Declaring element 1 enters the base name "bus" as a vector node, and the discipline is then
    // found through element 0 as well, though that element was never declared itself.
    m->declareNode(" 2i1 bus", "electrical", nullptr, nullptr);
    EXPECT_EQ(m->getSymbolKind("bus"), SymbolVectorNode);
    EXPECT_NE(m->nodeDiscipline(" 2i0 bus"), nullptr);
}

TEST(NetDeclarationTest, VectorNodesKeepTheirRange)
{
    ModuleUnderTest m;
    RangePair range;
    m->defineSymbol("v", SymbolVectorNode);
    m->declareVectorNode("v", "electrical", &range);
    // Addresses are compared here: the module hands back the very range object it was given, not a
    // copy.
    EXPECT_EQ(m->findVectorRange("v"), &range);
    EXPECT_TRUE(m->isVectorName("v"));
    EXPECT_TRUE(m->isVectorName(" 2i4 v"));
    // A null range doesn't erase the one already set, and an unknown name such as "w" yields null.
    m->setVectorRange("v", nullptr);
    EXPECT_EQ(m->findVectorRange("v"), &range);
    EXPECT_EQ(m->findVectorRange("w"), nullptr);
}

TEST(NetDeclarationTest, GroundBeforeAnyDeclarationMakesAnInternalNode)
{
    ModuleUnderTest m;
    m->declareGround("g");
    EXPECT_EQ(m->getSymbolKind("g"), SymbolInternalNode);
    EXPECT_TRUE(m->isGroundNode("g"));
    m->addHeaderPort("p");
    // A name that is already a port may be made ground too; a name never mentioned isn't ground.
    m->declareGround("p");
    EXPECT_TRUE(m->isGroundNode("p"));
    EXPECT_FALSE(m->isGroundNode("q"));
}

TEST(NetDeclarationTest, InheritedConnectionHidesAnInternalNode)
{
    ModuleUnderTest m;
    InheritedConnection connection {"prop", "vdd"};
    m->declareNode("n", "electrical", nullptr, &connection);
    Symbol* n = m->findSymbol("n");
    // The node is an ordinary internal one apart from the inherited connection passed with it,
    // which marks the symbol as hidden and stays reachable from it.
    EXPECT_EQ(n->hidden(), 1);
    ASSERT_NE(n->inheritedConnection(), nullptr);
    EXPECT_EQ(n->inheritedConnection()->propertyName, "prop");
}

TEST(NetDeclarationTest, AttributesAndProbeNodes)
{
    ModuleUnderTest m;
    AttributeList attributes;
    // The attribute has no value; its presence is enough to make "n" a probe node.
    attributes.push_back(std::make_shared<GramAttribute>("vlx_probe", nullptr));
    m->declareNode("n", "electrical", &attributes, nullptr);
    EXPECT_TRUE(m->isProbeNode("n"));
    EXPECT_FALSE(m->isProbeNode("other"));
}

TEST(NetDeclarationTest, OneOomrTwiceKeepsOneIndex)
{
    ModuleUnderTest m;
    NameList path {"top", "x1", "n"};
    NameList otherPath {"top", "x2", "n"};
    ConstSymbol subscript(nullptr, "1", SourceLocation(), nullptr);
    // An index is handed out per distinct key, counting from 0. The two paths differ only in their
    // middle name, which is enough to get 0 and 1.
    EXPECT_EQ(m->staticRangeValue(&path, nullptr, nullptr, 0, nullptr, 1, false), 0);
    EXPECT_EQ(m->staticRangeValue(&otherPath, nullptr, nullptr, 0, nullptr, 1, false), 1);
    // The carried number takes no part in the key.
    EXPECT_EQ(m->staticRangeValue(&path, nullptr, nullptr, 7, nullptr, 1, false), 0);
    // addNetOomr shares the table with staticRangeValue, so the known path returns 0 again.
    // Changing the last flag makes a new entry, 2, and adding a subscript makes another, 3.
    // Repeating the subscripted call adds nothing, which leaves four entries.
    EXPECT_EQ(m->addNetOomr(&path, nullptr, 1, false), 0);
    EXPECT_EQ(m->addNetOomr(&path, nullptr, 1, true), 2);
    EXPECT_EQ(m->addNetOomr(&path, &subscript, 1, false), 3);
    EXPECT_EQ(m->addNetOomr(&path, &subscript, 1, false), 3);
    EXPECT_EQ(m->netOomrCount(), 4u);
}

TEST(NetDeclarationTest, HierarchicalNetDeclarationsAreQueued)
{
    ModuleUnderTest m;
    NameList path {"top", "n"};
    auto* indices = new ExprList {new ConstSymbol(nullptr, "1", SourceLocation(), nullptr)};
    // Nothing called "top" exists in this module, yet the call succeeds: the declaration is put in
    // a queue with its index, while the discipline name is already resolved to its object.
    m->addNetDisciplineDecl(&path, indices, "electrical");
    ASSERT_EQ(m->netDisciplineDecls().size(), 1u);
    EXPECT_EQ(m->netDisciplineDecls()[0].indices.size(), 1u);
    EXPECT_STREQ(m->netDisciplineDecls()[0].discipline->name(), "electrical");
}

} // namespace

} // namespace net_declaration_test
