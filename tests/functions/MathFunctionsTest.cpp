// The built-in math functions over calls parsed from small modules: argument checks, folding
// and its domain messages, the clamps and guards, the power builder, plain C, C with derivative
// temporaries (over stand-in operands that emit like a branch access), derivative trees, and the
// emitted code compiled with gcc -c against the runtime headers.
#include "../lexer/ScannerTestSupport.h"
#include "../support/ChildProcess.h"
#include "../support/SourceUnderTest.h"
#include "../support/TextLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/IntegerConst.h"
#include "ast/expr/QuestionColon.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/StringConst.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/UnaryOperation.h"
#include "ast/expr/WrapperExpr.h"
#include "codegen/expr/CodeValue.h"
#include "deriv/ddx/DdxContext.h"
#include "deriv/ddx/StackValue.h"
#include "functions/MathFunc.h"
#include "functions/MinMaxFunc.h"
#include "functions/PowFunc.h"
#include "functions/TanhFunc.h"
#include "module/Design.h"
#include "module/ModuleRep.h"
#include "parser/GramAttribute.h"

namespace math_functions_test {

using scannertest::TempDir;
using namespace VLX;

namespace {

// An operand that emits like a branch access: its text, and one derivative text per unknown
// when it depends on the solution. Its derivative tree is the operand "d<text>".
class Operand : public GenericExpr {
public:
    // The null second argument and the default SourceLocation leave the operand with no source
    // position of its own, so any line number in emitted text has to come from the call around it.
    Operand(TreeHost* context, std::string text, DerivativeMap derivatives, bool dependent)
        : GenericExpr(context, nullptr, SourceLocation()), text_(std::move(text)),
          derivatives_(std::move(derivatives)), dependent_(dependent)
    {
    }
    ValueType valueType() const override { return ValueReal; }
    bool isNumericLiteral() const override { return false; }
    // The query is ignored: an independent operand counts as static under whichever query a
    // function asks, and a dependent one under none.
    bool isStaticUnder(StaticQuery) const override { return !dependent_; }
    bool isBiasDependent() const override { return dependent_; }
    void bindInModule(StatementRep*, TopItem*) override { }
    void typeCheck() override { }
    // The substitution map is ignored because an operand is already the replacement. The copy
    // keeps the text, the derivatives and the dependence flag, so a tree built from copies prints
    // and emits like one built from the first operand.
    GenericExpr* clone(const SubstitutionMap&) const override
    {
        return new Operand(context(), text_, derivatives_, dependent_);
    }
    void collectMatching(ExprCollection& found, const ExprPredicate& predicate) override
    {
        collectNode(found, predicate);
    }
    std::string toCText() const override { return text_; }
    std::string toStructureText() const override { return text_; }
    // Nothing is appended to the code string and no temporary is taken: `next` comes back
    // unchanged. Code and temporaries seen in a test therefore stem from the function calls and
    // their clamps. The caller owns the returned value.
    CodeValue* generateCode(std::string&, unsigned next) override
    {
        auto* value = new CodeValue(text_, static_cast<int>(next));
        for (const auto& entry : derivatives_) value->setDerivative(entry.first, entry.second);
        return value;
    }
    // The argument is ignored, so the operand gives the same answer whichever node is
    // differentiated by. Null stands for a zero derivative. The "d" operand is built as
    // independent, so differentiating it again gives null.
    GenericExpr* derivative(const GenericExpr*) const override
    {
        return dependent_ ? new Operand(context(), "d" + text_, {}, false) : nullptr;
    }
    const std::string& text() const { return text_; }

private:
    std::string text_;
    DerivativeMap derivatives_;
    bool dependent_;
};

// Prefix text of a tree: operators as (op l r), calls as name(args), references as &x.
std::string shape(const GenericExpr* node)
{
    // A zero derivative is a null tree, so the tables can expect the plain word "null", as for
    // floor(a) or cos(p).
    if (node == nullptr) return "null";
    if (auto* n = dynamic_cast<const Operand*>(node)) return n->text();
    // The "&" shows where a tree refers to a node through a wrapper instead of holding it
    // directly. In the abs(a) derivative the first use of the operand prints as dV and the second
    // as &dV.
    if (auto* n = dynamic_cast<const WrapperExpr*>(node)) return "&" + shape(n->wrapped());
    if (auto* n = dynamic_cast<const IntegerConst*>(node)) return std::to_string(n->value());
    // The constant's own text is printed, not its value, so 1.0, 3e9 and a clamp bound with 17
    // digits stay distinguishable from equal numbers written another way.
    if (auto* n = dynamic_cast<const RealConst*>(node)) return n->text();
    if (auto* n = dynamic_cast<const SymbolicIdentifier*>(node)) return n->name();
    if (auto* n = dynamic_cast<const BinaryOperation*>(node))
        return std::string("(") + n->operatorText() + " " + shape(n->left()) + " " +
            shape(n->right()) + ")";
    if (auto* n = dynamic_cast<const UnaryOperation*>(node))
        return "(" + n->sourceOperatorText() + " " + shape(n->operand()) + ")";
    if (auto* n = dynamic_cast<const QuestionColon*>(node))
        return "(? " + shape(n->condition()) + " " + shape(n->trueValue()) + " " +
            shape(n->falseValue()) + ")";
    // The name is the one the node carries, which can differ from the source: a parsed ln(x)
    // prints as log(...) and a parsed log(x) as log10(...).
    if (auto* n = dynamic_cast<const FunctionCall*>(node)) {
        std::string text = n->name() + "(";
        for (size_t i = 0; i < n->arguments().size(); ++i)
            text += (i ? "," : "") + shape(n->argument(i));
        return text + ")";
    }
    // A node kind with no case above prints as "?", which turns up in the text comparison as a
    // mismatch and does not stop the run.
    return "?";
}

using testsupport::firstLine;

// A module `(* v = <expression> *) module m; endmodule` parsed under the options (and, when
// protection is off, a configuration that turns it off); the attribute value is the node.
class Parsed : public testsupport::AttributeCalls {
public:
    explicit Parsed(const std::string& expression, bool protection = true,
        std::vector<std::string> options = {})
        : AttributeCalls("(* v = " + expression + " *) module m; endmodule\n",
              testsupport::SourceSetup(std::move(options))
                  .inFile("input.va")
                  .withConfiguration(protection ? "" : "ENABLE_FP_PROTECTION = 0\n"))
    {
    }
    // Null unless the parse left exactly one node, so tests check error() or the node itself
    // before using it.
    GenericExpr* node() const { return nodeCount() == 1 ? AttributeCalls::node(0) : nullptr; }
    TreeHost* context() const { return node() ? node()->context() : nullptr; }

