// Code with derivatives of the comparison, logical, bitwise and reduction classes, of inline
// assignments and of smoothed comparisons, reached through the statements of parsed modules.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CompiledSource.h"
#include "GoldenText.h"
#include "ast/expr/SmoothBooleanOperation.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/StmntAction.h"
#include "codegen/expr/CodeValue.h"

namespace value_only_code_test {

namespace {

using codegentest::CompiledSource;
using codegentest::contains;
using codegentest::expectMatchesGolden;
using VLX::GenericExpr;

// The values of the module's contributions and assignments, in pre-order.
std::vector<GenericExpr*> statementValues(VLX::ModuleRep& module)
{
    struct Finder : VLX::StmntAction {
        void operator()(VLX::StatementRep& statement, int phase) override
        {
            if (phase != 0) return;
            if (auto* contribution = dynamic_cast<VLX::BranchContribStmnt*>(&statement))
                all.push_back(contribution->value());
            if (auto* assignment = dynamic_cast<VLX::AssignStmnt*>(&statement))
                all.push_back(assignment->value());
        }
        std::vector<GenericExpr*> all;
    } finder;
    module.analogBlock()->traverse(finder);
    return finder.all;
}

struct Emitted {
    std::string className;
    std::string plainText;
    std::string preCode = "old;\n";
    std::string text;
    std::string derivatives;
    int next = 0;
    // The pre-code, the value and its derivatives as one text.
    std::string all() const
    {
        return "pre-code:\n" + preCode + "value: " + text + "\nderivatives: " + derivatives + "\n";
    }
};

// The code of the last statement value of the source, generated from temporary 3 after the
// pre-code "old;\n"; the error of the compile or of the generation when there is one.
Emitted emitLast(
    const std::string& body, const std::vector<std::string>& options, std::string& error)
{
    Emitted result;
    CompiledSource source(body, options);
    error = source.error;
    if (!error.empty()) return result;
    auto values = statementValues(*source.module);
    if (values.empty()) {
        error = "no statement value";
        return result;
    }
    GenericExpr* node = values.back();
    result.className = node->className();
    try {
        result.plainText = node->toCText();
        std::unique_ptr<VLX::CodeValue> value(node->generateCode(result.preCode, 3));
        result.text = value->text();
        result.next = value->nextTemp();
        if (value->derivatives())
            for (const auto& entry : *value->derivatives())
                result.derivatives += entry.first + "=" + entry.second + ";";
    } catch (const VLX::CompilerError& e) {
        error = e.what();
    }
    return result;
}

} // namespace

// The classes without derivatives answer their plain text, keep the temporary number and put
// the code of the operators inside them in front of the pre-code.
TEST(ValueOnlyCodeTest, PlainTextWithoutDerivatives)
{
    struct Row {
        const char* label;
        const char* option;
        const char* body;
        const char* className;
    };
    const Row rows[] = {
        {"comparison", "", "analog I(a, b) <+ V(a) > 0.5;", "VLX::BooleanOperation"},
        {"logical or", "", "analog I(a, b) <+ V(a) > 0.5 || V(b) < 0;", "VLX::BooleanOperation"},
        {"case equality", "", "integer i;\nanalog begin i = 3; I(a, b) <+ i === 1; end",
            "VLX::EqualOperation"},
        {"bitwise or", "", "integer i;\nanalog begin i = 3; I(a, b) <+ i | 2; end",
            "VLX::BitwiseOperation"},
        {"logical negation", "", "analog I(a, b) <+ !(V(a) > 0);", "VLX::UnaryLogicalNegation"},
        {"bitwise negation", "", "integer i;\nanalog begin i = 3; I(a, b) <+ ~i; end",
            "VLX::UnaryBitwiseNegation"},
        {"inline assignment", "-Xallow-inline-assn", "real x;\nanalog I(a, b) <+ (x = V(a));",
            "VLX::InlineAssn"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        std::vector<std::string> options;
        if (*row.option) options.push_back(row.option);
        std::string error;
        Emitted code = emitLast(row.body, options, error);
        ASSERT_EQ(error, "");
        EXPECT_EQ(code.className, row.className);
        EXPECT_EQ(code.text, code.plainText);
        expectMatchesGolden(code.all(), row.label);
        EXPECT_EQ(code.derivatives, "");
        EXPECT_EQ(code.next, 3);
        EXPECT_EQ(code.preCode, "old;\n");
    }
}

TEST(ValueOnlyCodeTest, OperatorCodeGoesInFront)
{
    std::string error;
    Emitted code = emitLast("analog I(a, b) <+ ddt(V(a)) > 0;", {}, error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(code.className, "VLX::BooleanOperation");
    EXPECT_EQ(code.derivatives, "");
    EXPECT_EQ(code.next, 3);
    EXPECT_EQ(code.preCode.rfind("_Q_opddt0 = ", 0), 0u) << code.preCode;
    expectMatchesGolden(code.all());
    EXPECT_EQ(code.preCode.substr(code.preCode.size() - 5), "old;\n");
}

TEST(ValueOnlyCodeTest, ReductionHasNoCForm)
{
    std::string error;
    emitLast("integer i;\nanalog begin i = 3; I(a, b) <+ &i; end", {}, error);
    EXPECT_TRUE(contains(error, "Reduction operator '&' is not supported in the analog block."))
        << error;
}

// A smoothed comparison answers the code of the smoothed form only when it has one, is not
// plain and an operand depends on the solution; otherwise the plain comparison's.
TEST(ValueOnlyCodeTest, SmoothedComparisonChoosesItsForm)
{
    struct Row {
        const char* label;
        const char* body;
        bool smoothed;
    };
    const Row rows[] = {
        {"solution-dependent left", "analog I(a, b) <+ V(a) > 0.5;", true},
        {"solution-dependent right", "parameter real p = 1;\nanalog I(a, b) <+ p <= V(b);", true},
        {"parameters only", "parameter real p = 1;\nanalog I(a, b) <+ p > 0.5;", false},
        {"made plain by an integer target",
            "integer i;\nanalog begin I(a, b) <+ V(a); i = V(a) > 0.5; end", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        std::string error;
        Emitted code = emitLast(row.body, {"-Xsmart-smooth"}, error);
        ASSERT_EQ(error, "");
        EXPECT_EQ(code.className, "VLX::SmoothBooleanOperation");
        expectMatchesGolden(code.all(), row.label);
        if (row.smoothed) {
            // The conditional on VLX_KSMOOTH takes the temporary after the tanh step.
            EXPECT_EQ(code.text, "_t4");
            EXPECT_EQ(code.next, 5);
            EXPECT_EQ(code.preCode.rfind("old;\nif((VLX_KSMOOTH>0))\n{\n", 0), 0u) << code.preCode;
        } else {
            EXPECT_EQ(code.text, code.plainText);
            EXPECT_EQ(code.derivatives, "");
            EXPECT_EQ(code.next, 3);
            EXPECT_EQ(code.preCode, "old;\n");
        }
    }
}

} // namespace value_only_code_test
