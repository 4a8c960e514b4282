// Compile-time replication: the old-style generate statement, genvar-loop unrolling, the
// protection of generate indices while copying, and the index checks of vector nets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../parser/ExprTreeText.h"
#include "ParsedModule.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BlankStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/ForStmnt.h"
#include "ast/stmt/GenerateStubStmnt.h"
#include "ast/stmt/NamedBlock.h"
#include "ast/stmt/IndexStackGuard.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/StmntAction.h"
#include "ast/stmt/TopStmntContainer.h"
#include "ast/stmt/UnrollGenerate.h"
#include "driver/session/Session.h"

namespace unroll_test {

using stmttest::errorOf;
using stmttest::ParsedModule;
using treetext::tree;

namespace {

// The values of the statements of a block: assignment values or contributed values.
std::vector<std::string> copiedValues(const VLX::StatementRep* statement)
{
    // A null or non-block statement makes the cast fail and gives the single entry "not a block",
    // so a vector comparison fails with readable text instead of crashing. Inside a block, a null
    // entry becomes "none", and a statement that is neither an assignment nor a contribution
    // appears as its class name.
    std::vector<std::string> values;
    auto* block = dynamic_cast<const VLX::SequenceBlock*>(statement);
    if (block == nullptr) return {"not a block"};
    for (const VLX::StatementRep* each : block->statements()) {
        if (auto* assign = dynamic_cast<const VLX::AssignStmnt*>(each))
            values.push_back(tree(assign->value()));
        else if (auto* contrib = dynamic_cast<const VLX::BranchContribStmnt*>(each))
            values.push_back(tree(contrib->value()));
        else
            values.push_back(each ? each->className() : "none");
    }
    return values;
}

// A module with the integer parameter n = 2, the genvar i and the variables x and r, whose
// analog block is the given statement.
struct Generate : ParsedModule {
    // The given text follows "analog " directly, so it must be one complete statement. The names a
    // test may use are fixed here: n is a parameter, i and j are genvars, x and r are reals and e
    // is a net.
    explicit Generate(const std::string& statement, std::vector<std::string> options = {})
        : ParsedModule("parameter integer n = 2;\ngenvar i, j;\nreal x, r; electrical e;\nanalog " +
                  statement,
              std::move(options))
    {
        // Items are declared only after a clean parse, so an earlier parse error stays in error
        // and is not overwritten. Tests assert that error is empty before they touch the
        // statement.
        if (error.empty()) error = declareItems();
    }
    Session& run() { return context()->session(); }
    // The expansion of the old-style generate statement of the analog block.
    std::unique_ptr<VLX::StatementRep> expand()
    {
        // Yields null when the analog statement is not a generate stub. Otherwise each call
        // expands the same stub afresh and hands the result to the caller as owner. An error
        // raised by the expansion passes through to the caller.
        auto* stub = dynamic_cast<VLX::GenerateStubStmnt*>(analogStatement());
        if (stub == nullptr) return nullptr;
        return std::unique_ptr<VLX::StatementRep>(VLX::expandGenerateStatement(context(),
            stub->indexName(), stub->start(), stub->stop(), stub->step(), stub->body(), module));
    }
    std::string expandError()
    {
        return errorOf([this] { expand(); });
    }
    // The genvar loop of the analog block, bound and unrolled with i on the loop list.
    VLX::ForStmnt* unroll()
    {
        // Prepares by hand what the unrolling relies on: the loop gets its module as parent, its
        // start, condition and step are bound, and only then is it unrolled. The returned loop
        // still belongs to the parsed module, so callers must not delete it. A null result means
        // the analog statement is not a for loop.
        auto* loop = dynamic_cast<VLX::ForStmnt*>(analogStatement());
        if (loop == nullptr) return nullptr;
        loop->setParent(module);
        for (VLX::GenericExpr* expression :
            {loop->initValue(), loop->loopCondition(), loop->stepValue()})
            expression->bindInModule(loop, module);
        // A call in an assigned value is known as an analog operator once the value is bound.
        if (auto* assign = dynamic_cast<VLX::AssignStmnt*>(loop->body()))
            assign->value()->bindInModule(assign, module);
        // The guard keeps the loop's index name on the session's genvar list while the unrolling
        // runs and takes it off when the function returns.
        VLX::IndexStackGuard pushed(run().genvarLoopStack(), loop->initName());
        loop->unrollGenvarLoop();
        return loop;
    }
    std::string messages() const { return scannertest::collectedMessages(); }
};

TEST(GenerateStatementTest, CopiesTheBodyOncePerIndexValue)
{
    Generate parsed("generate i (0, 3) x = i;");
    ASSERT_EQ(parsed.error, "");
    auto expansion = parsed.expand();
    // The stop value is included and the step defaults to 1, so the range 0 to 3 gives four
    // copies, with i replaced by 0, 1, 2 and 3.
    EXPECT_EQ(copiedValues(expansion.get()), (std::vector<std::string> {"0", "1", "2", "3"}));
    auto* block = dynamic_cast<VLX::SequenceBlock*>(expansion.get());
    ASSERT_NE(block, nullptr);
    // The block remembers the index it was expanded for. The nesting tests below depend on this,
    // because copying such a block is what brings a reused index to light.
    EXPECT_STREQ(block->generateIndex(), "i");
    EXPECT_EQ(block->parent(), parsed.module);
    EXPECT_TRUE(parsed.run().generateIndexStack().empty());
}

TEST(GenerateStatementTest, CountsDownAndRoundsBounds)
{
    Generate down("generate i (3, 0) x = i;");
    ASSERT_EQ(down.error, "");
    // Without a step the direction follows from the bounds: start 3 and stop 0 count down by one,
    // through 3, 2, 1 and 0.
    EXPECT_EQ(copiedValues(down.expand().get()), (std::vector<std::string> {"3", "2", "1", "0"}));
    Generate rounded("generate i (-2.5, 2.5, 3) x = i;");
    ASSERT_EQ(rounded.error, "");
    // Real bounds are rounded to the nearest integer, with halves going away from zero. Here -2.5
    // becomes -3 and 2.5 becomes 3, so step 3 visits -3, 0 and 3.
    EXPECT_EQ(copiedValues(rounded.expand().get()), (std::vector<std::string> {"-3", "0", "3"}));
    EXPECT_EQ(VLX::roundGenerateBound(2.5), 3);
    EXPECT_EQ(VLX::roundGenerateBound(-2.5), -3);
    EXPECT_EQ(VLX::roundGenerateBound(2.4), 2);
    // A bound too large for a 32-bit integer is held at the largest one, 2147483647, instead of
    // overflowing in the conversion.
    EXPECT_EQ(VLX::roundGenerateBound(1e30), 2147483647);
}

// The message by its catalogue id, and the text its arguments put in, when it has them.
struct GenerateErrorCase {
    const char* statement;
    MessageId id;
    // An empty string is found in any text, so a case with "" here checks the message id alone.
    const char* arguments;
};

class GenerateErrorTest : public ::testing::TestWithParam<GenerateErrorCase> { };

TEST_P(GenerateErrorTest, RaisesAtTheIndex)
{
    Generate parsed(GetParam().statement);
    ASSERT_EQ(parsed.error, "") << GetParam().statement;
    std::string error;
    testsupport::RaisedId id;
    // The exception is caught here rather than through errorOf because the id has to be read from
    // the exception object as well as the text. If nothing is raised, error stays empty and the id
    // comparison decides the test.
    try {
        parsed.expand();
    } catch (const VLX::CompilerError& e) {
        error = testsupport::firstLine(e.what());
        id = testsupport::idOf(e);
    }
    EXPECT_EQ(id, GetParam().id) << GetParam().statement << ": " << error;
    EXPECT_NE(error.find(GetParam().arguments), std::string::npos)
        << GetParam().statement << ": " << error;
    // The index must leave the list even when the expansion ends in an exception. A name left
    // behind would make a later generate with the same index look nested.
    EXPECT_TRUE(parsed.run().generateIndexStack().empty()) << GetParam().statement;
}

// The first three cases are steps that cannot reach the stop: -1 going from 0 to 3, 1 going from 3
// to 0, and 0 even where start equals stop. A step written as 1.0 is refused although real bounds
// are rounded. The last three cases write to i inside the body: by assignment, as the index of an
// inner for loop, and only in the step of a loop that runs over j.
INSTANTIATE_TEST_SUITE_P(Bounds, GenerateErrorTest,
    ::testing::Values(GenerateErrorCase {"generate i (0, 3, -1) x = i;",
                          MessageId::CombinationStartStopStep, "(0, 3, -1)"},
        GenerateErrorCase {
            "generate i (3, 0, 1) x = i;", MessageId::CombinationStartStopStep, "(3, 0, 1)"},
        GenerateErrorCase {
            "generate i (1, 1, 0) x = i;", MessageId::CombinationStartStopStep, "(1, 1, 0)"},
        GenerateErrorCase {
            "generate i (0, 3, 1.0) x = i;", MessageId::StepArgumentGenerateExplicit, ""},
        GenerateErrorCase {"generate i (x, 3) x = i;", MessageId::StartArgumentGenerateStatic, ""},
        GenerateErrorCase {"generate i (0, x) x = i;", MessageId::StopArgumentGenerateStatic, ""},
        GenerateErrorCase {
            "generate i (0, 3, x) x = i;", MessageId::StepArgumentGenerateStatic, ""},
        // A parameter is static, but an instance may override it: the copies cannot follow it.
        GenerateErrorCase {
            "generate i (n, 3) x = i;", MessageId::ArgumentGenerateConstantParameter, "The start"},
        GenerateErrorCase {
            "generate i (0, n) x = i;", MessageId::ArgumentGenerateConstantParameter, "The stop"},
        GenerateErrorCase {"generate i (0, 3, n) x = i;",
            MessageId::ArgumentGenerateConstantParameter, "The step"},
        GenerateErrorCase {
            "generate i (0, 3) i = 1;", MessageId::AttemptModifyGenerateIndex, "index 'i'"},
        GenerateErrorCase {"generate i (0, 3) for (i = 0; i < 2; i = i + 1) x = 1;",
            MessageId::AttemptModifyGenerateIndex, "index 'i'"},
        GenerateErrorCase {"generate i (0, 3) for (j = 0; j < 2; i = i + 1) x = 1;",
            MessageId::AttemptModifyGenerateIndex, "index 'i'"}));

TEST(GenerateStatementTest, ErrorsNameTheSourceLine)
{
    // The leading newline puts generate one line below analog. Analog is on the fourth line of the
    // fixture's text, so generate is on the fifth, and the expected 7 also counts the lines placed
    // ahead of that text.
    Generate parsed("\n  generate i (0, 3, -1) x = i;");
    ASSERT_EQ(parsed.error, "");
    try {
        parsed.expand();
        FAIL() << "expanded";
    } catch (const VLX::CompilerError& e) {
        EXPECT_NE(std::string(e.what()).find("a.va',7]"), std::string::npos) << e.what();
    }
}

TEST(GenerateStatementTest, NestedExpansionsMayNotReuseAnIndex)
{
    Generate parsed("generate i (0, 1) x = i;");
    ASSERT_EQ(parsed.error, "");
    // The first expansion succeeds and gives a block marked with index i. That block then serves
    // as the body of a second expansion over i, which is how nesting with the same index arises
    // here.
    auto inner = parsed.expand();
    ASSERT_NE(inner, nullptr);
    auto* stub = dynamic_cast<VLX::GenerateStubStmnt*>(parsed.analogStatement());
    const std::string error = errorOf([&] {
        // The null step stands for a generate without a step. The delete frees the result should
        // the call return one, so a missing error fails the test without also leaking the copy.
        delete VLX::expandGenerateStatement(parsed.context(), "i", stub->start(), stub->stop(),
            nullptr, inner.get(), parsed.module);
    });
    EXPECT_NE(error.find("Attempt to nest multiple generate loops using the same index 'i'."),
        std::string::npos)
        << error;
    EXPECT_TRUE(parsed.run().generateIndexStack().empty());
}

TEST(GenerateStatementTest, ExpansionInsideAGenvarLoopOfTheSameName)
{
    Generate parsed("generate i (0, 1) x = i;");
    ASSERT_EQ(parsed.error, "");
    auto inner = parsed.expand();
    ASSERT_NE(inner, nullptr);
    std::string error;
    {
        // The inner scope ends the guard before the list is checked at the bottom of the test. The
        // substitution map can be empty because the clash is found from the name on the genvar
        // list, not from a replaced value.
        VLX::IndexStackGuard loop(parsed.run().genvarLoopStack(), "i");
        error = errorOf([&] { delete inner->cloneSubstituted(VLX::SubstitutionMap()); });
    }
    EXPECT_NE(error.find("Attempt to reuse genvar index 'i' in a nested generate loop."),
        std::string::npos)
        << error;
    EXPECT_TRUE(parsed.run().genvarLoopStack().empty());
}

TEST(GenerateStatementTest, ANewModuleStartsWithEmptyLists)
{
    Generate parsed("generate i (0, 1) x = i;");
    ASSERT_EQ(parsed.error, "");
    // Both lists live in the session and so outlast a single module. The names pushed here by hand
    // play the part of leftovers, and parsing a second module in the same session has to clear
    // them.
    parsed.run().generateIndexStack().push_front("left");
    parsed.run().genvarLoopStack().push_front("over");
    parsed.dir.write("b.va", "module other;\nendmodule\n");
    ASSERT_EQ(parsed.session->context("b.va").parse(), 0);
    EXPECT_TRUE(parsed.run().generateIndexStack().empty());
    EXPECT_TRUE(parsed.run().genvarLoopStack().empty());
}

// Records the class name of every statement a traversal meets before its children.
class ClassNames : public VLX::StmntAction {
public:
    void operator()(VLX::StatementRep& statement, int phase) override
    {
        // Other phases are ignored, so a statement is recorded once, on the way down, and the
        // names come out in source order.
        if (phase == 0) names.push_back(statement.className());
    }
    std::vector<std::string> names;
};

TEST(GenvarLoopTest, UnrolledLoopIsInvisibleToTraverse)
{
    Generate parsed("for (i = 0; i < 2; i = i + 1) V(e) <+ i;");
    ASSERT_EQ(parsed.error, "");
    VLX::ForStmnt* loop = parsed.unroll();
    ASSERT_NE(loop, nullptr);
    ASSERT_NE(loop->unrolled(), nullptr);
    ClassNames visited;
    loop->traverse(visited);
    // The list has no entry for the ForStmnt itself: the traversal goes straight to the expansion,
    // a block holding one contribution for i = 0 and one for i = 1.
    EXPECT_EQ(visited.names,
        (std::vector<std::string> {"SequenceBlock", "BranchContribStmnt", "BranchContribStmnt"}));
    // Under the analog block's root, the expansion stands where the loop stands; the body of a
    // loop that stays a loop does not.
    VLX::TopStmntContainer top(parsed.context(), SourceLocation(), 1, parsed.module);
    loop->setParentStatement(&top);
    EXPECT_TRUE(loop->isAtTopLevel());
    // The expansion's parent is the loop, not the container above it, so its top-level answer has
    // to look through the loop.
    ASSERT_EQ(loop->unrolled()->parentStatement(), loop);
    EXPECT_TRUE(loop->unrolled()->isAtTopLevel());
    // The assignment holds no state, so unrolled() stays null and the body remains the body of a
    // real loop.
    Generate stateless("for (i = 0; i < 2; i = i + 1) x = x + i;");
    ASSERT_EQ(stateless.error, "");
    VLX::ForStmnt* kept = stateless.unroll();
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->unrolled(), nullptr);
    VLX::TopStmntContainer keptTop(stateless.context(), SourceLocation(), 1, stateless.module);
    kept->setParentStatement(&keptTop);
    EXPECT_TRUE(kept->isAtTopLevel());
    EXPECT_FALSE(kept->body()->isAtTopLevel());
}

TEST(GenvarLoopTest, StatefulBodyIsUnrolled)
{
    // Three kinds of body force unrolling: a contribution, an event control with cross, and an
    // assigned value that calls ddt. The last is recognised only because unroll() binds the
    // assigned value first. A begin-end body counts as one statement per copy, so all three give
    // four statements.
    for (const char* body : {"V(e) <+ i;", "begin @(cross(x - i)) x = 1; end", "x = ddt(i);"}) {
        Generate parsed(std::string("for (i = 0; i < 4; i = i + 1) ") + body);
        ASSERT_EQ(parsed.error, "") << body;
        VLX::ForStmnt* loop = parsed.unroll();
        ASSERT_NE(loop, nullptr) << body;
        auto* expansion = dynamic_cast<VLX::SequenceBlock*>(loop->unrolled());
        ASSERT_NE(expansion, nullptr) << body;
        EXPECT_EQ(expansion->statements().size(), 4u) << body;
        EXPECT_EQ(expansion->parentStatement(), loop);
        EXPECT_EQ(parsed.messages(), "") << body;
    }
    Generate parsed("for (i = 0; i < 4; i = i + 1) V(e) <+ i;");
    EXPECT_EQ(
        copiedValues(parsed.unroll()->unrolled()), (std::vector<std::string> {"0", "1", "2", "3"}));
    // The index takes 3 and then 1. The next value, -1, fails i >= 0, so there are two copies.
    Generate down("for (i = 3; i >= 0; i = i - 2) V(e) <+ i;");
    EXPECT_EQ(copiedValues(down.unroll()->unrolled()), (std::vector<std::string> {"3", "1"}));
}

TEST(GenvarLoopTest, StatelessBodyStaysALoop)
{
    Generate parsed("for (i = 0; i < 4; i = i + 1) x = x + i * 2;");
    ASSERT_EQ(parsed.error, "");
    // A null expansion means the loop is kept. The empty message list tells this ordinary outcome
    // apart from a loop that could not be unrolled, which warns.
    EXPECT_EQ(parsed.unroll()->unrolled(), nullptr);
    EXPECT_EQ(parsed.messages(), "");
}

TEST(GenvarLoopTest, FalseAtTheStartGivesAnEmptyExpansion)
{
    Generate parsed("for (i = 5; i < 4; i = i + 1) V(e) <+ i;");
    ASSERT_EQ(parsed.error, "");
    auto* expansion = dynamic_cast<VLX::SequenceBlock*>(parsed.unroll()->unrolled());
    // A loop that never runs still gives a block, one with no statements. A null here would
    // instead mean that the loop stays a loop, so the two results must not be confused.
    ASSERT_NE(expansion, nullptr);
    EXPECT_TRUE(expansion->statements().empty());
}

TEST(GenvarLoopTest, BoundsNotConstantWarn)
{
    // The start is the parameter n, which is not fixed at compile time. Unlike the generate
    // statement, which raises an error for such a bound, the genvar loop warns and stays a loop.
    Generate parsed("for (i = n; i < 4; i = i + 1) V(e) <+ i;");
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.unroll()->unrolled(), nullptr);
    EXPECT_NE(parsed.messages().find(
                  "Unable to unroll genvar loop: loop bounds not constant at compile time."),
        std::string::npos)
        << parsed.messages();
}

