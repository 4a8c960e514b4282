// The evaluation-optimised form of compact-model modules: the slot enumerations and the
// evaluation data, which evaluation blocks are written, how the loads call them, and that every
// text compiles with the runtime stand-in and names only what the runtime declares.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../support/ChildProcess.h"
#include "../support/TempDirectory.h"
#include "CompiledSource.h"
#include "GoldenText.h"
#include "codegen/ModuleCFile.h"
#include "codegen/ModuleCodeGen.h"

namespace eval_opt_form_test {

namespace {

using codegentest::CompiledSource;
using codegentest::contains;
using codegentest::countOf;
using codegentest::expectMatchesGolden;

// The body compiled with -fast_compact and MINIMIZE_MEMORY, so the module qualifies.
struct OptimisedSource {
    explicit OptimisedSource(const std::string& body)
        : source(body, {"-fast_compact"}, [](AmsConfig& config) { config.minimizeMemory = true; })
    {
    }
    CompiledSource source;
};

// The text between the first `head` and the next "};" (an enumeration).
std::string enumText(const std::string& text, const std::string& head)
{
    std::size_t at = text.find(head);
    if (at == std::string::npos) return std::string();
    std::size_t end = text.find("};", at);
    return text.substr(at, end == std::string::npos ? std::string::npos : end + 2 - at);
}

using testsupport::functionText;

// The C file of the module compiles with gcc against the runtime headers, and the vocabulary
// check finds every runtime name declared.
void expectCompiles(VLX::ModuleRep& module)
{
    TempDirectory dir;
    std::string stored = moduleCText(module);
    VLX::ModuleCodeGen(module).genRegisterCallbacks(stored);
    std::string source = dir.write("m.c", VLX::moduleCFileText(stored, "m"));
    ASSERT_EQ(
        testsupport::runProgram({"gcc", "-c", "-Werror=implicit-function-declaration",
                                    "-Werror=incompatible-pointer-types", "-Werror=int-conversion",
                                    "-Werror=return-type", "-Werror=uninitialized", "-I",
                                    VLXC_RUNTIME_INCLUDE_DIR, source, "-o", dir.file("m.o")},
            "", dir.file("gcc.log")),
        0)
        << TempDirectory::read(dir.file("gcc.log"));
    EXPECT_EQ(testsupport::runProgram({VLXC_VOCAB_CHECK, VLXC_RUNTIME_INCLUDE_DIR, source},
                  dir.file("vocabulary"), dir.file("vocabulary")),
        0)
        << TempDirectory::read(dir.file("vocabulary"));
}

TEST(EvalOptFormTest, SectionsFollowWhatTheAnalogBlockUses)
{
    struct Row {
        const char* label;
        const char* body;
        std::vector<std::string> present; // "MOD" stands for the module's C name
        std::vector<std::string> absent;
    };
    const Row rows[] = {
        {"no used values", "analog I(a, b) <+ 1.0;",
            {"enum _EvalRealVar_MOD_E {\n    _CNT_evalReal_MOD\n};\n\n"
             "enum _EvalIntVar_MOD_E {\n    _CNT_evalInt_MOD\n};\n\n",
                "static void MOD_evalAnalogBlock(_EvalData_MOD *evalData, double *_rhsVal, "
                "_TemporaryVars_MOD *pTmpVars, int *flags, int *isLimited)\n{\n",
                "MOD_evalAnalogBlock(&pPrivateInfo->_evalData, _rhsVal, pTmpVars, flags, "
                "&isLimited);\n"},
            {"double _real[", "int _int[", "double *realVars", "_init_eval_var_from_params",
                "_init_eval_variables_from_solution", "double argData[", "double *argData"}},
        {"a parameter and a node potential",
            "parameter real r = 1k;\nanalog I(a, b) <+ V(a, b) / r;",
            {"    _EVAL_REAL_PARAM", "double _real[_CNT_evalReal_MOD];\n",
                "MOD_init_eval_var_from_params(pInst, pPrivateInfo->_evalData._real);\n",
                "MOD_init_eval_variables_from_solution(pInst, ldr, "
                "pPrivateInfo->_evalData._real);\n",
                "MOD_evalAnalogBlockRhs(&pPrivateInfo->_evalData, _rhsVal, pTmpVars, flags, "
                "&isLimited);\n"},
            {"int _int["}},
        {"noise records", "analog I(a, b) <+ V(a, b) / 1k + white_noise(1e-20, \"w\");",
            {"flags[0] = (ldr->pDoNoise)(ldr, "
             "pInst);\n\nMOD_evalAnalogBlock(&pPrivateInfo->_evalData",
                "if(flags[0]) /* do noise */\n{\n", ", double *argData, _TemporaryVars_MOD"},
            {}},
        // The right-hand-side load of a module with $limit calls goes through the full load,
        // unless an operating-point block gives it a body of its own.
        {"limit call without an operating-point block",
            "parameter real vt = 0.025;\nparameter real vcrit = 0.6;\n"
            "analog I(a, b) <+ 1e-3 * $limit(V(a, b), \"pnjlim\", vt, vcrit);",
            {"static void MOD_evalAnalogBlock(_EvalData_MOD *evalData", "&evalData->_limitCache[0]",
                "VLX_ContribLoader rhsLdr = VLX_getPureRhsLoader(ldr);"},
            {"MOD_evalAnalogBlockRhs"}},
        {"limit call with an operating-point block",
            "parameter real vt = 0.025;\nparameter real vcrit = 0.6;\nreal vop;\n"
            "analog begin\nI(a, b) <+ 1e-3 * $limit(V(a, b), \"pnjlim\", vt, vcrit);\n"
            "(* vlx_compact_model_op *) begin\nvop = V(a, b);\nend\nend",
            {"static void MOD_evalAnalogBlock(_EvalData_MOD *evalData", "&evalData->_limitCache[0]",
                "static void MOD_evalAnalogBlockRhs(_EvalData_MOD *evalData",
                "MOD_evalAnalogBlockRhs(&pPrivateInfo->_evalData"},
            {"VLX_getPureRhsLoader"}},
        // A branch flow the block reads is copied from the solution before each evaluation,
        // with the potentials of the branch's nodes.
        {"a branch flow", "branch (a, b) br;\nanalog V(br) <+ 10 * I(br) + 0.5;",
            {"] = VLX_I(", "static void MOD_evalAnalogBlock(_EvalData_MOD *evalData"}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        OptimisedSource optimised(row.body);
        CompiledSource& source = optimised.source;
        ASSERT_EQ(source.error, "");
        ASSERT_NE(source.module, nullptr);
        ASSERT_TRUE(source.module->usesEvalOptimisation());
        const std::string& text = moduleCText(*source.module);
        const std::string mod = source.module->cName();
        auto expand = [&](std::string piece) {
            for (std::size_t at = piece.find("MOD"); at != std::string::npos;
                 at = piece.find("MOD", at + mod.size()))
                piece.replace(at, 3, mod);
            return piece;
        };
        std::vector<std::string> present;
        for (const std::string& piece : row.present) present.push_back(expand(piece));
        present.push_back("&evalData->_limitCache[0]");
        expectMatchesGolden(codegentest::functionsAround(text, present), row.label);
        for (const std::string& piece : row.absent)
            EXPECT_FALSE(contains(text, expand(piece))) << expand(piece);
        expectCompiles(*source.module);
    }
}

TEST(EvalOptFormTest, NoUsedValuesRecordBothCountersAsZero)
{
    OptimisedSource optimised("analog I(a, b) <+ 1.0;");
    ASSERT_NE(optimised.source.module, nullptr);
    const VLX::GeneratedCText& generated = optimised.source.module->generatedText();
    EXPECT_EQ(generated.enumIndex("_CNT_evalReal_"), 0);
    EXPECT_EQ(generated.enumIndex("_CNT_evalInt_"), 0);
}

// Accesses of different branches that share a node read one solution slot of that node, copied
// once before each evaluation.
TEST(EvalOptFormTest, IdentifiersOfOneNodeShareOneSolutionSlot)
{
    OptimisedSource optimised("analog I(a, b) <+ (V(a) + V(a, b) + V(b)) / 1k;");
    CompiledSource& source = optimised.source;
    ASSERT_EQ(source.error, "");
    ASSERT_NE(source.module, nullptr);
    const std::string& text = moduleCText(*source.module);
    std::string reals = enumText(text, "enum _EvalRealVar_");
    EXPECT_EQ(countOf(reals, "    _V_SOL"), 2u) << reals;
    EXPECT_EQ(countOf(text, "] = VLX_V("), 2u);
    expectCompiles(*source.module);
}

} // namespace

} // namespace eval_opt_form_test
