// Generate constructs read by the grammar (if, case and begin constructs wrapped into generate
// regions), the loop construct's ownership of its targets, and how a region attaches its items
// in a module.
#include "../lexer/ScannerTestSupport.h"
#include "../support/SourceUnderTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ExprTreeText.h"
#include "ast/stmt/GenerateStmnt.h"
#include "ast/stmt/LoopTarget.h"
#include "module/Design.h"
#include "module/ModuleRep.h"
#include "parser/GramGenerateRegion.h"
#include "parser/GramModuleInst.h"
#include "parser/GramParamItem.h"
#include "parser/GramVarDeclItem.h"

namespace generate_construct_test {

using scannertest::ScanSession;
using scannertest::TempDir;
using treetext::tree;

namespace {

// One parsed module body: the first line of the error, or the module. The items stay as the
// grammar built them; the tests attach the regions.
using Parsed = testsupport::ParsedModule;

// The construct of the region at the item, cast to the expected class.
template <typename Construct>
Construct* constructOf(VLX::DeclarationItem* item)
{
    // A null item passes through dynamic_cast as null, so a missing branch and an item of another
    // kind both come back as null.
    auto* region = dynamic_cast<VLX::GramGenerateRegion*>(item);
    // A region that has its own item list is turned down. A non-null result therefore also proves
    // that the grammar wrapped a single construct without listing items.
    if (region == nullptr || region->items() != nullptr) return nullptr;
    return dynamic_cast<Construct*>(region->construct());
}

TEST(GenerateConstructTest, IfWithoutThenBody)
{
    // The two leading spaces put the "if" in column 3, which both the construct and its region
    // must report below.
    Parsed parsed("  if (p) ; else real r;");
    ASSERT_EQ(parsed.error, "");
    auto* construct = constructOf<VLX::IfGenerate>(parsed.item(0));
    ASSERT_NE(construct, nullptr);
    EXPECT_STREQ(construct->className(), "IfGenerate");
    EXPECT_EQ(tree(construct->condition()), "p");
    // A lone ";" is stored as a null block, and the else branch is kept all the same.
    EXPECT_EQ(construct->thenBlock(), nullptr);
    EXPECT_NE(dynamic_cast<VLX::GramRealVarDecl*>(construct->elseBlock()), nullptr);
    EXPECT_EQ(construct->blockName(), "");
    EXPECT_EQ(construct->location().beginLine, 2);
    EXPECT_EQ(construct->location().beginColumn, 3);
    EXPECT_EQ(parsed.item(0)->location().beginColumn, 3);
}

TEST(GenerateConstructTest, ElseBelongsToTheNearestIf)
{
    Parsed parsed("if (p) if (q) real a; else real b;");
    ASSERT_EQ(parsed.error, "");
    auto* outer = constructOf<VLX::IfGenerate>(parsed.item(0));
    ASSERT_NE(outer, nullptr);
    // The else went to the inner if, so the outer one must have none.
    EXPECT_EQ(outer->elseBlock(), nullptr);
    // The nested if is wrapped in a region of its own, so the then block is unwrapped just like a
    // module item.
    auto* inner = constructOf<VLX::IfGenerate>(outer->thenBlock());
    ASSERT_NE(inner, nullptr);
    EXPECT_NE(inner->elseBlock(), nullptr);
}

// One source text with the expected outcome. The entries of values and hasBlock at the same index
// describe the same case item.
struct CaseForm {
    std::string source;
    std::vector<std::string> values; // per item: its values joined, "default" for default
    std::vector<bool> hasBlock;
};

class CaseGenerateTest : public ::testing::TestWithParam<CaseForm> { };

// Flattens the parsed items into two vectors and compares them whole, which also checks the number
// and the order of the items.
TEST_P(CaseGenerateTest, ItemsKeepValuesAndBlocks)
{
    Parsed parsed(GetParam().source);
    ASSERT_EQ(parsed.error, "");
    auto* construct = constructOf<VLX::CaseGenerate>(parsed.item(0));
    ASSERT_NE(construct, nullptr);
    EXPECT_STREQ(construct->className(), "CaseGenerate");
    EXPECT_EQ(tree(construct->selector()), "n");
    std::vector<std::string> values;
    std::vector<bool> hasBlock;
    for (const VLX::CaseGenerateItem* item : construct->items()) {
        EXPECT_STREQ(item->className(), "CaseGenerateItem");
        // The default item is recognised by its flag and its value list is not read. For "0, 1:"
        // the joined text is "0,1".
        values.push_back(item->isDefault() ? "default" : treetext::list(item->values()));
        hasBlock.push_back(item->block() != nullptr);
    }
    EXPECT_EQ(values, GetParam().values);
    EXPECT_EQ(hasBlock, GetParam().hasBlock);
}

// The rows cover default with and without a colon, and a lone ";" as the body, which leaves the
// item without a block.
INSTANTIATE_TEST_SUITE_P(DefaultForms, CaseGenerateTest,
    ::testing::Values(CaseForm {"case (n) 0, 1: real a; default real b; endcase",
                          {"0,1", "default"}, {true, true}},
        CaseForm {"case (n) 2: ; default: real c; endcase", {"2", "default"}, {false, true}},
        CaseForm {"case (n) default: ; endcase", {"default"}, {false}}));

TEST(GenerateConstructTest, BeginBlocksNamedUnnamedAndNested)
{
    // Two module items: the named block with three items, and an empty unnamed block after it.
    Parsed parsed("begin : b\n  localparam integer k = 1;\n  real x;\n  if (p) begin end\nend\n"
                  "begin end");
    ASSERT_EQ(parsed.error, "");
    auto* named = constructOf<VLX::BeginGenerate>(parsed.item(0));
    ASSERT_NE(named, nullptr);
    EXPECT_STREQ(named->className(), "BeginGenerate");
    EXPECT_STREQ(named->declaredName(), "b");
    ASSERT_NE(named->items(), nullptr);
    ASSERT_EQ(named->items()->size(), 3u);
    EXPECT_NE(dynamic_cast<VLX::GramIntParamDecl*>((*named->items())[0]), nullptr);
    // The if inside the block is the third item and is again wrapped in a region.
    auto* nestedIf = constructOf<VLX::IfGenerate>((*named->items())[2]);
    ASSERT_NE(nestedIf, nullptr);
    auto* emptyBlock = constructOf<VLX::BeginGenerate>(nestedIf->thenBlock());
    ASSERT_NE(emptyBlock, nullptr);
    // A block without a label has a null name, and an empty block has a null item list rather than
    // a list of size zero.
    EXPECT_EQ(emptyBlock->declaredName(), nullptr);
    EXPECT_EQ(emptyBlock->items(), nullptr);
    auto* unnamed = constructOf<VLX::BeginGenerate>(parsed.item(1));
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->items(), nullptr);
}

TEST(GenerateConstructTest, ParameterOnlyAtModuleLevel)
{
    // A parameter is a syntax error in a begin block, as an if branch and directly in a generate
    // region.
    for (const char* body : {"begin parameter p = 1; end", "if (p) parameter k = 1;",
             "generate parameter k = 1; endgenerate"})
        EXPECT_NE(Parsed(body).error.find("syntax error"), std::string::npos) << body;
    // localparam is accepted in a region, and parameter is accepted again once endgenerate has
    // closed it.
    EXPECT_EQ(Parsed("generate localparam k = 1; endgenerate\nparameter k2 = 1;").error, "");
}

TEST(GenerateConstructTest, LoopTakesTheTargetsOver)
{
    // The empty body only supplies a parse context for the nodes, since the loop is built by hand
    // here.
    Parsed parsed("");
    ParseContext* context = parsed.context();
    SourceLocation at;
    at.beginLine = 7;
    auto id = [&](const char* name) {
        return new VLX::SymbolicIdentifier(context, name, nullptr, at, nullptr);
    };
    auto* index = new VLX::ExprList {id("k")};
    // Both targets are allocated for the loop and not deleted by the test. Their names and index
    // lists are read back through the loop's own accessors.
    VLX::LoopGenerate loop(context, new VLX::LoopTarget {"i", nullptr}, id("zero"), id("cond"),
        new VLX::LoopTarget {"j", index}, id("next"), new VLX::GramRealVarDecl(nullptr, at), at);
    EXPECT_STREQ(loop.className(), "LoopGenerate");
    EXPECT_STREQ(loop.initVariable(), "i");
    EXPECT_EQ(loop.initIndices(), nullptr);
    EXPECT_STREQ(loop.stepVariable(), "j");
    // Compares pointers, not contents: the loop must hold the very list given in the target and
    // not a copy.
    EXPECT_EQ(loop.stepIndices(), index);
    EXPECT_EQ(tree(loop.initValue()), "zero");
    EXPECT_EQ(tree(loop.condition()), "cond");
    EXPECT_EQ(tree(loop.stepValue()), "next");
    EXPECT_NE(dynamic_cast<VLX::GramRealVarDecl*>(loop.body()), nullptr);
    EXPECT_EQ(loop.location().beginLine, 7);
}

// A module that records the declarations the attached items make.
class RecordingModule : public VLX::ModuleRep {
public:
    explicit RecordingModule(ParseContext* context)
        : VLX::ModuleRep(context, "rec", nullptr, SourceLocation())
    {
    }
    // One entry per call in the order of attaching, so the tests can check order and instance
    // numbers together.
    std::vector<std::string> calls;
    // Records the call and then forwards it to the base class, so the variable is still declared.
    // " in block" is appended only for a non-null block.
    void addScalarVar(const char* name, int kind, const VLX::AttributeList& attributes,
        VLX::NamedBlock* block, VLX::GenericExpr* init) override
    {
        calls.push_back(std::string(name) + (block ? " in block" : ""));
        ModuleRep::addScalarVar(name, kind, attributes, block, init);
    }
    // Records the name and number only. The base class is not called, so no instance is added to
    // this module.
    void addInstance(const char* name, const VLX::InstanceEntry&, const VLX::ExprList*,
        VLX::NamedParamValueList&, const char*, int, int number, const SourceLocation&,
        const VLX::AttributeList&) override
    {
        calls.push_back(std::string(name) + " #" + std::to_string(number));
    }
};

TEST(GenerateRegionTest, AttachingDeclaresItemsAndNumbersInstances)
{
    Parsed parsed("sub u0(p);\ngenerate\n  real r;\n  sub u1(p), u2(q);\n  sub u3(q);\n"
                  "endgenerate");
    ASSERT_EQ(parsed.error, "");
    RecordingModule module(parsed.context());
    parsed.item(0)->declareInModule(&module, nullptr);
    // Set after u0 was attached with number 0, so numbering inside the region starts from 1.
    module.setGenerateInstanceCounter(1);
    auto* region = dynamic_cast<VLX::GramGenerateRegion*>(parsed.item(1));
    ASSERT_NE(region, nullptr);
    // Attaching the region also declares its items in the module, which fills the recorded calls.
    region->setParent(&module, nullptr);
    EXPECT_EQ(region->parentRegion(), nullptr);
    // Numbers go to instance statements, not to single instances: u1 and u2 share one statement
    // and get 1, u3 gets 2, and the counter is left at 3.
    EXPECT_EQ(module.calls, (std::vector<std::string> {"u0 #0", "r", "u1 #1", "u2 #1", "u3 #2"}));
    EXPECT_EQ(module.generateInstanceCounter(), 3);

    std::string outside;
    // An instance statement outside a generate region adds no text, while the region writes one
    // "(mi i{n} )" per statement, so its three instances give two entries.
    parsed.item(0)->writeInstanceText(outside);
    EXPECT_EQ(outside, "");
    std::string inside;
    region->writeInstanceText(inside);
    EXPECT_EQ(inside, "(mi i{1} )(mi i{2} )");
}

TEST(GenerateRegionTest, ConstructsAreAttachedInTheirRegion)
{
    Parsed parsed("generate\n  real r;\n  if (1) sub u1(p);\nendgenerate");
    ASSERT_EQ(parsed.error, "");
    RecordingModule module(parsed.context());
    auto* region = dynamic_cast<VLX::GramGenerateRegion*>(parsed.item(0));
    ASSERT_NE(region, nullptr);
    // The if is the second item of the outer region and sits in a region of its own, although the
    // source has only one generate keyword pair.
    auto* nested = dynamic_cast<VLX::GramGenerateRegion*>((*region->items())[1]);
    ASSERT_NE(nested, nullptr);
    // Only the outer region is attached by hand. The parent links checked below and the call for
    // u1 must come from it passing the attachment on to the nested region.
    region->setParent(&module, nullptr);
    EXPECT_EQ(nested->parentRegion(), region);
    EXPECT_EQ(nested->enclosingGenerate(), nullptr);
    ASSERT_NE(nested->construct(), nullptr);
    // The construct points back to its direct region, while its parent is the module itself.
    EXPECT_EQ(nested->construct()->region(), nested);
    EXPECT_EQ(nested->construct()->parent(), &module);
    // The condition 1 selects the then branch, so u1 is declared. Its number is 0 because this
    // test does not set the instance counter.
    EXPECT_EQ(module.calls, (std::vector<std::string> {"r", "u1 #0"}));
}

} // namespace

} // namespace generate_construct_test