    // A copy of the node with identifiers replaced by operands: "a" and "b" depend on the
    // unknowns given, "p" does not.
    std::unique_ptr<GenericExpr> over(const DerivativeMap& a, const DerivativeMap& b = {})
    {
        // The fixture owns the operands, while the map below holds bare pointers to them. Each
        // call appends three more and leaves earlier ones in place. Growth of the vector moves the
        // unique_ptrs, not the operands, so the pointers stay valid.
        operands_.emplace_back(new Operand(context(), "V", a, true));
        operands_.emplace_back(new Operand(context(), "W", b, true));
        operands_.emplace_back(new Operand(context(), "P", {}, false));
        // Counting back from the end picks the three operands just added, even after earlier
        // calls. The offsets depend on the push order V, W, P above.
        SubstitutionMap map {{"a", operands_[operands_.size() - 3].get()},
            {"b", operands_[operands_.size() - 2].get()},
            {"p", operands_[operands_.size() - 1].get()}};
        // The clone needs a node, so the parse must have succeeded. The parsed tree itself keeps
        // its identifiers, which lets a test hold both the original and the copy.
        return std::unique_ptr<GenericExpr>(node()->clone(map));
    }

private:
    std::vector<std::unique_ptr<GenericExpr>> operands_;
};

// The folded value of the parsed call, or its first error line.
struct Folded {
    // Holds a result only when error is empty; after a refusal it stays 0.0.
    double value = 0.0;
    std::string error;
};

// A refusal may come while parsing or while evaluating. Both end up in the same error field, the
// parse error first, so a caller need not know which stage refused.
Folded fold(const std::string& expression, bool protection = true)
{
    Parsed parsed(expression, protection);
    Folded result;
    result.error = parsed.error();
    if (!result.error.empty() || parsed.node() == nullptr) return result;
    // EXPECT is used because the ASSERT macros of GoogleTest return without a value and so cannot
    // stand in a function that returns Folded. Evaluation goes on even if this check fails.
    EXPECT_TRUE(parsed.node()->isNumericLiteral()) << expression;
    try {
        result.value = parsed.node()->evaluateConstant();
    } catch (const CompilerError& e) {
        result.error = firstLine(e.what());
    }
    return result;
}

// ---- argument checks

struct MessageCase {
    // Shared by the argument checks and the folding refusals. The message is stored without its
    // "Error: " prefix, which the tests add.
    std::string expression;
    std::string message;
};

class CallCheckTest : public ::testing::TestWithParam<MessageCase> { };

TEST_P(CallCheckTest, RefusesAtConstruction)
{
    // The text is compared whole, so wording, counts and function name are all fixed. No bind or
    // evaluation step is run: the refusal has to be there once parsing ends.
    Parsed parsed(GetParam().expression);
    EXPECT_EQ(parsed.error(), "Error: " + GetParam().message);
}

// The messages use the node's own name, so ln(1, 2) is reported as log. In atan2(1.0, ) the empty
// second argument is refused as a null argument and not as a wrong count.
INSTANTIATE_TEST_SUITE_P(Functions, CallCheckTest,
    ::testing::Values(
        MessageCase {"cos()", "Expected 1 argument(s) for function cos; received 0 arguments."},
        MessageCase {"cos(1, 2)", "Expected 1 argument(s) for function cos; received 2 arguments."},
        MessageCase {"atan2(1.0, )", "Null arguments are not allowed for 'atan2'."},
        MessageCase {"ln(1, 2)", "Expected 1 argument(s) for function log; received 2 arguments."},
        MessageCase {"max(1)", "Expected 2 argument(s) for function max; received 1 arguments."},
        MessageCase {
            "pow(2.0)", "Expected 2 argument(s) for function pow; received 1 arguments."}));

TEST(FunctionCallTest, StringArgumentRefusedWhenBoundAtTheLiteral)
{
    Parsed parsed("cos(\n\"s\")");
    ASSERT_EQ(parsed.error(), "");
    ASSERT_NE(parsed.node(), nullptr);
    std::string error;
    try {
        // Null module arguments are enough because the string is expected to be refused. If
        // nothing is thrown, error stays empty and both checks below fail.
        parsed.node()->bindInModule(nullptr, nullptr);
    } catch (const CompilerError& e) {
        error = e.what();
    }
    EXPECT_EQ(firstLine(error), "Error: Function 'cos' received a string argument.");
    EXPECT_NE(error.find(",2]"), std::string::npos) << error;
}

TEST(FunctionCallTest, TextsAndDependencies)
{
    Parsed parsed("atan2(p, a)");
    ASSERT_NE(parsed.node(), nullptr);
    EXPECT_EQ(parsed.node()->toSourceText(), "atan2(p ,a)");
    EXPECT_EQ(parsed.node()->displayName(), "atan2()");
    // Only the second argument becomes a dependent operand, so this shows that one such argument
    // makes the whole call bias dependent.
    auto copy = parsed.over({{"q", "D"}});
    EXPECT_TRUE(copy->isBiasDependent());
    EXPECT_FALSE(copy->isNumericLiteral());
    // The temporary Parsed lives until the end of the statement, which keeps the node valid for
    // the call made on it.
    EXPECT_TRUE(Parsed("cos(1.5)").node()->isNumericLiteral());
}

// ---- folding

struct FoldCase {
    std::string expression;
    bool protection;
    double value;
};

class FoldTest : public ::testing::TestWithParam<FoldCase> { };

TEST_P(FoldTest, Folds)
{
    // A row that expects a value must fold without an error. The assertion stops here otherwise,
    // since the value would be meaningless.
    Folded folded = fold(GetParam().expression, GetParam().protection);
    ASSERT_EQ(folded.error, "") << GetParam().expression;
    // NaN compares unequal to itself, so it needs its own branch. For other rows the tolerance is
    // absolute near zero and relative for large values: about 1e-9 for an expected 0, but about
    // 7e207 for cosh(1000.0).
    if (std::isnan(GetParam().value))
        EXPECT_TRUE(std::isnan(folded.value)) << GetParam().expression << " " << folded.value;
    else
        EXPECT_NEAR(folded.value, GetParam().value, 1e-9 * (1 + std::fabs(GetParam().value)))
            << GetParam().expression;
}

const double kNaN = std::nan("");

// Several rows pin a clamp by its result: acos(2.0) folds as acos(1) = 0, but gives NaN with
// protection off; cosh(1000.0) folds as cosh(500); ln(0.0) as ln(1e-300). sqrt(-4.0) is NaN even
// with protection on, as its argument is not clamped. The clog2 rows test rounding up around a
// power of two: 536870912 is 2^29 and gives 29, one more gives 30, and 0.5 gives -1.
INSTANTIATE_TEST_SUITE_P(Values, FoldTest,
    ::testing::Values(FoldCase {"clog2(8)", true, 3}, FoldCase {"clog2(9)", true, 4},
        FoldCase {"clog2(1)", true, 0}, FoldCase {"clog2(0.5)", true, -1},
        FoldCase {"clog2(536870912.0)", true, 29}, FoldCase {"clog2(2147483648.0)", true, 31},
        FoldCase {"clog2(536870913.0)", true, 30}, FoldCase {"acos(2.0)", true, 0},
        FoldCase {"acos(2.0)", false, kNaN}, FoldCase {"asin(-3)", true, -M_PI / 2},
        FoldCase {"acosh(0.5)", true, 0}, FoldCase {"atanh(1.0)", true, 18.714973875118524},
        FoldCase {"cosh(1000.0)", true, 7.017961089264188e+216}, FoldCase {"tanh(1000.0)", true, 1},
        FoldCase {"ln(0.0)", true, std::log(1e-300)}, FoldCase {"log(1000.0)", false, 3},
        FoldCase {"sqrt(-4.0)", true, kNaN}, FoldCase {"abs(-2.5)", true, 2.5},
        FoldCase {"floor(-2.5)", true, -3}, FoldCase {"ceil(2.1)", true, 3},
        FoldCase {"max(2, 2.0)", true, 2}, FoldCase {"min(3, 1.5)", true, 1.5},
        FoldCase {"atan2(1.0, -1.0)", true, 3 * M_PI / 4},
        FoldCase {"pow(2.0, 0.5)", true, std::sqrt(2.0)}, FoldCase {"2 ** 5", true, 32},
        FoldCase {"asinh(1.0)", true, std::asinh(1.0)}));

class FoldErrorTest : public ::testing::TestWithParam<MessageCase> { };

TEST_P(FoldErrorTest, RefusesTheDomain)
{
    // Protection is off because a clamp would hide the refusal: with it on, acosh(0.5) folds to 0
    // and ln(0.0) to the logarithm of 1e-300.
    EXPECT_EQ(fold(GetParam().expression, false).error, "Error: " + GetParam().message);
}

// The messages print values in their own formats, so 0.0 appears as 0 and -1.0 as -1, while pow
// prints both arguments in exponent form. log is reported as log10(), but ln keeps its source name
// here.
INSTANTIATE_TEST_SUITE_P(ProtectionOff, FoldErrorTest,
    ::testing::Values(MessageCase {"acosh(0.5)", "Invalid argument (0.5) to acosh()."},
        MessageCase {"clog2(0)", "Negative or zero argument (0) to clog2()."},
        MessageCase {"atanh(-1.0)", "Invalid argument (-1) to atanh()."},
        MessageCase {"ln(0.0)", "Negative argument (0) to ln()."},
        MessageCase {"log(-1.0)", "Negative argument (-1) to log10()."},
        MessageCase {
            "pow(-1.0, 0.5)", "Invalid arguments (-1.000000e+00, 5.000000e-01) to pow()."}));

// One real argument is enough to make the result real, even where the two values are equal, as in
// max(2, 2.0).
TEST(FoldTest, MaxOfIntegersIsInteger)
{
    EXPECT_EQ(Parsed("max(2, 3)").node()->valueType(), ValueInteger);
    EXPECT_EQ(Parsed("max(2, 2.0)").node()->valueType(), ValueReal);
}

// ---- builder, clamps and plain C

struct TreeCase {
    // Used both for the trees built by the parser and for derivative trees; the tree field is the
    // text that shape() prints.
    std::string expression;
    bool protection;
    std::string tree;
};

class BuiltTreeTest : public ::testing::TestWithParam<TreeCase> { };

TEST_P(BuiltTreeTest, Builds)
{
    Parsed parsed(GetParam().expression, GetParam().protection);
    ASSERT_EQ(parsed.error(), "");
    // The parsed node is printed without substitution, so x remains an identifier and the tree is
    // what construction alone produced.
    EXPECT_EQ(shape(parsed.node()), GetParam().tree);
}

// The exponent decides the form: 2 unrolls to a product that starts from 1.0, 0 gives the constant
// 1, 1e-18 counts as zero and gives 1.0, and 4.0 becomes the integer 4 in a call. 3e9 is past the
// range of a 32-bit int and keeps its real text. In acosh(max(x, 1.0)) the max from the source
// does not count as the clamp, so the clamp still goes around it.
INSTANTIATE_TEST_SUITE_P(Builder, BuiltTreeTest,
    ::testing::Values(TreeCase {"pow(x, 2)", true, "(* (* 1.0 x) x)"},
        TreeCase {"x ** 0", true, "1"}, TreeCase {"pow(x, 4.0)", true, "pow(x,4)"},
        TreeCase {"pow(x, -1)", true, "pow(x,-1)"}, TreeCase {"pow(x, 3e9)", true, "pow(x,3e9)"},
        TreeCase {"pow(x, 1e-18)", true, "1.0"},
        TreeCase {
            "acos(x)", true, "acos(min(max(x,-1.0000000000000000e+00),1.0000000000000000e+00))"},
        TreeCase {"acos(x)", false, "acos(x)"},
        TreeCase {"acosh(max(x, 1.0))", true, "acosh(max(max(x,1.0),1.0000000000000000e+00))"},
        TreeCase {
            "atanh(x)", true, "atanh(min(max(x,-9.9999999999999989e-01),9.9999999999999989e-01))"},
        TreeCase {"ln(x)", true, "log(max(x,1e-300))"}, TreeCase {"log(x)", false, "log10(x)"}));

// If each copy added its clamp again, ln(x) would turn into log(max(max(x,1e-300),1e-300)) after
// one clone. Cloning the clone as well catches growth that starts only at the second copy. The
// empty map leaves x in place.
TEST(ClampTest, CloningKeepsOneClamp)
{
    for (const char* expression : {"acos(x)", "cosh(x)", "atanh(x)", "acosh(x)", "ln(x)"}) {
        Parsed parsed(expression);
        std::unique_ptr<GenericExpr> once(parsed.node()->clone({}));
        std::unique_ptr<GenericExpr> twice(once->clone({}));
        EXPECT_EQ(shape(twice.get()), shape(parsed.node())) << expression;
    }
}

struct TextCase {
    std::string expression;
    std::vector<std::string> options;
    std::string text;
};

class PlainTextTest : public ::testing::TestWithParam<TextCase> { };

TEST_P(PlainTextTest, PrintsC)
{
    Parsed parsed(GetParam().expression, true, GetParam().options);
    ASSERT_EQ(parsed.error(), "");
    // The operands carry no derivatives here, yet V and W still count as dependent. The plain text
    // must not differ for that: toCText() prints the value only and passes NULL for both
    // derivative outputs of VLX_pow.
    EXPECT_EQ(parsed.over({})->toCText(), GetParam().text);
}

// The -f option replaces the VLX_WRAP form with a VLX_CHK call that also takes pInst, ldr and the
// source line: 1 for sqrt(p), 3 for log(p) after two newlines. An operand's text may be repeated,
// as in ((P > V) ? (P) : (V)). The log row also shows its clamp printed inside the check, while
// sqrt has none.
INSTANTIATE_TEST_SUITE_P(Forms, PlainTextTest,
    ::testing::Values(TextCase {"cos(p)", {}, "cos(P)"}, TextCase {"abs(p)", {}, "fabs(P)"},
        TextCase {"ceil(p)", {}, "((int)ceil(P))"},
        TextCase {"clog2(p)", {}, "((P <= 0.0) ? 0 : (int)ceil(log2(P)))"},
        TextCase {"max(p, a)", {}, "((P > V) ? (P) : (V))"},
        TextCase {"atan2(p, a)", {}, "atan2(P, V)"}, TextCase {"sqrt(p)", {}, "VLX_WRAPSQRT(P)"},
        TextCase {"sqrt(p)", {"-f"}, "VLX_CHKSQRT(pInst, ldr, 1, P)"},
        TextCase {"\n\nlog(p)", {"-f"},
            "VLX_CHKLOG10(pInst, ldr, 3, ((P > 1e-300) ? (P) : "
            "(1e-300)))"},
        TextCase {"pow(p, a)", {}, "VLX_pow(P, V, NULL, NULL)"},
        TextCase {"p ** a", {}, "VLX_pow(P, V, NULL, NULL)"}));

// With two integer operands the power has integer type, and the cast keeps the C text in step with
// valueType().
TEST(PlainTextTest, IntegerPowerCastsToInt)
{
    Parsed parsed("2 ** 5");
    EXPECT_EQ(parsed.node()->valueType(), ValueInteger);
    EXPECT_EQ(parsed.node()->toCText(), "(int)VLX_pow(2, 5, NULL, NULL)");
}

// ---- C with derivatives

struct CodeCase {
    std::string expression;
    std::vector<std::string> options;
    DerivativeMap a; // derivatives of V
    DerivativeMap b; // derivatives of W
    // The statements appended to the code string; empty when the call needs no temporary.
    std::string code;
    // The result in one line: its C text, the next free temporary number, then unknown:derivative
    // pairs, as in "_t5 next 6 q:_t5_dq".
    std::string value;
};

class DerivativeCodeTest : public ::testing::TestWithParam<CodeCase> { };

TEST_P(DerivativeCodeTest, Emits)
{
    Parsed parsed(GetParam().expression, true, GetParam().options);
    ASSERT_EQ(parsed.error(), "");
    auto node = parsed.over(GetParam().a, GetParam().b);
    std::string code;
    // Numbering starts at 5 so that a hard-wired temporary number would show. "next 6" then means
    // one temporary was taken, and "next 5" that the result is a plain expression.
    std::unique_ptr<CodeValue> value(node->generateCode(code, 5));
    EXPECT_EQ(code, GetParam().code);
    std::string described = value->text() + " next " + std::to_string(value->nextTemp());
    // The derivative map can be absent, as for a call whose operands do not depend on the
    // solution, so it is tested before the loop.
    if (value->derivatives())
        for (const auto& entry : *value->derivatives())
            described += " " + entry.first + ":" + entry.second;
    EXPECT_EQ(described, GetParam().value);
}

// The unknowns of a result are the union of those of its operands. In min(a, b) only W knows q, so
// the V branch sets _t5_dq to 0.0; otherwise it would lack a value there. A dependent operand
// takes a temporary even without unknowns, as asinh(a) shows, but floor(a) takes none and drops
// the derivatives. atan2 sets its factor _k to 0 when V and W are both 0, which avoids a division
// by zero. pow with a constant exponent passes NULL for the derivative it does not need.
INSTANTIATE_TEST_SUITE_P(Functions, DerivativeCodeTest,
    ::testing::Values(CodeCase {"cos(a)", {}, {{"q", "D"}}, {},
                          "_t5 = cos(V);\n_t5_dq = -sin(V)*(D);\n", "_t5 next 6 q:_t5_dq"},
        CodeCase {"cos(p)", {}, {}, {}, "", "cos(P) next 5"},
        CodeCase {"tan(a)", {}, {{"q", "D"}}, {}, "_t5 = tan(V);\n_t5_dq = D/(cos(V)*cos(V));\n",
            "_t5 next 6 q:_t5_dq"},
        CodeCase {"abs(a)", {}, {{"q", "D"}}, {},
            "_t5 = fabs(V);\n_t5_dq = ((V >= 0.0) ? (D) : -(D));\n", "_t5 next 6 q:_t5_dq"},
        CodeCase {"floor(a)", {}, {{"q", "D"}}, {}, "", "((int)floor(V)) next 5"},
        CodeCase {"max(a, b)", {}, {}, {{"q", "E"}},
            "if(V>W)\n{\n_t5 = V;\n_t5_dq = 0.0;\n}\nelse\n{\n_t5 = W;\n_t5_dq = (E);\n}\n",
            "_t5 next 6 q:_t5_dq"},
        CodeCase {"min(a, b)", {}, {{"p", "Dp"}}, {{"p", "Ep"}, {"q", "Eq"}},
            "if(V<W)\n{\n_t5 = V;\n_t5_dp = (Dp);\n_t5_dq = 0.0;\n}\nelse\n{\n_t5 = W;\n"
            "_t5_dp = (Ep);\n_t5_dq = (Eq);\n}\n",
            "_t5 next 6 p:_t5_dp q:_t5_dq"},
        CodeCase {"atan(a)", {}, {{"q", "D"}}, {},
            "_t5 = atan(V);\n{\n    double _k = 1.0 + V*V;\n    _t5_dq = (D)/_k;\n}\n",
            "_t5 next 6 q:_t5_dq"},
        CodeCase {"asinh(a)", {}, {}, {},
            "_t5 = asinh(V);\n{\n    double _k = sqrt(1.0 + V*V);\n}\n", "_t5 next 6"},
        CodeCase {"atan2(a, b)", {}, {{"q", "D"}}, {{"r", "E"}},
            "_t5 = atan2(V, W);\n{\n    double _k = V*V + W*W;\n"
            "    _k = _k > 0.0 ? 1.0/_k : 0.0;\n    _t5_dq = (W*D)*_k;\n"
            "    _t5_dr = (-V*E)*_k;\n}\n",
            "_t5 next 6 q:_t5_dq r:_t5_dr"},
        CodeCase {"tanh(a)", {}, {{"q", "D"}}, {}, "_t5 = tanh(V);\n_t5_dq = (1.0-_t5*_t5)*(D);\n",
            "_t5 next 6 q:_t5_dq"},
        CodeCase {"sqrt(a)", {}, {{"q", "D"}}, {},
            "_t5 = VLX_WRAPSQRT(V);\n_t5_dq = (D)/((_t5>0) ? 2*_t5 : VLX_INF_EXPR_VAL);\n",
            "_t5 next 6 q:_t5_dq"},
        CodeCase {"\nsqrt(a)", {"-f"}, {{"q", "D"}}, {},
            "_t5 = VLX_CHKSQRTDRV(pInst, ldr, 2, V);\n"
            "_t5_dq = (D)/((_t5>0) ? 2*_t5 : VLX_INF_EXPR_VAL);\n",
            "_t5 next 6 q:_t5_dq"},
        CodeCase {"pow(a, 2.5)", {}, {{"q", "D"}}, {},
            "_t5 = VLX_pow(V, (2.5), &_t5_dpow_df, NULL);\n_t5_dq = _t5_dpow_df*D;\n",
            "_t5 next 6 q:_t5_dq"},
        CodeCase {"pow(a, b)", {}, {{"q", "D"}}, {{"q", "E"}, {"r", "F"}},
            "_t5 = VLX_pow(V, W, &_t5_dpow_df, &_t5_dpow_dg);\n"
            "_t5_dq = _t5_dpow_df*D+_t5_dpow_dg*E;\n_t5_dr = _t5_dpow_dg*F;\n",
            "_t5 next 6 q:_t5_dq r:_t5_dr"}));

// The outer call takes _t5 first and its clamped argument gets _t6, so the numbers run opposite to
// the order in which the values are computed. Fragments are searched for because the clamp's
// blocks come before the acos statements in the same string.
TEST(DerivativeCodeTest, ClampedArgumentEmitsItsBlocksFirst)
{
    Parsed parsed("acos(a)");
    auto node = parsed.over({{"q", "D"}});
    std::string code;
    std::unique_ptr<CodeValue> value(node->generateCode(code, 5));
    EXPECT_NE(code.find("if(V>(-1.0000000000000000e+00))"), std::string::npos) << code;
    EXPECT_NE(code.find("1.0000000000000000e+00"), std::string::npos) << code;
    // Where the clamp holds, _t6_dq is 0 and so is _k: the derivative is 0, not NaN.
    EXPECT_NE(code.find("_t5 = acos(_t6);\n{\n    double _k = -sqrt(1.0 - _t6*_t6);\n"
                        "    _t5_dq = ((_t6_dq) != 0.0) ? (_t6_dq)/_k : 0.0;\n}\n"),
        std::string::npos)
        << code;
    EXPECT_EQ(value->text(), "_t5");
}

// ---- lowering for ddx

// A rounding call is a leaf that keeps its value: the lowered value is the call's own C text,
// not a constant (the host tests load its value and its zero derivatives).
TEST(LoweringTest, RoundingFunctionsStayLeavesWithTheirValue)
{
    for (const char* expression : {"floor(a)", "ceil(a)", "clog2(a)"}) {
        Parsed parsed(expression);
        auto node = parsed.over({{"q", "D"}});
        DdxContext context(*node);
        // An empty list of unknowns asks for the lowered value itself, so its text can be compared
        // with that of the undifferentiated call.
        EXPECT_EQ(context.derivative({})->toCText(), node->toCText()) << expression;
    }
}

TEST(LoweringTest, CallsLowerIntoTheirElementOperations)
{
    for (const char* expression :
        {"cos(a)", "tan(a)", "abs(a)", "max(a, b)", "acos(a)", "atan2(a, b)", "acosh(a)", "tanh(a)",
            "ln(a)", "log(a)", "sqrt(a)", "pow(a, b)", "pow(a, 4)"}) {
        Parsed parsed(expression);
        auto node = parsed.over({{"q", "D"}}, {{"q", "E"}});
        std::string error;
        // Catching here puts the refusal into error, so the check below names the expression and
        // the loop goes on to the remaining calls.
        try {
            DdxContext context(*node);
            EXPECT_NE(context.derivative({}), nullptr) << expression;
        } catch (const CompilerError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, "") << expression;
    }
}

// ---- derivative trees

class DerivativeTreeTest : public ::testing::TestWithParam<TreeCase> { };

TEST_P(DerivativeTreeTest, Builds)
{
    Parsed parsed(GetParam().expression, GetParam().protection);
    ASSERT_EQ(parsed.error(), "");
    auto node = parsed.over({{"q", "D"}}, {{"q", "E"}});
    // The node passed is the parsed original, which is not part of the substituted copy, so the
    // call is differentiated by its rule. Passing the copy itself would give 1.0, as
    // DerivativeTreeTest.ByTheCallItselfIsOne checks.
    std::unique_ptr<GenericExpr> tree(node->derivative(parsed.node()));
    EXPECT_EQ(shape(tree.get()), GetParam().tree);
}

// Terms with a zero derivative are left out: atan2(p, a) keeps only the -P*dV part of its
// numerator, and pow(a, p) and pow(p, a) each reduce to a single rule. max(a, p) keeps both
// branches, with 0 for the constant one. Rows with protection off leave the clamps out of the
// printed tree. The acosh row takes its sign from the value of acosh, and the log row divides by
// ln(10).
INSTANTIATE_TEST_SUITE_P(Classes, DerivativeTreeTest,
    ::testing::Values(TreeCase {"cos(a)", true, "(- (* sin(&V) dV))"},
        TreeCase {"tan(a)", true, "(/ dV (* cos(&V) cos(&V)))"},
        TreeCase {"abs(a)", true, "(? (< &V 0) (- dV) &dV)"}, TreeCase {"floor(a)", true, "null"},
        TreeCase {"cos(p)", true, "null"}, TreeCase {"max(a, p)", true, "(? (> &V &P) dV 0)"},
        TreeCase {"acos(a)", false, "(- (/ dV sqrt((- 1.0 (* &V &V)))))"},
        TreeCase {"atan2(a, b)", true, "(/ (- (* &W dV) (* &V dW)) (+ (* &V &V) (* &W &W)))"},
        TreeCase {"atan2(p, a)", true, "(/ (- (* &P dV)) (+ (* &P &P) (* &V &V)))"},
        TreeCase {"cosh(a)", false, "(* sinh(&V) dV)"},
        TreeCase {"tanh(a)", true, "(* (- 1.0 (* tanh(&V) tanh(&V))) dV)"},
        TreeCase {
            "acosh(a)", false, "(/ (* (? (> acosh(&V) 0.0) 1.0 -1.0) dV) sqrt((- (* &V &V) 1.0)))"},
        TreeCase {"ln(a)", false, "(/ dV &V)"},
        TreeCase {"log(a)", false, "(/ dV (* &V 2.30258509299404568402))"},
        TreeCase {"sqrt(a)", true, "(/ dV (* 2.0 sqrt(&V)))"},
        TreeCase {"pow(a, b)", true, "(* pow(&V,&W) (+ (* dW ln(&V)) (* &W (/ dV &V))))"},
        TreeCase {"pow(a, p)", true, "(* &P (* pow(&V,(- &P 1.0)) dV))"},
        TreeCase {"pow(p, a)", true, "(* pow(&P,&V) (* ln(&P) dV))"}));

TEST(DerivativeTreeTest, HyperbolicDerivativeNodesAreClamped)
{
    Parsed parsed("cosh(a)");
    auto node = parsed.over({{"q", "D"}});
    // The argument of the protected cosh is already its clamp tree, not V, which is why the inner
    // min and max appear behind the "&" in the expected text.
    const GenericExpr* u = static_cast<FunctionCall*>(node.get())->argument(0);
    // sinh gets its own clamp even though the referenced argument is clamped already. The
    // repetition does not change the value: V = 700 becomes 500 in the inner clamp and stays 500
    // in the outer. The new node refers into the tree of `node`, which is declared earlier and so
    // destroyed later.
    std::unique_ptr<GenericExpr> sinh(new SinhFunc(parsed.context(),
        WrapperExpr::reference(parsed.context(), nullptr, u), node->location(), nullptr));
    EXPECT_EQ(shape(sinh.get()),
        "sinh(min(max(&min(max(V,-5.0000000000000000e+02),5.0000000000000000e+02),"
        "-5.0000000000000000e+02),5.0000000000000000e+02))");
}

TEST(DerivativeTreeTest, ByTheCallItselfIsOne)
{
    Parsed parsed("acos(a)");
    auto node = parsed.over({{"q", "D"}});
    // Here the node being differentiated is also the one differentiated by, so the result is the
    // constant 1.0 and the acos rule is not applied.
    std::unique_ptr<GenericExpr> tree(node->derivative(node.get()));
    EXPECT_EQ(shape(tree.get()), "1.0");
}

// ---- the emitted code compiles against the runtime headers

TEST(EmittedCodeTest, CompilesWithGcc)
{
    // ln and log appear with both p and a: the independent form compiles the plain expression, the
    // dependent one the clamp blocks and derivative statements.
    const char* expressions[] = {"cos(a)", "sin(a)", "tan(a)", "abs(a)", "ceil(a)", "floor(a)",
        "clog2(a)", "max(a, b)", "min(a, b)", "atan(a)", "asinh(a)", "atan2(a, b)", "tanh(a)",
        "ln(p)", "log(p)", "sqrt(a)", "pow(a, b)", "pow(a, 2.5)", "a ** b", "acos(a)", "asin(a)",
        "acosh(a)", "atanh(a)", "cosh(a)", "sinh(a)", "ln(a)", "log(a)"};
    std::string functions;
    int index = 0;
    // Each expression is compiled twice, without and with -f, so both the VLX_WRAP and the VLX_CHK
    // forms are matched against the runtime headers.
    for (bool checks : {false, true}) {
        for (const char* expression : expressions) {
            Parsed parsed(expression, true,
                checks ? std::vector<std::string> {"-f"} : std::vector<std::string> {});
            ASSERT_EQ(parsed.error(), "") << expression;
            // V depends on two unknowns and W on one, so calls such as max(a, b) must also emit a
            // zero derivative for the operand that lacks an unknown. The derivative texts are the
            // names of parameters of the C function built below.
            auto node = parsed.over({{"a", "dV_a"}, {"b", "dV_b"}}, {{"b", "dW_b"}});
            std::string code;
            // Numbering starts at 0 to match the declarations below, _t0 to _t3 and the _t0_dpow
            // names. A call that needed more temporaries would fail to compile until the loop
            // bound is raised.
            std::unique_ptr<CodeValue> value(node->generateCode(code, 0));
            // The temporaries the calls and their clamps may use, each declared and used once.
            std::string declarations = "    double _t0_dpow_df = 0.0, _t0_dpow_dg = 0.0;\n";
            for (int t = 0; t < 4; ++t) {
                std::string n = "_t" + std::to_string(t);
                // The initial values and the casts to void keep gcc quiet about variables a given
                // expression does not use; under -Wall -Werror such a warning would fail the test.
                declarations += "    double " + n + " = 0.0, " + n + "_da = 0.0, " + n +
                    "_db = 0.0;\n    (void)" + n + "; (void)" + n + "_da; (void)" + n + "_db;\n";
            }
            // The running index gives each function its own name, since they share one C file.
            // Parameter names must match the texts the code uses: V, W and P from the operands,
            // pInst and ldr from the checked calls.
            functions += "double f" + std::to_string(index++) +
                "(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr, double V, double W, double P, "
                "double dV_a, double dV_b, double dW_b)\n{\n" +
                declarations + "    (void)pInst; (void)ldr; (void)V; (void)W; (void)P;\n" +
                "    (void)dV_a; (void)dV_b; (void)dW_b; (void)_t0_dpow_df; (void)_t0_dpow_dg;\n" +
                code + "    return " + value->text() + ";\n}\n";
        }
    }
    TempDir dir;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // gcc opens the file.
    std::ofstream(dir.file("emitted.c"))
        << "#include <math.h>\n#include <stddef.h>\n#include \"VLX_Interface.h\"\n"
           "#include \"VLX_SupportLib.h\"\n"
        << functions;
    // With -c nothing is linked, so only the declarations and macros of the runtime headers are
    // needed. -Werror turns a mere warning in the emitted code into a failure.
    int status = testsupport::runProgram({"gcc", "-c", "-Wall", "-Werror", "-I",
        VLXC_RUNTIME_INCLUDE, dir.file("emitted.c"), "-o", dir.file("emitted.o")});
    // On failure the whole generated source is printed, so that gcc's messages can be matched to
    // the function they concern.
    EXPECT_EQ(status, 0) << functions;
}

} // namespace

} // namespace math_functions_test
