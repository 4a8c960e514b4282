// The declaration blocks that open generated functions, the initialisation of temporaries and
// persistent variables, the dependency variable names and the floating-point check test.
#include <gtest/gtest.h>

#include "CompiledSource.h"
#include "GoldenText.h"
#include "codegen/ModuleCodeGen.h"
#include "module/EvalVarEntry.h"
#include "module/Symbol.h"

namespace function_prologue_test {

namespace {

using codegentest::CompiledSource;
using codegentest::contains;
using codegentest::expectMatchesGolden;

// A new generator is made for each call, so the text depends on the module alone and not on state
// left by an earlier call.
std::string paramPointers(VLX::ModuleRep& module)
{
    std::string text;
    VLX::ModuleCodeGen(module).genParamPointerDecls(text);
    return text;
}

TEST(FunctionPrologueTest, ParameterPointersFollowTheParameterKinds)
{
    // Every module has the real and integer system parameters; the string pointer comes only
    // with a string parameter, the array pointers only with array parameters.
    const std::string real = "double *_RP = pInst ? pInst->m_params.RP : 0;\n";
    // The test of pInst in the generated text gives a null pointer when there is no instance, so
    // the declaration itself does not dereference one.
    const std::string integer = "int *_IP = pInst ? pInst->m_params.IP : 0;\n";
    const std::string strings = "char **_SP = pInst ? pInst->m_params.SP : 0;\n";
    struct Row {
        const char* body;
        std::string pointers;
    };
    // The order of the pointers is fixed as real, integer, string, because the expected text is
    // their plain concatenation.
    const Row rows[] = {
        {"analog V(a, b) <+ 0;", real + integer},
        {"parameter string s = \"x\";\nanalog V(a, b) <+ 0;", real + integer + strings},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        CompiledSource source(row.body);
        // A failed ASSERT leaves the test function, so the module is not dereferenced after a
        // compile error, but the remaining rows are not run either.
        ASSERT_EQ(source.error, "");
        ASSERT_NE(source.module, nullptr);
        EXPECT_EQ(paramPointers(*source.module), row.pointers);
    }
}

TEST(FunctionPrologueTest, AnalogBlockFlagDropsOnlyThePlainParameterPointers)
{
    CompiledSource source("parameter string s = \"x\";\nreal x;\nanalog begin x = 1; "
                          "V(a, b) <+ x; end");
    ASSERT_EQ(source.error, "");
    VLX::ModuleRep& m = *source.module;
    VLX::ModuleCodeGen generator(m);
    // The flag must be raised before either text is generated. Both come from this one generator,
    // so the second golden text pins the declarations with defaults while the flag is still set.
    generator.state().emittingAnalogBlock = true;
    std::string local;
    generator.genLocalDecls(local, true);
    expectMatchesGolden(local, "local");
    // The block ends in an empty line that sets it apart from whatever is appended next.
    EXPECT_EQ(local.substr(local.size() - 2), "\n\n");
    std::string defaults;
    generator.genParamPointerDeclsWithDefaults(defaults);
    expectMatchesGolden(defaults, "defaults");
}

TEST(FunctionPrologueTest, StandardBlockUnderMinimizeMemory)
{
    CompiledSource source("real x;\nanalog begin x = 1; V(a, b) <+ x; end", {},
        [](AmsConfig& config) { config.minimizeMemory = true; });
    ASSERT_EQ(source.error, "");
    VLX::ModuleRep& m = *source.module;
    // The setting is given to the configuration for the compilation and to the module before any
    // text is generated, as in the other test of this mode.
    m.setMinimizeMemory(true);
    std::string withTemporaries;
    // The second argument is the only difference between the two calls, so the two golden texts
    // show what it adds to the block or leaves out.
    VLX::ModuleCodeGen(m).genLocalDecls(withTemporaries, true);
    expectMatchesGolden(withTemporaries, "withTemporaries");
    std::string without;
    VLX::ModuleCodeGen(m).genLocalDecls(without, false);
    expectMatchesGolden(without, "without");
}

// A case of arm count n, or an else-if chain of n conditionals, over n, setting x.
std::string caseOfArms(int arms)
{
    // The labels run from 0 to arms - 1 and there is no default, so any other n leaves x as it
    // was.
    std::string text = "case (n)\n";
    for (int k = 0; k < arms; ++k)
        text += "  " + std::to_string(k) + ": x = " + std::to_string(k) + ";\n";
    return text + "endcase\n";
}

// Every arm ends in "else ", so the next arm or the closing assignment becomes its alternative.
// Two arms give: if (n == 0) x = 0; else if (n == 1) x = 1; else x = -1; and no arms give the
// assignment alone.
std::string chainOfArms(int arms)
{
    std::string text;
    for (int k = 0; k < arms; ++k)
        text += "if (n == " + std::to_string(k) + ") x = " + std::to_string(k) + "; else ";
    return text + "x = -1;\n";
}

// The limit lies between 1000 and 1001 arms and is tested from both sides for each kind of run.
// Going through a volatile pointer forces a real store and load, so the C compiler cannot assume
// that the array pointer still has its earlier value.
TEST(FunctionPrologueTest, FlatRunsOfArmsReadTheVariableArraysThroughAnOpaqueCopy)
{
    const struct {
        const char* title;
        std::string analog;
        std::string initial;
        bool opaque;
    } cases[] = {
        {"case past the nested form", caseOfArms(1001), "", true},
        {"case of the nested form", caseOfArms(1000), "", false},
        {"else-if chain past the nested form", chainOfArms(1001), "", true},
        {"else-if chain of the nested form", chainOfArms(1000), "", false},
        {"case in the analog initial block", "", caseOfArms(1001), true},
        {"case nested in a conditional and a block",
            "if (n > 0) begin x = 1;\n" + caseOfArms(1001) + "end\n", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        std::string body = "real x; integer n;\n";
        if (!c.initial.empty()) body += "analog initial begin\n" + c.initial + "end\n";
        // The selector comes from a voltage, so its value is not known at compile time. The
        // initial block is added only when a case supplies one.
        body += "analog begin\nn = floor(V(a, b));\n" + c.analog + "V(a, b) <+ x;\nend";
        CompiledSource source(body);
        ASSERT_EQ(source.error, "");
        // Every function that declares the arrays asks; all of them get the same answer.
        for (int asking = 0; asking < 2; ++asking) {
            // The second pass uses a new generator on the same module, so an answer that the first
            // request used up or altered would show here.
            std::string text;
            VLX::ModuleCodeGen(*source.module).genLocalDecls(text, true);
            EXPECT_EQ(
                contains(text, "{ double *volatile _opaque = _RV; _RV = _opaque; }"), c.opaque)
                << text;
            EXPECT_EQ(contains(text, "{ int *volatile _opaque = _IV; _IV = _opaque; }"), c.opaque)
                << text;
        }
    }
}

TEST(FunctionPrologueTest, LoadFunctionDeclarations)
{
    // Three repeat loops give three counters, numbered from 0 in a single declaration. A module
    // without loops must give no text at all, since a declaration without names would be wrong C.
    CompiledSource source("integer i;\nanalog begin repeat(2) i = i + 1; repeat(3) i = i + 2; "
                          "repeat(4) i = i - 1; V(a, b) <+ i; end");
    ASSERT_EQ(source.error, "");
    VLX::ModuleRep& m = *source.module;
    std::string counters;
    VLX::ModuleCodeGen(m).genRepeatCounterDecls(counters);
    EXPECT_EQ(counters, "    int _rptIndx0, _rptIndx1, _rptIndx2;\n");

    CompiledSource none("analog V(a, b) <+ 0;");
    std::string noCounters;
    VLX::ModuleCodeGen(*none.module).genRepeatCounterDecls(noCounters);
    EXPECT_EQ(noCounters, "");

    // Registered names are declared once each, in byte order; the right-hand-side function
    // keeps only the "_id" names.
    auto& names = m.scopeNameSets()->declaredNames();
    // The name _t1 is inserted twice and declared once. In byte order capitals come before the
    // underscore and the underscore before small letters, which puts Ax first and b_d_x last; _i
    // precedes _idauxtmp_x as its prefix.
    for (const char* name : {"b_d_x", "_t1", "Ax", "_t1", "_idauxtmp_x", "_i"}) names.insert(name);
    std::string temporaries;
    VLX::ModuleCodeGen(m).genRegisteredTempDecls(temporaries, false);
    EXPECT_EQ(temporaries,
        "double Ax = 0.0;\ndouble _i = 0.0;\ndouble _idauxtmp_x = 0.0;\ndouble _t1 = 0.0;\n"
        "double b_d_x = 0.0;\n");
    // The filter needs the whole prefix "_id": the name _i is left out although it shares the
    // first two characters.
    std::string idaux;
    VLX::ModuleCodeGen(m).genRegisteredTempDecls(idaux, true);
    EXPECT_EQ(idaux, "double _idauxtmp_x = 0.0;\n");
}

TEST(FunctionPrologueTest, EventFlagsAreDeclaredPerRegisteredEvent)
{
    // Flags are counted per event and not per statement: the first statement joins a cross and a
    // timer and takes two, the second takes the third.
    CompiledSource source("real x;\nanalog begin @(cross(V(a), 1) or timer(1)) x = 1; "
                          "@(cross(V(b), 1)) x = 2; V(a, b) <+ x; end");
    ASSERT_EQ(source.error, "");
    std::string flags;
    VLX::ModuleCodeGen(*source.module).genEventFlagDecls(flags);
    EXPECT_EQ(flags, "int _evt0 = 0;\nint _evt1 = 0;\nint _evt2 = 0;\n");
}

TEST(FunctionPrologueTest, EvaluationEnumerationEntriesRecordFlaggedPositions)
{
    CompiledSource source("real x, y, z;\nanalog begin x = 1; y = 2; z = 3; "
                          "V(a, b) <+ x + y + z; end");
    ASSERT_EQ(source.error, "");
    VLX::ModuleRep& m = *source.module;
    // Only y carries the flag. It stands second in the list, so the position to be recorded for it
    // is 1, the same number that the comment in the generated entry shows.
    VLX::EvalVarEntryList entries = {
        {m.findSymbol("x"), "_EV_x", "x", false},
        {m.findSymbol("y"), "_EV_y", "y", true},
        {m.findSymbol("z"), "_EV_z", "z", false},
    };
    std::string text;
    VLX::ModuleCodeGen generator(m);
    generator.genEvalVarEnumEntries(text, entries);
    EXPECT_EQ(text, "    _EV_x,  /* 0: x */\n    _EV_y,  /* 1: y */\n    _EV_z,  /* 2: z */\n");
    // The position is looked up by C identifier on the same generator, after the entries have been
    // written.
    EXPECT_EQ(generator.enumIndex(m.findSymbol("y")->cIdentifier()), 1);
}

// The persistent-variable function and the per-call reset of a module without
// MINIMIZE_MEMORY: a real without initialiser only in the first, 2.5 in both, a string through
// the runtime's string assignment.
TEST(VariableInitTest, PersistentAndTemporaryInitialisation)
{
    CompiledSource source("parameter real p = 1.0;\naliasparam q = p;\n"
                          "real x;\nreal y = 2.5;\nstring s;\ngenvar g;\n"
                          "analog begin x = 1; y = 2 * x; s = \"t\"; V(a, b) <+ x + y; end");
    ASSERT_EQ(source.error, "");
    VLX::ModuleRep& m = *source.module;
    const std::string x = m.getMangledSymbolName("x", nullptr);
    const std::string y = m.getMangledSymbolName("y", nullptr);
    const std::string s = m.getMangledSymbolName("s", nullptr);
    std::string functions;
    VLX::ModuleCodeGen(m).genVariableInitFunctions(functions);
    std::string persistent = "\n\nstatic void " + m.cName() +
        "_initPersistentVariables(VLX_DeviceInst *pInst )\n{\n_PrivateInfo_" + m.cName() +
        " *pPrivateInfo = (_PrivateInfo_" + m.cName() + " *)pInst->pPrivateInfo;\n";
    // Only the opening is compared here, since its names are built from the module's C name. The
    // whole text is left to the golden comparison.
    EXPECT_EQ(functions.compare(0, persistent.size(), persistent), 0) << functions;
    expectMatchesGolden(functions, "functions");
    EXPECT_EQ(functions.substr(functions.size() - 4), "\n}\n\n");

    std::string reset;
    // The last argument selects the text for the evaluation block. Both forms are generated from
    // the same module so that their golden texts can be set side by side.
    VLX::ModuleCodeGen(m).genTemporaryInit(reset, "pTmpVars", false);
    expectMatchesGolden(reset, "reset");
    std::string evalBlock;
    VLX::ModuleCodeGen(m).genTemporaryInit(evalBlock, "pTmpVars", true);
    expectMatchesGolden(evalBlock, "evalBlock");
}

TEST(VariableInitTest, MinimizeMemoryMovesTemporariesIntoTheirFunction)
{
    CompiledSource source("integer n;\nreal x = 1.5;\nanalog begin n = 1; x = 2 * n; "
                          "V(a, b) <+ x; end",
        {}, [](AmsConfig& config) { config.minimizeMemory = true; });
    ASSERT_EQ(source.error, "");
    VLX::ModuleRep& m = *source.module;
    m.setMinimizeMemory(true);
    const std::string x = m.findSymbol("x")->cIdentifier();
    const std::string n = m.findSymbol("n")->cIdentifier();
    std::string functions;
    VLX::ModuleCodeGen(m).genVariableInitFunctions(functions);
    expectMatchesGolden(functions, "functions");
    std::string reset;
    VLX::ModuleCodeGen(m).genTemporaryInit(reset, "&tmpVars", false);
    // In this mode the reset is a single call to the generated function, and the text given for
    // the variables, "&tmpVars", is passed on as its argument. The evaluation block gets no text
    // at all.
    EXPECT_EQ(reset, m.cName() + "_initTemporaryNumericVars(pInst, &tmpVars, ldr);\n");
    std::string evalBlock;
    VLX::ModuleCodeGen(m).genTemporaryInit(evalBlock, "pTmpVars", true);
    EXPECT_EQ(evalBlock, "");
}

TEST(DependencyNameTest, ReadableNamesAreUniqueIdentifiers)
{
    CompiledSource source("analog V(a, b) <+ 0;", {"-Xmang-read"});
    ASSERT_EQ(source.error, "");
    VLX::ModuleRep& m = *source.module;
    // A missing node is written as 0 on either side. The order of the two nodes is part of the
    // name, so a, b and b, a stay distinct.
    EXPECT_EQ(m.dependencyVarName(nullptr, nullptr), "_dep_0_neg_0");
    EXPECT_EQ(m.dependencyVarName("a", "b"), "_dep_a_neg_b");
    EXPECT_EQ(m.dependencyVarName("b", "a"), "_dep_b_neg_a");
    // Characters that C does not allow in an identifier become underscores, so v[1] turns into
    // v_1_ and a double underscore appears before "neg".
    EXPECT_EQ(m.dependencyVarName("v[1]", "b"), "_dep_v_1__neg_b");
    // This name maps to the same characters as the one before, so it takes the suffix 1. The last
    // check repeats the first pair and must get its old name back, so names are kept per pair.
    EXPECT_EQ(m.dependencyVarName("v 1]", "b"), "_dep_v_1__neg_b1");
    EXPECT_EQ(m.dependencyVarName("v[1]", "b"), "_dep_v_1__neg_b");
}

TEST(DependencyNameTest, FloatingPointChecksFromOptionOrConfiguration)
{
    struct Row {
        bool option;
        bool protection;
        bool enabled;
    };
    // The four rows are the full truth table of an "or": the option or the configuration alone is
    // enough, and the checks are off only when both are.
    for (const Row& row : {Row {true, false, true}, Row {false, true, true}, Row {true, true, true},
             Row {false, false, false}}) {
        // The flags print as digits, so the trace "10" means the option without the configuration
        // setting.
        SCOPED_TRACE(std::to_string(row.option) + std::to_string(row.protection));
        std::vector<std::string> options;
        if (row.option) options.push_back("-f");
        CompiledSource source("analog V(a, b) <+ 0;", options,
            [&row](AmsConfig& config) { config.enableFpProtection = row.protection; });
        EXPECT_EQ(source.context().fpChecksEnabled(), row.enabled);
    }
}

} // namespace

} // namespace function_prologue_test
