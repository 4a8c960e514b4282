// What the expression walks reach inside system calls, analog operators and $limit: the
// operands each class visits and the hook it enters by, the symbols the index walk numbers
// through them, the evaluation-optimisation reasons of nodes nested in them, and the
// stateless test of a $limit over a branch access.
#include "../module/ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ast/expr/ExprOptCheckVisitor.h"
#include "ast/expr/ExprStatelessVisitor.h"
#include "ast/expr/ExprVisitor.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/StatementVisitor.h"
#include "module/ExprIndexVisitor.h"
#include "module/Symbol.h"

namespace call_walks_test {

using moduletest::ParsedModule;

namespace {

// The declarations every row may read; the statements before the last one give the variables
// a value.
const char* const kHeader = "module m(a, b); inout a, b; el a, b;\n"
                            "parameter real p = 1, q = 2; parameter string fname = \"in.txt\";\n"
                            "real w, u, x; integer s, k, j, fd; string str;\n"
                            "analog begin\n"
                            "  w = 1; u = 2; x = 0; s = 1; k = 0; j = 2; fd = 0; str = \"\";\n";

// Names the hook each node enters by and the identifiers and branch accesses it reaches.
class Recorder : public VLX::ExprVisitor {
public:
    bool enterBranchAccess(VLX::GenericExpr& node) override
    {
        note("access", node);
        seen.push_back("access");
        return true;
    }
    bool enterIdentifier(VLX::GenericExpr& node) override
    {
        note("identifier", node);
        auto* identifier = dynamic_cast<VLX::SymbolicIdentifier*>(&node);
        seen.push_back(identifier ? identifier->name() : "?");
        return true;
    }
    bool enterValue(VLX::GenericExpr& node) override
    {
        note("value", node);
        return true;
    }
    bool enterOperation(VLX::GenericExpr& node) override
    {
        note("operation", node);
        return true;
    }
    std::string rootHook;
    std::vector<std::string> seen;

private:
    void note(const char* hook, VLX::GenericExpr&)
    {
        if (rootHook.empty()) rootHook = hook;
    }
};

// The last statement of the analog block.
VLX::StatementRep* lastStatement(VLX::ModuleRep* module)
{
    auto* block = dynamic_cast<VLX::SequenceBlock*>(module ? module->analogBlock() : nullptr);
    if (block == nullptr || block->statements().empty()) return nullptr;
    return block->statements().back();
}

struct WalkCase {
    const char* expression;
    const char* rootHook;
    std::vector<std::string> reached;
};

void PrintTo(const WalkCase& row, std::ostream* out)
{
    *out << row.expression;
}

class CallWalkTest : public testing::TestWithParam<WalkCase> { };

TEST_P(CallWalkTest, ReachesTheOperandsOfTheCall)
{
    const WalkCase& row = GetParam();
    ParsedModule parsed(
        std::string(kHeader) + "  I(a, b) <+ " + row.expression + ";\nend\nendmodule\n");
    ASSERT_EQ(parsed.error, "") << parsed.printed;
    VLX::StatementRep* contribution = lastStatement(parsed.module);
    ASSERT_NE(contribution, nullptr);
    Recorder recorder;
    VLX::StatementVisitor walker(parsed.module, &recorder);
    EXPECT_TRUE(contribution->accept(walker));
    EXPECT_EQ(recorder.rootHook, row.rootHook);
    EXPECT_EQ(recorder.seen, row.reached);
}

// One row per operator and call class. Operators visit their role arguments only: the
// tolerance of ddt, the assert of idt and the coefficients of the filters are not visited.
INSTANTIATE_TEST_SUITE_P(Classes, CallWalkTest,
    testing::Values(WalkCase {"ddt(w, u)", "value", {"w"}},
        WalkCase {"idt(w, u, x)", "value", {"w", "u"}},
        WalkCase {"idtmod(w, u, p, q)", "value", {"w", "u", "p", "q"}},
        WalkCase {"absdelay(w, u, p)", "value", {"w", "u", "p"}},
        WalkCase {"transition(w, u, p, q)", "value", {"w", "u", "p", "q"}},
        WalkCase {"slew(w, u, p)", "value", {"w", "u", "p"}},
        WalkCase {"laplace_nd(w, {p, 1}, {1, q})", "value", {"w"}},
        WalkCase {"zi_nd(w, {1}, {1, q}, p)", "value", {"w", "p"}},
        WalkCase {"$limit(V(a, b), \"pnjlim\", w, u)", "operation", {"access", "w", "u"}},
        WalkCase {"$simparam(\"gmin\", w)", "value", {"w"}},
        WalkCase {"$param_given(p)", "value", {"p"}}, WalkCase {"$random(s)", "value", {"s"}},
        WalkCase {"$rdist_normal(s, w, u)", "value", {"s", "w", "u"}},
        WalkCase {"$dist_uniform(s, k, j)", "value", {"s", "k", "j"}},
        WalkCase {"$fopen(fname)", "value", {"fname"}}, WalkCase {"$feof(fd)", "value", {"fd"}},
        WalkCase {"$fgets(str, fd)", "value", {"str", "fd"}},
        WalkCase {"$sscanf(str, \"%g\", x)", "value", {"str", "x"}},
        WalkCase {"ddt(idt(w) + transition(u))", "value", {"w", "u"}}));

// The index walk numbers what the operator and call arguments read.
TEST(CallWalks, IndexWalkNumbersTheSymbolsInsideCalls)
{
    ParsedModule parsed(std::string(kHeader) +
        "  I(a, b) <+ idt(p) + absdelay(V(a), q) + $rdist_normal(s, x, 1.0);\nend\nendmodule\n");
    ASSERT_EQ(parsed.error, "") << parsed.printed;
    VLX::StatementRep* contribution = lastStatement(parsed.module);
    ASSERT_NE(contribution, nullptr);
    VLX::ExprIndexVisitor numbering(parsed.module);
    VLX::StatementVisitor walker(parsed.module, &numbering);
    EXPECT_TRUE(contribution->accept(walker));
    EXPECT_EQ(parsed->findSymbol("p")->index(), 0);
    EXPECT_EQ(parsed->findSymbol("a")->index(), 1);
    EXPECT_EQ(parsed->findSymbol("q")->index(), 2);
    EXPECT_EQ(parsed->findSymbol("s")->index(), 3);
    EXPECT_EQ(parsed->findSymbol("x")->index(), 4);
    EXPECT_EQ(parsed->findSymbol("w")->index(), -1);
}

// A node the evaluation block cannot hold counts also when it sits inside a call or operator.
TEST(CallWalks, NestedUnsupportedNodesGiveTheirReasons)
{
    struct Case {
        const char* expression;
        std::vector<std::string> reasons;
    };
    const std::vector<Case> cases = {
        {"ddt($abstime)", {"[line 9] $realtime/$abstime is not supported."}},
        {"ddt(w * $simparam(\"gmin\", 0))", {"[line 9] $simparam() is not supported."}},
        {"idt($abstime)",
            {"[line 9] idt is not supported.", "[line 9] $realtime/$abstime is not supported."}},
        {"$limit(V(a, b), \"pnjlim\", $abstime, 1)",
            {"[line 9] $realtime/$abstime is not supported."}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.expression);
        ParsedModule parsed(
            std::string(kHeader) + "  I(a, b) <+ " + row.expression + ";\nend\nendmodule\n");
        ASSERT_EQ(parsed.error, "") << parsed.printed;
        VLX::StatementRep* contribution = lastStatement(parsed.module);
        ASSERT_NE(contribution, nullptr);
        std::vector<std::string> reasons;
        VLX::ExprOptCheckVisitor check(&reasons);
        check.setLocation(contribution->location());
        VLX::StatementVisitor walker(parsed.module, &check);
        EXPECT_TRUE(contribution->accept(walker));
        std::vector<std::string> expected;
        for (const std::string& reason : row.reasons)
            expected.push_back("'" + contribution->location().beginFileName() + "', 9: " + reason);
        EXPECT_EQ(reasons, expected);
    }
}

// A $limit over a branch access is stateful; a call or operator is a value node, stateless
// only when it is genvar-constant.
TEST(CallWalks, StatelessTestLooksInsideCalls)
{
    struct Case {
        const char* expression;
        bool stateless;
    };
    const std::vector<Case> cases = {
        {"$limit(V(a, b), \"pnjlim\", 1, 2)", false},
        {"idt(p)", false},
        {"$param_given(p)", true},
        {"p + q", true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.expression);
        ParsedModule parsed(
            std::string(kHeader) + "  I(a, b) <+ " + row.expression + ";\nend\nendmodule\n");
        ASSERT_EQ(parsed.error, "") << parsed.printed;
        VLX::StatementRep* contribution = lastStatement(parsed.module);
        ASSERT_NE(contribution, nullptr);
        // The contribution's expressions alone, without the statement rules of the check.
        VLX::ExprStatelessVisitor stateless;
        VLX::StatementVisitor walker(parsed.module, &stateless);
        EXPECT_EQ(contribution->accept(walker), row.stateless);
    }
}

} // namespace

} // namespace call_walks_test
