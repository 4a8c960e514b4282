// The instance set-up and loading texts of compiled modules: the intrinsic branch loads, the
// multiplicity block and loader calls, Jacobian handle requests, branch load resets and the
// temperature refresh.
#include "../lexer/ScannerTestSupport.h"
#include "../support/SourceUnderTest.h"
#include "../support/TextLines.h"
#include "GoldenText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ast/stmt/CaseStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "codegen/ModuleCodeGen.h"
#include "driver/ground/CompilerError.h"
#include "module/Design.h"
#include "module/ModuleRep.h"
#include "parser/ParseContext.h"

namespace topology_code_test {

namespace {

using codegentest::expectMatchesGolden;
using scannertest::ScanSession;
using scannertest::TempDir;
using VLX::ModuleCodeGen;
using VLX::ModuleRep;

// A module m(a, b) with the body, compiled through the end of the module.
using testsupport::CompiledModule;

using testsupport::contains;

const char* const kSwitchModule = R"(
analog begin
  if (V(a, b) > 0.5)
    V(a, b) <+ 0.0;
  else
    I(a, b) <+ V(a, b) / 1000.0;
end
)";

TEST(IntrinsicBranchLoads, SwitchBranchTakesBothFormsUnderItsFlowFlag)
{
    CompiledModule m(kSwitchModule);
    ASSERT_EQ(m.error, "");
    ASSERT_NE(m.module, nullptr);
    ModuleRep& mod = *m.module;
    std::string text;
    ModuleCodeGen(mod).genIntrinsicBranchLoads(text, true);
    expectMatchesGolden(text);
    std::string branch = branchVarText(mod, "_ub_a_b");
    std::string unknown = mod.dependencyVarName("_ub_a_b");
    std::string pairUnknown = mod.dependencyVarName("a", "b");
    auto rhs = [&](const char* a, const char* b) { return std::to_string(mod.rhsPairIndex(a, b)); };
    auto entry = [&](const char* a, const char* b, const std::string& u) {
        return std::to_string(mod.derivQuartetIndex(a, b, u));
    };
    const VLX::Branch* own = mod.findBranch("_ub_a_b");
    ASSERT_NE(own, nullptr);
    std::string expected = "\n\n    /* ===== Load code for intrinsic branches ==== */\n"
                           "if (!pPrivateInfo->isDup[" +
        std::to_string(own->index()) + "])\n{\n" + "_rhsVal[" + rhs("a", "b") + "] += VLX_I(" +
        branch + ", ldr, pInst);\n" + "_quartetVal[" + entry("a", "b", unknown) + "] += 1.0;\n" +
        "if(pPrivateInfo->branchFlow[" + branch + "->pBranchInfo->id])\n{\n" + "_rhsVal[" +
        rhs("_ub_a_b", nullptr) + "] -= VLX_I(" + branch + ", ldr, pInst);\n" + "_quartetVal[" +
        entry("_ub_a_b", nullptr, unknown) + "] -= 1.0;\n" + "}\nelse\n{\n" + "_rhsVal[" +
        rhs("_ub_a_b", nullptr) + "] -= VLX_V2(" + branchVarText(mod, "a") + ", " +
        branchVarText(mod, "b") + ", ldr, pInst);\n" + "_quartetVal[" +
        entry("_ub_a_b", nullptr, pairUnknown) + "] -= 1.0;\n" + "}\n}\n" +
        "\n    /* ==== End of branch contributions ==== */\n\n";
    EXPECT_EQ(text.substr(0, expected.size()), expected) << text;
    EXPECT_EQ(branchVarText(mod, "a").find("pInst"), 0u)
        << "node state variables are instance fields";
}

TEST(IntrinsicBranchLoads, MultiplicityAndLoaderCallsFollowTheTablesThatHaveEntries)
{
    CompiledModule m(kSwitchModule);
    ASSERT_EQ(m.error, "");
    ModuleRep& mod = *m.module;
    ASSERT_GT(mod.rhsPairCount(), 0);
    ASSERT_GT(mod.derivQuartetCount(), 0);
    ASSERT_EQ(mod.rhsPairQCount(), 0);
    ASSERT_EQ(mod.derivQuartetQCount(), 0);
    std::string factor = mod.getMangledSymbolName("$mfactor", nullptr);
    std::string r = std::to_string(mod.rhsPairCount());
    std::string q = std::to_string(mod.derivQuartetCount());

    std::string full;
    ModuleCodeGen(mod).genMultiplicityAndLoad(full, true);
    EXPECT_EQ(full,
        "/* apply multiplicity */\nif (" + factor + " != 1.0)\n{\n" + "for(_i = 0; _i < " + r +
            "; ++_i) _rhsVal[_i] *= " + factor + ";\n" + "for(_i = 0; _i < " + q +
            "; ++_i) _quartetVal[_i] *= " + factor + ";\n" + "}\n" + "(ldr->pLoadRhsPair)(" + r +
            ", pPrivateInfo->_rhsPairArray, _rhsVal, ldr, pInst);\n" + "(ldr->pLoadDerivQuartet)(" +
            q + ", pPrivateInfo->_quartetArray, _quartetVal, ldr, pInst);\n");

    // The right-hand-side load: no Jacobian values at all.
    std::string rhsOnly;
    ModuleCodeGen(mod).genIntrinsicBranchLoads(rhsOnly, false);
    expectMatchesGolden(rhsOnly);
}

TEST(IntrinsicBranchLoads, ReactiveTablesAreScaledAndLoaded)
{
    CompiledModule m("analog I(a, b) <+ ddt(1e-12 * V(a, b)) + V(a, b) / 1000.0;");
    ASSERT_EQ(m.error, "");
    ModuleRep& mod = *m.module;
    ASSERT_GT(mod.rhsPairQCount(), 0);
    ASSERT_GT(mod.derivQuartetQCount(), 0);
    // The reactive values are scaled by the multiplicity and loaded by their own loaders.
    std::string text;
    ModuleCodeGen(mod).genMultiplicityAndLoad(text, true);
    expectMatchesGolden(text);
    // Only the implicit branch: the intrinsic section is the two comment lines alone.
    std::string loads;
    ModuleCodeGen(mod).genIntrinsicBranchLoads(loads, true);
    EXPECT_EQ(loads.substr(0, 110),
        std::string(
            "\n\n    /* ===== Load code for intrinsic branches ==== */\n"
            "\n    /* ==== End of branch contributions ==== */\n\n/* apply multiplicity */\n")
            .substr(0, 110));
}

TEST(IntrinsicBranchLoads, NothingWithoutAnAnalogBlock)
{
    CompiledModule m("parameter real r = 1.0;");
    ASSERT_EQ(m.error, "");
    std::string text;
    ModuleCodeGen(*m.module).genIntrinsicBranchLoads(text, true);
    EXPECT_EQ(text, "");
}

TEST(DerivQuartetCall, OperatorRowsAskTheOperatorBranchAndNodesTheSimulator)
{
    CompiledModule m(R"(
electrical _opx;
analog begin
  I(a, b) <+ idt(V(a, b), 0.0);
  I(_opx) <+ V(_opx) * V(a);
end
)");
    ASSERT_EQ(m.error, "");
    ModuleRep& mod = *m.module;
    ASSERT_EQ(mod.analogOperators().size(), 1u);
    const std::string op = mod.analogOperators().begin()->first;
    VLX::DerivQuartetKey opKey {op, "0", "a", "b", true};
    EXPECT_EQ(ModuleCodeGen(mod).genDerivQuartetCall(opKey, "DC_ENTRY"),
        "VLX_getDerivDoubletOpBranch_idt(pPrivateInfo->_" + op + ", " + branchVarText(mod, "a") +
            ", " + branchVarText(mod, "b") + ", DC_ENTRY, NONLIN_DEP, pContext)");
    VLX::DerivQuartetKey nodeKey {"_opx", "0", "a", "0", false};
    EXPECT_EQ(ModuleCodeGen(mod).genDerivQuartetCall(nodeKey, "DDT_ENTRY"),
        "(pInst->pSimInterface->pGetDerivQuartet)(" + branchVarText(mod, "_opx") + ", 0, " +
            branchVarText(mod, "a") + ", 0, DDT_ENTRY, LIN_DEP, pInst, pContext)");
}

TEST(BranchLoadReset, ClearsTheBranchRowsOnly)
{
    CompiledModule m(kSwitchModule);
    ASSERT_EQ(m.error, "");
    ModuleRep& mod = *m.module;
    const VLX::Branch* branch = mod.findBranch("_ub_a_b");
    ASSERT_NE(branch, nullptr);
    std::string rows;
    int own = 0;
    for (const auto& entry : mod.derivQuartets())
        if (entry.first.names[0] == "_ub_a_b") {
            rows += "_quartetVal[" + std::to_string(entry.second.first) + "] = 0.0;\n";
            ++own;
        }
    EXPECT_EQ(own, 2);
    EXPECT_EQ(ModuleCodeGen(mod).genBranchLoadReset(*branch),
        "_rhsVal[" + std::to_string(mod.rhsPairIndex("_ub_a_b", nullptr)) + "] = 0.0;\n" + rows);
}

// Several switch branches whose names begin alike and whose rows lie between each other's in
// the table order: each reset clears its own rows only, in the table order, and the flow change
// writes the same reset under each branch's match.
TEST(BranchLoadReset, EachSwitchBranchKeepsItsOwnRowsInTableOrder)
{
    CompiledModule m(R"(
electrical c, c1;
analog begin
  if (V(a, b) > 0.5) V(a, b) <+ 0.0; else I(a, b) <+ V(a, b) / 1000.0;
  if (V(a, c) > 0.5) V(a, c) <+ 0.0; else I(a, c) <+ V(a, c) / 1000.0 + V(c1) * 1e-3;
  if (V(a, c1) > 0.5) V(a, c1) <+ 0.0; else I(a, c1) <+ V(a, c1) / 1000.0 + V(c) * 1e-3;
  I(c, c1) <+ V(c, c1) / 1000.0;
end
)");
    ASSERT_EQ(m.error, "");
    ModuleRep& mod = *m.module;
    std::string flow;
    ModuleCodeGen(mod).genChangeFlow(flow);
    expectMatchesGolden(flow);
    for (const char* name : {"_ub_a_b", "_ub_a_c", "_ub_a_c1"}) {
        SCOPED_TRACE(name);
        const VLX::Branch* branch = mod.findBranch(name);
        ASSERT_NE(branch, nullptr);
        std::string rows;
        for (const auto& entry : mod.derivQuartets())
            if (entry.first.names[0] == name)
                rows += "_quartetVal[" + std::to_string(entry.second.first) + "] = 0.0;\n";
        EXPECT_NE(rows, "");
        std::string reset =
            "_rhsVal[" + std::to_string(mod.rhsPairIndex(name, nullptr)) + "] = 0.0;\n" + rows;
        EXPECT_EQ(ModuleCodeGen(mod).genBranchLoadReset(*branch), reset);
    }
}

TEST(TemperatureRefresh, FormFollowsTheInvarianceOptimisation)
{
    const std::string query = "((pInst->pSimInterface->pGetTemperature)(pInst, "
                              "pInst->pSimInterface, pInst->pContext));\n";
    CompiledModule cached("analog I(a, b) <+ V(a, b) * $temperature;");
    ASSERT_EQ(cached.error, "");
    ASSERT_TRUE(cached.module->blockCacheOn());
    std::string text;
    ModuleCodeGen(*cached.module).genTemperatureRefresh(text);
    EXPECT_EQ(text,
        "{\n    double newTemp = " + query +
            "    if(newTemp != pPrivateInfo->_systemTemp) pPrivateInfo->_execInvarCode = 1;\n"
            "    pPrivateInfo->_systemTemp = newTemp;\n}\n\n");

    // A time query turns the invariance optimisation off.
    CompiledModule timed("analog I(a, b) <+ V(a, b) * $temperature + 0.0 * $abstime;");
    ASSERT_EQ(timed.error, "");
    ASSERT_FALSE(timed.module->blockCacheOn());
    text.clear();
    ModuleCodeGen(*timed.module).genTemperatureRefresh(text);
    EXPECT_EQ(text, "pPrivateInfo->_systemTemp = " + query);

    CompiledModule none("analog I(a, b) <+ V(a, b);");
    ASSERT_EQ(none.error, "");
    text.clear();
    ModuleCodeGen(*none.module).genTemperatureRefresh(text);
    EXPECT_EQ(text, "");
}

TEST(FinalizeTopology, SetArgInfoOfADependedOnIdtComesFirst)
{
    CompiledModule m("analog I(a, b) <+ idt(idt(V(a, b), 0.0), 0.0);");
    ASSERT_EQ(m.error, "");
    ModuleRep& mod = *m.module;
    ASSERT_EQ(mod.analogOperators().size(), 2u);
    std::string text;
    ModuleCodeGen(mod).genFinalizeAnalogTopology(text);
    // The outer operator's argument line names the inner one's branch variable and comes
    // second; both operators are created between the analog initial and the static check and
    // finalised in the second function.
    expectMatchesGolden(text);
    EXPECT_TRUE(mod.hasAnalogBehavior());
}

TEST(FinalizeTopology, FrameAndRegistriesWithoutOperators)
{
    CompiledModule m("analog I(a, b) <+ V(a, b) * $temperature;");
    ASSERT_EQ(m.error, "");
    ModuleRep& mod = *m.module;
    std::string text;
    ModuleCodeGen(mod).genFinalizeAnalogTopology(text);
    expectMatchesGolden(text);
    const std::string& c = mod.cName();
    EXPECT_EQ(
        text.substr(0, 200).find("\n\nstatic int " + c +
            "_finalizeAnalogTopology(VLX_DeviceInst *pInst, void* pContext)\n{\n_PrivateInfo_" + c +
            " *pPrivateInfo = VLX_CALLOC(_PrivateInfo_" + c +
            ", 1, pInst->pSimInterface, 0, 0);\n"),
        0u)
        << text;
}

TEST(BranchTopology, SwitchBranchGetsFlowFlagsAndAFlowChange)
{
    CompiledModule m(kSwitchModule);
    ASSERT_EQ(m.error, "");
    ModuleRep& mod = *m.module;
    const std::string& c = mod.cName();
    std::string finalize;
    ModuleCodeGen(mod).genFinalizeAnalogTopology(finalize);
    expectMatchesGolden(finalize, "finalizeAnalogTopology");

    std::string create;
    ModuleCodeGen(mod).genCreateBranches(create);
    expectMatchesGolden(create, "createBranches");

    std::string report;
    ModuleCodeGen(mod).genReportTopology(report);
    expectMatchesGolden(report, "reportTopology");

    std::string flow;
    ModuleCodeGen(mod).genChangeFlow(flow);
    expectMatchesGolden(flow, "changeFlow");
    EXPECT_EQ(flow.find("static void " + c +
                  "_changeFlow(VLX_StateVar *pSV, int flow, int "
                  "zeroDerivs,\ndouble *_rhsVal, double *_quartetVal, "
                  "VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)\n{\n"),
        0u)
        << flow;
}

TEST(BranchTopology, ReportClassesAndNoFlowChangeWithoutSwitchBranches)
{
    CompiledModule m(R"(
electrical c;
branch (a, c) probed;
branch (c, b) cur;
real x;
analog begin
  x = I(probed);
  I(cur) <+ V(cur) / 1000.0 + x;
  I(a, b) <+ 1e-3;
end
)");
    ASSERT_EQ(m.error, "");
    ModuleRep& mod = *m.module;
    std::string report;
    ModuleCodeGen(mod).genReportTopology(report);
    expectMatchesGolden(report, "reportTopology");
    std::string create;
    ModuleCodeGen(mod).genCreateBranches(create);
    expectMatchesGolden(create, "createBranches");
    std::string flow;
    ModuleCodeGen(mod).genChangeFlow(flow);
    EXPECT_EQ(flow, "");
}

// A short decided by a parameter: the internal node collapses when r is 0.
const char* const kShortModule = R"(
parameter real r = 0.0;
electrical n;
analog begin
  if (r == 0.0)
    V(b, n) <+ 0.0;
  else
    I(b, n) <+ V(b, n) / r;
  I(n, a) <+ V(n, a) / 1000.0;
  @(cross(V(a) - 0.5, 1))
    $display("crossed");
end
)";

