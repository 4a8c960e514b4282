// Inline expansion of analog-function calls at their call sites: the block that replaces the
// statement, nested calls, calls inside function bodies, the by-reference rules of output and
// inout arguments, and the C text of an expanded call compiled with the runtime headers.
#include "../codegen/CompiledSource.h"
#include "../support/ChildProcess.h"
#include "../support/TempDirectory.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BlankStmnt.h"
#include "ast/stmt/ExpandedSequenceBlock.h"
#include "codegen/ModuleCFile.h"
#include "codegen/ModuleCodeGen.h"
#include "module/Symbol.h"

namespace inline_expansion_test {

namespace {

using codegentest::CompiledSource;
using codegentest::contains;

// "_ufnid<n>_" as "_ufnid#_": serial numbers are counted across the whole run.
std::string masked(const std::string& text)
{
    static const std::regex serial("_ufnid[0-9]+_");
    return std::regex_replace(text, serial, "_ufnid#_");
}

// One line per statement of a block: markers by label and text, assignments as
// "target = value", other statements by class name.
std::vector<std::string> outline(const VLX::StatementRep* statement)
{
    std::vector<std::string> lines;
    auto* block = dynamic_cast<const VLX::SequenceBlock*>(statement);
    if (!block) return lines;
    for (const VLX::StatementRep* item : block->statements()) {
        if (auto* marker = dynamic_cast<const VLX::BlankStmnt*>(item))
            lines.push_back(masked(marker->label() + " " + marker->text()));
        else if (auto* assignment = dynamic_cast<const VLX::AssignStmnt*>(item))
            lines.push_back(masked(std::string(assignment->targetName()) + " = " +
                (assignment->value() ? assignment->value()->toSourceText() : "")));
        else
            lines.push_back(item ? item->className() : "none");
    }
    return lines;
}

const VLX::StatementRep* childAt(const VLX::StatementRep* statement, size_t position)
{
    auto* block = dynamic_cast<const VLX::SequenceBlock*>(statement);
    return block && position < block->statements().size() ? block->statements()[position] : nullptr;
}

// A function with an output argument and a local.
const char* const kOutputFunction = R"(
analog function real fz;
  input x;
  output zz;
  real x, zz, loc;
  begin
    loc = x * 2;
    zz = loc;
    fz = x + loc;
  end
endfunction
)";

TEST(InlineExpansion, CallInTheAnalogBlockBecomesOneBlockInOrder)
{
    CompiledSource m(std::string("real r, z;\n") + kOutputFunction + "analog r = fz(V(a, b), z);");
    ASSERT_EQ(m.error, "");
    const std::string probe = "VLX_V2(pInst->pPorts[_id0], pInst->pPorts[_id1], ldr, pInst)";
    const VLX::StatementRep* block = m.module->analogBlock();
    ASSERT_NE(dynamic_cast<const VLX::ExpandedSequenceBlock*>(block), nullptr);
    // Markers around the argument copy, the local's initialisation, the body and the statement.
    EXPECT_EQ(outline(block),
        (std::vector<std::string> {"DBG_STMNT_ENTER ", "_ufnid#_x = " + probe, "_ufnid#_loc = 0.0",
            "SequenceBlock", "r = _ufnid#_", "DBG_STMNT_ENTER "}));
    // The copied body resets and writes the caller's z and the result temporary.
    const VLX::StatementRep* body = childAt(block, 3);
    EXPECT_EQ(outline(body),
        (std::vector<std::string> {"DBG_ANALOG_FUNCTION_BEGIN fz _ufnid#_", "z = 0", "_ufnid#_ = 0",
            "SequenceBlock", "DBG_ANALOG_FUNCTION_EXIT fz _ufnid#_"}));
    EXPECT_EQ(outline(childAt(body, 3)),
        (std::vector<std::string> {"_ufnid#_loc = (_ufnid#_x * 2)", "z = _ufnid#_loc",
            "_ufnid#_ = (_ufnid#_x + _ufnid#_loc)"}));
    // The temporaries are module variables marked as the expansion's; the actual z is not.
    const VLX::Symbol* z = m.module->findSymbol("z");
    ASSERT_NE(z, nullptr);
    EXPECT_FALSE(z->isExpansionTemp());
    auto* expanded = dynamic_cast<const VLX::ExpandedSequenceBlock*>(block);
    ASSERT_EQ(expanded->temporaries().size(), 3u);
    for (const auto& [name, kind] : expanded->temporaries()) {
        const VLX::Symbol* symbol = m.module->findSymbol(name);
        ASSERT_NE(symbol, nullptr) << name;
        EXPECT_TRUE(symbol->isExpansionTemp()) << name;
        EXPECT_EQ(kind, 10) << name;
    }
}

TEST(InlineExpansion, NestedCallsExpandInnerFirstWithTheirOwnTemporaries)
{
    CompiledSource m(R"(
real r;
analog function real g;
  input y;
  real y;
  g = y * y;
endfunction
analog function real f;
  input x;
  real x;
  f = x + 1;
endfunction
analog r = f(g(V(a, b))) + g(1.0);
)");
    ASSERT_EQ(m.error, "");
    auto* block = dynamic_cast<const VLX::SequenceBlock*>(m.module->analogBlock());
    ASSERT_NE(block, nullptr);
    std::vector<std::string> lines;
    for (const VLX::StatementRep* item : block->statements()) {
        auto* assignment = dynamic_cast<const VLX::AssignStmnt*>(item);
        if (assignment)
            lines.push_back(std::string(assignment->targetName()) + " = " +
                assignment->value()->toSourceText());
    }
    ASSERT_EQ(lines.size(), 4u);
    std::smatch inner, outer, second, statement;
    ASSERT_TRUE(std::regex_match(lines[0], inner, std::regex("_ufnid([0-9]+)_y = VLX_V2\\(.*")));
    ASSERT_TRUE(
        std::regex_match(lines[1], outer, std::regex("_ufnid([0-9]+)_x = _ufnid([0-9]+)_")));
    ASSERT_TRUE(std::regex_match(lines[2], second, std::regex("_ufnid([0-9]+)_y = 1.0")));
    ASSERT_TRUE(std::regex_match(
        lines[3], statement, std::regex("r = \\(_ufnid([0-9]+)_ \\+ _ufnid([0-9]+)_\\)")));
    // f's argument reads g's result; the statement reads f's and the second g's results.
    EXPECT_EQ(outer[2], inner[1]);
    EXPECT_EQ(statement[1], outer[1]);
    EXPECT_EQ(statement[2], second[1]);
    EXPECT_NE(inner[1], second[1]);
    EXPECT_NE(inner[1], outer[1]);
}

TEST(InlineExpansion, CallInsideAFunctionBodyDeclaresItsTemporariesInTheFunction)
{
    CompiledSource m(R"(
real r;
analog function real g;
  input y;
  real y, t;
  string s;
  begin
    t = y * y;
    g = t;
  end
endfunction
analog function real f;
  input x;
  real x;
  f = g(x) + 1;
endfunction
analog r = f(V(a, b));
)");
    ASSERT_EQ(m.error, "");
    VLX::AnalogFunctionSpec* f = m.module->findAnalogFunction("f");
    ASSERT_NE(f, nullptr);
    // One marker, the set-ups and the marked statement; no closing marker in a function.
    EXPECT_EQ(outline(f->body()),
        (std::vector<std::string> {"DBG_STMNT_ENTER ", "_ufnid#_y = x", "_ufnid#_s = \"\"",
            "_ufnid#_t = 0.0", "SequenceBlock", "f = (_ufnid#_ + 1)"}));
    auto* block = dynamic_cast<const VLX::SequenceBlock*>(f->body());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->statements().back()->mark(), 1);
    // Real temporaries carry the expansion mark, the string local does not.
    std::vector<std::string> marked, unmarked;
    for (const auto& [name, symbol] : f->variables()) {
        if (name.compare(0, 6, "_ufnid") != 0) continue;
        (symbol->isExpansionTemp() ? marked : unmarked).push_back(masked(name));
    }
    EXPECT_EQ(marked, (std::vector<std::string> {"_ufnid#_", "_ufnid#_t", "_ufnid#_y"}));
    EXPECT_EQ(unmarked, (std::vector<std::string> {"_ufnid#_s"}));
    // Inlining f into the analog block brings g's temporaries along under their own names.
    for (const auto& [name, symbol] : f->variables()) {
        if (!symbol->isExpansionTemp()) continue;
        const VLX::Symbol* carried = m.module->findSymbol(name);
        ASSERT_NE(carried, nullptr) << name;
        EXPECT_TRUE(carried->isExpansionTemp()) << name;
    }
}

