// The instance functions of a compiled module: the analog stamp, the copy and destroy
// functions, the array and vector set-up, the memory-state functions and the analog initial,
// strobe and static-check functions; and the module text with them compiled with the runtime.
#include "../lexer/ScannerTestSupport.h"
#include "../support/SourceUnderTest.h"
#include "../support/TextLines.h"
#include "../support/ChildProcess.h"
#include "../support/TempDirectory.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "codegen/ModuleCFile.h"
#include "codegen/ModuleCodeGen.h"
#include "driver/CompilerError.h"
#include "module/Design.h"
#include "module/ModuleRep.h"
#include "parser/ParseContext.h"

namespace instance_functions_test {

namespace {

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
    const std::string& text() const { return module->cText(); }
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
    std::string id(const char* name) const { return module->findSymbol(name)->cIdentifier(); }
};

using testsupport::contains;

bool before(const std::string& text, const std::string& first, const std::string& second)
{
    std::size_t a = text.find(first);
    std::size_t b = text.find(second);
    return a != std::string::npos && b != std::string::npos && a < b;
}

// A module without ports, variables, operators or branches.
TEST(InstanceFunctions, BareModuleGetsEveryFunctionInItsShortestForm)
{
    Compiled m("module m;\nendmodule\n");
    ASSERT_EQ(m.error, "");
    const std::string& mod = m.mod();
    const std::string info = "_PrivateInfo_" + mod;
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
    EXPECT_TRUE(contains(m.text(),
        "\n\nstatic void " + mod +
            "_doAnalogInitial(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)\n{\n"
            "pInst->needAnalogInitialLoad = 0;\n\n}\n\n"));
    EXPECT_TRUE(contains(m.text(),
        "\nstatic void " + mod +
            "_setMemoryStates(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)\n{\n" + m.cast() +
            "}\n\n"));
    EXPECT_TRUE(contains(m.text(),
        "\nstatic void " + mod +
            "_tranAcceptPoint(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)\n{\n" + m.cast() +
            mod + "_setMemoryStates(pInst, ldr);\n}\n\n"));
    std::string reset = m.function("static void " + mod + "_resetMemoryStates(");
    EXPECT_TRUE(contains(reset,
        mod + "_forceExecInvarCode(pInst, 1);\n" + mod +
            "_initPersistentVariables(pInst);\n\npInst->needAnalogInitialLoad = 1;\n}\n\n"))
        << reset;
    EXPECT_EQ(m.function("static void " + mod + "_doAnalogStrobe("),
        "static void " + mod +
            "_doAnalogStrobe(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)\n{\n\n}\n\n");
    // No literal: neither literal function, and the array set-up does not call one.
    EXPECT_FALSE(contains(m.text(), "_initArrayLiterals(VLX_DeviceInst *pInst)\n{"));
    EXPECT_FALSE(contains(m.text(), "_destroyArrayLiterals(VLX_DeviceInst *pInst)\n{"));
    EXPECT_FALSE(contains(m.text(), mod + "_initArrayLiterals(pInst);"));
    // The vector functions hold their declarations only.
    std::string vectors = m.function("static void " + mod + "_initVectorData(");
    EXPECT_EQ(vectors.substr(0, vectors.find("int _tmpWidth[1][3];\n")),
        "static void " + mod + "_initVectorData(VLX_DeviceInst *pInst, void *pContext)\n{\n" +
            m.cast());
    EXPECT_EQ(vectors.find("pVectors"), std::string::npos) << vectors;
    std::string checks = m.function("static void " + mod + "_checkVectorIndices(");
    EXPECT_EQ(checks.find("VLX_VectorCheck"), std::string::npos) << checks;
    EXPECT_FALSE(contains(m.text(), "_staticBlockEvaluation("));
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
    m.module->generateCText(m.session->session().options().settings());
    auto storage = [&](const char* name) { return m.module->getMangledSymbolName(name, nullptr); };
    auto mem = [&](const char* name) { return "pPrivateInfo->_mem_" + m.id(name); };

    std::string set = m.function("static void " + mod + "_setMemoryStates(");
    EXPECT_TRUE(before(set, mem("Zeta") + " = pPrivateInfo->" + storage("Zeta") + ";\n",
        mem("alpha") + " = pPrivateInfo->" + storage("alpha") + ";\n"))
        << set;
    EXPECT_TRUE(before(set,
        "if(pPrivateInfo->" + storage("Zb") + "->_contentsModified) VLX_assignArray(" + mem("Zb") +
            ", pPrivateInfo->" + storage("Zb") + ");\n",
        "if(pPrivateInfo->" + storage("ab") + "->_contentsModified) VLX_assignArray("))
        << set;
    EXPECT_TRUE(contains(set,
        "VLX_StringAssign(&(" + mem("s") + "), pPrivateInfo->" + storage("s") + ", pInst);\n"));

    std::string reset = m.function("static void " + mod + "_resetMemoryStates(");
    EXPECT_TRUE(before(reset, mem("Zeta") + " = 0;\n", mem("alpha") + " = 0;\n")) << reset;
    EXPECT_TRUE(contains(reset, "VLX_resetArray(" + mem("Zb") + ");\n")) << reset;
    EXPECT_TRUE(contains(reset, "VLX_StringAssign(&(" + mem("s") + "), \"\", pInst);\n")) << reset;

    std::string restore;
    ModuleCodeGen(*m.module).genMemoryStateRestore(restore);
    EXPECT_TRUE(before(restore, storage("Zeta") + " = " + mem("Zeta") + ";\n",
        storage("alpha") + " = " + mem("alpha") + ";\n"))
        << restore;
    EXPECT_TRUE(contains(restore,
        "if(pPrivateInfo->" + storage("ab") + "->_contentsModified)\n{\nVLX_assignArray(" +
            "pPrivateInfo->" + storage("ab") + ", " + mem("ab") + ");\npPrivateInfo->" +
            storage("ab") + "->_contentsModified = 0;\n}\n"))
        << restore;

    // The private data holds one copy per state; the copy duplicates strings and arrays only.
    EXPECT_TRUE(contains(m.text(), "    double _mem_" + m.id("alpha") + ";\n"));
    EXPECT_TRUE(contains(m.text(), "    int _mem_" + m.id("cnt") + ";\n"));
    EXPECT_TRUE(contains(m.text(), "    char *_mem_" + m.id("s") + ";\n"));
    EXPECT_TRUE(contains(m.text(), "    VLX_Array *_mem_" + m.id("ab") + ";\n"));
    std::string clone = m.function("static void *" + mod + "_clone(");
    EXPECT_TRUE(contains(clone,
        "pClone->_mem_" + m.id("s") + " = VLX_strdup(pOrig->_mem_" + m.id("s") +
            ", pOrigInst->pSimInterface, pOrigInst);\n"))
        << clone;
    EXPECT_TRUE(contains(clone,
        "pClone->_mem_" + m.id("ab") + " = VLX_cloneArray(pOrig->_mem_" + m.id("ab") + ");\n"));
    EXPECT_FALSE(contains(clone, "_mem_" + m.id("alpha")));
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
    std::string set = m.function("static void " + mod + "_setMemoryStates(");
    std::string accept = m.function("static void " + mod + "_tranAcceptPoint(");
    std::string reset = m.function("static void " + mod + "_resetMemoryStates(");
    EXPECT_TRUE(contains(set, "VLX_acceptSimEvent_above(pInst->pEvents[0], ldr);\n")) << set;
    EXPECT_FALSE(contains(accept, "SimEvent_above")) << accept;
    EXPECT_TRUE(contains(accept, "VLX_acceptSimEvent_cross(pInst->pEvents[1], ldr);\n"));
    EXPECT_TRUE(contains(accept, "VLX_acceptSimEvent_timer(pInst->pEvents[2], ldr);\n"));
    for (const char* kind :
        {"above(pInst->pEvents[0", "cross(pInst->pEvents[1", "timer(pInst->pEvents[2"})
        EXPECT_TRUE(contains(reset, std::string("VLX_resetSimEvent_") + kind + "]);\n")) << kind;
    EXPECT_FALSE(contains(set + accept + reset, "pEvents[3]"));
    std::string check = m.function("\n\nstatic void " + mod + "_staticCheck(");
    EXPECT_TRUE(contains(check, "int _evt0 = 0;\nint _evt1 = 0;\nint _evt2 = 0;\nint _evt3 = 0;\n"))
        << check;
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
    const std::string& mod = m.mod();
    std::string trigger;
    ModuleCodeGen(*m.module).genInitialStepTrigger(trigger, 4, false);
    EXPECT_TRUE(contains(trigger,
        "if(_evt0 || _evt2)\n{\npInst->needAnalogInitialLoad = 1;\n" + mod +
            "_initPersistentVariables(pInst);\n}\n}\n"))
        << trigger;
    EXPECT_EQ(trigger.substr(0, 2), "{\n");

    Compiled none("module m(a); inout a; electrical a;\nanalog I(a) <+ V(a);\nendmodule");
    ASSERT_EQ(none.error, "");
    std::string empty;
    ModuleCodeGen(*none.module).genInitialStepTrigger(empty, 4, true);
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
    auto pairLine = [&](const char* node) {
        std::string arg = m.module->branchVarText(node);
        std::size_t at = stamp.find("(pInst->pSimInterface->pGetRhsPair)(" + arg + ", 0, ");
        return at == std::string::npos ? std::string()
                                       : stamp.substr(at, stamp.find('\n', at) - at);
    };
    EXPECT_TRUE(contains(pairLine("a"), "NONLIN_DEP")) << stamp;
    EXPECT_TRUE(contains(pairLine("b"), ", LIN_DEP, ")) << stamp;
    EXPECT_TRUE(contains(stamp, "VLX_idtSetStamp(pPrivateInfo->__opidt")) << stamp;
    EXPECT_FALSE(contains(stamp, "VLX_ddtSetStamp(")) << stamp;
    EXPECT_TRUE(contains(stamp, "\n\n}\n\n")) << stamp;
    // The operator has one copy and one destroy line; the branch ddt has none.
    std::string clone = m.function("static void *" + mod + "_clone(");
    EXPECT_TRUE(contains(clone, " = VLX_OpClone_idt(pOrig->__opidt")) << clone;
    EXPECT_FALSE(contains(clone, "VLX_OpClone_ddt")) << clone;
    std::string destroy = m.function("static void\n" + mod + "_destroyInst(");
    EXPECT_TRUE(contains(destroy, " VLX_destroyOpBranch_idt(pPrivateInfo->__opidt")) << destroy;
    EXPECT_FALSE(contains(destroy, "VLX_destroyOpBranch_ddt")) << destroy;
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
    std::string literals = m.function("\n\nstatic void " + mod + "_initArrayLiterals(");
    EXPECT_TRUE(contains(literals,
        "VLX_setArrayBounds(pPrivateInfo->_arrayLit0, 0, 1);\n"
        "VLX_initRealArray(pPrivateInfo->_arrayLit0, 2, (double)"))
        << literals;
    EXPECT_TRUE(contains(literals, "VLX_setArrayBounds(pPrivateInfo->_arrayLit1, 0, 1);\n"));
    EXPECT_TRUE(contains(m.function("static void " + mod + "_initVarArrays("),
        mod + "_initArrayLiterals(pInst);\n"));
    std::string release = m.function("\n\nstatic void " + mod + "_destroyArrayLiterals(");
    EXPECT_TRUE(contains(release,
        "VLX_freeArray(pPrivateInfo->_arrayLit0);\nVLX_freeArray(pPrivateInfo->_arrayLit1);\n"))
        << release;
    EXPECT_TRUE(contains(m.function("static void\n" + mod + "_destroyInst("),
        mod + "_destroyArrayLiterals(pInst);\n"));
    EXPECT_TRUE(contains(m.function("static void *" + mod + "_clone("),
        "pClone->_arrayLit0 = VLX_cloneArray(pOrig->_arrayLit0);\n"
        "pClone->_arrayLit1 = VLX_cloneArray(pOrig->_arrayLit1);\n"));
}

// A branch vector's table holds one state variable per element, whichever way it is declared.
TEST(InstanceFunctions, BranchVectorsAllocateOneEntryPerElement)
{
    struct Case {
        const char* range;
        const char* allocation;
        const char* left;
        const char* right;
    };
    for (const Case& c :
        {Case {"[0:3]", "1 + abs(3 - 0)", "0", "3"}, Case {"[3:0]", "1 + abs(0 - 3)", "3", "0"}}) {
        Compiled m(std::string("module m(a, b); inout [0:3] a; inout [4:7] b;\n"
                               "electrical [0:3] a; electrical [4:7] b;\nbranch (a, b) br") +
            c.range + ";\nanalog I(br[2]) <+ V(br[2]) / 1k;\nendmodule");
        ASSERT_EQ(m.error, "") << c.range;
        std::string vectors = m.function("static void " + m.mod() + "_initVectorData(");
        std::string table = "pInst->pVectors[" + m.id("br") + "]";
        EXPECT_TRUE(contains(vectors,
            table + ".pSVs = VLX_CALLOC( VLX_StateVar *, " + c.allocation +
                ", pInst->pSimInterface, pInst, 0);\n" + table + ".L = " + c.left + ";\n" + table +
                ".R = " + c.right + ";\n"))
            << vectors;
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
