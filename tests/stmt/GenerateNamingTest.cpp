// Generate constructs attached in a module: the names of their blocks, the generate text they
// write for the module structure, and their rejection in paramsets and analog functions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ParsedModule.h"
#include "ast/expr/GenericExpr.h"
#include "ast/stmt/GenerateStmnt.h"
#include "parser/GramGenerateRegion.h"

namespace generate_naming_test {

using stmttest::errorOf;
using stmttest::ParsedModule;

namespace {

// The module with n and the genvar i declared, its items declared and its regions attached
// and numbered as the structure writer numbers them.
struct Generated : ParsedModule {
    // The two declarations are put ahead of the body, so a body can use n and i without declaring
    // them. The base class parses first; the steps below then run in the order their results need,
    // items declared and regions attached before block names are assigned.
    explicit Generated(const std::string& body)
        : ParsedModule("parameter integer n = 2;\ngenvar i;\n" + body)
    {
        // Returning here keeps the parse error, which the result of declareItems() would otherwise
        // overwrite.
        if (!error.empty()) return;
        error = declareItems();
        // The number is handed to each non-null item but moves on only after a generate region. A
        // declaration such as `real r;` between two regions therefore uses up no number, while a
        // region does so even when its block has a label.
        int number = 1;
        for (VLX::DeclarationItem* item : items()) {
            if (item == nullptr) continue;
            item->assignBlockNames(number);
            if (dynamic_cast<VLX::GramGenerateRegion*>(item)) ++number;
        }
    }
    // The index counts generate regions only, not the declarations between them. An index past the
    // last region throws from at() instead of yielding a bad pointer.
    VLX::GramGenerateRegion* region(size_t index) const { return regions().at(index); }
    // Each call starts from an empty string, so the result holds the text of one region and can be
    // compared as a whole.
    std::string text(size_t index) const
    {
        std::string written;
        region(index)->writeInstanceText(written);
        return written;
    }
    // Expected names are built from whatever name the module gives the genvar, so the tests do not
    // depend on how that name is spelled.
    std::string genvar() const { return module->getMangledSymbolName("i", nullptr); }
};

// Unwraps an item that is a generate region and casts its construct. The result is null for a null
// item, for an item of another type and for a construct of another kind, so one null test covers
// all three.
template <typename Construct>
Construct* constructOf(VLX::DeclarationItem* item)
{
    auto* region = dynamic_cast<VLX::GramGenerateRegion*>(item);
    return region ? dynamic_cast<Construct*>(region->construct()) : nullptr;
}

// The expected name record. The length counts the two quote marks as well: "genblk1" has 7
// characters and gives `(nm s{9 "genblk1"} )`, and an empty name gives length 2. Records of begin
// blocks have two blanks after `nm`.
std::string record(const std::string& name, bool begin = false)
{
    return std::string(begin ? "\n(nm  s{" : "\n(nm s{") + std::to_string(name.size() + 2) + " \"" +
        name + "\"} )";
}

TEST(GenerateNamingTest, RegionsAreNumberedInOrder)
{
    // The regions get the numbers 1, 2 and 3, as `real r;` takes none. The third would be genblk3,
    // but its label replaces the generated name.
    Generated parsed("generate if (n > 1) sub u1(); endgenerate\nbegin sub u2(); end\n"
                     "real r;\nbegin : named sub u3(); end");
    ASSERT_EQ(parsed.error, "");
    // The `if` is not the construct of the outer region. The generate ... endgenerate region holds
    // a list of items, and the first of these is a region of its own that wraps the `if`, hence
    // the two steps.
    auto* first = dynamic_cast<VLX::IfGenerate*>(
        dynamic_cast<VLX::GramGenerateRegion*>((*parsed.region(0)->items())[0])->construct());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->blockName(), "genblk1");
    // The back pointer leads to the inner region that wraps the `if`, not to the generate ...
    // endgenerate region around it.
    EXPECT_EQ(first->region(), (*parsed.region(0)->items())[0]);
    EXPECT_EQ(constructOf<VLX::BeginGenerate>(parsed.region(1))->blockName(), "genblk2");
    EXPECT_EQ(constructOf<VLX::BeginGenerate>(parsed.region(2))->blockName(), "named");
}

TEST(GenerateNamingTest, ConstructsOfOneRegionShareItsNumber)
{
    // Only the enclosing region is an item of the module, so the number is not advanced between
    // the two `if` constructs inside it and both end up as genblk1.
    Generated parsed("generate\n if (n) sub a1(); \n if (n) sub a2();\nendgenerate");
    ASSERT_EQ(parsed.error, "");
    const VLX::ItemList& inside = *parsed.region(0)->items();
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_EQ(constructOf<VLX::IfGenerate>(inside[0])->blockName(), "genblk1");
    EXPECT_EQ(constructOf<VLX::IfGenerate>(inside[1])->blockName(), "genblk1");
}

TEST(GenerateNamingTest, IfAndItsBeginBlockShareTheName)
{
    Generated unnamed("if (n) begin sub u1(); end");
    ASSERT_EQ(unnamed.error, "");
    auto* construct = constructOf<VLX::IfGenerate>(unnamed.region(0));
    ASSERT_NE(construct, nullptr);
    EXPECT_EQ(construct->blockName(), "genblk1");
    // The then part is again an item that wraps its construct in a region, so constructOf works on
    // it just as on a module item.
    auto* block = constructOf<VLX::BeginGenerate>(construct->thenBlock());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->blockName(), "genblk1");
    auto* blockRegion = dynamic_cast<VLX::GramGenerateRegion*>(construct->thenBlock());
    // A block under a construct is tied to that construct through enclosingGenerate();
    // parentRegion() stays null because no region holds it as an item.
    EXPECT_EQ(blockRegion->enclosingGenerate(), construct);
    EXPECT_EQ(blockRegion->parentRegion(), nullptr);

