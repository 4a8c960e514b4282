// Declaration items as the grammar builds them from small modules, and their declare
// operations on a module and a paramset that record the calls.
#include "../lexer/ScannerTestSupport.h"
#include "../support/RaisedError.h"
#include "../support/SourceUnderTest.h"
#include "../support/TextLines.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ExprTreeText.h"
#include "ast/expr/SelectList.h"
#include "ast/expr/StringConst.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/NamedBlock.h"
#include "module/Design.h"
#include "module/ModuleRep.h"
#include "module/ParamsetRep.h"
#include "parser/GramAliasParamDecl.h"
#include "parser/GramAttribute.h"
#include "parser/GramBranchDecl.h"
#include "parser/GramDefparam.h"
#include "parser/GramGenerateRegion.h"
#include "parser/GramNetItems.h"
#include "parser/GramGenvarDecl.h"
#include "parser/GramParamItem.h"
#include "parser/GramVarDeclItem.h"
#include "module/InheritedConnection.h"

namespace declaration_item_test {

using scannertest::ScanSession;
using scannertest::TempDir;
using treetext::rangeText;
using treetext::tree;

namespace {

using testsupport::firstLine;

// One parsed file: the first line of its error, or its only module. The items stay as the grammar
// built them.
using Parsed = testsupport::ParsedModule;

// The from and exclude clauses are kept in one list in the order they are written, so index 0 is
// the from range and index 1 the exclusion. Default values and bounds stay expression trees, which
// is why the test compares their text and not numbers.
TEST(ParameterItemTest, RealParameterWithFromAndExclude)
{
    Parsed parsed("parameter real r = 1.0 from [0:inf) exclude 0.5;");
    ASSERT_EQ(parsed.error, "");
    auto* item = dynamic_cast<VLX::GramRealParamDecl*>(parsed.item(0));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->local(), 0);
    ASSERT_EQ(item->parameters().size(), 1u);
    const VLX::GramParamDecl& decl = *item->parameters()[0];
    EXPECT_STREQ(decl.name(), "r");
    EXPECT_EQ(tree(decl.defaultValue()), "1.0");
    ASSERT_NE(decl.valueRanges(), nullptr);
    // The assertion on the size guards the two dereferences below: without it a shorter list would
    // crash the test program and not just fail this test.
    ASSERT_EQ(decl.valueRanges()->size(), 2u);
    const VLX::ValueRange& from = *(*decl.valueRanges())[0];
    EXPECT_TRUE(from.isFrom());
    EXPECT_EQ(from.opening(), '[');
    EXPECT_EQ(from.closing(), ')');
    EXPECT_EQ(tree(from.low()), "0");
    const VLX::ValueRange& exclude = *(*decl.valueRanges())[1];
    EXPECT_FALSE(exclude.isFrom());
    // An exclusion of a single value is stored as a range whose two bounds are the same expression
    // node. The comparison is between pointers, not values, so code that walks or releases both
    // bounds meets one node twice.
    EXPECT_EQ(exclude.low(), exclude.high());
    EXPECT_EQ(tree(exclude.low()), "0.5");
}

// One declaration with the type code and the localparam flag it must give. The cases fix the
// codes: 0 for no type keyword or signed, 1 for integer, 2 for time and 3 for string.
struct KindCase {
    std::string source;
    int typeCode;
    int local;
};

class ParameterKindTest : public ::testing::TestWithParam<KindCase> { };

TEST_P(ParameterKindTest, TypeAndLocalFlagFollowTheKeywords)
{
    Parsed parsed(GetParam().source);
    ASSERT_EQ(parsed.error, "");
    // The cast goes to the common base of the parameter items, because the concrete class differs
    // with the type keyword and the cases cover several of them.
    auto* item = dynamic_cast<VLX::GramParamItem*>(parsed.item(0));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->typeCode(), GetParam().typeCode);
    EXPECT_EQ(item->local(), GetParam().local);
}

// The type keyword may stand before or after parameter and localparam: "localparam integer n" and
// "integer localparam n" must both give code 1 with flag 1. The signed keyword alone names no
// type, so it ends at 0 like a bare "localparam x".
INSTANTIATE_TEST_SUITE_P(Keywords, ParameterKindTest,
    ::testing::Values(KindCase {"localparam integer n = 3;", 1, 1},
        KindCase {"integer localparam n = 3;", 1, 1}, KindCase {"parameter time t = 1;", 2, 0},
        KindCase {"time parameter t = 1;", 2, 0}, KindCase {"parameter signed s = 1;", 0, 0},
        KindCase {"localparam x = 1;", 0, 1}, KindCase {"string localparam s = \"a\";", 3, 1},
        KindCase {"parameter string s = \"a\";", 3, 0}));

// The braces form one concatenation expression in the default value; the elements are not split
// over the declaration. Nothing here compares their number with the range.
TEST(ParameterItemTest, ArrayParameterHasRangeAndConcatenation)
{
    Parsed parsed("parameter real a[0:2] = {1.0, 2.0, 3.0};");
    ASSERT_EQ(parsed.error, "");
    auto* item = dynamic_cast<VLX::GramRealParamDecl*>(parsed.item(0));
    ASSERT_NE(item, nullptr);
    const VLX::GramParamDecl& decl = *item->parameters()[0];
    EXPECT_EQ(rangeText(decl.arrayRange()), "[0:2]");
    EXPECT_EQ(tree(decl.defaultValue()), "{1.0,2.0,3.0}");
}

