// Small-signal code: the stimulus factors a contribution hands to the runtime, the stimulus
// derivative variables carried through assignments, and the argument reports of cross events.
#include <gtest/gtest.h>

#include <string>

#include "CompiledSource.h"
#include "GoldenText.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/Event.h"
#include "ast/stmt/StatementRep.h"
#include "ast/stmt/StmntAction.h"
#include "codegen/ModuleCodeGen.h"
#include "module/Symbol.h"

namespace ac_stim_code_test {

namespace {

using codegentest::CompiledSource;
using codegentest::contains;
using codegentest::countOf;
using codegentest::expectMatchesGolden;
using codegentest::functionAround;
using codegentest::storage;
using VLX::ModuleRep;

// The statements of one class in the analog block, in pre-order.
template <typename T>
std::vector<T*> statementsOf(ModuleRep& module)
{
    // A visitor that keeps the statements whose dynamic type is T. The pointers lead into the
    // module's own tree and must not outlive it.
    struct Finder : VLX::StmntAction {
        void operator()(VLX::StatementRep& statement, int phase) override
        {
            // Acting on phase 0 alone lists a statement before those nested in it and keeps it
            // from being added again in another phase.
            if (phase == 0)
                if (auto* found = dynamic_cast<T*>(&statement)) all.push_back(found);
        }
        std::vector<T*> all;
    } finder;
    module.analogBlock()->traverse(finder);
    return finder.all;
}

// Compiles each body as a module with a single contribution, emits that contribution's stimulus
// calls on their own and compares them with the expanded row. The same text must then occur in a
// function of the module's full C text.
TEST(AcStimCodeTest, ContributionFactors)
{
    struct Row {
        const char* label;
        const char* body;
        // "#" stands for the branch index text, "@x" for the storage of x, "$x" for its C
        // identifier.
        std::vector<std::string> calls;
    };
    // In the last row the product rule gives x*x one term per occurrence, 1.0*@x and @x*1.0, each
    // multiplied by the stimulus derivative of x. A row without calls expects no text at all.
    const Row rows[] = {
        {"direct stimulus times a parameter",
            "parameter real k = 2;\nanalog I(a, b) <+ k*ac_stim();",
            {"VLX_acContrib(pInst->pAC_Sources[0], #, (@k*1.0), ldr);\n"}},
        {"a stimulus the value does not depend on gets the factor 0",
            "analog I(a, b) <+ V(a) + (ac_stim() > 0.5);",
            {"VLX_acContrib(pInst->pAC_Sources[0], #, 0, ldr);\n"}},
        {"no stimulus and no carrying variable", "real x;\nanalog begin x = 1; I(a, b) <+ x; end",
            {}},
        {"a variable read twice gives one call per occurrence",
            "real x;\nanalog begin x = 2*ac_stim(); I(a, b) <+ x*x; end",
            {"VLX_acContrib(pInst->pAC_Sources[0], #, $x_d_acStim0*((1.0*@x)), ldr);\n",
                "VLX_acContrib(pInst->pAC_Sources[0], #, $x_d_acStim0*((@x*1.0)), ldr);\n"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        CompiledSource source(row.body);
        ASSERT_EQ(source.error, "");
        ModuleRep& module = *source.module;
        auto contributions = statementsOf<VLX::BranchContribStmnt>(module);
        // Asserted, not merely expected, because element 0 is used right after.
        ASSERT_EQ(contributions.size(), 1u);
        std::string text;
        contributions[0]->emitAcContributions(text);
        std::string expected;
        // Taken by value, since the marks are replaced inside the string and the row is constant.
        for (std::string call : row.calls) {
            // Each search starts again from the beginning, so the loop ends only because the
            // inserted text does not contain the mark itself.
            for (std::size_t at; (at = call.find('#')) != std::string::npos;)
                call.replace(at, 1, contributions[0]->branchIndexText());
            // Symbols are looked up only when their mark occurs, so a row that declares no k never
            // dereferences a missing symbol.
            for (const char* name : {"k", "x"}) {
                std::string mark = std::string("@") + name;
                for (std::size_t at; (at = call.find(mark)) != std::string::npos;)
                    call.replace(at, mark.size(), storage(module, name));
                // Replaces only the name part: "$x_d_acStim0" becomes the C identifier of x
                // followed by "_d_acStim0".
                mark = std::string("$") + name;
                for (std::size_t at; (at = call.find(mark)) != std::string::npos;)
                    call.replace(at, mark.size(), module.findSymbol(name)->cIdentifier());
            }
            expected += call;
        }
        EXPECT_EQ(text, expected);
        // An empty text cannot locate a function, so rows without calls have no golden text.
        if (!expected.empty()) {
            expectMatchesGolden(functionAround(moduleCText(module), expected), row.label);
        }
    }
}

TEST(AcStimCodeTest, StimulusDerivativesOfAssignments)
{
    // Of the four assignments, the second both reads x and adds a stimulus to it, while y = z and
    // i = 2 involve none.
    CompiledSource source("real x, y, z;\ninteger i;\nanalog begin\nx = 1;\nx = x + ac_stim();\n"
                          "y = z;\ni = 2;\nI(a, b) <+ x + y + i;\nend");
    ASSERT_EQ(source.error, "");
    auto assignments = statementsOf<VLX::AssignStmnt>(*source.module);
    ASSERT_EQ(assignments.size(), 4u);
    std::string text;
    assignments[1]->emitAcStimDerivatives(text);
    const std::string x = source.module->findSymbol("x")->cIdentifier();
    // The new derivative is built in a temporary and stored last, because x stands on both sides:
    // the third line still has to read the old derivative of x.
    EXPECT_EQ(text,
        "_idauxtmp_" + x + "_d_acStim0 = 0.0;\n" + "_idauxtmp_" + x + "_d_acStim0 += 1.0;\n" +
            "_idauxtmp_" + x + "_d_acStim0 += " + x + "_d_acStim0*(1.0);\n" + x +
            "_d_acStim0 = _idauxtmp_" + x + "_d_acStim0;\n");
    // Assignments whose right side carries no stimulus must emit nothing, for real and integer
    // targets alike.
    for (int k : {2, 3}) {
        std::string none;
        assignments[static_cast<std::size_t>(k)]->emitAcStimDerivatives(none);
        EXPECT_EQ(none, "") << k;
    }
    expectMatchesGolden(functionAround(moduleCText(*source.module), text));
}

TEST(AcStimCodeTest, CrossEventArgumentReports)
{
    // The first crossing depends on a voltage and the second only on a parameter, so just one of
    // them has a derivative to report.
    CompiledSource source("parameter real k = 1;\nanalog begin\n"
                          "@(cross(V(a, b) - 0.5, 0)) ;\n@(cross(k - 0.5, 0)) ;\n"
                          "I(a, b) <+ V(a, b);\nend");
    ASSERT_EQ(source.error, "");
    ModuleRep& module = *source.module;
    std::vector<std::string> texts;
    for (const auto& entry : module.events())
        if (auto* cross = dynamic_cast<const VLX::CrossEvent*>(entry.second)) {
            std::string text;
            cross->emitCrossArgDerivReport(text);
            texts.push_back(text);
        }
    ASSERT_EQ(texts.size(), 2u);
    std::string expected;
    // The test does not assume in which order events() lists the two crossings. It takes the first
    // text unless that is empty, and the other one must then be empty.
    int withUnknowns = texts[0].empty() ? 1 : 0;
    EXPECT_EQ(texts[1 - withUnknowns], "");
    const std::string& report = texts[static_cast<std::size_t>(withUnknowns)];
    expectMatchesGolden(report, "report");
    expectMatchesGolden(functionAround(moduleCText(module), report), "function");
    // Counts the assignments to an entry 0 in the report: there must be exactly one.
    EXPECT_EQ(countOf(report, "][0] = "), 1u) << report;
}

// A variable holding a ddt, read by a crossing directly or through either value of a
// conditional: the report reads the operator's solution variable, so the instance structure
// holds the operator's branch.
TEST(AcStimCodeTest, CrossingReadsOnlyOperatorBranchesTheInstanceHolds)
{
    struct Case {
        const char* declarations;
        const char* crossing;
    };
    // The variable is read directly, then as the second and as the first value of a conditional,
    // and finally through the name of the block that declares it.
    const Case cases[] = {
        {"real q;\n", "0 - q"},
        {"real q;\n", "(V(a) > 0) ? V(a) : (0 - q)"},
        {"real q;\n", "(V(a) > 0) ? (0 - q) : V(a)"},
        {"", "(V(a) > 0) ? V(a) : (0 - blk.q)"},
    };
    for (const Case& c : cases) {
        // The position in the table names the golden texts, case0 to case3, so inserting or moving
        // a row pairs the later ones with the wrong text.
        const std::string part = "case" + std::to_string(&c - cases);
        std::string body = std::string(c.declarations) + "analog begin\n";
        // An empty declaration selects the form in which q is local to the named block blk, which
        // the crossing then reads as blk.q.
        body += *c.declarations ? "q = ddt(V(a, b));\n"
                                : "begin : blk real q; q = ddt(V(a, b)); end\n";
        body += std::string("@(cross(") + c.crossing + ", 1)) ;\nI(a, b) <+ V(a, b);\nend";
        CompiledSource source(body);
        ASSERT_EQ(source.error, "") << c.crossing;
        const std::string& text = moduleCText(*source.module);
        // The single ddt must remain one operator, even where the crossing reads it through a
        // conditional.
        ASSERT_EQ(source.module->analogOperators().size(), 1u) << c.crossing;
        // The report reads the operator's solution variable; the private data holds the
        // operator's branch.
        expectMatchesGolden(functionAround(text, "VLX_getBranchVar_ddt("), part + ".report");
        // Matches the private data as well as the report, since the report can read the operator's
        // variable only if the instance structure has its branch.
        expectMatchesGolden(
            codegentest::privateInfoOf(text, source.module->cName()), part + ".privateInfo");
    }
}

} // namespace

} // namespace ac_stim_code_test