    Generated named("if (n) begin : b sub u1(); end");
    ASSERT_EQ(named.error, "");
    EXPECT_EQ(
        constructOf<VLX::BeginGenerate>(constructOf<VLX::IfGenerate>(named.region(0))->thenBlock())
            ->blockName(),
        "b");
}

TEST(GenerateNamingTest, BlocksOfALoopCarryTheGenvar)
{
    Generated named("for (i = 0; i < 2; i = i + 1) begin : b sub u1(); end");
    ASSERT_EQ(named.error, "");
    auto* loop = constructOf<VLX::LoopGenerate>(named.region(0));
    ASSERT_NE(loop, nullptr);
    // With a begin block as its body the loop has no name of its own. The block carries the name,
    // with the genvar as a subscript.
    EXPECT_EQ(loop->blockName(), "");
    EXPECT_FALSE(named.genvar().empty());
    EXPECT_EQ(
        constructOf<VLX::BeginGenerate>(loop->body())->blockName(), "b[" + named.genvar() + "]");

    Generated unnamed("for (i = 0; i < 2; i = i + 1) begin sub u1(); end");
    ASSERT_EQ(unnamed.error, "");
    EXPECT_EQ(
        constructOf<VLX::BeginGenerate>(constructOf<VLX::LoopGenerate>(unnamed.region(0))->body())
            ->blockName(),
        "genblk1[" + unnamed.genvar() + "]");

    // Without a begin block there is nothing below the loop to carry the name, so the loop itself
    // takes the subscripted one.
    Generated plain("for (i = 0; i < 2; i = i + 1) sub u1();");
    ASSERT_EQ(plain.error, "");
    EXPECT_EQ(constructOf<VLX::LoopGenerate>(plain.region(0))->blockName(),
        "genblk1[" + plain.genvar() + "]");
}

TEST(GenerateNamingTest, NestedBlocksStartWithTheOuterName)
{
    // Numbering starts again at 1 inside the outer block: the inner begin is number 1 and the `if`
    // number 2, each prefixed with "a.".
    Generated parsed("begin : a\n  begin sub u1(); end\n  if (n) sub u2();\nend");
    ASSERT_EQ(parsed.error, "");
    auto* outer = constructOf<VLX::BeginGenerate>(parsed.region(0));
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->blockName(), "a");
    EXPECT_EQ(constructOf<VLX::BeginGenerate>((*outer->items())[0])->blockName(), "a.genblk1");
    EXPECT_EQ(constructOf<VLX::IfGenerate>((*outer->items())[1])->blockName(), "a.genblk2");
}

TEST(GenerateTextTest, ConstructsWithoutInstancesWriteNothing)
{
    // A declaration is enough to make a begin block write its name record, as the third region
    // shows. The empty second block writes nothing but still takes number 2, so the third is
    // genblk3.
    Generated parsed("if (n) real r; else integer k;\nbegin end\nbegin real q; end");
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.text(0), "");
    EXPECT_EQ(parsed.text(1), "");
    EXPECT_EQ(parsed.text(2), record("genblk3", true));
}