struct DepthCase {
    std::vector<std::string> options;
    int iterations;
    bool unrolled;
};

// GoogleTest finds this function by argument-dependent lookup and uses it to print the parameter,
// so a failure shows the iteration count and options instead of raw bytes.
void PrintTo(const DepthCase& value, std::ostream* out)
{
    *out << value.iterations << " iterations";
    for (const std::string& option : value.options) *out << " " << option;
}

class GenvarDepthTest : public ::testing::TestWithParam<DepthCase> { };

TEST_P(GenvarDepthTest, LimitOfIterations)
{
    Generate parsed(
        "for (i = 0; i < " + std::to_string(GetParam().iterations) + "; i = i + 1) V(e) <+ i;",
        GetParam().options);
    ASSERT_EQ(parsed.error, "");
    VLX::ForStmnt* loop = parsed.unroll();
    const std::string warning =
        "Genvar loop depth exceeds limit; loop will not be unrolled. See -U compiler option.";
    // The warning is checked both ways: it must be absent when the loop is unrolled and present
    // when it is kept.
    if (GetParam().unrolled) {
        ASSERT_NE(loop->unrolled(), nullptr);
        EXPECT_EQ(dynamic_cast<VLX::SequenceBlock*>(loop->unrolled())->statements().size(),
            static_cast<size_t>(GetParam().iterations));
        EXPECT_EQ(parsed.messages().find(warning), std::string::npos);
    } else {
        EXPECT_EQ(loop->unrolled(), nullptr);
        EXPECT_NE(parsed.messages().find(warning), std::string::npos) << parsed.messages();
    }
}

