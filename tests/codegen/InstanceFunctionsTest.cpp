// The instance functions of a compiled module: the analog stamp, the copy and destroy
// functions, the array and vector set-up, the memory-state functions and the analog initial,
// strobe and static-check functions; and the module text with them compiled with the runtime.
#include "../lexer/ScannerTestSupport.h"
#include "../support/SourceUnderTest.h"
#include "../support/TextLines.h"
#include "../support/ChildProcess.h"
#include "../support/TempDirectory.h"
#include "GoldenText.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "codegen/ModuleCFile.h"
#include "codegen/ModuleCodeGen.h"
#include "driver/ground/CompilerError.h"
#include "module/Design.h"
#include "module/ModuleRep.h"
#include "parser/ParseContext.h"

namespace instance_functions_test {

namespace {

using codegentest::expectMatchesGolden;
using scannertest::ScanSession;
using scannertest::TempDir;
using VLX::ModuleCodeGen;
using VLX::ModuleRep;

// A whole module after the prelude, compiled through its end: the module with its C text, or the
// error's first line.
struct Compiled : testsupport::SourceUnderTest {
    explicit Compiled(const std::string& moduleText)
        : SourceUnderTest(
              std::string(testsupport::electricalPrelude()) + moduleText + "\n", FinishedModule)
    {
    }
    const std::string& text() const { return moduleCText(*module); }
    const std::string& mod() const { return module->cName(); }
    std::string cast() const
    {
        return "_PrivateInfo_" + mod() + " *pPrivateInfo = (_PrivateInfo_" + mod() +
            " *)pInst->pPrivateInfo;\n";
    }
    // The generated function whose head begins with the text, up to its closing "}\n\n".
    std::string function(const std::string& head) const
    {
        // The header's prototype of the function ends its line with ";".
        std::size_t start = text().find(head);
        while (start != std::string::npos && text()[text().find('\n', start) - 1] == ';')
            start = text().find(head, start + 1);
        if (start == std::string::npos) return std::string();
        std::size_t end = text().find("\n}\n\n", start);
        return text().substr(start, end == std::string::npos ? end : end + 4 - start);
    }
    // The declaration of the instance's private data.
    std::string privateInfo() const { return codegentest::privateInfoOf(text(), mod()); }
    std::string id(const char* name) const { return module->findSymbol(name)->cIdentifier(); }
};

// A module without ports, variables, operators or branches.
TEST(InstanceFunctions, BareModuleGetsEveryFunctionInItsShortestForm)
{
    Compiled m("module m;\nendmodule\n");
    ASSERT_EQ(m.error, "");
    const std::string& mod = m.mod();
    const std::string info = "_PrivateInfo_" + mod;
    // The whole text: no literal function and no call of one, no vector table or check, no
    // static block evaluation.
    expectMatchesGolden(m.text());
    EXPECT_EQ(m.function("static void *" + mod + "_clone("),
        "static void *" + mod +
            "_clone(const void *pvOrig, VLX_DeviceInst *pOrigInst, VLX_DeviceInst *pCloneInst)\n"
            "{\nconst " +
            info + " *pOrig = (" + info + " *)pvOrig;\n" + info + " *pClone = VLX_CALLOC(" + info +
            ", 1, pOrigInst->pSimInterface, pOrigInst, 0);\n*pClone = *pOrig;\n\n"
            "return pClone;\n}\n\n");
    EXPECT_EQ(m.function("static void\n" + mod + "_destroyInst("),
        "static void\n" + mod + "_destroyInst(VLX_DeviceInst *pInst)\n{\n" + m.cast() +
            "int i;\nif(pPrivateInfo == 0) return;\nVLX_free(pInst->pPrivateInfo);\n}\n\n");
    EXPECT_EQ(m.function("static void " + mod + "_doAnalogStrobe("),
        "static void " + mod +
            "_doAnalogStrobe(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)\n{\n\n}\n\n");
    // The vector functions hold their declarations only.
    std::string vectors = m.function("static void " + mod + "_initVectorData(");
    EXPECT_EQ(vectors.substr(0, vectors.find("int _tmpWidth[1][3];\n")),
        "static void " + mod + "_initVectorData(VLX_DeviceInst *pInst, void *pContext)\n{\n" +
            m.cast());
}

// Memory states in byte order of their names, each by its kind, and the restore text. Arrays
// and the scalars read before they are assigned are memory states; the string is entered by
// hand.
TEST(InstanceFunctions, MemoryStatesAreStoredResetAndRestoredInNameOrder)
{
    Compiled m(R"(module m(a); inout a; electrical a;
real alpha, Zeta; integer cnt; string s;
real ab[0:1], Zb[0:1];
analog begin
  I(a) <+ alpha + Zeta + cnt + ab[0] + Zb[1];
  alpha = V(a); Zeta = 2 * V(a); cnt = cnt + 1;
  ab[0] = V(a); Zb[1] = 1;
  s = "x";
end
endmodule)");
    ASSERT_EQ(m.error, "");
    const std::string& mod = m.mod();
    ASSERT_EQ(
        m.module->memoryStates(), (std::set<std::string> {"Zb", "Zeta", "ab", "alpha", "cnt"}));
    m.module->addMemoryState("s");
    m.module->adoptGeneratedText(
        generateCText(*m.module, m.session->session().options().settings()));
    expectMatchesGolden(m.function("static void " + mod + "_setMemoryStates("), "setMemoryStates");
    expectMatchesGolden(
        m.function("static void " + mod + "_resetMemoryStates("), "resetMemoryStates");
    std::string restore;
    ModuleCodeGen(*m.module).genMemoryStateRestore(restore);
    expectMatchesGolden(restore, "restore");
    // The private data holds one copy per state; the copy duplicates strings and arrays only.
    expectMatchesGolden(m.privateInfo(), "privateInfo");
    expectMatchesGolden(m.function("static void *" + mod + "_clone("), "clone");
}

// Above events are accepted with the memory states, cross and timer events at the accepted
// point; step events are neither accepted nor reset; the static check declares every flag.
TEST(InstanceFunctions, EventsAreAcceptedAndResetByKind)
{
    Compiled m(R"(module m(a); inout a; electrical a;
real x;
analog begin
  @(above(V(a) - 1)) x = 1;
  @(cross(V(a), 1)) x = 2;
  @(timer(1e-3)) x = 3;
  @(initial_step) x = 4;
  I(a) <+ x;
end
endmodule)");
    ASSERT_EQ(m.error, "");
    const std::string& mod = m.mod();
    expectMatchesGolden(m.function("static void " + mod + "_setMemoryStates("), "setMemoryStates");
    expectMatchesGolden(m.function("static void " + mod + "_tranAcceptPoint("), "tranAcceptPoint");
    expectMatchesGolden(
        m.function("static void " + mod + "_resetMemoryStates("), "resetMemoryStates");
    expectMatchesGolden(m.function("\n\nstatic void " + mod + "_staticCheck("), "staticCheck");
}

// The initial-step trigger reads the initial-step events of every statically evaluated block;
// the time-control start is fixed text.
TEST(InstanceFunctions, InitialStepTriggerJoinsTheInitialStepEventsOnly)
{
    Compiled m(R"(module m(a); inout a; electrical a;
real x, y;
analog begin
  @(initial_step or cross(V(a), 1)) x = 1;
  @(initial_step("static")) y = 2;
  I(a) <+ x + y;
end
endmodule)");
    ASSERT_EQ(m.error, "");
    std::string trigger;
    ModuleCodeGen(*m.module).genInitialStepTrigger(trigger, false);
    expectMatchesGolden(trigger);
    EXPECT_EQ(trigger.substr(0, 2), "{\n");

    Compiled none("module m(a); inout a; electrical a;\nanalog I(a) <+ V(a);\nendmodule");
    ASSERT_EQ(none.error, "");
    std::string empty;
    ModuleCodeGen(*none.module).genInitialStepTrigger(empty, true);
    EXPECT_EQ(empty, "");
    std::string start;
    ModuleCodeGen(*none.module).genTimeControlInit(start);
    EXPECT_EQ(start,
        "if (pInst->pTimeStepRequests)\nVLX_InitTimeControlData(pInst->pTimeStepRequests);\n\n"
        "if (pInst->pTerminateRequest)\nVLX_InitTerminateRequest(pInst->pTerminateRequest);\n\n"
        "if(pInst->needAnalogInitialLoad)\n" +
            none.mod() + "_doAnalogInitial(pInst, &VLX_StaticCheckLoader);\n\n");
}

// Right-hand-side pairs are nonlinear when a quartet of theirs is; operators other than a
// branch ddt request their own entries through their double-underscore members.
TEST(InstanceFunctions, StampMarksLinearityAndOperatorEntries)
{
    Compiled m(R"(module m(a, b, c); inout a, b, c; electrical a, b, c;
real q;
analog begin
  I(a) <+ V(a) * V(a);
  I(b) <+ 2 * V(b);
  I(c) <+ ddt(V(c));
  q = idt(V(a), 0);
  I(b) <+ q;
end
endmodule)");
    ASSERT_EQ(m.error, "");
    const std::string& mod = m.mod();
    std::string stamp = m.function("\n\nstatic void " + mod + "_setAnalogStamp(");
    ASSERT_FALSE(stamp.empty()) << m.text();
    expectMatchesGolden(stamp, "setAnalogStamp");
    // The operator has one copy and one destroy line; the branch ddt has none.
    expectMatchesGolden(m.function("static void *" + mod + "_clone("), "clone");
    expectMatchesGolden(m.function("static void\n" + mod + "_destroyInst("), "destroyInst");
}

// Array literals of a filter: a plain literal of static elements gets its bounds and values,
// and the instance copies and frees each literal.
TEST(InstanceFunctions, ArrayLiteralsAreInitialisedCopiedAndFreed)
{
    Compiled m(R"(module m(a); inout a; electrical a;
parameter real p = 2;
analog I(a) <+ laplace_nd(V(a), {1, p}, {1, 3});
endmodule)");
    ASSERT_EQ(m.error, "");
    const std::string& mod = m.mod();
    expectMatchesGolden(
        m.function("\n\nstatic void " + mod + "_initArrayLiterals("), "initArrayLiterals");
    expectMatchesGolden(m.function("static void " + mod + "_initVarArrays("), "initVarArrays");
    expectMatchesGolden(
        m.function("\n\nstatic void " + mod + "_destroyArrayLiterals("), "destroyArrayLiterals");
    expectMatchesGolden(m.function("static void\n" + mod + "_destroyInst("), "destroyInst");
    expectMatchesGolden(m.function("static void *" + mod + "_clone("), "clone");
}

// A branch vector's table holds one state variable per element, whichever way it is declared.
TEST(InstanceFunctions, BranchVectorsAllocateOneEntryPerElement)
{
    struct Case {
        const char* range;
        const char* left;
        const char* right;
    };
    for (const Case& c : {Case {"[0:3]", "0", "3"}, Case {"[3:0]", "3", "0"}}) {
        Compiled m(std::string("module m(a, b); inout [0:3] a; inout [4:7] b;\n"
                               "electrical [0:3] a; electrical [4:7] b;\nbranch (a, b) br") +
            c.range + ";\nanalog I(br[2]) <+ V(br[2]) / 1k;\nendmodule");
        ASSERT_EQ(m.error, "") << c.range;
        expectMatchesGolden(m.function("static void " + m.mod() + "_initVectorData("),
            std::string("initVectorData_") + c.left + "_" + c.right);
    }
}

// The module text with these functions, wrapped into its C file, compiles with the runtime
// stand-in and names only what the runtime declares.
TEST(InstanceFunctions, ModuleTextCompilesWithTheRuntime)
{
    Compiled m(R"(module m(a, b); inout a, b; electrical a, b;
parameter real p = 2;
real x, y; integer n; string s; real arr[0:2];
analog begin
  @(initial_step or cross(V(a), 1)) x = 1;
  @(above(V(b))) n = n + 1;
  y = idt(V(a), 0) + x + n;
  I(a) <+ V(a) * V(a) + ddt(V(a)) + y;
  arr[1] = y;
  s = "t";
  I(b) <+ laplace_nd(V(b), {1, p}, {1, 3});
end
endmodule)");
    ASSERT_EQ(m.error, "");
    std::string stored = m.text();
    ModuleCodeGen(*m.module).genRegisterCallbacks(stored);
    TempDirectory dir;
    std::string source = dir.write("m.c", VLX::moduleCFileText(stored, "instmod"));
    std::string object = dir.file("m.o");
    ASSERT_EQ(testsupport::runProgram(
                  {"gcc", "-c", "-Wall", "-Werror=implicit-function-declaration",
                      "-Werror=incompatible-pointer-types", "-Werror=int-conversion",
                      "-Werror=return-type", "-I", VLXC_RUNTIME_INCLUDE_DIR, source, "-o", object},
                  "", dir.file("gcc.log")),
        0)
        << TempDirectory::read(dir.file("gcc.log")) << stored;
    EXPECT_EQ(testsupport::runProgram({VLXC_VOCAB_CHECK, VLXC_RUNTIME_INCLUDE_DIR, source},
                  dir.file("vocabulary"), dir.file("vocabulary")),
        0)
        << TempDirectory::read(dir.file("vocabulary"));
}

} // namespace

} // namespace instance_functions_test
