// The invariance optimisation on compiled modules: runs of invariant statements in the load
// code with their guards, cache saves and restores, the cache fields of the private data, and
// no run at all while the optimisation is off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CompiledSource.h"
#include "deriv/BlockCache.h"
#include "GoldenText.h"
#include "module/Symbol.h"

namespace invariance_cache_test {

namespace {

using codegentest::CompiledSource;
using codegentest::expectMatchesGolden;
using codegentest::functionAround;

std::size_t countOf(const std::string& text, const std::string& piece)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos;
         at = text.find(piece, at + piece.size()))
        ++count;
    return count;
}

// The closing of run N: the saves in the executing branch, the restores in the other.
std::string runClose(
    int run, const char* tag, const std::string& saves, const std::string& restores)
{
    const std::string n = std::to_string(run);
    const bool atEnd = std::string(tag) == "(b)";
    return "/* --- Cache var load ---  blk:" + n + (atEnd ? "" : " ") + tag + " */\n" + saves +
        "}\nelse\n{\n/* --- Cache var restore ---  blk:" + n + tag + " */\n" + restores +
        "}  /* end of _execInvarCode (blk:" + n + tag + ") */\n";
}

std::string runOpen(int run)
{
    return "if(pPrivateInfo->_execInvarCode)   /* (blk:" + std::to_string(run) + ") */\n{\n";
}

// invariant, invariant, dynamic, invariant: run 1 ends at the contribution, run 2 closes at the
// block's end; x is written in both runs and cached in both, y only inside run 1 is not.
TEST(InvarianceCache, RunsOfInvariantStatementsSaveAndRestoreWhatLaterCodeNeeds)
{
    CompiledSource source("parameter real r = 2;\nreal x, y;\n"
                          "analog begin\n"
                          "  x = 1.0 / r;\n"
                          "  y = x * 2.0;\n"
                          "  I(a, b) <+ V(a, b) * y;\n"
                          "  x = y + 3.0;\n"
                          "end");
    ASSERT_EQ(source.error, "");
    VLX::ModuleRep& m = *source.module;
    ASSERT_TRUE(m.blockCacheOn());
    const VLX::BlockCache& cache = *m.blockCache();
    EXPECT_EQ(cache.runCount(), 2);
    ASSERT_EQ(cache.cachedByRun().size(), 2u);
    EXPECT_EQ(cache.cachedByRun().at(1), std::set<std::string> {"x"});
    EXPECT_EQ(cache.cachedByRun().at(2), std::set<std::string> {"x"});

    const std::string& text = moduleCText(m);
    const std::string storage = m.getMangledSymbolName("x", nullptr);
    const std::string id = m.findSymbol("x")->cIdentifier();
    const std::string save1 = "pPrivateInfo->_cache1_" + id + " = " + storage + ";\n";
    const std::string restore1 = storage + " = pPrivateInfo->_cache1_" + id + ";\n";
    const std::string save2 = "pPrivateInfo->_cache2_" + id + " = " + storage + ";\n";
    const std::string restore2 = storage + " = pPrivateInfo->_cache2_" + id + ";\n";
    // Run 1 holds both assignments and ends before the contribution; the private data declares
    // both cache fields.
    expectMatchesGolden(
        functionAround(text, "_genericAnalogLoad(VLX_DeviceInst"), "genericAnalogLoad");
    expectMatchesGolden(
        functionAround(text, "_genericAnalogLoadRHS(VLX_DeviceInst"), "genericAnalogLoadRHS");
    expectMatchesGolden(codegentest::privateInfoOf(text, m.cName()), "privateInfo");
    // The load and the right-hand-side load each write both runs.
    EXPECT_EQ(countOf(text, runOpen(1)), 2u) << text;
    EXPECT_EQ(countOf(text, runClose(1, "(a)", save1, restore1)), 2u) << text;
    EXPECT_EQ(countOf(text, runOpen(2)), 2u) << text;
    EXPECT_EQ(countOf(text, runClose(2, "(b)", save2, restore2)), 2u) << text;
}