TEST(InlineExpansion, ArgumentRefusalsAndCallsThatStayCalls)
{
    const std::string declarations = std::string(R"(
parameter real p = 1;
real r, z;
real arr[0:1];
integer n;
analog function real g;
  input y;
  real y;
  g = y;
endfunction
)") + kOutputFunction;
    struct Case {
        const char* body;
        std::vector<std::string> options;
        const char* error;
    } cases[] = {
        {"analog r = fz(1.0, z);", {}, ""},
        {"analog r = fz(1.0, arr[1]);", {}, ""},
        {"analog r = fz(1.0);", {},
            "Error: Function 'fz' called with incorrect number of arguments."},
        {"analog r = g(1.0, 2.0);", {"-Xno-inline"},
            "Error: Function 'g' expected 1 arguments; received 2."},
        // Output arguments must be variables the body can write.
        {"analog r = fz(1.0, z + 1);", {},
            "Error: Attempt to pass an invalid expression to output argument 'zz' of"},
        {"analog r = fz(1.0, p);", {},
            "Error: Attempt to pass an invalid expression to output argument 'zz' of"},
        {"analog r = fz(1.0, arr);", {},
            "Error: Attempt to pass an invalid expression to output argument 'zz' of"},
        // A loop condition keeps its calls, so a function with an output argument fails there.
        {"analog while (fz(1.0, z) < 0) r = 1;", {},
            "Error: The user-defined function 'fz' has output, inout, or array arguments."},
        // A function without a C form is expanded also where other calls stay calls.
        {"analog r = fz(1.0, z);", {"-Xno-inline"}, ""},
        {"analog while (fz(1.0, z) < 0) r = 1;", {"-Xno-inline"},
            "Error: The user-defined function 'fz' has output, inout, or array arguments."},
    };
    for (const Case& c : cases) {
        CompiledSource m(declarations + c.body, c.options);
        EXPECT_EQ(m.error, c.error) << c.body;
    }
}