TEST(StatementModeText, CollapseFlagsInBothSlices)
{
    CompiledModule m(kShortModule);
    ASSERT_EQ(m.error, "");
    ModuleRep& mod = *m.module;
    const VLX::Branch* shorted = nullptr;
    for (const auto& entry : mod.branches())
        if (entry.second->isStaticallyShorted()) shorted = entry.second.get();
    ASSERT_NE(shorted, nullptr);
    // The C slice sets the collapse flag in both branches of the condition on r and leaves the
    // event out; the description slice decides the same flag.
    std::string cSlice = ModuleCodeGen(mod).genStaticCheckText();
    expectMatchesGolden(cSlice, "staticCheckText");
    EXPECT_EQ(cSlice.find("\nif("), 0u) << cSlice;
    std::string description = ModuleCodeGen(mod).genAnalogBlockText();
    expectMatchesGolden(description, "analogBlockText");
    EXPECT_EQ(mod.emissionMode(), 2u);
}

TEST(StatementModeText, LaplaceArraysSeedTheCSliceAndRepeatStaysOut)
{
    CompiledModule m(R"(
real x, other;
integer k;
analog begin
  other = 5.0;
  x = laplace_nd(V(a, b), {1.0}, {1.0, 1e-9});
  repeat (2) k = k + 1;
  I(a, b) <+ x + other + k;
end
)");
    ASSERT_EQ(m.error, "");
    ModuleRep& mod = *m.module;
    std::string cSlice = ModuleCodeGen(mod).genStaticCheckText();
    // The array set-up alone, not the assignment itself, nor the other assignment or the
    // repeat loop.
    expectMatchesGolden(cSlice);
    // Nothing decides a collapse: the description slice is empty.
    EXPECT_EQ(ModuleCodeGen(mod).genAnalogBlockText(), "");
    EXPECT_EQ(mod.emissionMode(), 2u);
}

