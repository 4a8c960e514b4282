// System tasks in the statement passes: their context checks, the module's system-task use
// mark, their copies, the C text they write (with the translation of display formats) and
// their debug text; the debug text of statements and events, and the array set-up of the
// Laplace and z-domain operators.
#include "StatementPassSupport.h"

#include <fstream>
#include <iterator>

#include "../support/ChildProcess.h"
#include "../support/TextLines.h"

#include "ast/expr/GenericExpr.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/OperatorArrayInit.h"
#include "ast/stmt/SystemTask.h"
#include "functions/AnalogOperator.h"

namespace system_task_passes_test {

using namespace stmttest;

namespace {

// The analog block's task after the module check; the error of the check, "" when none.
struct CheckedTask {
    explicit CheckedTask(const std::string& statement, std::vector<std::string> options = {})
        : block("analog " + statement, std::move(options))
    {
        error = block.check();
    }
    VLX::StatementRep* task() const { return block.root; }
    std::string eval()
    {
        std::string text;
        block.run([&] { block.root->emitEvalCode(text, 0); });
        return text;
    }
    // The error of the evaluation text, "" when none.
    std::string evalError()
    {
        std::string text;
        return block.run([&] { block.root->emitEvalCode(text, 0); });
    }
    CheckedBlock block;
    std::string error;
};

struct ContextCase {
    const char* statement;
    const char* message; // "" when the check passes
};

class SystemTaskContextTest : public ::testing::TestWithParam<ContextCase> { };

TEST_P(SystemTaskContextTest, ReportsTheMessage)
{
    CheckedTask checked(GetParam().statement);
    if (std::string(GetParam().message).empty())
        EXPECT_EQ(checked.error, "") << GetParam().statement;
    else
        EXPECT_TRUE(contains(checked.error, GetParam().message)) << GetParam().statement << "\n"
                                                                 << checked.error;
}

INSTANTIATE_TEST_SUITE_P(Module, SystemTaskContextTest,
    ::testing::Values(ContextCase {"$strobe(\"%g\", x);", ""},
        ContextCase {"$strobe(\"%g\", q);", "q"}, ContextCase {"$fstrobe(n, \"%g\", x);", ""},
        ContextCase {"$fstrobe(x, \"a\");", "File descriptor must be an integer."},
        ContextCase {"$swrite(s, \"a\");", ""},
        ContextCase {"$sformat(x, \"a\");",
            "The $swrite call requires a string variable as its first argument."},
        ContextCase {"$swrite(\"t\", \"a\");",
            "The $swrite call requires a string variable as its first argument."},
        ContextCase {"$fatal(2, \"a\");", ""}, ContextCase {"$fclose(n);", ""},
        ContextCase {"$fclose(x);", "Argument to $fclose must be an integer expression."},
        ContextCase {"$fflush(x);", "Argument to $fflush must be an integer expression."},
        ContextCase {"$finish(x);", "Argument to $finish must be integer-valued."},
        ContextCase {"$stop(s);", "Argument to $stop must be integer-valued."},
        ContextCase {"$finish(n);", ""},
        ContextCase {
            "$discontinuity(x);", "The argument to $discontinuity must be integer-valued."},
        ContextCase {
            "$discontinuity(s);", "$discontinuity does not accept string-valued arguments."},
        ContextCase {"$discontinuity(1);", ""},
        ContextCase {"$bound_step(s);", "$bound_step does not accept string-valued arguments."},
        ContextCase {"$bound_step(1e-9);", ""}));

TEST(SystemTaskContext, BoundStepIsRefusedInAnalogFunctions)
{
    CheckedBlock block("analog $bound_step(1);");
    ASSERT_NE(block.root, nullptr) << block.parseError;
    VLX::TopStmntContainer top(block.context(), SourceLocation(), 1, block.module.get());
    std::string error =
        block.run([&] { block.root->checkInAnalogFunction(block.module.get(), &top, nullptr); });
    EXPECT_EQ(block.errorId, MessageId::BoundStepTaskMay) << error;
}

TEST(SystemTaskContext, UseMarkRisesFromInitialStepsToEverywhere)
{
    CheckedBlock none("analog $finish;");
    EXPECT_EQ(none.check(), "");
    EXPECT_EQ(none.module->systemTaskUse(), 0); // $finish leaves no mark

    CheckedBlock initial("analog @(initial_step) $strobe(\"a\");");
    EXPECT_EQ(initial.check(), "");
    EXPECT_EQ(initial.module->systemTaskUse(), 1);

    CheckedBlock both("analog begin @(initial_step) $strobe(\"a\"); $fclose(n); end");
    EXPECT_EQ(both.check(), "");
    EXPECT_EQ(both.module->systemTaskUse(), 2);

    CheckedBlock after("analog begin $display; @(initial_step) $strobe(\"a\"); end");
    EXPECT_EQ(after.check(), "");
    EXPECT_EQ(after.module->systemTaskUse(), 2);
}

TEST(SystemTaskContext, PowerWithoutValueIsRefused)
{
    CheckedBlock block("analog $pwr;");
    EXPECT_TRUE(contains(block.parseError, "$pwr takes 1 argument.")) << block.parseError;
}

TEST(SystemTaskCopy, CopiesAreRebuiltWithTheSameArguments)
{
    for (const char* statement : {"$display;", "$fwrite(n, \"%d\", n);", "$swrite(s, \"a\");",
             "$fatal(2);", "$fclose(n);", "$fflush;", "$bound_step(1e-9);", "$discontinuity;",
             "$stop(3);", "$sscanf(s, \"%d\", n);", "$fgets(s, n);"}) {
        CheckedBlock block(std::string("analog ") + statement);
        ASSERT_NE(block.root, nullptr) << statement << block.parseError;
        std::unique_ptr<VLX::StatementRep> copy(block.root->cloneSubstituted({}));
        ASSERT_NE(copy, nullptr) << statement;
        EXPECT_STREQ(copy->className(), block.root->className()) << statement;
        std::string original;
        std::string copied;
        block.root->debugPrint(original, 0);
        copy->debugPrint(copied, 0);
        EXPECT_EQ(copied, original) << statement;
        auto* task = dynamic_cast<VLX::SystemTask*>(block.root);
        auto* copiedTask = dynamic_cast<VLX::SystemTask*>(copy.get());
        ASSERT_NE(copiedTask, nullptr);
        ASSERT_EQ(copiedTask->workingArguments().size(), task->workingArguments().size())
            << statement;
        for (size_t i = 0; i < task->workingArguments().size(); ++i) {
            const VLX::GenericExpr* a = task->workingArguments()[i];
            const VLX::GenericExpr* b = copiedTask->workingArguments()[i];
            ASSERT_EQ(a == nullptr, b == nullptr);
            if (a != nullptr) {
                EXPECT_NE(a, b) << statement;
                EXPECT_EQ(b->toSourceText(), a->toSourceText()) << statement;
            }
        }
    }
}

// --- C text ----------------------------------------------------------------------------------

const char* const kNewline = "\"\\n\");\n";

TEST(SystemTaskCText, DisplayWithAnIntegerConversion)
{
    CheckedTask checked("$display(\"n=%d\", 3);");
    ASSERT_EQ(checked.error, "");
    EXPECT_EQ(checked.eval(),
        std::string("\nif((ldr->pDoDisplay)(ldr, pInst))\n{\n"
                    "    VLX_WriteMsg(MessageTypeE_DISPLAY, pInst, \"n=%d\", (3));\n"
                    "    VLX_WriteMsg(MessageTypeE_DISPLAY, pInst, ") +
            kNewline + "}\n");
}

TEST(SystemTaskCText, BareArgumentsAndEmptyOnes)
{
    CheckedTask checked("$strobe(2.5, , 3);");
    ASSERT_EQ(checked.error, "");
    EXPECT_EQ(checked.eval(),
        std::string("\nif((ldr->pDoStrobe)(ldr, pInst))\n{\n"
                    "    VLX_WriteMsg(MessageTypeE_STROBE, pInst,  \"%e \" \" \" \"%d \", "
                    "((double)2.5), ((int)3));\n"
                    "    VLX_WriteMsg(MessageTypeE_STROBE, pInst, ") +
            kNewline + "}\n");
}

TEST(SystemTaskCText, BinaryAndEngineeringBuffers)
{
    CheckedTask checked("$write(\"%b %5b %r\", 1, 2, 3.0);");
    ASSERT_EQ(checked.error, "");
    std::string text = checked.eval();
    EXPECT_TRUE(contains(text,
        "if((ldr->pDoStrobe)(ldr, pInst))\n{\n    char _tmpBinBuf0[1100];\n"
        "    char _tmpBinBuf1[1100];\n    char _tmpEngBuf0[100];\n"))
        << text;
    EXPECT_TRUE(contains(text,
        "VLX_ConvertToUnsignedBinary(1, _tmpBinBuf0, 0), "
        "VLX_ConvertToUnsignedBinary(2, _tmpBinBuf1, 5), "
        "VLX_ConvertToEngFormat(3.0, _tmpEngBuf0));\n}\n"))
        << text;
    EXPECT_FALSE(contains(text, "\"\\n\"")) << text; // $write prints no line break

    // A width the runtime's fixed buffer cannot hold gets a buffer of its own size.
    CheckedTask wide("$write(\"%2000b\", 1);");
    ASSERT_EQ(wide.error, "");
    EXPECT_TRUE(contains(wide.eval(), "    char _tmpBinBuf0[2001];\n")) << wide.eval();
}

TEST(SystemTaskCText, DebugAndDebugStrobeAreUnguarded)
{
    CheckedTask debug("$debug(\"a\");");
    ASSERT_EQ(debug.error, "");
    EXPECT_EQ(debug.eval(),
        std::string("\n{\n    VLX_WriteMsg(MessageTypeE_DEBUG, pInst, \"a\");\n"
                    "    VLX_WriteMsg(MessageTypeE_DEBUG, pInst, ") +
            kNewline + "}\n");
    CheckedTask strobe("$warning(\"a\");", {"-Xdbg-strobe"});
    ASSERT_EQ(strobe.error, "");
    EXPECT_EQ(strobe.eval(), "\n{\n    VLX_WriteMsg(MessageTypeE_WARNING, pInst, \"a\");\n}\n");
}

TEST(SystemTaskCText, ErrorAndFatalRequestExit)
{
    CheckedTask error("$error(\"bad\");");
    ASSERT_EQ(error.error, "");
    EXPECT_EQ(error.eval(),
        "\nif((ldr->pDoStrobe)(ldr, pInst))\n{\n"
        "    VLX_WriteMsg(MessageTypeE_ERROR, pInst, \"bad\");\n"
        "    (pInst->pSimInterface->pSystemRequest)(\"exit\", 1, pInst, ldr, "
        "pInst->pSimInterface);\n}\n");
    CheckedTask fatal("$fatal(2, \"bad\");");
    ASSERT_EQ(fatal.error, "");
    EXPECT_EQ(fatal.eval(),
        "\n{\n    VLX_WriteMsg(MessageTypeE_ERROR, pInst, \"bad\");\n"
        "    (pInst->pSimInterface->pSystemRequest)(\"exit\", 2, pInst, ldr, "
        "pInst->pSimInterface);\n}\n");
    CheckedTask bare("$fatal;");
    ASSERT_EQ(bare.error, "");
    EXPECT_TRUE(contains(bare.eval(), "(\"exit\", 1, pInst")) << bare.eval();
}

TEST(SystemTaskCText, FileAndRequestTasks)
{
    CheckedTask discontinuity("$discontinuity;");
    EXPECT_EQ(discontinuity.eval(), "(ldr->pReportDiscontinuity)(0, ldr, pInst, 0, NULL);\n");
    CheckedTask close("$fclose(3);", {"-Xdbg-strobe"});
    EXPECT_EQ(close.eval(), "\nif(1)\n{\n    VLX_FileClose(pInst, 3);\n}\n");
    CheckedTask guarded("$fclose(3);");
    EXPECT_EQ(
        guarded.eval(), "\nif((ldr->pDoStrobe)(ldr, pInst))\n{\n    VLX_FileClose(pInst, 3);\n}\n");
    CheckedTask flush("$fflush;", {"-Xdbg-strobe"});
    EXPECT_EQ(flush.eval(),
        "\nif((ldr->pDoStrobe)(ldr, pInst))\n{\n    VLX_FileFlush(pInst, 2147483647);\n}\n");
    CheckedTask step("$bound_step(1e-9);");
    EXPECT_TRUE(contains(step.eval(), ", BOUND_BOUNDSTEP, ldr, pInst);\n")) << step.eval();
    CheckedTask stop("$stop;");
    EXPECT_EQ(stop.eval(),
        "pInst->pTerminateRequest = VLX_GetTerminateRequest(pInst);\n"
        "if(pInst->pTerminateRequest)\n{\n"
        "pInst->pTerminateRequest->type = VLX_STOP;\n"
        "pInst->pTerminateRequest->code = 1;\n"
        "pInst->pTerminateRequest->pParent = pInst;\n}\n");
}

struct FormatErrorCase {
    const char* statement;
    const char* message;
};

class SystemTaskFormatErrorTest : public ::testing::TestWithParam<FormatErrorCase> { };

TEST_P(SystemTaskFormatErrorTest, NamesTheLiteral)
{
    CheckedTask checked(GetParam().statement);
    ASSERT_EQ(checked.error, "") << GetParam().statement;
    EXPECT_TRUE(contains(checked.evalError(), GetParam().message)) << GetParam().statement << "\n"
                                                                   << checked.evalError();
}

INSTANTIATE_TEST_SUITE_P(Formats, SystemTaskFormatErrorTest,
    ::testing::Values(FormatErrorCase {"$strobe(\"%d\");",
                          "Mismatch in arguments to \"%d\". Missing a numerical argument."},
        FormatErrorCase {"$strobe(\"%c\", , 1);",
            "Mismatch in arguments to \"%c\". Missing a numerical argument."},
        FormatErrorCase {
            "$strobe(\"%s\", 1);", "Mismatch in arguments to \"%s\". Missing string argument."},
        FormatErrorCase {"$strobe(\"%g\", s);",
            "Mismatch in arguments to \"%g\". Missing a real-valued argument."},
        FormatErrorCase {"$strobe(\"%b\", s);",
            "Mismatch in arguments to \"%b\". Missing a numerical argument."},
        FormatErrorCase {"$strobe(\"a %\");", "Unable to properly parse format string \"a %\"."}));

// --- Debug text ------------------------------------------------------------------------------

struct DebugCase {
    const char* statement;
    const char* text;
};

class SystemTaskDebugTest : public ::testing::TestWithParam<DebugCase> { };

TEST_P(SystemTaskDebugTest, PrintsItself)
{
    CheckedBlock block(std::string("analog ") + GetParam().statement);
    ASSERT_NE(block.root, nullptr) << block.parseError;
    std::string text;
    block.root->debugPrint(text, 0);
    EXPECT_EQ(text, GetParam().text) << GetParam().statement;
}

INSTANTIATE_TEST_SUITE_P(Tasks, SystemTaskDebugTest,
    ::testing::Values(DebugCase {"$display(\"a\");", "$display()"},
        DebugCase {"$fatal(1);", "$fatal()"},
        DebugCase {"$fdisplay(n, \"a\");", "$fstrobe( \"n\" )"},
        DebugCase {"$swrite(s, \"a\");", "$swrite( \"s\" )"},
        DebugCase {"$fclose(n);", "$fclose( n )"}, DebugCase {"$fflush;", "$fflush( 2147483647 )"},
        DebugCase {"$discontinuity;", "$discontinuity(  )"},
        DebugCase {"$bound_step(2);", "$bound_step( 2 )"}, DebugCase {"$finish;", "$finish( 1 )"}));

} // namespace

// --- Debug text of statements and events -----------------------------------------------------

namespace {

class StatementDebugTest : public ::testing::TestWithParam<DebugCase> { };

TEST_P(StatementDebugTest, PrintsTheTree)
{
    CheckedBlock block(std::string("analog ") + GetParam().statement);
    ASSERT_NE(block.root, nullptr) << block.parseError;
    std::string text;
    block.root->debugPrint(text, 0);
    EXPECT_EQ(text, GetParam().text) << GetParam().statement;
}

INSTANTIATE_TEST_SUITE_P(Statements, StatementDebugTest,
    ::testing::Values(DebugCase {"x = 1;", "x = 1"},
        DebugCase {"if (n) x = 1;", "if( n ) then {\nx = 1} else {\n}"},
        DebugCase {"if (n) x = 1; else x = 2;", "if( n ) then {\nx = 1} else {\nx = 2}"},
        DebugCase {"case (n) 1, 2: x = 1; default: ; endcase",
            "switch( n) {\n  case 1, 2:\nx = 1\n  case :\n{   } \n  }\n"},
        DebugCase {"while (n) x = 1;", "while( n) {x = 1}\n"},
        DebugCase {"repeat (2) x = 1;", "repeat( 2) {x = 1}\n"},
        DebugCase {"begin x = 1; begin n = 2; end end", "{\n  x = 1\n  {\n    n = 2\n  }\n\n}\n"},
        DebugCase {"V(a, b) <+ 1;", "V(a, b)"}, DebugCase {";", "{   } "},
        DebugCase {"@(initial_step) x = 1;", "( initial_step  ) x = 1"},
        DebugCase {"@(timer(1, 2)) x = 1;", "( @(timer( 1, 2)  ) x = 1"}));

TEST(StatementDebug, AboveEventPrintsAsACrossingWithItsDirection)
{
    CheckedBlock block("analog @(above(x)) n = 1;");
    ASSERT_NE(block.root, nullptr) << block.parseError;
    std::string text;
    block.root->debugPrint(text, 0);
    EXPECT_EQ(text.rfind("( @(cross( x, ", 0), 0u) << text;
    EXPECT_TRUE(contains(text, ")  ) n = 1")) << text;
}

} // namespace

// --- Array set-up of Laplace and z-domain operators ------------------------------------------

namespace {

TEST(OperatorArrayInit, NothingWithoutOperators)
{
    CheckedBlock block("analog x = V(a) + 1;");
    auto* assignment = dynamic_cast<VLX::AssignStmnt*>(block.root);
    ASSERT_NE(assignment, nullptr) << block.parseError;
    std::string text = "kept";
    VLX::emitLaplaceZiArrayInit(assignment->value(), text);
    VLX::emitLaplaceZiArrayInit(nullptr, text);
    EXPECT_EQ(text, "kept");
}

TEST(OperatorArrayInit, NestedOperatorsEachWriteTheirLine)
{
    CheckedBlock block("analog x = laplace_nd(laplace_nd(V(a), {1}, {1, 1}), {2}, {1, 2});");
    auto* assignment = dynamic_cast<VLX::AssignStmnt*>(block.root);
    ASSERT_NE(assignment, nullptr) << block.parseError;
    auto* outer = dynamic_cast<VLX::LaplaceXX_Call*>(assignment->value());
    ASSERT_NE(outer, nullptr);
    auto* inner = dynamic_cast<VLX::LaplaceXX_Call*>(outer->input());
    ASSERT_NE(inner, nullptr);
    std::string text;
    VLX::emitLaplaceZiArrayInit(assignment->value(), text);
    EXPECT_EQ(text, outer->emitArrayInit() + "\n" + inner->emitArrayInit() + "\n");
}

} // namespace

// --- The C text compiles against the runtime -------------------------------------------------

namespace {

using testsupport::readFile;

TEST(SystemTaskCText, EveryTaskCompilesWithTheRuntime)
{
    std::string body;
    for (const char* statement : {"$strobe(\"%d %g %b %5b %r %c %s %m %l %%\", 1, 2.5, 3, 4, 5.0, "
                                  "65, \"x\");",
             "$display;", "$write(1, , 2.5, \"s\");", "$error(\"e\");", "$warning(\"w\");",
             "$info(\"i\");", "$debug(\"d\");", "$fstrobe(3, \"a\");", "$fwrite(3, \"%d\", 1);",
             "$fatal;", "$fatal(2, \"f\");", "$fclose(3);", "$fflush;", "$fflush(3);",
             "$bound_step(1e-9);", "$discontinuity;", "$discontinuity(1);", "$finish;",
             "$stop(2);"}) {
        CheckedTask checked(statement);
        ASSERT_EQ(checked.error, "") << statement;
        std::string text;
        ASSERT_EQ(checked.block.run([&] { checked.task()->emitEvalCode(text, 0); }), "")
            << statement;
        body += text;
    }
    TempDir dir;
    dir.write("t.c",
        "#include \"VLX_Interface.h\"\n#include \"VLX_Version.h\"\n#include \"VLX_SupportLib.h\"\n"
        "void tasks(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)\n{\n" +
            body + "}\n");
    EXPECT_EQ(
        testsupport::runProgram({"gcc", "-c", "-Wall", "-Werror", "-I", VLXC_RUNTIME_INCLUDE_DIR,
                                    dir.file("t.c"), "-o", dir.file("t.o")},
            dir.file("gcc.log"), dir.file("gcc.log")),
        0)
        << body << "\n"
        << readFile(dir.file("gcc.log"));
}

} // namespace

} // namespace system_task_passes_test