TEST(ParameterItemTest, ParameterPortGroupsBecomeItems)
{
    // The parameters stand in the module header, not among its items, so the test writes a whole
    // file and reads paramPorts() instead of wrapping a body with Parsed.
    TempDir dir;
    dir.write("a.va",
        "module m #(parameter integer a = 1, b = 2, parameter real c = 1.0) (p);\n"
        "endmodule\n");
    ScanSession session(dir);
    ASSERT_EQ(session.context("a.va").parse(), 0);
    const VLX::ModuleRep* module = session.unit().design()->modules().at(0);
    ASSERT_NE(module->paramPorts(), nullptr);
    // A repeated parameter keyword starts a new item, while a plain comma continues the current
    // one. So "a = 1, b = 2" is one integer item with two entries, and c becomes the second item.
    ASSERT_EQ(module->paramPorts()->size(), 2u);
    auto* first = dynamic_cast<VLX::GramIntParamDecl*>((*module->paramPorts())[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parameters().size(), 2u);
    EXPECT_NE(dynamic_cast<VLX::GramRealParamDecl*>((*module->paramPorts())[1]), nullptr);
}

// An attribute written between the type and the name is found on the parameter entry, not looked
// up on the item that holds the entries. The semicolon inside the attribute instance is accepted
// too.
TEST(ParameterItemTest, DeclaratorAttributesStayWithTheDeclarator)
{
    Parsed parsed("parameter real (* desc = \"d\"; *) r = 1.0;");
    ASSERT_EQ(parsed.error, "");
    auto* item = dynamic_cast<VLX::GramParamItem*>(parsed.item(0));
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->parameters()[0]->attributes().size(), 1u);
    EXPECT_STREQ(item->parameters()[0]->attributes()[0]->name(), "desc");
}

// Both bodies fail while parsing, before any declare operation runs: a parameter needs a default
// value even when it has a range, and an array variable cannot start from a scalar.
TEST(ParameterItemTest, SyntaxErrors)
{
    EXPECT_NE(Parsed("parameter p from [0:1];").error.find("syntax error"), std::string::npos);
    EXPECT_NE(Parsed("real a[0:1] = 1.0;").error.find("syntax error"), std::string::npos);
}

TEST(VariableItemTest, EntriesCarryInitialValuesAndRanges)
{
    Parsed parsed("integer i = 1, a[0:3], j;");
    ASSERT_EQ(parsed.error, "");
    auto* item = dynamic_cast<VLX::GramIntegerVarDecl*>(parsed.item(0));
    ASSERT_NE(item, nullptr);
    // One item holds the whole comma list in order. A missing initial value or missing ranges are
    // null pointers, not empty objects, so a reader must test them before use: i has a value and
    // no ranges, a has ranges and no value.
    const VLX::VarDeclList& entries = item->variables();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_STREQ(entries[0].name, "i");
    EXPECT_EQ(tree(entries[0].initialValue), "1");
    EXPECT_EQ(entries[0].ranges, nullptr);
    EXPECT_STREQ(entries[1].name, "a");
    EXPECT_EQ(entries[1].initialValue, nullptr);
    ASSERT_NE(entries[1].ranges, nullptr);
    EXPECT_EQ(rangeText(entries[1].ranges->at(0)), "[0:3]");
    EXPECT_STREQ(entries[2].name, "j");
}

// The array's initial value is kept as a single concatenation, as for array parameters. The string
// declaration after it is a separate item with its own class, at index 1.
TEST(VariableItemTest, RealArrayTakesAConcatenation)
{
    Parsed parsed("real a[0:1] = {1.0, 2.0};\nstring s;");
    ASSERT_EQ(parsed.error, "");
    auto* real = dynamic_cast<VLX::GramRealVarDecl*>(parsed.item(0));
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(tree(real->variables()[0].initialValue), "{1.0,2.0}");
    EXPECT_NE(dynamic_cast<VLX::GramStringVarDecl*>(parsed.item(1)), nullptr);
}

// Both declarations keep plain names. The alias target is stored as written, including its dollar
// sign, and parsing succeeds without a declaration of that target in the module.
TEST(ModuleItemTest, GenvarAndAliasparam)
{
    Parsed parsed("genvar i, j;\naliasparam m = $mfactor;");
    ASSERT_EQ(parsed.error, "");
    auto* genvars = dynamic_cast<VLX::GramGenvarDecl*>(parsed.item(0));
    ASSERT_NE(genvars, nullptr);
    ASSERT_EQ(genvars->names().size(), 2u);
    EXPECT_STREQ(genvars->names()[1], "j");
    auto* alias = dynamic_cast<VLX::GramAliasParamDecl*>(parsed.item(1));
    ASSERT_NE(alias, nullptr);
    EXPECT_STREQ(alias->alias(), "m");
    EXPECT_STREQ(alias->target(), "$mfactor");
}

TEST(ModuleItemTest, AttributeInstanceIsLocatedAtTheInstance)
{
    Parsed parsed("real a;\n  (* x = 1 *) real r;\n(* y = 2 *) parameter p = 1;");
    ASSERT_EQ(parsed.error, "");
    VLX::GramModuleItem* plain = parsed.item(0);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->attributes().empty());
    VLX::GramModuleItem* item = parsed.item(1);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->attributes().size(), 1u);
    EXPECT_STREQ(item->attributes()[0]->name(), "x");
    EXPECT_EQ(item->attributeLocation().beginLine, 3);
    EXPECT_EQ(item->attributeLocation().beginColumn, 3);
    ASSERT_NE(parsed.item(2), nullptr);
    EXPECT_STREQ(parsed.item(2)->attributes()[0]->name(), "y");
}

// A select expression with its expected flag and index texts. The flag is 0 for plain indices, 1
// for a range with a colon, 2 for "+:" and 3 for "-:".
struct RangeCase {
    std::string expression;
    int kind;
    std::vector<std::string> indices;
};