// Laplace coefficients that a case statement, an integer array element and a string decide:
// every store they need joins the C slice; the case statement and the stores other than plain
// scalar assignments stay out of the description slice.
TEST(StatementModeText, CaseArraysAndStringsJoinTheCSliceOnly)
{
    CompiledModule m(R"(
integer k[0:1];
integer unused;
string s;
real x, num[0:0];
analog begin
  s = "on";
  k[0] = 1;
  unused = 7;
  case (s)
    "off": k[1] = 0;
    "on": k[1] = k[0];
  endcase
  num[0] = k[1];
  x = laplace_nd(V(a, b), num, {1.0, 1e-9});
  I(a, b) <+ x + unused;
end
)");
    ASSERT_EQ(m.error, "");
    ModuleRep& mod = *m.module;
    std::string cSlice = ModuleCodeGen(mod).genStaticCheckText();
    // The string, the integer element, the case statement and the real element in order, then
    // the array set-up; the unused variable's store stays out.
    expectMatchesGolden(cSlice, "staticCheckText");
    std::string description = ModuleCodeGen(mod).genAnalogBlockText();
    EXPECT_EQ(description, "");
    EXPECT_EQ(mod.emissionMode(), 2u);
    // Marked by the C slice's passes, the case statement writes its text in the C output and
    // nothing in the description output.
    ModuleCodeGen(mod).genStaticCheckText();
    auto* block = dynamic_cast<VLX::SequenceBlock*>(mod.analogBlock());
    ASSERT_NE(block, nullptr);
    VLX::StatementRep* caseStatement = nullptr;
    for (VLX::StatementRep* statement : block->statements())
        if (dynamic_cast<VLX::CaseStmnt*>(statement)) caseStatement = statement;
    ASSERT_NE(caseStatement, nullptr);
    ASSERT_TRUE(caseStatement->emissionMark());
    ModuleCodeGen generator(mod);
    std::string caseText;
    VLX::EmitContext caseCtx = generator.emitContext(caseText);
    caseStatement->emitModeText(caseCtx, 17);
    EXPECT_EQ(caseText, "");
    caseStatement->emitModeText(caseCtx, 16);
    expectMatchesGolden(caseText, "caseText");
}

} // namespace

} // namespace topology_code_test
