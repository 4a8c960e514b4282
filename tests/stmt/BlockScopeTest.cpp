// Branch census merges, named-block declarations and scoped names, the registry of nested
// blocks with path lookup, and the statement walks.
#include "../module/ModuleTestSupport.h"
#include "../support/SourceUnderTest.h"

#include <gtest/gtest.h>

#include "ast/expr/IntegerConst.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/StringConst.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchCensus.h"
#include "ast/stmt/CheckStatelessVisitor.h"
#include "ast/stmt/CondStmnt.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/NamedBlock.h"
#include "ast/stmt/SequenceBlock.h"
#include "module/StmntIndexVisitor.h"
#include "module/ExprIndexVisitor.h"
#include "ast/stmt/TopStmntContainer.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/ExpandedSequenceBlock.h"
#include "module/Design.h"
#include "parser/GramParamDecl.h"

namespace block_scope_test {

using moduletest::ModuleUnderTest;
using testsupport::errorOf;

namespace {

// Flags of one branch in two censuses, with the flags expected once they are merged as alternative
// paths and as consecutive statements.
struct CensusCase {
    uint32_t first;
    uint32_t second;
    uint32_t alternative;
    uint32_t sequential;
};

class CensusMergeTest : public ::testing::TestWithParam<CensusCase> { };

TEST_P(CensusMergeTest, MergesBothWays)
{
    // No branch exists at this address. The pointer serves only as a key and must not be
    // dereferenced.
    VLX::Branch* a = reinterpret_cast<VLX::Branch*>(0x10);
    VLX::BranchCensus first, second;
    first.set(a, GetParam().first);
    second.set(a, GetParam().second);
    // Copied before the merges, because each merge writes its result into its first argument.
    VLX::BranchCensus sequential = first;
    VLX::mergeAlternativeCensus(first, second);
    VLX::mergeSequentialCensus(sequential, second);
    EXPECT_EQ(first.flags(a), GetParam().alternative);
    EXPECT_EQ(sequential.flags(a), GetParam().sequential);
}

INSTANTIATE_TEST_SUITE_P(Flags, CensusMergeTest,
    ::testing::Values(
        // Potential in one branch, flow in the other: both on some paths only.
        CensusCase {VLX::CensusPotentialAlways, VLX::CensusFlowAlways,
            VLX::CensusFlowSometimes | VLX::CensusPotentialSometimes,
            VLX::CensusFlowAlways | VLX::CensusPotentialAlways},
        // The same contribution on both paths keeps the every-path flag.
        CensusCase {VLX::CensusFlowAlways, VLX::CensusFlowAlways, VLX::CensusFlowAlways,
            VLX::CensusFlowAlways},
        // Some paths then every path: every path from then on.
        CensusCase {VLX::CensusFlowSometimes, VLX::CensusFlowAlways, VLX::CensusFlowSometimes,
            VLX::CensusFlowAlways}));

TEST(CensusMergeTest, BranchOnOnePathOnlyIsSometimes)
{
    VLX::Branch* a = reinterpret_cast<VLX::Branch*>(0x10);
    VLX::Branch* b = reinterpret_cast<VLX::Branch*>(0x20);
    VLX::BranchCensus first, second;
    // Contribution type 1 counts as potential and 2 as flow. Each branch is in one census only, so
    // the merge has to weaken a to sometimes and also bring b over from second.
    first.addContribution(a, 1);
    second.addContribution(b, 2);
    VLX::mergeAlternativeCensus(first, second);
    EXPECT_EQ(first.flags(a), uint32_t(VLX::CensusPotentialSometimes));
    EXPECT_EQ(first.flags(b), uint32_t(VLX::CensusFlowSometimes));
}

// A module with named blocks built by hand, rooted nowhere.
struct Blocks {
    ModuleUnderTest module;
    VLX::NamedBlock* outer;
    VLX::NamedBlock* inner;
    VLX::AssignStmnt* assign;
    // Holds the root of the hand-built tree. Being declared after module, it is destroyed before
    // it, so the blocks go while the module and its context still exist.
    std::unique_ptr<VLX::NamedBlock> owner;