class IndexRangeTest : public ::testing::TestWithParam<RangeCase> { };

TEST_P(IndexRangeTest, BuildsTheSelectList)
{
    TempDir dir;
    // The expression is given as an attribute value of an empty module, so x needs no declaration
    // and the select list can be read straight from the parsed tree.
    dir.write("a.va", "(* v = " + GetParam().expression + " *) module m; endmodule\n");
    ScanSession session(dir);
    ASSERT_EQ(session.context("a.va").parse(), 0);
    const VLX::ModuleRep* module = session.unit().design()->modules().at(0);
    ASSERT_EQ(module->attributes().size(), 1u);
    auto* identifier = dynamic_cast<VLX::SymbolicIdentifier*>(module->attributes()[0]->value());
    ASSERT_NE(identifier, nullptr);
    const VLX::SelectList* list = identifier->indexList();
    ASSERT_NE(list, nullptr);
    // The flag tells how to read the end of the flat index list. With a flag other than 0 the last
    // two entries form the range and those before them are plain indices: "x[1][2:0]" gives 1, 2,
    // 0 with flag 1, while "x[1][2]" gives 1, 2 with flag 0.
    EXPECT_EQ(list->flags(), GetParam().kind);
    std::vector<std::string> indices;
    for (VLX::GenericExpr* index : *list->indices()) indices.push_back(tree(index));
    EXPECT_EQ(indices, GetParam().indices);
}

INSTANTIATE_TEST_SUITE_P(Ranges, IndexRangeTest,
    ::testing::Values(RangeCase {"x[1][2:0]", 1, {"1", "2", "0"}},
        RangeCase {"x[1][2]", 0, {"1", "2"}}, RangeCase {"x[3+:2]", 2, {"3", "2"}},
        RangeCase {"x[1][3-:2]", 3, {"1", "3", "2"}}));

// Four items cover the forms a net declaration can take. A range after the discipline selects the
// vector class, whose names share that range; without it the scalar class is built, which keeps
// paths instead of names.
TEST(NetItemTest, VectorNetsDirectionsAndAttributes)
{
    Parsed parsed("electrical [0:3] v, w;\nelectrical (* x = 1; *) p;\ninput [3:0] a, b;\n"
                  "electrical q, top.sub.n[2];");
    ASSERT_EQ(parsed.error, "");
    auto* vector = dynamic_cast<VLX::GramVectorNetDisciplineDecl*>(parsed.item(0));
    ASSERT_NE(vector, nullptr);
    EXPECT_STREQ(vector->discipline(), "electrical");
    EXPECT_EQ(rangeText(vector->range()), "[0:3]");
    ASSERT_EQ(vector->names().size(), 2u);
    EXPECT_STREQ(vector->names()[1], "w");
    auto* scalar = dynamic_cast<VLX::GramNetDisciplineDecl*>(parsed.item(1));
    ASSERT_NE(scalar, nullptr);
    ASSERT_EQ(scalar->attributes().size(), 1u);
    EXPECT_STREQ(scalar->attributes()[0]->name(), "x");
    // An attribute written after the discipline is added to the item but leaves the location at
    // -1, unlike an attribute in front of the item. Code that reports this location must expect
    // the unset value.
    EXPECT_EQ(scalar->attributeLocation().beginLine, -1);
    auto* direction = dynamic_cast<VLX::GramPortDirection*>(parsed.item(2));
    ASSERT_NE(direction, nullptr);
    EXPECT_EQ(direction->direction(), 1);
    EXPECT_EQ(rangeText(direction->range()), "[3:0]");
    EXPECT_EQ(direction->names().size(), 2u);
    auto* paths = dynamic_cast<VLX::GramNetDisciplineDecl*>(parsed.item(3));
    ASSERT_NE(paths, nullptr);
    ASSERT_EQ(paths->paths().size(), 2u);
    // A simple name is a path of one part, and "top.sub.n[2]" is a path of three. The index is
    // kept beside the path in its own list, not as a fourth part.
    EXPECT_EQ(paths->paths()[0].path->size(), 1u);
    EXPECT_EQ(paths->paths()[1].path->size(), 3u);
    ASSERT_NE(paths->paths()[1].indices, nullptr);
    EXPECT_EQ(tree(paths->paths()[1].indices->at(0)), "2");
}

// A parenthesised node list opens a new branch item, and a bare name after a comma joins the item
// before it. The text therefore yields three items: b1 and b2 on (p, q), b3 on (p), and b4 on
// (q[1]).
TEST(BranchItemTest, NamesAfterACommaJoinTheItemBefore)
{
    Parsed parsed("branch (p, q) b1, b2, (p) b3, (q[1]) b4[0:1];");
    ASSERT_EQ(parsed.error, "");
    auto* list = dynamic_cast<VLX::GramBranchListDecl*>(parsed.item(0));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->items().size(), 3u);
    const VLX::GramBranchDecl& first = *list->items()[0];
    EXPECT_STREQ(first.first(), "p");
    EXPECT_STREQ(first.second(), "q");
    ASSERT_EQ(first.names().size(), 2u);
    EXPECT_STREQ(first.names()[1].name, "b2");
    const VLX::GramBranchDecl& ground = *list->items()[1];
    // A branch given with one node has a null second name. It is not an empty string, so the
    // pointer must be tested before the name is used.
    EXPECT_EQ(ground.second(), nullptr);
    EXPECT_STREQ(ground.names()[0].name, "b3");
    const VLX::GramBranchDecl& indexed = *list->items()[2];
    // The index on the node and the range on the branch name are separate: 1 selects an element of
    // q, while [0:1] belongs to b4.
    EXPECT_EQ(tree(indexed.firstIndex()), "1");
    EXPECT_EQ(rangeText(indexed.names()[0].range), "[0:1]");
}

