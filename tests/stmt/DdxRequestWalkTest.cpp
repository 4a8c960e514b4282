// The ddx request walk over compiled modules: a ddx operator whose operand reads a
// bias-dependent real variable hands its chain of operators to every assignment that defines the
// variable, directly or through the variables those assignments read, with the prefixes of a
// chain of nested operators; a variable read again adds nothing.
#include "../codegen/CompiledSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/DdxRequests.h"
#include "ast/stmt/StatementRep.h"
#include "ast/stmt/StmntAction.h"

namespace ddx_request_walk_test {

namespace {

using codegentest::CompiledSource;

// "<target> <lengths>" per assignment of the analog block in source order: the lengths of the
// request chains it holds, shortest first, or "-" for none.
std::vector<std::string> requestsByAssignment(VLX::ModuleRep& module)
{
    struct Collect : VLX::StmntAction {
        void operator()(VLX::StatementRep& statement, int phase) override
        {
            auto* assignment = dynamic_cast<VLX::AssignStmnt*>(&statement);
            if (phase != 0 || assignment == nullptr) return;
            std::vector<size_t> lengths;
            for (const auto& chain : assignment->ddxRequests()) lengths.push_back(chain.size());
            std::sort(lengths.begin(), lengths.end());
            std::string line = std::string(assignment->targetName()) + " ";
            if (lengths.empty()) line += "-";
            for (size_t i = 0; i < lengths.size(); ++i)
                line += (i ? "," : "") + std::to_string(lengths[i]);
            lines.push_back(line);
        }
        std::vector<std::string> lines;
    } collect;
    module.analogBlock()->traverse(collect);
    return collect.lines;
}

TEST(DdxRequestWalkTest, ChainsReachEveryDefinitionWithTheirPrefixes)
{
    struct Row {
        const char* label;
        const char* body;
        std::vector<std::string> expected;
    };
    const Row rows[] = {
        {"one definition per variable down a chain",
            "real x, y, z;\nanalog begin\nx = V(a) * V(b);\ny = x * V(a);\n"
            "z = ddx(y, V(a));\nI(a, b) <+ z;\nend",
            {"x 1", "y 1", "z -"}},
        {"two definitions of the variable read",
            "real x, y, z;\nanalog begin\nif (V(a) > 0) x = V(a) * V(b); else x = V(b);\n"
            "y = x * V(a);\nz = ddx(y, V(a));\nI(a, b) <+ z;\nend",
            {"x 1", "x 1", "y 1", "z -"}},
        {"nested operators register the inner prefix",
            "real x, y, z;\nanalog begin\nx = V(a) * V(b);\ny = x * V(a);\n"
            "z = ddx(ddx(y, V(a)), V(b));\nI(a, b) <+ z;\nend",
            {"x 1,2", "y 1,2", "z -"}},
        {"nested operators over two definitions",
            "real x, y, z;\nanalog begin\nif (V(a) > 0) x = V(a) * V(b); else x = V(b);\n"
            "y = x * V(a);\nz = ddx(ddx(y, V(a)), V(b));\nI(a, b) <+ z;\nend",
            {"x 1,2", "x 1,2", "y 1,2", "z -"}},
        {"two operators, one reading the variable twice",
            "real x, y, z;\nanalog begin\nx = V(a) * V(b);\ny = x * x * V(a);\n"
            "z = ddx(y * y, V(a)) + ddx(y, V(b));\nI(a, b) <+ z;\nend",
            {"x 1,1", "y 1,1", "z -"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        CompiledSource source(row.body);
        ASSERT_EQ(source.error, "");
        EXPECT_EQ(requestsByAssignment(*source.module), row.expected);
    }
}

TEST(DdxRequestWalkTest, AFailingWalkReportsTheFailureItMeetsFirst)
{
    // The walk hands a chain to the readers of an assignment in the order of the reads and
    // follows each to its end before the next: the failure down the first read is reported even
    // where one lies fewer steps away down a later read.
    struct Row {
        const char* label;
        const char* body;
        const char* error;
    };
    const Row rows[] = {
        {"a loop variable at the request",
            "real x, z, s;\nanalog begin\ns = 0;\n"
            "for (x = V(a); x < V(b); x = x + 0.5) s = s + 1;\n"
            "z = ddx(x * V(b), V(a));\nI(a, b) <+ z;\nend",
            "real variable 'x' inside operator ddx"},
        {"a loop variable down the first read, another nearer down the second",
            "real x, w, y, y1, u, v, z, s;\nanalog begin\ns = 0;\n"
            "for (x = V(a); x < V(b); x = x + 0.5) s = s + 1;\n"
            "for (w = V(b); w < V(a); w = w + 0.5) s = s + 1;\n"
            "y1 = x * V(b);\ny = y1 * V(b);\nu = w * V(a);\nv = y * u;\n"
            "z = ddx(v, V(a));\nI(a, b) <+ z;\nend",
            "real variable 'x' inside operator ddx"},
        {"the same reads the other way round",
            "real x, w, y, y1, u, v, z, s;\nanalog begin\ns = 0;\n"
            "for (x = V(a); x < V(b); x = x + 0.5) s = s + 1;\n"
            "for (w = V(b); w < V(a); w = w + 0.5) s = s + 1;\n"
            "y1 = x * V(b);\ny = y1 * V(b);\nu = w * V(a);\nv = u * y;\n"
            "z = ddx(v, V(a));\nI(a, b) <+ z;\nend",
            "real variable 'w' inside operator ddx"},
        {"a loop variable behind an inner operator",
            "real x, y, z, s;\nanalog begin\ns = 0;\n"
            "for (x = V(a); x < V(b); x = x + 0.5) s = s + 1;\n"
            "y = ddx(x * V(b), V(b)) * V(a);\n"
            "z = ddx(y, V(a));\nI(a, b) <+ z;\nend",
            "real variable 'x' inside operator ddx"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        CompiledSource source(row.body);
        EXPECT_TRUE(codegentest::contains(source.error, row.error)) << source.error;
    }
}

TEST(DdxRequestWalkTest, RequestSetsHoldAndOrderTheirChainsAsAStdSet)
{
    // Node identities only; the chains are never followed here.
    auto op = [](std::uintptr_t i) { return reinterpret_cast<VLX::ddxOp*>(i * 16); };
    std::vector<std::vector<VLX::ddxOp*>> chains;
    for (std::uintptr_t a = 12; a >= 1; --a) {
        chains.push_back({op(a)});
        for (std::uintptr_t b = 1; b <= 9; ++b) chains.push_back({op(a), op(b)});
    }
    // 120 chains, so that the entry numbers run past one word of membership bits; they are
    // met twice each in a scrambled order, and two of every three are added. The order is
    // asked halfway too, so that the later additions come after an ordering.
    VLX::DdxChainTable table;
    VLX::DdxRequestSet requests;
    std::set<std::vector<VLX::ddxOp*>> expected;
    auto expectSetOrder = [&] {
        EXPECT_EQ(requests.size(), expected.size());
        EXPECT_EQ(std::vector<std::vector<VLX::ddxOp*>>(requests.begin(), requests.end()),
            std::vector<std::vector<VLX::ddxOp*>>(expected.begin(), expected.end()));
    };
    for (std::size_t k = 0; k < 2 * chains.size(); ++k) {
        if (k == chains.size() / 2) expectSetOrder();
        const std::vector<VLX::ddxOp*>& chain = chains[(k * 37) % chains.size()];
        const VLX::DdxChainEntry* entry = table.intern(chain);
        ASSERT_EQ(entry->chain, chain);
        ASSERT_EQ(entry, table.intern(chain));
        ASSERT_EQ(entry->prefix,
            table.intern(std::vector<VLX::ddxOp*>(chain.begin(), chain.end() - 1)));
        if (k % 3 == 0) continue;
        EXPECT_EQ(requests.add(entry), expected.insert(chain).second) << k;
    }
    ASSERT_LT(expected.size(), chains.size());
    for (const std::vector<VLX::ddxOp*>& chain : chains)
        EXPECT_EQ(requests.holds(table.intern(chain)), expected.count(chain) != 0);
    EXPECT_FALSE(requests.holds(table.empty()));
    expectSetOrder();

    // Taking chains back, held or not, after the ordering above and before and after new
    // additions.
    for (std::size_t k = 0; k < chains.size(); k += 4) {
        const VLX::DdxChainEntry* entry = table.intern(chains[k]);
        requests.remove(entry);
        expected.erase(chains[k]);
        EXPECT_FALSE(requests.holds(entry)) << k;
        if (k % 8 == 0) continue;
        const std::vector<VLX::ddxOp*>& again = chains[(k * 37 + 1) % chains.size()];
        EXPECT_EQ(requests.add(table.intern(again)), expected.insert(again).second) << k;
    }
    for (const std::vector<VLX::ddxOp*>& chain : chains)
        EXPECT_EQ(requests.holds(table.intern(chain)), expected.count(chain) != 0);
    expectSetOrder();
}

} // namespace
} // namespace ddx_request_walk_test
