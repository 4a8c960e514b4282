// The derivative variables that ddx operators ask of assignments: the text of each pass (zero
// requests, the derivatives by the unknowns, the guard of operating-point chains), and the values
// of ddx results in the load text against central differences of the differentiated value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "CompiledSource.h"
#include "GoldenText.h"
#include "LoadHarness.h"
#include "ast/expr/ddxOp.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/StatementRep.h"
#include "ast/stmt/StmntAction.h"
#include "codegen/EmitContext.h"
#include "codegen/ModuleCodeGen.h"

namespace assign_ddx_code_test {

namespace {

using codegentest::CompiledSource;
using codegentest::countOf;
using codegentest::expectMatchesGolden;

// The first assignment of the analog block, in pre-order.
VLX::AssignStmnt* firstAssignment(VLX::ModuleRep& module)
{
    struct Finder : VLX::StmntAction {
        void operator()(VLX::StatementRep& statement, int phase) override
        {
            if (phase == 0 && !found) found = dynamic_cast<VLX::AssignStmnt*>(&statement);
        }
        VLX::AssignStmnt* found = nullptr;
    } finder;
    module.analogBlock()->traverse(finder);
    return finder.found;
}

const char* const kZeroRequest =
    "real x, y;\nanalog begin\nx = floor(V(a));\ny = ddx(x, V(a));\nI(a, b) <+ y;\nend";
const char* const kTwoUnknowns =
    "real x, y;\nanalog begin\nx = V(a) * V(b);\ny = ddx(x, V(a));\nI(a, b) <+ y;\nend";
const char* const kOperatingPoint = "real x, y;\nanalog begin\nx = V(a) * V(b);\n"
                                    "(* vlx_compact_model_op *) begin\ny = ddx(x, V(a));\nend\n"
                                    "I(a, b) <+ V(a);\nend";

// The ddx code of the assignment written into a body of the given block.
std::string ddxCode(VLX::AssignStmnt& assignment, bool unknownDerivatives, bool secondPass,
    VLX::EmitBlock block = VLX::EmitBlock::Function)
{
    std::string text;
    VLX::EmitContext ctx(text, block);
    assignment.emitDdxCode(ctx, unknownDerivatives, secondPass);
    return text;
}

} // namespace

TEST(AssignDdxCodeTest, PassesOfTheRequests)
{
    struct Row {
        const char* label;
        const char* body;
        bool unknownDerivatives;
        bool secondPass;
        bool evalBlock;
        // The text starts with the head and ends with the tail; the lines that assign
        // derivative variables, in order.
        std::string head, tail;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"a request that folds to zero writes only its line", kZeroRequest, false, false, false,
            "x__ddx___da = 0;\n", "x__ddx___da = 0;\n", {"x__ddx___da = 0;\n"}},
        {"zero with the unknowns' derivatives", kZeroRequest, true, false, false,
            "x__ddx___da_d_dep_0 = 0;\n", "x__ddx___da = 0;\n",
            {"x__ddx___da_d_dep_0 = 0;\n", "x__ddx___da = 0;\n"}},
        {"one chain in a plain block", kTwoUnknowns, false, false, false, "{\n", "}\n",
            {"x__ddx___da = "}},
        {"two unknowns give three lines", kTwoUnknowns, true, false, false, "{\n", "}\n",
            {"x__ddx___da_d_dep_0 = ", "x__ddx___da_d_dep_1 = ", "x__ddx___da = "}},
        {"the second pass adds nothing to a plain chain", kTwoUnknowns, false, true, false, "{\n",
            "}\n", {"x__ddx___da = "}},
        {"an operating-point chain is not on the first pass", kOperatingPoint, true, false, false,
            "", "", {}},
        {"an operating-point chain on the second pass", kOperatingPoint, false, true, false,
            "if((ldr->pEvalOutVarBlock)(ldr, pInst))\n{\n", "}\n", {"x__ddx___da = "}},
        {"in the evaluation block", kOperatingPoint, true, true, true,
            "if(flags[1]) /* doOp */\n{\n", "}\n",
            {"x__ddx___da_d_dep_0 = ", "x__ddx___da_d_dep_1 = ", "x__ddx___da = "}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        CompiledSource source(row.body);
        ASSERT_EQ(source.error, "");
        VLX::AssignStmnt* assignment = firstAssignment(*source.module);
        ASSERT_NE(assignment, nullptr);
        VLX::EvalOptState& state = source.module->evalOpt();
        state.enabled = row.evalBlock;
        std::string text;
        {
            const VLX::EmitBlock block =
                row.evalBlock ? VLX::EmitBlock::Evaluation : VLX::EmitBlock::Function;
            VLX::EmitBlockScope writing(*source.module, block);
            text = ddxCode(*assignment, row.unknownDerivatives, row.secondPass, block);
        }
        state.enabled = false;
        expectMatchesGolden(text, row.label);
        EXPECT_EQ(text.substr(0, row.head.size()), row.head) << text;
        ASSERT_GE(text.size(), row.tail.size()) << text;
        EXPECT_EQ(text.substr(text.size() - row.tail.size()), row.tail) << text;
        EXPECT_EQ(countOf(text, "x__ddx__"), row.lines.size()) << text;
    }
}

// The right-hand-side pass, which writes no derivatives by the unknowns, writes the same text
// after a load pass that wrote them as it writes by itself.
TEST(AssignDdxCodeTest, PassWithoutUnknownsAfterOneWithThem)
{
    const char* const bodies[] = {
        "real x, y;\nanalog begin\nx = V(a) * V(b) / (V(a) + 1.0);\n"
        "y = ddx(x, V(b)) + ddx(x, V(a));\nI(a, b) <+ y;\nend",
        "real x, y;\nanalog begin\nx = V(a) > 0 ? exp(V(a) * V(b)) : sqrt(V(b) * V(b) + 1.0);\n"
        "y = ddx(ddx(x, V(a)), V(b)) + ddx(x, V(b));\nI(a, b) <+ y;\nend",
        kZeroRequest,
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        CompiledSource after(body);
        CompiledSource alone(body);
        ASSERT_EQ(after.error, "");
        ASSERT_EQ(alone.error, "");
        VLX::AssignStmnt* first = firstAssignment(*after.module);
        VLX::AssignStmnt* second = firstAssignment(*alone.module);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        std::string load;
        load += ddxCode(*first, true, false);
        std::string replayed;
        replayed += ddxCode(*first, false, true);
        std::string written;
        written += ddxCode(*second, false, true);
        EXPECT_EQ(replayed, written);
        EXPECT_NE(replayed, load);
    }
}

// The derivative variables of several requests come out in the order of the ddx operators in
// the module, whatever addresses the operators got. The heap is first given freed blocks of an
// operator's size in rising order, which the allocator hands out again last in, first out: the
// later operators then tend to lie below the earlier ones.
TEST(AssignDdxCodeTest, RequestsInTheOrderOfTheirOperators)
{
    const char* const body = "real x, y;\nanalog begin\nx = V(a) * V(b);\n"
                              "y = ddx(x, V(b)) + ddx(x, V(a));\nI(a, b) <+ y;\nend";
    std::string first;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "fresh heap" : "heap handing out falling addresses");
        std::vector<void*> blocks;
        if (round == 1) {
            for (int i = 0; i < 64; ++i) blocks.push_back(::operator new(sizeof(VLX::ddxOp)));
            std::sort(blocks.begin(), blocks.end());
            for (void* block : blocks) ::operator delete(block);
        }
        CompiledSource source(body);
        ASSERT_EQ(source.error, "");
        VLX::AssignStmnt* assignment = firstAssignment(*source.module);
        ASSERT_NE(assignment, nullptr);
        ASSERT_EQ(assignment->ddxRequests().size(), 2u);
        std::string text;
        text += ddxCode(*assignment, false, false);
        if (round == 0) {
            // The derivative by V(b) first, as the operators are written.
            expectMatchesGolden(text);
            first = text;
        } else
            EXPECT_EQ(text, first);
    }
}