TEST(ModuleItemTest, DefparamKeepsItsAssignmentsInOrder)
{
    Parsed parsed("defparam a.b.p = 2, q = 3;");
    ASSERT_EQ(parsed.error, "");
    auto* item = dynamic_cast<VLX::GramDefparam*>(parsed.item(0));
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->assignments().size(), 2u);
    // The path holds the instance names and, as its last part, the parameter name, so "a.b.p" has
    // three parts and ends in p. A path of one part, as for q, is accepted as well.
    EXPECT_EQ(item->assignments()[0].path->size(), 3u);
    EXPECT_STREQ(item->assignments()[0].path->back(), "p");
    EXPECT_EQ(tree(item->assignments()[0].value), "2");
    EXPECT_EQ(item->assignments()[1].path->size(), 1u);
    EXPECT_EQ(tree(item->assignments()[1].value), "3");
}

TEST(ModuleItemTest, EmptyGenerateRegionHasNoItems)
{
    Parsed parsed("generate endgenerate\ngenerate real r; endgenerate");
    ASSERT_EQ(parsed.error, "");
    auto* empty = dynamic_cast<VLX::GramGenerateRegion*>(parsed.item(0));
    ASSERT_NE(empty, nullptr);
    // An empty region has a null item list, not a list of size zero, so a walk over the items
    // needs a null test first.
    EXPECT_EQ(empty->items(), nullptr);
    auto* region = dynamic_cast<VLX::GramGenerateRegion*>(parsed.item(1));
    ASSERT_NE(region, nullptr);
    ASSERT_NE(region->items(), nullptr);
    EXPECT_EQ(region->items()->size(), 1u);
    // The region appends to the given string. A region that holds just a variable declaration adds
    // nothing, so the string stays empty.
    std::string text;
    region->writeInstanceText(text);
    EXPECT_EQ(text, "");
}

// The module declares branch items after the other items and attaches generate regions instead
// of declaring them; each item tells which of the two it is, a branch list and its items alike.
TEST(ModuleItemTest, BranchItemsAndGenerateRegionsTellTheirKind)
{
    Parsed parsed("branch (p, q) b1, (p) b2;\ngenerate endgenerate\nif (1) begin end\n"
                  "real r;\nparameter x = 1;\ngenvar i;\ndefparam a.p = 2;");
    ASSERT_EQ(parsed.error, "");
    // The expected kinds follow the order of the items in the body. The conditional counts as a
    // region just like the generate block, though no generate keyword surrounds it.
    const std::vector<std::string> expected = {"branch", "region", "region", "", "", "", ""};
    for (size_t i = 0; i < expected.size(); ++i) {
        VLX::DeclarationItem* item = parsed.item(i);
        ASSERT_NE(item, nullptr) << i;
        // The two answers are joined into one string, so an item that claimed both kinds would
        // give "branchregion" and fail, as would one that claimed neither where a kind is
        // expected.
        std::string kind;
        if (item->isBranchDeclaration()) kind += "branch";
        if (item->isGenerateRegion()) kind += "region";
        EXPECT_EQ(kind, expected[i]) << i;
    }
    auto* list = dynamic_cast<VLX::GramBranchListDecl*>(parsed.item(0));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->items().size(), 2u);
    for (VLX::GramBranchDecl* branch : list->items()) EXPECT_TRUE(branch->isBranchDeclaration());
}

// The operations of branch items and generate regions are internal errors on any other item.
TEST(ModuleItemTest, OtherItemsRefuseTheBranchAndRegionOperations)
{
    Parsed parsed("real r;");
    ASSERT_EQ(parsed.error, "");
    VLX::DeclarationItem* item = parsed.item(0);
    ASSERT_NE(item, nullptr);
    VLX::ModuleRep module(parsed.context(), "m2", nullptr, SourceLocation());
    // Each call is wrapped in a function so that it runs inside errorOf, which turns the raised
    // error into text. Called directly, the first one would end the test.
    const std::vector<std::function<void()>> operations = {
        [&] { item->addBranches(&module); },
        [&] { item->attachAtModuleLevel(&module); },
        [&] { item->setParentGenerate(&module, nullptr); },
        [&] { item->enclosingGenerate(); },
    };
    // Searching backwards from position 0 can match only at the start of the text, so a result of
    // 0 means that the message begins with the internal error prefix. The rest of the message is
    // left open.
    for (size_t i = 0; i < operations.size(); ++i)
        EXPECT_EQ(testsupport::errorOf(operations[i]).rfind("Error: Internal error: ", 0), 0u)
            << i;
    // Unlike the four operations above, construct() is a legal question for a plain item: it
    // answers null and raises nothing.
    EXPECT_EQ(item->construct(), nullptr);
}

// The error comes from parsing itself, not from a later declare step. Net declarations differ
// here, since they accept a dotted path.
TEST(BranchItemTest, HierarchicalNodeIsRefused)
{
    EXPECT_EQ(Parsed("branch (top.a, b) br;").error,
        "Error: Hierarchical node names are not supported in branch declarations.");
}

// --- Declare operations on a module and a paramset that record the calls -----------------

class RecordingModule : public VLX::ModuleRep {
public:
    explicit RecordingModule(ParseContext* context)
        : VLX::ModuleRep(context, "rec", nullptr, SourceLocation())
    {
    }
    // The calls in the order they arrive. An override records before it forwards to ModuleRep, so
    // a call is listed even when the base method then raises an error. Overrides that do not
    // forward cut the operation off there, which lets tests use names that are declared nowhere.
    std::vector<std::string> calls;