// The limit is inclusive and is 10000 by default: 10000 iterations are unrolled and 10001 are not.
// With -U 3, three iterations pass and four do not. With -U 0 even a single iteration is left as a
// loop.
INSTANTIATE_TEST_SUITE_P(Limits, GenvarDepthTest,
    ::testing::Values(DepthCase {{}, 10000, true}, DepthCase {{}, 10001, false},
        DepthCase {{"-U", "0"}, 1, false}, DepthCase {{"-U", "3"}, 3, true},
        DepthCase {{"-U", "3"}, 4, false}));

// A module with vector and scalar nets whose analog block is the contribution.
struct Contribution : ParsedModule {
    // Supplies one net of each kind the index check must tell apart: the vector bus with elements
    // 0 to 3, the scalars s and t, and the named branch br. The genvar i and the real r serve as a
    // permitted and a refused index.
    explicit Contribution(const std::string& statement)
        : ParsedModule("electrical [0:3] bus;\nelectrical s, t;\ngenvar i;\nreal r;\n"
                       "branch (s, t) br;\nanalog " +
              statement)
    {
        if (error.empty()) error = declareItems();
    }
    std::string check()
    {
        auto* contrib = dynamic_cast<VLX::BranchContribStmnt*>(analogStatement());
        if (contrib == nullptr) return "no contribution";
        return errorOf([&] { contrib->checkVectorIndices(module); });
    }
};