// What makes a statement dynamic ends a run: a solution-dependent right side, a variable that
// took a solution-dependent value, a noisy value and a memory state; an integer written from
// one of them in a run is cached when it is also written outside.
TEST(InvarianceCache, DynamicStatementsStayOutsideRuns)
{
    struct Row {
        const char* label;
        const char* body;
        long long runs;
    };
    const std::vector<Row> rows = {
        {"solution", "real x; analog begin x = V(a); I(a, b) <+ x; end", 0},
        {"through a variable", "real x, y; analog begin x = V(a); y = x * 2; I(a, b) <+ y; end", 0},
        {"integer from the solution",
            "integer n; real y; analog begin n = V(a) > 0; y = n; I(a, b) <+ y * V(a); end", 0},
        {"memory state", "real s, y; analog begin y = s; s = 1; I(a, b) <+ y * V(a); end", 0},
        {"constant then solution", "real x, y; analog begin x = 1; y = V(a); I(a, b) <+ x * y; end",
            1},
        {"if on a parameter",
            "parameter real p = 1; real x; analog begin if (p > 0) x = 1; else x = 2; "
            "I(a, b) <+ x * V(a); end",
            1},
        {"if on the solution",
            "real x; analog begin if (V(a) > 0) x = 1; else x = 2; I(a, b) <+ x * V(a); end", 0},
        // Blocks and conditions nested in blocks answer for everything below them; the
        // constant branch of a condition on a parameter keeps its run when the other branch
        // reads the solution.
        {"nested blocks on a parameter",
            "parameter real p = 1; real x; analog begin begin begin if (p > 0) begin x = 1; "
            "end else begin begin x = 2; end end end end I(a, b) <+ x * V(a); end",
            1},
        {"solution deep in nested blocks",
            "parameter real p = 1; real x; analog begin begin begin if (p > 0) begin x = 1; "
            "end else begin begin x = V(a); end end end end I(a, b) <+ x * V(a); end",
            1},
    };
    for (const Row& row : rows) {
        CompiledSource source(row.body);
        ASSERT_EQ(source.error, "") << row.label;
        EXPECT_EQ(source.module->blockCache()->runCount(), row.runs) << row.label;
        EXPECT_EQ(countOf(moduleCText(*source.module), "if(pPrivateInfo->_execInvarCode)"),
            static_cast<std::size_t>(2 * row.runs))
            << row.label << "\n"
            << moduleCText(*source.module);
    }
}

// Off by the setting or by a time-varying construct, no run is numbered and no cache field is
// declared.
TEST(InvarianceCache, WithTheOptimisationOffNoRunExists)
{
    const std::string head = "parameter real r = 2;\nreal x, y;\n"
                             "analog begin x = 1.0 / r; I(a, b) <+ V(a, b) * x";
    const std::string tail = "; x = 2; end";
    CompiledSource off(
        head + tail, {}, [](AmsConfig& config) { config.invarianceOptimization = false; });
    CompiledSource timed(head + " + 0.0 * $abstime" + tail);
    for (CompiledSource* source : {&off, &timed}) {
        ASSERT_EQ(source->error, "");
        // Every line that names the invariance flag or a cache field.
        expectMatchesGolden(codegentest::linesWith(moduleCText(*source->module), "_execInvarCode") +
                codegentest::linesWith(moduleCText(*source->module), "_cache"),
            source == &off ? "off" : "timed");
        EXPECT_FALSE(source->module->blockCacheOn());
        EXPECT_EQ(source->module->blockCache()->runCount(), 0);
    }
}

} // namespace

namespace {

// Under MINIMIZE_MEMORY a named block starts its load text by zeroing its real and integer
// variables that keep no value between evaluations and by giving its parameters their values
// again; memory states and string variables are left alone. Without the setting it writes none
// of this.
TEST(NamedBlockLocals, MinimizeMemoryStartsTheBlockAfresh)
{
    const std::string body = "real out;\nanalog begin\n"
                             "  begin : blk\n"
                             "    parameter real k = 2.5;\n"
                             "    parameter string tag = \"on\";\n"
                             "    real x, kept;\n    integer n;\n    string s;\n"
                             "    out = kept;\n    x = k;\n    n = 3;\n    s = tag;\n"
                             "    kept = x + n;\n"
                             "  end\n"
                             "  I(a, b) <+ out * V(a, b);\n"
                             "end";
    CompiledSource small(body, {}, [](AmsConfig& config) { config.minimizeMemory = true; });
    ASSERT_EQ(small.error, "");
    VLX::ModuleRep& m = *small.module;
    ASSERT_TRUE(m.isMemoryState("blk kept"));
    auto writing = std::make_unique<VLX::ModuleCodeGen>(m);
    writing->state().emittingAnalogBlock = true;
    auto storage = [&m](const char* key) { return m.getMangledSymbolName(key, nullptr); };
    const std::string expected = storage("blk n") + " = 0;\n" + storage("blk x") + " = 0;\n" +
        storage("blk k") + " = 2.5;\n" + "VLX_StringAssign(&(" + storage("blk tag") +
        "), \"on\", pInst);\n";
    writing.reset();
    expectMatchesGolden(functionAround(moduleCText(m), expected));

    CompiledSource plain(body);
    ASSERT_EQ(plain.error, "");
    VLX::ModuleRep& p = *plain.module;
    writing = std::make_unique<VLX::ModuleCodeGen>(p);
    writing->state().emittingAnalogBlock = true;
    auto plainStorage = [&p](const char* key) { return p.getMangledSymbolName(key, nullptr); };
    const std::string unexpected = plainStorage("blk n") + " = 0;\n" + plainStorage("blk x") +
        " = 0;\n" + plainStorage("blk k") + " = 2.5;\n";
    writing.reset();
    EXPECT_EQ(moduleCText(p).find(unexpected), std::string::npos) << moduleCText(p);
}

} // namespace

} // namespace invariance_cache_test