    void addParam(VLX::DeclaredParameter* decl, int type, int local,
        const VLX::AttributeList& attributes) override
    {
        calls.push_back("addParam " + std::string(decl->name()) + " " + std::to_string(type) + " " +
            std::to_string(local) + " attrs=" + std::to_string(attributes.size()));
        ModuleRep::addParam(decl, type, local, attributes);
    }
    void addArrayParam(VLX::DeclaredParameter* decl, int type, int local,
        const VLX::AttributeList& attributes) override
    {
        calls.push_back("addArrayParam " + std::string(decl->name()) + " " + std::to_string(type) +
            " " + std::to_string(local));
        ModuleRep::addArrayParam(decl, type, local, attributes);
    }
    // No type code is passed or recorded, because the choice of this method already says that the
    // parameter is a string.
    void addStringParam(
        VLX::DeclaredParameter* decl, int local, const VLX::AttributeList& attributes) override
    {
        calls.push_back(
            "addStringParam " + std::string(decl->name()) + " " + std::to_string(local));
        ModuleRep::addStringParam(decl, local, attributes);
    }
    void addScalarVar(const char* name, int kind, const VLX::AttributeList& attributes,
        VLX::NamedBlock* block, VLX::GenericExpr* init) override
    {
        // The block and the initial value are written only when present, so "addScalarVar r 10"
        // states that both were null.
        calls.push_back("addScalarVar " + std::string(name) + " " + std::to_string(kind) +
            (block ? " block" : "") + (init ? " init=" + tree(init) : ""));
        ModuleRep::addScalarVar(name, kind, attributes, block, init);
    }
    void addIntegerVar(const char* name, const RangeList* ranges, VLX::GenericExpr* init,
        const VLX::AttributeList& attributes, VLX::NamedBlock* block) override
    {
        // The ranges are read without a null test, so this method must be reached for arrays only.
        // The items keep to that by sending entries without ranges to addScalarVar. The number
        // recorded is that of the dimensions: b[0:1][0:2] gives 2.
        calls.push_back(
            "addIntegerVar " + std::string(name) + " ranges=" + std::to_string(ranges->size()));
        ModuleRep::addIntegerVar(name, ranges, init, attributes, block);
    }
    void addRealVar(const char* name, const RangeList* ranges, VLX::GenericExpr* init,
        const VLX::AttributeList& attributes, VLX::NamedBlock* block) override
    {
        calls.push_back(
            "addRealVar " + std::string(name) + " ranges=" + std::to_string(ranges->size()));
        ModuleRep::addRealVar(name, ranges, init, attributes, block);
    }
    void addAliasParam(const char* alias, const char* target) override
    {
        calls.push_back("addAliasParam " + std::string(alias) + " " + target);
    }
    void declareGenvar(const char* name, VLX::NamedBlock* block) override
    {
        calls.push_back("declareGenvar " + std::string(name) + (block ? " block" : ""));
    }
    // The recording module has no ports of its own, so p and q are fixed as its port names. This
    // is what lets one declaration take two routes: in "electrical [0:1] v, q" the name v is
    // defined as a symbol and given a range, while q goes to declareVectorNode.
    bool isInPortList(const char* name) const override
    {
        return std::string(name) == "p" || std::string(name) == "q";
    }
    void declareNode(const char* name, const char* discipline, const VLX::AttributeList* attributes,
        const VLX::InheritedConnection* connection) override
    {
        // A null attribute list leaves the attrs part out, while an empty list writes "attrs=0".
        // The two forms show which route led here: a scalar net passes its list, and a vector net
        // passes none.
        calls.push_back("declareNode " + std::string(name) + " " + discipline +
            (attributes ? " attrs=" + std::to_string(attributes->size()) : "") +
            (connection ? " inh=" + connection->propertyName : ""));
    }
    void addNetDisciplineDecl(
        NameList* path, VLX::ExprList* indices, const char* discipline) override
    {
        calls.push_back("addNetDisciplineDecl " + std::to_string(path->size()) + " " + discipline +
            " indices=" + std::to_string(indices ? indices->size() : 0));
        holdExpressionList(indices); // the expressions go with the module
    }
    void declareVectorNode(
        const char* name, const char* discipline, const RangePair* range) override
    {
        calls.push_back(
            "declareVectorNode " + std::string(name) + " " + discipline + " " + rangeText(range));
    }
    void setVectorRange(const char* name, const RangePair* range) override
    {
        calls.push_back("setVectorRange " + std::string(name) + " " + rangeText(range));
    }
    VLX::Symbol* defineSymbol(const std::string& name, int kind) override
    {
        calls.push_back("defineSymbol " + name + " " + std::to_string(kind));
        // Nothing is entered in a symbol table, so the caller gets null. The declare operations
        // under test must therefore manage without the returned symbol.
        return nullptr;
    }
    void declarePortDirection(const char* name, int direction, const RangePair* range) override
    {
        calls.push_back("declarePortDirection " + std::string(name) + " " +
            std::to_string(direction) + " " + rangeText(range));
    }
    void declareInheritedConnection(const char* name, const VLX::InheritedConnection& connection,
        const VLX::AttributeList& attributes) override
    {
        calls.push_back("declareInheritedConnection " + std::string(name) + " " +
            connection.propertyName + " attrs=" + std::to_string(attributes.size()));
    }
    void addDefparam(NameList* path, VLX::GenericExpr* value) override
    {
        // Only the last part of the path is recorded, so "x.y = 1" appears as "addDefparam y 1".
        // The text is made before the path and the value are handed on to the base class.
        calls.push_back("addDefparam " + std::string(path->back()) + " " + tree(value));
        ModuleRep::addDefparam(path, value);
    }
    void addBranchDecl(VLX::DeclarationItem* item) override
    {
        // The static cast is valid because a branch list passes its single branch items here and
        // not itself. A list passed by mistake would be read as the wrong class without any check.
        auto* branches = static_cast<VLX::GramBranchDecl*>(item);
        calls.push_back("addBranchDecl " + std::to_string(branches->names().size()));
    }
    void declareVectorBranch(const char* name, const RangePair* range, const char* first,
        VLX::GenericExpr*, const char* second, VLX::GenericExpr*) override
    {
        // Missing parts get visible marks: a null range is written as "none" and a null second
        // node as "-". The two index expressions have no names because they are not recorded.
        calls.push_back("declareVectorBranch " + std::string(name) + " " + rangeText(range) + " " +
            first + " " + (second ? second : "-"));
    }
};