TEST(GenerateTextTest, IfWithInstances)
{
    Generated parsed("if (1 > 0) sub u1(); else sub u2();");
    ASSERT_EQ(parsed.error, "");
    auto* construct = constructOf<VLX::IfGenerate>(parsed.region(0));
    // Both arms are written and numbered whatever the condition's value: u1 is i{1} and u2 is
    // i{2}, counted from the 1 that declareItems() sets. The condition's text comes from the
    // construct, so the test fixes only the layout around it.
    EXPECT_EQ(parsed.text(0),
        record("genblk1") + "\n(if " + construct->condition()->toStructureText() +
            " ((mi i{1} )) ((mi i{2} ) ))");
}

TEST(GenerateTextTest, CaseExample)
{
    Generated parsed("case (1 + 1)\n 1: sub a();\n 2, 3: sub b();\n default: sub c();\nendcase");
    ASSERT_EQ(parsed.error, "");
    auto* construct = constructOf<VLX::CaseGenerate>(parsed.region(0));
    ASSERT_NE(construct, nullptr);
    EXPECT_EQ(construct->blockName(), "genblk1");
    const std::string s = construct->selector()->toStructureText();
    auto value = [&](size_t item, size_t index) {
        return (*construct->items()[item]->values())[index]->toStructureText();
    };
    // The case becomes a chain of conditionals. A single value gives one `==`, the two values 2
    // and 3 are joined by `||`, and the default is the innermost else part. The four closing
    // parentheses end the inner else, the inner `if`, the outer else and the outer `if`.
    EXPECT_EQ(parsed.text(0),
        record("genblk1") + "\n(if (== " + s + " " + value(0, 0) + ")  ((mi i{1} )) (" +
            "\n(if (|| (== " + s + " " + value(1, 0) + ") (== " + s + " " + value(1, 1) +
            ") )  ((mi i{2} )) (" + "(mi i{3} )" + "))))");
    // Writing again gives the same text: the count of open conditionals starts anew.
    EXPECT_EQ(parsed.text(0), parsed.text(0));
    // A case item is a construct too: it points back to its case and shares the name of that case.
    EXPECT_EQ(construct->items()[0]->owningCase(), construct);
    EXPECT_EQ(construct->items()[0]->blockName(), "genblk1");
}

TEST(GenerateTextTest, LoopWithABlock)
{
    Generated parsed("for (i = 0; i < 2; i = i + 1) begin : b sub u1(); end");
    ASSERT_EQ(parsed.error, "");
    auto* loop = constructOf<VLX::LoopGenerate>(parsed.region(0));
    ASSERT_NE(loop, nullptr);
    const std::string g = parsed.genvar();
    const std::string block = "b[" + g + "]";
    // The loop's empty name is still written, as a record of length 2. The block's own record,
    // with the subscripted name, stands inside the loop's parentheses ahead of the instance.
    EXPECT_EQ(parsed.text(0),
        record("") + "\n(for (= " + g + " " + loop->initValue()->toStructureText() + ") " +
            loop->condition()->toStructureText() + " (= " + g + " " +
            loop->stepValue()->toStructureText() + ") (" + record(block, true) + "\n(mi i{1} )))");
}

TEST(GenerateContextTest, ConstructsAreRejectedInParamsetsAndFunctions)
{
    Generated parsed("begin sub u1(); end\nif (n) sub u2();\ncase (n) 1: sub u3(); endcase\n"
                     "for (i = 0; i < 2; i = i + 1) sub u4();");
    ASSERT_EQ(parsed.error, "");
    std::vector<VLX::GenerateStmnt*> constructs;
    for (VLX::GramGenerateRegion* region : parsed.regions())
        constructs.push_back(region->construct());
    // The case item is no region of its own, so it is fetched from the case and put last, where it
    // pairs with the fifth entry of words.
    constructs.push_back(constructOf<VLX::CaseGenerate>(parsed.region(2))->items()[0]);
    const char* words[] = {"begin", "if", "case", "loop", "case item"};
    for (size_t i = 0; i < constructs.size(); ++i) {
        // All three arguments are null, so the refusal has to come before any of them is used. The
        // search is for a part of the error text, which leaves room for a prefix.
        EXPECT_NE(errorOf([&] {
            constructs[i]->checkInParamset(nullptr, nullptr, nullptr);
        }).find(std::string("Generate ") + words[i] + " constructs not allowed inside paramsets."),
            std::string::npos)
            << words[i];
        EXPECT_NE(errorOf([&] { constructs[i]->checkInAnalogFunction(nullptr, nullptr, nullptr); })
                      .find(std::string("Generate ") + words[i] +
                          " constructs not allowed inside analog functions."),
            std::string::npos)
            << words[i];
        // Even an empty substitution map yields no copy: cloning gives null for each of the five
        // constructs.
        EXPECT_EQ(constructs[i]->cloneSubstituted(VLX::SubstitutionMap()), nullptr);
    }
}

} // namespace

} // namespace generate_naming_test