TEST(InlineExpansion, ArrayArgumentsByReference)
{
    // An input array argument handed on to an output array formal may be modified: accepted
    // with a warning inside a function, refused for a module array parameter.
    const char* const functions = R"(
analog function real fill;
  input k;
  output w;
  integer k;
  real w[0:1];
  begin
    w[k] = 1;
    fill = 0;
  end
endfunction
analog function real pass;
  input v;
  real v[0:1];
  pass = fill(0, v);
endfunction
)";
    CompiledSource inFunction(std::string("real r;\nreal q[0:1];\n") + functions +
        "analog begin r = fill(1, q); r = pass(q); end");
    EXPECT_EQ(inFunction.error, "");
    std::string messages = scannertest::collectedMessages();
    EXPECT_TRUE(contains(messages, "The input array parameter 'v' may be modified.")) << messages;

    CompiledSource inModule(std::string("real r;\nparameter real pq[0:1] = {1, 2};\n") + functions +
        "analog r = fill(1, pq);");
    EXPECT_EQ(
        inModule.error, "Error: Attempt to pass an invalid expression to output argument 'w' of");
}

TEST(InlineExpansion, DdxReachesThroughTheExpandedBody)
{
    const std::string body = R"(
real y, d;
analog function real g;
  input x;
  real x;
  g = x * x;
endfunction
analog begin
  y = g(V(a, b));
  d = ddx(y, V(a));
  I(a, b) <+ d + y;
end
)";
    CompiledSource m(body);
    ASSERT_EQ(m.error, "");
    // The derivative of y is that of the result temporary, itself made from the argument's.
    std::string text = masked(moduleCText(*m.module));
    EXPECT_TRUE(contains(text, "y__ddx___da = _ufnid#___ddx___da;")) << text;
    EXPECT_TRUE(contains(text, "_ufnid#_x__ddx___da = 1;")) << text;
    CompiledSource called(body, {"-Xno-inline"});
    EXPECT_EQ(called.error,
        "Error: The ddx operator applied to user-defined functions is not yet supported");
}

TEST(InlineExpansion, OutputArgumentCallCompilesWithTheRuntime)
{
    CompiledSource m(std::string("real r, z;\n") + kOutputFunction +
        "analog begin\n  r = fz(V(a, b), z);\n  I(a, b) <+ r + z;\nend");
    ASSERT_EQ(m.error, "");
    std::string stored = moduleCText(*m.module);
    // fz has no C functions; an unexpanded call would name one.
    EXPECT_FALSE(contains(stored, "_fz(")) << stored;
    VLX::ModuleCodeGen(*m.module).genRegisterCallbacks(stored);
    TempDirectory dir;
    std::string source = dir.write("m.c", VLX::moduleCFileText(stored, "inl"));
    ASSERT_EQ(
        testsupport::runProgram(
            {"gcc", "-c", "-Wall", "-Werror=implicit-function-declaration", "-Werror=return-type",
                "-I", VLXC_RUNTIME_INCLUDE_DIR, source, "-o", dir.file("m.o")},
            "", dir.file("gcc.log")),
        0)
        << TempDirectory::read(dir.file("gcc.log"));
}

} // namespace

} // namespace inline_expansion_test