class RecordingBlock : public VLX::NamedBlock {
public:
    explicit RecordingBlock(ParseContext* context) : VLX::NamedBlock(context, "b", SourceLocation())
    {
    }
    // These calls are kept apart from those of the module. Parameters go on to the real block,
    // while variables are recorded and stop here.
    std::vector<std::string> calls;
    void declareParameter(VLX::DeclaredParameter* decl, int type, VLX::ModuleRep* module,
        const SourceLocation& location) override
    {
        calls.push_back("parameter " + std::string(decl->name()) + " " + std::to_string(type));
        NamedBlock::declareParameter(decl, type, module, location);
    }
    bool declareVariable(const char* name, int kind, const SourceLocation&) override
    {
        calls.push_back("variable " + std::string(name) + " " + std::to_string(kind));
        // The answer true lets the item carry on, so a variable in a block is recorded twice:
        // first "variable i 11" here and then "addScalarVar i 11 block" in the module.
        return true;
    }
};

class RecordingParamset : public VLX::ParamsetRep {
public:
    explicit RecordingParamset(ParseContext* context)
        : VLX::ParamsetRep(context, "ps", nullptr, SourceLocation())
    {
    }
    std::vector<std::string> calls;
    // The value and the ranges arrive with their ownership and are destroyed when the call ends,
    // so their text must be taken here. A null range list is counted as 0.
    void addParam(const char* name, std::unique_ptr<VLX::GenericExpr> value,
        std::unique_ptr<VLX::ValueRangeList> ranges, int type, int local) override
    {
        calls.push_back("addParam " + std::string(name) + " " + tree(value.get()) + " " +
            std::to_string(type) + " " + std::to_string(local) +
            " ranges=" + std::to_string(ranges ? ranges->size() : 0));
    }
    // The paramset interface has no argument for an initial value, so "integer i = 3" leaves just
    // the name in the record.
    void addIntegerVar(const char* name, const VLX::AttributeList&) override
    {
        calls.push_back("addIntegerVar " + std::string(name));
    }
    void addRealVar(const char* name, const VLX::AttributeList&) override
    {
        calls.push_back("addRealVar " + std::string(name));
    }
    void addAliasParam(const char* alias, const char* target) override
    {
        calls.push_back("addAliasParam " + std::string(alias) + " " + target);
    }
};

// Declares every item of the parsed module in a recording module (with a named block when
// asked); the calls, or the first line of the error.
struct DeclareRun {
    std::vector<std::string> calls;
    std::string error;
};

DeclareRun declareInModule(
    const std::string& body, bool inBlock = false, std::vector<std::string> options = {})
{
    Parsed parsed(body, options);
    DeclareRun run;
    if (!parsed.error.empty()) {
        // The prefix separates a body that failed to parse from one that failed while being
        // declared. A test that expects a declare error then cannot pass because of a syntax
        // error.
        run.error = "parse: " + parsed.error;
        return run;
    }
    // Both recorders use the context of the parsed file. Being created after it, they are
    // destroyed before it, so the context outlives them.
    RecordingModule module(parsed.context());
    RecordingBlock block(parsed.context());
    // The first error ends the loop, so later items are not declared. The calls made up to that
    // point are still returned with the error.
    try {
        for (VLX::DeclarationItem* item : *parsed.module->items())
            item->declareInModule(&module, inBlock ? &block : nullptr);
    } catch (const VLX::CompilerError& e) {
        run.error = firstLine(e.what());
    }
    // The block's calls are placed before the module's, whatever order they happened in. Expected
    // lists can therefore check the order within each recorder but not between the two.
    run.calls = block.calls;
    run.calls.insert(run.calls.end(), module.calls.begin(), module.calls.end());
    return run;
}

// The counterpart for paramsets, with the same "parse: " prefix and the same stop at the first
// error. There is no block variant, so one list of calls is enough.
DeclareRun declareInParamset(const std::string& body)
{
    Parsed parsed(body);
    DeclareRun run;
    if (!parsed.error.empty()) {
        run.error = "parse: " + parsed.error;
        return run;
    }
    RecordingParamset paramset(parsed.context());
    try {
        for (VLX::DeclarationItem* item : *parsed.module->items())
            item->declareInParamset(&paramset);
    } catch (const VLX::CompilerError& e) {
        run.error = firstLine(e.what());
    }
    run.calls = paramset.calls;
    return run;
}

using Calls = std::vector<std::string>;