struct IndexCase {
    const char* statement;
    const char* message; // "" when accepted
};

class VectorIndexTest : public ::testing::TestWithParam<IndexCase> { };

TEST_P(VectorIndexTest, Contribution)
{
    Contribution parsed(GetParam().statement);
    ASSERT_EQ(parsed.error, "") << GetParam().statement;
    const std::string error = parsed.check();
    // The empty message needs its own branch, since searching for an empty string would succeed
    // whatever error was raised.
    if (*GetParam().message == '\0')
        EXPECT_EQ(error, "") << GetParam().statement;
    else
        EXPECT_NE(error.find(GetParam().message), std::string::npos)
            << GetParam().statement << ": " << error;
}

// A genvar or constant index on the vector is accepted, and so are plain scalars and the named
// branch. Refused are a vector without an index, a vector indexed by a real variable, and a scalar
// with an index. Both nets of an access are checked: in V(bus[1], t[0]) the first is fine and the
// error names t.
INSTANTIATE_TEST_SUITE_P(Nets, VectorIndexTest,
    ::testing::Values(IndexCase {"V(bus[i]) <+ 1;", ""}, IndexCase {"V(bus[2], s) <+ 1;", ""},
        IndexCase {"V(s, t) <+ 1;", ""}, IndexCase {"V(br) <+ 1;", ""},
        IndexCase {"V(bus) <+ 1;", "Missing vector index for 'bus'."},
        IndexCase {"V(s, bus) <+ 1;", "Missing vector index for 'bus'."},
        IndexCase {"V(bus[r]) <+ 1;", "Vector access index for 'bus' must be a genvar expression."},
        IndexCase {"V(s[0]) <+ 1;", "Illegal access for 's'."},
        IndexCase {"V(bus[1], t[0]) <+ 1;", "Illegal access for 't'."}));

} // namespace