// Requests of one quantity through operators of their own, one after another or between
// others, name one variable: it is written once, where the first of them puts it.
TEST(AssignDdxCodeTest, RepeatedQuantitiesWriteTheirVariableOnce)
{
    struct Row {
        const char* body;
        std::vector<std::string> variables; // in the order they are written
    };
    const Row rows[] = {
        {"y = ddx(x, V(b)) + ddx(x, V(a)) + ddx(x, V(b));\nI(a, b) <+ y;",
            {"x__ddx___db", "x__ddx___da"}},
        {"y = ddx(x, V(b)) + ddx(x, V(b)) * ddx(x, V(a));\nI(a, b) <+ y + ddx(x, V(a));",
            {"x__ddx___db", "x__ddx___da"}},
        {"y = ddx(ddx(x, V(a)), V(b)) + ddx(x, V(b)) + ddx(x, V(a));\nI(a, b) <+ y;",
            {"x__ddx___da_db"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        CompiledSource source(
            std::string("real x, y;\nanalog begin\nx = V(a) * V(b);\n") + row.body + "\nend");
        ASSERT_EQ(source.error, "");
        VLX::AssignStmnt* assignment = firstAssignment(*source.module);
        ASSERT_NE(assignment, nullptr);
        const std::string text = ddxCode(*assignment, false, false);
        auto count = [&text](const std::string& piece) {
            std::size_t found = 0;
            for (std::size_t at = text.find(piece); at != std::string::npos;
                 at = text.find(piece, at + 1))
                ++found;
            return found;
        };
        for (const char* variable : {"x__ddx___da", "x__ddx___db"})
            EXPECT_EQ(count(std::string(variable) + " = "), 1u) << variable << "\n" << text;
        std::size_t last = 0;
        for (const std::string& variable : row.variables) {
            const std::size_t at = text.find(variable + " = ");
            EXPECT_EQ(count(variable + " = "), 1u) << variable << "\n" << text;
            EXPECT_GE(at, last) << variable << "\n" << text;
            last = at == std::string::npos ? last : at;
        }
    }
}

// The variables of a ddx request are named after the assigned variable; a variable of a named
// block that shares its name with another variable of the module adds its C storage name.
TEST(AssignDdxCodeTest, BlockVariablesSharingANameAreTold)
{
    struct Row {
        const char* label;
        const char* body;
        bool shared;
    };
    const Row rows[] = {
        {"a block variable of its own name",
            "real y;\nanalog begin\nbegin : blk\nreal w;\nw = V(a) * V(b);\ny = ddx(w, V(a));\n"
            "end\nI(a, b) <+ y;\nend",
            false},
        {"a block variable named as a module variable",
            "real w, y;\nanalog begin\nw = V(b);\nbegin : blk\nreal w;\nw = V(a) * V(b);\n"
            "y = ddx(w, V(a));\nend\nI(a, b) <+ y + w;\nend",
            true},
        {"block variables of two blocks named alike",
            "real y, z;\nanalog begin\nbegin : one\nreal w;\nw = V(a) * V(b);\n"
            "y = ddx(w, V(a));\nend\nbegin : two\nreal w;\nw = V(b);\nz = w;\nend\n"
            "I(a, b) <+ y + z;\nend",
            true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        CompiledSource source(row.body);
        ASSERT_EQ(source.error, "");
        // The assignment the ddx operator asks of.
        struct Finder : VLX::StmntAction {
            void operator()(VLX::StatementRep& statement, int phase) override
            {
                auto* found = dynamic_cast<VLX::AssignStmnt*>(&statement);
                if (phase == 0 && found && !found->ddxRequests().empty()) requested = found;
            }
            VLX::AssignStmnt* requested = nullptr;
        } finder;
        source.module->analogBlock()->traverse(finder);
        VLX::AssignStmnt* assignment = finder.requested;
        ASSERT_NE(assignment, nullptr);
        std::string text;
        text += ddxCode(*assignment, false, false);
        const std::string plain = "w__ddx___da = ";
        const std::string named = "w__ddx__" + assignment->targetSymbol()->cIdentifier() + "__da = ";
        EXPECT_EQ(countOf(text, plain), row.shared ? 0u : 1u) << text;
        EXPECT_EQ(countOf(text, named), row.shared ? 1u : 0u) << text;
    }
}

namespace {

// The value a ddx result contributes against the central difference of the value it
// differentiates: the body with the ddx and the body of that value, contributed to the same
// branch, and the input by which the difference is taken (0 for V(a), 1 for V(b)).
struct DdxValueRow {
    const char* label;
    const char* derivative;
    const char* base;
    std::size_t input;
};

std::string ddxBody(const std::string& lines)
{
    const std::string f = "V(a) * V(a) * V(b) + exp(0.5 * V(a) * V(b))";
    std::string text = "real x, y;\nanalog begin\n" + lines + "\nend";
    for (std::size_t at; (at = text.find('F')) != std::string::npos;) text.replace(at, 1, f);
    return text;
}

// The names of ddx result variables ("_ddx_val" and a number, with derivative suffixes) that
// the load text uses and the module declares nowhere.
std::vector<std::string> undeclaredDdxValues(loadtest::LoadModule& m)
{
    std::string declared;
    VLX::ModuleCodeGen(*m.module).genDdxDecls(declared);
    std::vector<std::string> missing;
    const std::string load = m.load();
    for (std::size_t at = load.find("_ddx_val"); at != std::string::npos;
         at = load.find("_ddx_val", at + 1)) {
        std::size_t end = at;
        while (end < load.size() &&
            (std::isalnum(static_cast<unsigned char>(load[end])) || load[end] == '_'))
            ++end;
        std::string name = load.substr(at, end - at);
        if (m.module->scopeNameSets()->declaredNames().count(name) == 0 &&
            declared.find("double " + name + " ") == std::string::npos)
            missing.push_back(name);
    }
    return missing;
}

void checkDdxValues(const std::vector<DdxValueRow>& rows)
{
    for (const DdxValueRow& row : rows) {
        SCOPED_TRACE(row.label);
        loadtest::LoadModule derivative(ddxBody(row.derivative));
        loadtest::LoadModule base(ddxBody(row.base));
        ASSERT_EQ(derivative.error, "");
        ASSERT_EQ(base.error, "");
        loadtest::LoadHarness value(derivative), reference(base);
        ASSERT_TRUE(value.build());
        ASSERT_TRUE(reference.build());
        ASSERT_GE(value.row(), 0);
        ASSERT_EQ(value.row(), reference.row());
        std::mt19937 random(2468);
        std::uniform_real_distribution<double> potential(-1.2, 1.2);
        for (int p = 0; p < 12; ++p) {
            std::vector<double> x {potential(random), potential(random)};
            double exact = value.run(x).rhs[static_cast<std::size_t>(value.row())];
            double numeric = reference.difference(x, row.input);
            EXPECT_NEAR(
                exact, numeric, 1e-5 * std::max({1.0, std::fabs(exact), std::fabs(numeric)}))
                << "at point " << p << "\n"
                << value.source();
        }
        // The ddx result's own derivatives by the unknowns.
        value.check(row.label);
    }
}

} // namespace

TEST(AssignDdxHarnessTest, DdxValuesMatchCentralDifferences)
{
    checkDdxValues({
        {"ddx of the square of a variable by the first node",
            "x = F;\ny = ddx(x * x, V(a));\nI(a, b) <+ y;", "x = F;\nI(a, b) <+ x * x;", 0},
        {"ddx of the square of a variable by the second node",
            "x = F;\ny = ddx(x * x, V(b));\nI(a, b) <+ y;", "x = F;\nI(a, b) <+ x * x;", 1},
        {"ddx of a variable inside a contribution", "x = F;\nI(a, b) <+ V(b) * ddx(x, V(a));",
            "x = F;\nI(a, b) <+ V(b) * x;", 0},
        {"ddx of a variable read through another",
            "x = F;\ny = x * V(b);\nI(a, b) <+ ddx(y, V(a));",
            "x = F;\ny = x * V(b);\nI(a, b) <+ y;", 0},
        // The derivatives by the unknowns of the limit's guarded values ask for blocks that are
        // written ahead of the guard. The exponent stays far below the limit, where limexp is
        // exp.
        {"ddx of a limited exponential",
            "x = F;\ny = ddx(limexp(x + x) + x * V(b), V(a));\nI(a, b) <+ y;",
            "x = F;\nI(a, b) <+ exp(x + x) + x * V(b);", 0},
    });
}

// A ddx inside another: the inner operator's block computes the derivative by the outer
// operator's node and, for the Jacobian, that derivative's own derivatives by the unknowns.
TEST(AssignDdxHarnessTest, NestedDdxValuesMatchCentralDifferences)
{
    const std::vector<DdxValueRow> rows = {
        {"nested ddx of an expression", "I(a, b) <+ ddx(ddx(F, V(a)), V(b));",
            "I(a, b) <+ ddx(F, V(a));", 1},
        {"nested ddx of a variable", "x = F;\ny = ddx(ddx(x, V(a)), V(b));\nI(a, b) <+ y;",
            "x = F;\ny = ddx(x, V(a));\nI(a, b) <+ y;", 1},
    };
    loadtest::LoadModule probe(ddxBody(rows[0].derivative));
    ASSERT_EQ(probe.error, "");
    std::vector<std::string> missing = undeclaredDdxValues(probe);
    ASSERT_TRUE(missing.empty()) << "a derivative chain of a ddx result is not declared: "
                                 << missing[0];
    checkDdxValues(rows);
}

// Every ddx result variable that the load text reads has been assigned by an earlier line, also
// the derivatives by the unknowns of an inner operator's chain, which the outer block reads.
TEST(AssignDdxCodeTest, NestedBlocksAssignWhatTheOuterBlocksRead)
{
    for (const char* lines : {"I(a, b) <+ ddx(ddx(F, V(a)), V(b));",
             "x = F;\ny = ddx(ddx(x, V(a)), V(b));\nI(a, b) <+ y;"}) {
        SCOPED_TRACE(lines);
        loadtest::LoadModule m(ddxBody(lines));
        ASSERT_EQ(m.error, "");
        const std::string load = m.load();
        std::set<std::string> assigned;
        std::size_t reads = 0;
        for (std::size_t start = 0, end; start < load.size(); start = end + 1) {
            end = load.find('\n', start);
            if (end == std::string::npos) end = load.size();
            const std::string line = load.substr(start, end - start);
            std::size_t equals = line.find(" = ");
            if (equals == std::string::npos) continue;
            for (std::size_t at = line.find("_ddx_val", equals); at != std::string::npos;
                 at = line.find("_ddx_val", at + 1)) {
                std::size_t stop = at;
                while (stop < line.size() &&
                    (std::isalnum(static_cast<unsigned char>(line[stop])) || line[stop] == '_'))
                    ++stop;
                ++reads;
                EXPECT_EQ(assigned.count(line.substr(at, stop - at)), 1u)
                    << line.substr(at, stop - at) << " is read before it is assigned in\n"
                    << load;
            }
            if (line.rfind("_ddx_val", 0) == 0) assigned.insert(line.substr(0, equals));
        }
        EXPECT_GT(reads, 2u) << load;
    }
}

} // namespace assign_ddx_code_test