TEST(DeclareInModuleTest, ParametersReachTheModule)
{
    DeclareRun run = declareInModule(
        "(* a = 1 *) parameter integer n = 1, k = 2;\nlocalparam real r = 1.0;\n"
        "parameter real v[0:1] = {1.0, 2.0};\nparameter string s = \"x\";\nparameter u = 3;");
    EXPECT_EQ(run.error, "");
    // An add call is followed by the symbol of the same name. The attribute in front of the first
    // item counts for both n and k. The untyped u is added with type 0 but gets symbol kind 21
    // like an integer, while the real array v gets 24 where the scalar r gets 20.
    EXPECT_EQ(run.calls,
        (Calls {"addParam n 1 0 attrs=1", "defineSymbol n 21", "addParam k 1 0 attrs=1",
            "defineSymbol k 21", "addParam r 2 1 attrs=0", "defineSymbol r 20",
            "addArrayParam v 2 0", "defineSymbol v 24", "addStringParam s 0", "defineSymbol s 22",
            "addParam u 0 0 attrs=0", "defineSymbol u 21"}));
}

// Without a type keyword the string default decides the type: p is added as a string parameter
// with symbol kind 22. The normal run reports the missing keyword as a collected message and goes
// on; with "-strict" the same text is raised as an error.
TEST(DeclareInModuleTest, UntypedStringParameterWarnsOrFailsUnderStrict)
{
    const char* message = "Explicit 'string' keyword missing in declaration of parameter 'p'.";
    DeclareRun run = declareInModule("parameter p = \"abc\";");
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.calls, (Calls {"addStringParam p 0", "defineSymbol p 22"}));
    EXPECT_NE(scannertest::collectedMessages().find(message), std::string::npos)
        << scannertest::collectedMessages();
    DeclareRun strict = declareInModule("parameter p = \"abc\";", false, {"-strict"});
    EXPECT_EQ(strict.error, std::string("Error: ") + message);
}

// The expected error is written without the "Error: " prefix, which the tests add. The paramset
// cases reuse this type and read only the body and the error.
struct MessageCase {
    std::string body;
    bool inBlock;
    std::string error;
};

class DeclareMessageTest : public ::testing::TestWithParam<MessageCase> { };