namespace {

TEST(StatementCopyTest, BlockCopiesShareTheDeclarationsOfTheirOriginal)
{
    Generate parsed("begin : b real q; x = i; end");
    ASSERT_EQ(parsed.error, "");
    auto* block = dynamic_cast<VLX::NamedBlock*>(parsed.analogStatement());
    ASSERT_NE(block, nullptr);
    ASSERT_NE(block->declarations(), nullptr);
    VLX::IntegerConst two(parsed.context(), 2, SourceLocation(), parsed.module);
    VLX::SubstitutionMap map {{"i", &two}};
    auto* copy = dynamic_cast<VLX::NamedBlock*>(block->cloneSubstituted(map));
    ASSERT_NE(copy, nullptr);
    // A copy of the copy is taken with the same map. The first pass already turned i into 2, so
    // nothing is left to replace and the value is still 2.
    std::unique_ptr<VLX::StatementRep> second(copy->cloneSubstituted(map));
    // The middle copy is destroyed before the second is examined. If a copy owned the
    // declarations, the second copy and the original would now point to freed memory.
    delete copy;
    auto* secondBlock = dynamic_cast<VLX::NamedBlock*>(second.get());
    ASSERT_NE(secondBlock, nullptr);
    EXPECT_STREQ(secondBlock->blockName(), "b");
    // The pointers are compared, not the contents: the copy refers to the very same declarations,
    // so the original must outlive its copies. Here parsed is declared first and therefore
    // destroyed last.
    EXPECT_EQ(secondBlock->declarations(), block->declarations());
    EXPECT_EQ(secondBlock->declarations()->size(), block->declarations()->size());
    EXPECT_EQ(copiedValues(second.get()), (std::vector<std::string> {"2"}));
    EXPECT_EQ(secondBlock->parent(), block->parent());
}

TEST(StatementCopyTest, CopiesOfGenerateStubsAreBlanks)
{
    Generate parsed("generate i (0, 1) x = i;");
    ASSERT_EQ(parsed.error, "");
    // Cloning a stub does not carry its body along: the copy is a blank statement, so the
    // assignment x = i does not appear in it. A null statement clones to null, so callers can pass
    // an absent statement.
    std::unique_ptr<VLX::StatementRep> copy(VLX::cloneStatement(parsed.analogStatement()));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->className(), "BlankStmnt");
    EXPECT_EQ(VLX::cloneStatement(nullptr), nullptr);
}

} // namespace

} // namespace unroll_test