    Blocks()
    {
        ParseContext* context = &module.context();
        owner = std::make_unique<VLX::NamedBlock>(context, "outer", SourceLocation());
        outer = owner.get();
        inner = new VLX::NamedBlock(context, "inner", SourceLocation());
        // Appending also links the child to its parent. Name lookup and scopePath climb from
        // assign through inner to outer by that link.
        outer->appendStatement(inner);
        assign = new VLX::AssignStmnt(context, "x",
            new VLX::IntegerConst(context, 1, SourceLocation(), nullptr), nullptr, SourceLocation(),
            0);
        inner->appendStatement(assign);
    }
    // Declares a block parameter with the default (none for a missing default).
    void parameter(VLX::NamedBlock* block, const char* name, VLX::GenericExpr* value, int type)
    {
        // The declaration lives only for this call. The module is passed along because the
        // parameter is entered there too, under its scoped name such as "outer r". Type 0 leaves
        // the kind to the default value; 1 is integer, 2 real and 3 string.
        VLX::GramParamDecl declaration(name, value, nullptr, nullptr, SourceLocation());
        block->declareParameter(&declaration, type, &module.module(), SourceLocation());
    }
    ParseContext* context() { return &module.context(); }
};

TEST(NamedBlockTest, ScopedNamesResolveThroughEnclosingBlocks)
{
    Blocks blocks;
    blocks.parameter(blocks.outer, "x",
        new VLX::IntegerConst(blocks.context(), 1, SourceLocation(), nullptr), 0);
    blocks.parameter(blocks.inner, "x",
        new VLX::IntegerConst(blocks.context(), 2, SourceLocation(), nullptr), 0);
    blocks.parameter(blocks.outer, "y",
        new VLX::IntegerConst(blocks.context(), 3, SourceLocation(), nullptr), 0);
    blocks.module->defineSymbol(std::string("z"), VLX::SymbolReal);
    // The search goes from the innermost block outwards, so the x of inner hides the x of outer.
    // The result is the module's key for the symbol: the block names and the symbol name joined by
    // spaces.
    EXPECT_EQ(blocks.assign->resolveScopedName("x", &blocks.module.module()), "outer inner x");
    EXPECT_EQ(blocks.assign->resolveScopedName("y", &blocks.module.module()), "outer y");
    // A symbol of the module itself has no block prefix, and a name found nowhere gives an empty
    // string instead of an error.
    EXPECT_EQ(blocks.assign->resolveScopedName("z", &blocks.module.module()), "z");
    EXPECT_EQ(blocks.assign->resolveScopedName("w", &blocks.module.module()), "");
    EXPECT_EQ(blocks.assign->scopePath("."), "outer.inner");
    EXPECT_EQ(blocks.outer->resolveScopedName("q", &blocks.module.module()), "");
}

struct DefaultKindCase {
    const char* kind;
    int expected;
};

TEST(NamedBlockTest, UntypedDefaultsChooseTheKind)
{
    Blocks blocks;
    ParseContext* c = blocks.context();
    blocks.parameter(blocks.outer, "r", new VLX::RealConst(c, "2.5", SourceLocation(), nullptr), 0);
    blocks.parameter(blocks.outer, "i", new VLX::IntegerConst(c, 2, SourceLocation(), nullptr), 0);
    // Unlike r and i, which pass 0 and take kinds 10 and 11 from their defaults, s states its type
    // outright.
    blocks.parameter(
        blocks.outer, "s", new VLX::StringConst(c, "\"s\"", SourceLocation(), nullptr), 3);
    EXPECT_EQ(blocks.module->findSymbol("outer r")->kind(), 10);
    EXPECT_EQ(blocks.module->findSymbol("outer i")->kind(), 11);
    EXPECT_EQ(blocks.module->findSymbol("outer s")->kind(), 12);
    // The block is asked by the bare name, while the module above is asked by the scoped one.
    EXPECT_TRUE(blocks.outer->hasSymbol("r"));
}

TEST(NamedBlockTest, DeclarationErrors)
{
    Blocks blocks;
    ParseContext* c = blocks.context();
    // Makes a new node at each call, so that no two declarations share a default expression.
    auto one = [&]() { return new VLX::IntegerConst(c, 1, SourceLocation(), nullptr); };
    blocks.parameter(blocks.outer, "p", one(), 1);
    // The wording depends on both declarations: parameter after parameter says "parameter",
    // variable after variable says "variable", and a mix in either order says "symbol".
    EXPECT_EQ(errorOf([&] { blocks.parameter(blocks.outer, "p", one(), 1); }),
        "Error: Duplicate parameter 'p' defined in the named block 'outer'.");
    EXPECT_EQ(errorOf([&] { blocks.outer->declareVariable("p", 10, SourceLocation()); }),
        "Error: Duplicate symbol 'p' defined in the named block 'outer'.");
    // This declaration has to succeed, since the next two checks collide with v.
    EXPECT_TRUE(blocks.outer->declareVariable("v", 10, SourceLocation()));
    EXPECT_EQ(errorOf([&] { blocks.parameter(blocks.outer, "v", one(), 1); }),
        "Error: Duplicate symbol 'v' defined in the named block 'outer'.");
    EXPECT_EQ(errorOf([&] { blocks.outer->declareVariable("v", 10, SourceLocation()); }),
        "Error: Duplicate variable 'v' defined in the named block 'outer'.");
    // A null value stands for a parameter written without a default, which a named block refuses.
    EXPECT_EQ(errorOf([&] { blocks.parameter(blocks.outer, "q", nullptr, 1); }),
        "Error: Parameter 'q' in named block 'outer' has no default value.");
    EXPECT_EQ(errorOf([&] {
        blocks.parameter(
            blocks.outer, "t", new VLX::StringConst(c, "\"s\"", SourceLocation(), nullptr), 1);
    }),
        "Error: Attemp to initialize integer parameter 't' with a string-valued expression");
    EXPECT_EQ(errorOf([&] {
        blocks.parameter(
            blocks.outer, "u", new VLX::StringConst(c, "\"s\"", SourceLocation(), nullptr), 2);
    }),
        "Error: Attemp to initialize real parameter 'u' with a string-valued expression");
    // A refused parameter must leave no symbol behind, or a later declaration of the same name
    // would be reported as a duplicate.
    EXPECT_FALSE(blocks.outer->hasSymbol("q"));
    EXPECT_FALSE(blocks.outer->hasSymbol("t"));
}

TEST(BlockRegistryTest, RedefinedNameAtOneLevelAndLookups)
{
    ModuleUnderTest module;
    ParseContext* c = &module.context();
    auto top = std::make_unique<VLX::SequenceBlock>(c, nullptr, nullptr, SourceLocation());
    auto* a = new VLX::NamedBlock(c, "a", SourceLocation());
    auto* b = new VLX::NamedBlock(c, "b", SourceLocation());
    // The tree is top holding a, which holds b with the variable x, followed by a condition whose
    // then part is the unnamed block plain holding c.
    a->appendStatement(b);
    b->declareVariable("x", 10, SourceLocation());
    top->appendStatement(a);
    auto* plain = new VLX::SequenceBlock(c, nullptr, nullptr, SourceLocation());
    plain->appendStatement(new VLX::NamedBlock(c, "c", SourceLocation()));
    top->appendStatement(new VLX::CondStmnt(c,
        new VLX::IntegerConst(c, 1, SourceLocation(), nullptr), plain, nullptr, SourceLocation()));
    // Each call fills the registry of that block only, so every block with named blocks below it
    // needs its own call.
    top->registerNestedBlocks();
    a->registerNestedBlocks();
    plain->registerNestedBlocks();
    EXPECT_EQ(top->findNamedBlockByName("a"), a);
    // Neither the condition nor the unnamed block opens a named level, so c is registered with top
    // as well as with plain.
    EXPECT_EQ(top->findNamedBlockByName("c"), plain->findNamedBlockByName("c"));
    // b lies one named level further down, inside a, so top knows it only by path.
    EXPECT_EQ(top->findNamedBlockByName("b"), nullptr);
    // The last element of the path names a symbol and the ones before it name blocks. The answer
    // is the block declaring the symbol: b for x, and null for y, which b does not have.
    EXPECT_EQ(top->findNamedBlock({"a", "b", "x"}), b);
    EXPECT_EQ(top->findNamedBlock({"a", "b", "y"}), nullptr);
    EXPECT_EQ(top->findNamedBlock({}), nullptr);
    EXPECT_EQ(plain->findNamedBlock({"x"}), nullptr);

    // The same name side by side is refused; under two parents it is accepted.
    auto twice = std::make_unique<VLX::SequenceBlock>(c, nullptr, nullptr, SourceLocation());
    // Appending the second a is accepted; the clash comes up only when the names are registered.
    twice->appendStatement(new VLX::NamedBlock(c, "a", SourceLocation()));
    twice->appendStatement(new VLX::NamedBlock(c, "a", SourceLocation()));
    EXPECT_EQ(
        errorOf([&] { twice->registerNestedBlocks(); }), "Error: The block 'a' being redefined.");
}

TEST(NamedBlockTest, RealDefaultOfAnIntegerWarnsAndNonStaticDefaultIsRefused)
{
    Blocks blocks;
    ParseContext* c = blocks.context();
    // The collector is shared, so messages left by earlier tests have to go before the search
    // below.
    scannertest::collectedMessages().clear();
    blocks.parameter(blocks.outer, "n", new VLX::RealConst(c, "1.5", SourceLocation(), nullptr), 1);
    // The real default only draws a warning: the parameter is still declared, with the integer
    // kind 11 that was asked for, not the kind of 1.5.
    EXPECT_EQ(blocks.module->findSymbol("outer n")->kind(), 11);
    EXPECT_NE(scannertest::collectedMessages().find(
                  "Attempt to initialize integer parameter 'n' with real expression."),
        std::string::npos)
        << scannertest::collectedMessages();

    // v is a variable of the module, so a default that reads it is not static. The type 2 asked
    // for below matches a real, which leaves the non-static value as the only ground for refusal.
    blocks.module->defineSymbol(std::string("v"), VLX::SymbolReal);
    EXPECT_EQ(errorOf([&] {
        blocks.parameter(blocks.inner, "w",
            new VLX::SymbolicIdentifier(c, "v", nullptr, SourceLocation(), nullptr), 2);
    }),
        "Error: Invalid(non-static) initialization for parameter 'w'.");
    EXPECT_FALSE(blocks.inner->hasSymbol("w"));
}

TEST(NamedBlockTest, ScopePathOutsideEveryNamedBlockIsEmpty)
{
    ModuleUnderTest module;
    ParseContext* c = &module.context();
    auto block = std::make_unique<VLX::SequenceBlock>(c, nullptr, nullptr, SourceLocation());
    auto* assign = new VLX::AssignStmnt(c, "x",
        new VLX::IntegerConst(c, 1, SourceLocation(), nullptr), nullptr, SourceLocation(), 0);
    block->appendStatement(assign);
    EXPECT_EQ(assign->scopePath("."), "");
    // The prefix is empty too, without a lone separator, so it can be put in front of a name as it
    // is.
    EXPECT_EQ(assign->scopePrefix(" "), "");
}

TEST(ExpandedBlockTest, TemporariesOfScalarRealsAndIntegersAreListed)
{
    ModuleUnderTest module;
    ParseContext* c = &module.context();
    VLX::ExpandedSequenceBlock block(c, &module.module(), SourceLocation());
    EXPECT_TRUE(block.statements().empty());
    EXPECT_EQ(block.declarations(), nullptr);
    EXPECT_EQ(block.blockName(), nullptr);
    // The block reports the class name of a plain sequence block, not its own.
    EXPECT_STREQ(block.className(), "SequenceBlock");
    // The caller owns what addTempVar returns, hence the unique_ptr around each result.
    std::unique_ptr<VLX::InlineFuncTempVar> real(block.addTempVar("_t1", 10, SourceLocation()));
    std::unique_ptr<VLX::InlineFuncTempVar> text(block.addTempVar("_t2", 12, SourceLocation()));
    std::unique_ptr<VLX::InlineFuncTempVar> integer(block.addTempVar("_t3", 11, SourceLocation()));
    // The temporary of kind 12 is created like the others but not listed, so _t3 follows _t1
    // directly.
    ASSERT_EQ(block.temporaries().size(), 2u);
    EXPECT_STREQ(block.temporaries()[0].first, "_t1");
    EXPECT_EQ(block.temporaries()[0].second, 10);
    EXPECT_STREQ(block.temporaries()[1].first, "_t3");
    EXPECT_STREQ(text->name(), "_t2");
    EXPECT_TRUE(real->isInlineFunctionTemp());
    // The parent of a temporary is the module, not the block it was added to.
    EXPECT_EQ(real->parent(), &module.module());
}

// The analog block of a parsed module.
struct Analog : testsupport::SourceUnderTest {
    // Puts the body after "analog" in a module with one electrical port a, the reals x, y and z
    // and the parameter p. The bodies in the tables below can use only these names.
    explicit Analog(const std::string& body)
        : SourceUnderTest(std::string(testsupport::continuousElectricalPrelude()) +
                  "module m(a); electrical a; "
                  "real x, y, z; parameter real p = 1;\nanalog " +
                  body + "\nendmodule\n",
              FinishedModule)
    {
    }
};

struct StatelessCase {
    const char* body;
    bool stateless;
};

class StatelessVisitorTest : public ::testing::TestWithParam<StatelessCase> { };

TEST_P(StatelessVisitorTest, RefusesContributionsAndEvents)
{
    Analog parsed(GetParam().body);
    ASSERT_NE(parsed.module, nullptr);
    ASSERT_NE(parsed.module->analogBlock(), nullptr);
    VLX::CheckStatelessVisitor visitor(parsed.module);
    // The visitor gives its verdict through the return value of accept: true when the walk meets
    // nothing it refuses. A condition over plain assignments passes, while one contribution or
    // event block anywhere in the body is enough for false.
    EXPECT_EQ(parsed.module->analogBlock()->accept(visitor), GetParam().stateless)
        << GetParam().body;
}

INSTANTIATE_TEST_SUITE_P(Bodies, StatelessVisitorTest,
    ::testing::Values(StatelessCase {"begin x = 1; y = x; end", true},
        StatelessCase {"begin x = 1; V(a) <+ x; end", false},
        StatelessCase {"begin x = 1; @(initial_step) y = 2; end", false},
        StatelessCase {"if (x > 0) x = 1; else y = 2;", true}));

struct StaticCase {
    const char* body;
    int kind; // of the container
    bool isStatic; // the answer of the assignment to x
};

class BoundStaticContextTest : public ::testing::TestWithParam<StaticCase> { };

// The assignment below the statement, through conditions, loops and event blocks.
VLX::StatementRep* innerAssignment(VLX::StatementRep* statement)
{
    // Null is handed back as it is, so a missing part ends the search and the caller's assertion
    // reports it.
    if (statement == nullptr || dynamic_cast<VLX::AssignStmnt*>(statement)) return statement;
    // Only the then part is followed; an assignment in an else part is not found.
    if (auto* c = dynamic_cast<VLX::CondStmnt*>(statement)) return innerAssignment(c->thenPart());
    if (auto* e = dynamic_cast<VLX::EventBlockStmnt*>(statement)) return innerAssignment(e->body());
    // Calling front() on an empty list is undefined, so an empty block answers null. Otherwise
    // only its first statement is searched.
    if (auto* b = dynamic_cast<VLX::SequenceBlock*>(statement))
        return b->statements().empty() ? nullptr : innerAssignment(b->statements().front());
    return nullptr;
}

TEST_P(BoundStaticContextTest, FollowsTheDecisionsAbove)
{
    Analog parsed(GetParam().body);
    ASSERT_NE(parsed.module, nullptr);
    VLX::StatementRep* root = parsed.module->analogBlock();
    ASSERT_NE(root, nullptr);
    // Conditions on parameters are known as such once bound in the module.
    if (auto* condition = dynamic_cast<VLX::CondStmnt*>(root))
        if (std::string(GetParam().body).find("(p") != std::string::npos)
            condition->condition()->bindInModule(nullptr, parsed.module);
    // The static context is worked out by climbing the parent links, so the root needs this
    // container above it to supply the kind. The container must outlive the query below.
    VLX::TopStmntContainer container(nullptr, SourceLocation(), GetParam().kind, parsed.module);
    root->setParentStatement(&container);
    VLX::StatementRep* assignment = innerAssignment(root);
    ASSERT_NE(assignment, nullptr) << GetParam().body;
    // The nearest decision counts: under "if (V(a) > 0) @(initial_step) x = 1;" the event block
    // makes the assignment static although the condition outside it reads V(a). The bare "x = 1;"
    // depends on the container alone, and kind 2 gives false.
    EXPECT_EQ(assignment->inStaticContext(), GetParam().isStatic) << GetParam().body;
}

INSTANTIATE_TEST_SUITE_P(Statements, BoundStaticContextTest,
    ::testing::Values(StaticCase {"if (p > 0) x = 1;", 1, true},
        StaticCase {"if (x > 0) x = 1;", 1, false},
        StaticCase {"if (V(a) > 0) @(initial_step) x = 1;", 1, true},
        StaticCase {"x = 1;", 2, false}));

// Resolves the targets of the assignments below the statement as the context check would.
void resolveTargets(VLX::StatementRep* statement, VLX::ModuleRep* module)
{
    // Handles assignments, sequence blocks and event blocks. Other statements, conditions among
    // them, are passed over, so targets inside them stay unresolved.
    if (auto* assign = dynamic_cast<VLX::AssignStmnt*>(statement)) {
        VLX::Symbol* symbol = module->findSymbol(assign->targetName());
        // An unknown name is passed on as a null symbol with kind 0.
        assign->resolveTarget(assign->targetName(), symbol, symbol ? symbol->kind() : 0);
    } else if (auto* block = dynamic_cast<VLX::SequenceBlock*>(statement)) {
        for (VLX::StatementRep* inner : block->statements()) resolveTargets(inner, module);
    } else if (auto* event = dynamic_cast<VLX::EventBlockStmnt*>(statement)) {
        resolveTargets(event->body(), module);
    }
}

TEST(StatementWalkTest, IndexVisitorKeepsASymbolsFirstNumber)
{
    Analog parsed("begin x = 1; y = 2; x = 3; end");
    ASSERT_NE(parsed.module, nullptr);
    VLX::StatementRep* root = parsed.module->analogBlock();
    ASSERT_NE(root, nullptr);
    // Has to come before the walk, which numbers the symbols the targets were resolved to.
    resolveTargets(root, parsed.module);
    VLX::ExprIndexVisitor expressions(parsed.module);
    // The statement visitor gets the expression visitor and numbers through it, which is why the
    // count is read from expressions at the end.
    VLX::StmntIndexVisitor statements(parsed.module, &expressions);
    root->accept(statements);
    // x takes 0 and y takes 1. The second assignment to x keeps 0 and uses up no number, so the
    // counter ends at 2 for three assignments. z is never assigned or read and stays at -1.
    EXPECT_EQ(parsed.module->findSymbol("x")->index(), 0);
    EXPECT_EQ(parsed.module->findSymbol("y")->index(), 1);
    EXPECT_EQ(parsed.module->findSymbol("z")->index(), -1);
    EXPECT_EQ(expressions.counter(), 2u);
}

} // namespace

} // namespace block_scope_test