TEST_P(DeclareMessageTest, RaisesTheMessage)
{
    DeclareRun run = declareInModule(GetParam().body, GetParam().inBlock);
    EXPECT_EQ(run.error, "Error: " + GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Messages, DeclareMessageTest,
    ::testing::Values(MessageCase {"parameter a[0:1] = {1, 2};", false,
                          "Array declarations must always be typed (integer or real)."},
        MessageCase {"parameter real a[0:1] = {1.0, 2.0};", true,
            "Array Parameters inside a named block is not supported yet."},
        MessageCase {"string s[0:1];", false, "String variable arrrays are not supported."}));

TEST(DeclareInModuleTest, MessagesStandAtTheName)
{
    DeclareRun run = declareInModule("real x;\nparameter\n  a[0:1] = {1, 2};");
    EXPECT_EQ(run.error.find("Error: Array declarations"), 0u);
    // The body is declared a second time by hand because DeclareRun keeps just the first line of
    // an error, and the position stands further down in the full text.
    Parsed parsed("real x;\nparameter\n  a[0:1] = {1, 2};");
    RecordingModule module(parsed.context());
    try {
        (*parsed.module->items())[1]->declareInModule(&module, nullptr);
        // Reached only when no error is raised; without it the test would pass silently in that
        // case.
        FAIL() << "no error";
    } catch (const VLX::CompilerError& e) {
        EXPECT_NE(std::string(e.what()).find("a.va',4]"), std::string::npos) << e.what();
    }
}

TEST(DeclareInModuleTest, VariablesGenvarsAndAliases)
{
    DeclareRun run = declareInModule(
        "integer i = 1, a[0:3];\nreal r, b[0:1][0:2];\nstring s = \"t\";\ngenvar g;\n"
        "aliasparam m = n;");
    EXPECT_EQ(run.error, "");
    // Entries without ranges go to addScalarVar with a kind code, 11 for integer, 10 for real and
    // 12 for string, and arrays go to the method of their type. A symbol follows in both cases,
    // with kind 17 or 16 for the arrays. Genvars and aliases reach the module without a
    // defineSymbol call.
    EXPECT_EQ(run.calls,
        (Calls {"addScalarVar i 11 init=1", "defineSymbol i 11", "addIntegerVar a ranges=1",
            "defineSymbol a 17", "addScalarVar r 10", "defineSymbol r 10", "addRealVar b ranges=2",
            "defineSymbol b 16", "addScalarVar s 12 init=\"t\"", "defineSymbol s 12",
            "declareGenvar g", "addAliasParam m n"}));
}

TEST(DeclareInModuleTest, NamedBlockDeclaresParametersAndVariables)
{
    DeclareRun run = declareInModule(
        "parameter integer n = 1;\nparameter s = \"x\";\ninteger i, a[0:1];\nreal r;\ngenvar g;",
        true);
    EXPECT_EQ(run.error, "");
    // Inside a block the names are declared on the block and no defineSymbol call is made.
    // Parameters stop there, while variables and the genvar are also passed to the module. The
    // untyped s arrives with type 3, taken from its string default.
    EXPECT_EQ(run.calls,
        (Calls {"parameter n 1", "parameter s 3", "variable i 11", "variable a 17", "variable r 10",
            "variable g 15", "addScalarVar i 11 block", "addIntegerVar a ranges=1",
            "addScalarVar r 10 block", "declareGenvar g block"}));
}

TEST(DeclareInParamsetTest, ParametersVariablesAndAliases)
{
    DeclareRun run = declareInParamset(
        "parameter real r = 1.0 from [0:2];\nlocalparam integer n = 2;\ninteger i = 3;\n"
        "real x;\naliasparam m = r;");
    EXPECT_EQ(run.error, "");
    // A paramset gets one call for an item and no symbol calls. The parameter's range travels with
    // it as "ranges=1", and the localparam n shows type 1 and flag 1.
    EXPECT_EQ(run.calls,
        (Calls {"addParam r 1.0 2 0 ranges=1", "addParam n 2 1 1 ranges=0", "addIntegerVar i",
            "addRealVar x", "addAliasParam m r"}));
}

TEST(DeclareInModuleTest, NetsDirectionsAndBranches)
{
    DeclareRun run = declareInModule(
        "electrical p, top.x[1];\nelectrical [0:1] v, q;\n(* y = 1 *) output [1:0] p;\n"
        "(* inh_conn_prop_name = \"gnd\" *) inout q;\nbranch (p, q) b1, b2[0:1], (p) b3;\n"
        "defparam x.y = 1, z = 2;");
    EXPECT_EQ(run.error, "");
    // A net with a single name becomes a node, while the dotted path goes to addNetDisciplineDecl.
    // The attribute inh_conn_prop_name turns the inout of q into an inherited connection, and no
    // port direction is recorded for it. A branch item is added once with its number of names,
    // then declared once for each name.
    EXPECT_EQ(run.calls,
        (Calls {"declareNode p electrical attrs=0", "addNetDisciplineDecl 2 electrical indices=1",
            "defineSymbol v 9", "setVectorRange v [0:1]", "declareNode v electrical",
            "declareVectorNode q electrical [0:1]", "declarePortDirection p 2 [1:0]",
            "declareInheritedConnection q \"gnd\" attrs=1", "addBranchDecl 2",
            "declareVectorBranch b1 none p q", "declareVectorBranch b2 [0:1] p q",
            "addBranchDecl 1", "declareVectorBranch b3 none p -", "addDefparam y 1",
            "addDefparam z 2"}));
}

TEST(DeclareInModuleTest, NetMessages)
{
    // A dotted net path is accepted at module level. The same kinds of declaration are refused as
    // soon as a block is given, which the three checks below show for scalar nets, vector nets and
    // branches.
    EXPECT_EQ(declareInModule("electrical a.n[1];").error, "");
    EXPECT_EQ(declareInModule("electrical n;", true).error,
        "Error: Net discipline declarations may not be declared inside named blocks.");
    EXPECT_EQ(declareInModule("electrical [0:1] n;", true).error,
        "Error: Net discipline declarations may not be declared inside named blocks.");
    EXPECT_EQ(declareInModule("branch (p) b;", true).error,
        "Error: Branch declarations may not be declared inside named blocks.");
}

class ParamsetMessageTest : public ::testing::TestWithParam<MessageCase> { };

TEST_P(ParamsetMessageTest, RejectsTheItem)
{
    EXPECT_EQ(declareInParamset(GetParam().body).error, "Error: " + GetParam().error);
}

// Some bodies break two rules, and the expected text fixes which check comes first: an untyped
// array parameter is refused for its missing type before its being an array, and an array of
// strings is refused as an array before its being a string variable.
INSTANTIATE_TEST_SUITE_P(Messages, ParamsetMessageTest,
    ::testing::Values(MessageCase {"integer a[0:3];", false,
                          "Array variables are not yet supported inside paramsets."},
        MessageCase {"parameter real a[0:1] = {1.0, 2.0};", false,
            "Array parameters are not yet supported inside paramsets."},
        MessageCase {"parameter a[0:1] = {1, 2};", false,
            "Array declarations must always be typed (integer or real)."},
        MessageCase {"parameter string s = \"a\";", false,
            "String parameters not supported yet inside paramsets."},
        MessageCase {
            "string s;", false, "String variables are not yet supported inside paramsets."},
        MessageCase {"string s[0:1];", false, "String variable arrrays are not supported."},
        MessageCase {"genvar g;", false, "Genvar declarations are not allowed inside paramsets."},
        MessageCase {"electrical n;", false,
            "Net discipline declarations are not allowed inside paramsets."},
        MessageCase {
            "electrical [0:1] n;", false, "Vector nets may not be declared inside paramsets."},
        MessageCase {
            "generate endgenerate", false, "Generate blocks may not be declared inside paramsets."},
        MessageCase {"defparam a.b = 1;", false, "Defparams are not allowed within paramsets."},
        MessageCase {"input p;", false, "Direction declarations are not allowed inside paramsets."},
        MessageCase {
            "branch (p) b;", false, "Branch declarations are not allowed inside paramsets."}));

// When a name is repeated the last value wins, so the property is "b" and not "a". The quotes
// belong to the stored text. A default value without a property name makes no connection, so the
// second item gives null.
TEST(InheritedConnectionTest, ReadsTheLastOfEachAttribute)
{
    Parsed parsed(
        "(* inh_conn_prop_name = \"a\", inh_conn_def_value = \"gnd\", "
        "inh_conn_prop_name = \"b\" *) real r;\n(* inh_conn_def_value = \"x\" *) real s;");
    ASSERT_EQ(parsed.error, "");
    auto connection = VLX::readInheritedConnection(&parsed.item(0)->attributes());
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->propertyName, "\"b\"");
    EXPECT_EQ(connection->defaultValue, "\"gnd\"");
    EXPECT_EQ(VLX::readInheritedConnection(&parsed.item(1)->attributes()), nullptr);
    // The function accepts a null list as well as an empty one and answers null for both, so
    // callers need no test of their own.
    EXPECT_EQ(VLX::readInheritedConnection(nullptr), nullptr);
    VLX::AttributeList empty;
    EXPECT_EQ(VLX::readInheritedConnection(&empty), nullptr);
}

} // namespace

} // namespace declaration_item_test
