// Code with derivatives: the temporaries protocol, the arithmetic rules and the leaves.
#include <gtest/gtest.h>

#include "CodegenTestSupport.h"
#include "CompiledSource.h"
#include "GoldenText.h"
#include "ast/expr/QuestionColon.h"
#include "codegen/expr/CodeScratch.h"

namespace expr_code_test {

using namespace codegentest;

namespace {

// Each CodegenModule in these tests is built from this map. The nodes a, b and c share one kind,
// and the tests use them as arguments of V and I. The name n is read directly as a stored variable
// in the remainder test, so it has another kind.
std::map<std::string, int> testKinds()
{
    return {{"a", 8}, {"b", 8}, {"c", 8}, {"x", 10}, {"n", 11}, {"m", 11}};
}

// Flattens the map into "unknown=derivative;" pieces in the map's own iteration order, so one
// string comparison checks names, values and count together. A null map gives "none", which keeps
// it distinct from an empty map, whose text is empty.
std::string derivatives(const CodeValue& value)
{
    std::string text;
    if (!value.derivatives()) return "none";
    for (const auto& entry : *value.derivatives()) text += entry.first + "=" + entry.second + ";";
    return text;
}

// Holds copies of everything read from a CodeValue, so a test can compare the results after the
// value and its expression are gone.
struct Emitted {
    std::string preCode;
    std::string text;
    std::string derivatives;
    int next = 0;
};

// The start argument is the first temporary number the expression may use, and next is the first
// one free afterwards. Equal numbers therefore mean that no temporary was kept. The value returned
// by generateCode is owned here and is freed once its parts are copied.
Emitted emit(GenericExpr& node, unsigned start)
{
    Emitted result;
    std::unique_ptr<CodeValue> value(node.generateCode(result.preCode, start));
    result.text = value->text();
    result.derivatives = derivatives(*value);
    result.next = value->nextTemp();
    return result;
}

// The text of a potential against ground, with its own parentheses. The expected strings below are
// assembled from it, so a change in how a node is read shows up in many tests at once.
const char* const Va = "(VLX_V(pInst->S_a, ldr, pInst))";
const char* const Vb = "(VLX_V(pInst->S_b, ldr, pInst))";

} // namespace

class ExprCodeTest : public ::testing::Test {
protected:
    // The order of these members matters: the module takes the session's context and the node
    // builder takes both, so the session must be constructed first and destroyed last.
    ExprSession session;
    CodegenModule module {testKinds(), session.context()};
    Nodes n {session, module};

    // Takes ownership of the bound tree and frees it on return. Runs within one test share the
    // module, so unknown numbers and declared names carry over from one run to the next.
    Emitted run(GenericExpr* node, unsigned start)
    {
        std::unique_ptr<GenericExpr> owned(n.bind(node));
        return emit(*owned, start);
    }
};

TEST_F(ExprCodeTest, ConstantsCarryNoDerivatives)
{
    // Starting at 7 and answering 7 shows that a constant sum stays inline and takes no temporary.
    Emitted sum = run(n.add(n.real("1.0"), n.real("2.0")), 7);
    EXPECT_EQ(sum.text, "((1.0) + (2.0))");
    EXPECT_EQ(sum.derivatives, "none");
    EXPECT_EQ(sum.preCode, "");
    EXPECT_EQ(sum.next, 7);
    EXPECT_EQ(run(n.num(-3), 2).text, "(-3)");
    // The smallest int is written as a subtraction because 2147483648 does not fit in an int, so
    // the literal cannot simply be negated.
    EXPECT_EQ(run(n.num(-2147483647 - 1), 0).text, "(-2147483648)");
}

TEST_F(ExprCodeTest, PotentialAndFlowLeaves)
{
    Emitted pair = run(n.V("a", "b"), 3);
    EXPECT_EQ(pair.text, "(VLX_V(pInst->S_a, ldr, pInst)-VLX_V(pInst->S_b, ldr, pInst))");
    EXPECT_EQ(pair.derivatives, "_dep_0=1.0;");
    EXPECT_EQ(pair.next, 3);
    // Swapping the nodes does not create a second unknown: the text keeps a before b with both
    // signs flipped, and the derivative by the same _dep_0 becomes -1.0. The later leaves get
    // _dep_1 and _dep_2, in order of first use.
    Emitted reversed = run(n.V("b", "a"), 3);
    EXPECT_EQ(reversed.text, "(-VLX_V(pInst->S_a, ldr, pInst)+VLX_V(pInst->S_b, ldr, pInst))");
    EXPECT_EQ(reversed.derivatives, "_dep_0=-1.0;");
    Emitted ground = run(n.V("a"), 0);
    EXPECT_EQ(ground.text, Va);
    EXPECT_EQ(ground.derivatives, "_dep_1=1.0;");
    Emitted flow = run(n.I("b", "a"), 0);
    EXPECT_EQ(flow.text, "(-VLX_I(pInst->S__ub_a_b, ldr, pInst))");
    EXPECT_EQ(flow.derivatives, "_dep_2=-1.0;");
}

TEST_F(ExprCodeTest, EvaluationBlockKeepsTheDerivative)
{
    module.evalBlock = true;
    module.evalInputs.insert("_ub_a_b");
    // The slot names are built from the C identifiers, so giving a and b the identifiers A and B
    // makes the expected _V_SOLA and _V_SOLB differ from the source names. Only the way the value
    // is read changes; the unknown and its derivative stay as they are outside the block.
    module.defineSymbol("a", 8)->setCIdentifier("A");
    module.defineSymbol("b", 8)->setCIdentifier("B");
    Emitted pair = run(n.V("a", "b"), 0);
    EXPECT_EQ(pair.text, "(realVars[_V_SOLA] - realVars[_V_SOLB])");
    EXPECT_EQ(pair.derivatives, "_dep_0=1.0;");
}

TEST(ExprCodeReadableTest, ReadableUnknownNames)
{
    // The option has to be given when the session is created, so this test builds its own session
    // instead of using the fixture.
    ExprSession session({"-Xmang-read"});
    CodegenModule module(testKinds(), session.context());
    Nodes n(session, module);
    std::unique_ptr<GenericExpr> pair(n.bind(n.V("a", "b")));
    EXPECT_EQ(emit(*pair, 0).derivatives, "_dep_a_neg_b=1.0;");
    std::unique_ptr<GenericExpr> flow(n.bind(n.I("a", "b")));
    EXPECT_EQ(emit(*flow, 0).derivatives, "_dep__ub_a_b_neg_0=1.0;");
}

TEST_F(ExprCodeTest, SumOfTwoProductsFromZero)
{
    // The sum keeps _t0 for itself, the left product takes _t1 and the right one _t2. The unknowns
    // of a, b and c are _dep_0, _dep_1 and _dep_2. Both products depend on a, so only the _dep_0
    // line adds two terms; the other two lines copy the single operand that has the unknown.
    Emitted sum = run(n.add(n.mul(n.V("a"), n.V("b")), n.mul(n.V("a"), n.V("c"))), 0);
    const std::string Vc = "(VLX_V(pInst->S_c, ldr, pInst))";
    EXPECT_EQ(sum.preCode,
        std::string("_t1 = (") + Va + "*" + Vb + ");\n" + "_t1_d_dep_0 = ((1.0)*" + Vb + ");\n" +
            "_t1_d_dep_1 = (" + Va + "*(1.0));\n" + "_t2 = (" + Va + "*" + Vc + ");\n" +
            "_t2_d_dep_0 = ((1.0)*" + Vc + ");\n" + "_t2_d_dep_2 = (" + Va + "*(1.0));\n" +
            "_t0 = (_t1 + _t2);\n" + "_t0_d_dep_0 = ((_t1_d_dep_0) + (_t2_d_dep_0));\n" +
            "_t0_d_dep_1 = ((_t1_d_dep_1));\n" + "_t0_d_dep_2 = ((_t2_d_dep_2));\n");
    EXPECT_EQ(sum.text, "_t0");
    // Once the sum is stored in _t0, the operands' numbers can be used again, so the answer is 1
    // and not 3.
    EXPECT_EQ(sum.next, 1);
    EXPECT_EQ(sum.derivatives, "_dep_0=_t0_d_dep_0;_dep_1=_t0_d_dep_1;_dep_2=_t0_d_dep_2;");
    // Each temporary and derivative companion must also be recorded as a declared name, since the
    // emitted lines only assign to them.
    const auto& names = module.scopeNameSets()->declaredNames();
    for (const char* name : {"_t0", "_t1", "_t2", "_t0_d_dep_0", "_t0_d_dep_1", "_t0_d_dep_2",
             "_t1_d_dep_0", "_t1_d_dep_1", "_t2_d_dep_0", "_t2_d_dep_2"})
        EXPECT_EQ(names.count(name), 1u) << name;
}

TEST_F(ExprCodeTest, SumWhoseOperandsEachHaveTheirOwnUnknown)
{
    // Both operands depend on the solution: the left one is emitted with 4, keeping 3 for the
    // sum, whose derivative lines follow its value line, left unknown first.
    Emitted sum = run(n.add(n.mul(n.V("a"), n.V("a")), n.mul(n.V("b"), n.V("b"))), 3);
    const std::string tail = "_t3 = (_t4 + _t5);\n_t3_d_dep_0 = ((_t4_d_dep_0));\n"
                             "_t3_d_dep_1 = ((_t5_d_dep_1));\n";
    // Without this check a shorter text would make the subtraction below wrap around, and substr
    // would throw instead of reporting a plain failure.
    ASSERT_GE(sum.preCode.size(), tail.size());
    EXPECT_EQ(sum.preCode.substr(sum.preCode.size() - tail.size()), tail) << sum.preCode;
    EXPECT_EQ(sum.preCode.find("_t4 = ("), 0u) << sum.preCode;
    EXPECT_EQ(sum.text, "_t3");
    EXPECT_EQ(sum.next, 4);
    EXPECT_EQ(sum.derivatives, "_dep_0=_t3_d_dep_0;_dep_1=_t3_d_dep_1;");
    const auto& names = module.scopeNameSets()->declaredNames();
    for (const char* name : {"_t3", "_t3_d_dep_0", "_t3_d_dep_1"})
        EXPECT_EQ(names.count(name), 1u) << name;

    // Only the left operand carries derivatives: no line of its own, the left map, and the
    // right operand's next number.
    Emitted left = run(n.add(n.mul(n.V("a"), n.V("a")), n.real("1.0")), 6);
    EXPECT_EQ(left.text, "(_t6 + (1.0))");
    EXPECT_EQ(left.derivatives, "_dep_0=_t6_d_dep_0;");
    EXPECT_EQ(left.preCode.find("_t6 = ("), 0u) << left.preCode;
    expectMatchesGolden(left.preCode, "left");
    EXPECT_EQ(left.next, 7);
}

TEST_F(ExprCodeTest, SquareOfOneUnknown)
{
    // Both factors depend on the same unknown, so the two terms of the product rule, u'*v and
    // u*v', are joined in a single derivative line.
    Emitted square = run(n.mul(n.V("a"), n.V("a")), 5);
    EXPECT_EQ(square.preCode,
        std::string("_t5 = (") + Va + "*" + Va + ");\n" + "_t5_d_dep_0 = ((1.0)*" + Va + " + " +
            Va + "*(1.0));\n");
    EXPECT_EQ(square.next, 6);
}

TEST_F(ExprCodeTest, OneSidedDerivatives)
{
    // With a constant on one side there is a single derivative term, so value and derivative both
    // stay inline and the temporary number does not move.
    Emitted scaled = run(n.mul(n.V("a"), n.real("2.0")), 4);
    EXPECT_EQ(scaled.text, std::string("(") + Va + "*(2.0))");
    EXPECT_EQ(scaled.derivatives, "_dep_0=1.0*(2.0);");
    EXPECT_EQ(scaled.preCode, "");
    EXPECT_EQ(scaled.next, 4);
    // A difference is emitted as a sum with a negated right operand, which is why the derivative
    // is a wrapped negation too.
    Emitted difference = run(n.sub(n.real("1.0"), n.V("a")), 0);
    EXPECT_EQ(difference.text, std::string("((1.0) + (-(") + Va + ")))");
    EXPECT_EQ(difference.derivatives, "_dep_0=(-(1.0));");
    Emitted plus = run(n.add(n.V("a"), n.real("1.0")), 0);
    EXPECT_EQ(plus.derivatives, "_dep_0=1.0;");
    // The dividend is constant, so the quotient rule leaves -(1.0)*1.0 over the square of the
    // divisor.
    Emitted quotient = run(n.div(n.real("1.0"), n.V("a")), 0);
    // The divisor is no literal: guarded by the default floating-point protection.
    EXPECT_EQ(quotient.derivatives,
        std::string("_dep_0=VLX_RealChkDiv(-(1.0)*1.0, ") + Va + "*" + Va +
            ", pInst, 1, NULL, 0);");
    // A literal divisor needs no guard, so this derivative is a plain division.
    Emitted halved = run(n.div(n.V("a"), n.real("2.0")), 0);
    EXPECT_EQ(halved.derivatives, "_dep_0=((1.0)/((2.0)));");
}

TEST_F(ExprCodeTest, NegationWrapsTwice)
{
    // The two signs are not cancelled: each negation wraps both the value and the derivative it
    // receives, and neither needs a temporary.
    Emitted twice = run(n.neg(n.neg(n.V("a"))), 9);
    EXPECT_EQ(twice.text, std::string("(-((-(") + Va + "))))");
    EXPECT_EQ(twice.derivatives, "_dep_0=(-((-(1.0))));");
    EXPECT_EQ(twice.next, 9);
}

TEST_F(ExprCodeTest, RemainderForms)
{
    // Integer operands use the C remainder operator, while a real operand needs fmod because %
    // does not accept doubles.
    Emitted plain = run(n.rem(n.id("n"), n.num(3)), 0);
    EXPECT_EQ(plain.text, "(pInst->S_n % (3))");
    Emitted withDerivative = run(n.rem(n.V("a"), n.real("2.0")), 0);
    EXPECT_EQ(withDerivative.text, std::string("(fmod(") + Va + ", (2.0)))");
    // The remainder is x - y*trunc(x/y), so between jumps its derivative by the divisor is
    // -trunc(x/y). With 5.0 and a divisor of 2 the remainder is 1 and the derivative is -2.
    Emitted byUnknown = run(n.rem(n.real("5.0"), n.V("a")), 0);
    EXPECT_EQ(byUnknown.derivatives, std::string("_dep_0=(-trunc(((5.0))/(") + Va + "))*(1.0));");
}

TEST_F(ExprCodeTest, StringsAndConcatenationsAreRefused)
{
    std::unique_ptr<GenericExpr> text(n.str("\"a\""));
    std::string pre;
    // The error is expected to leave generateCode before the delete runs; the delete only frees
    // the value if the call does return.
    EXPECT_NE(errorOf([&] {
        delete text->generateCode(pre, 0);
    }).find("String values are not allowed in this context."),
        std::string::npos);
}

TEST_F(ExprCodeTest, LineLongerThanTheScratchBufferIsEmittedWhole)
{
    // The storage text alone exceeds the buffer by 100 characters. The comparison runs to the
    // closing newline of the line, so a cut anywhere in it would be noticed.
    std::string longStorage(codeScratchSize + 100, 'q');
    module.storage["a"] = longStorage;
    Emitted product = run(n.mul(n.V("a"), n.V("b")), 0);
    std::string expected = "_t0 = ((VLX_V(" + longStorage + ", ldr, pInst))*" + Vb + ");\n";
    EXPECT_EQ(product.preCode.substr(0, expected.size()), expected);
}

// A conditional on the solution numbers its temporary after the temporaries of both branches:
// from 0, a true branch (itself a conditional) answering 2 and a false branch answering 3 give
// _t3, and the conditional answers 4.
TEST_F(ExprCodeTest, ConditionalTakesTheTemporaryAfterBothBranches)
{
    auto positive = [&](GenericExpr* e) {
        return new BooleanOperation(session.context(), e, ">", n.real("0"), at(1), &module);
    };
    // Only one arm carries derivatives here, and its unknowns are a and b. The outer false arm
    // uses a and c, so the result must cover the union of all three.
    auto* inner = new QuestionColon(session.context(), positive(n.V("b")),
        n.mul(n.V("a"), n.V("b")), n.real("1.0"), at(1), &module);
    auto* outer = new QuestionColon(
        session.context(), positive(n.V("c")), inner, n.mul(n.V("a"), n.V("c")), at(1), &module);
    {
        // Establishes the premise of the numbering separately: the false arm, started at 2,
        // answers 3.
        std::unique_ptr<GenericExpr> alone(n.bind(n.mul(n.V("a"), n.V("c"))));
        ASSERT_EQ(emit(*alone, 2).next, 3);
    }
    Emitted value = run(outer, 0);
    EXPECT_EQ(value.text, "_t3");
    // A sum keeps its start number and answers one more than it, whereas a conditional takes its
    // number after both arms are emitted.
    EXPECT_EQ(value.next, 4);
    EXPECT_EQ(value.derivatives, "_dep_0=_t3_d_dep_0;_dep_1=_t3_d_dep_1;_dep_2=_t3_d_dep_2;");
    // The inner conditional answered 2 with its temporary _t1; the false branch's product is _t2.
    // Each arm zeroes the unknown only the other arm has.
    expectMatchesGolden(value.preCode);
}

// An analog operator in a branch of a conditional on the solution warns, or under -strict stops
// the compile; a static condition does neither.
TEST(ExprCodeConditionalTest, AnalogOperatorsInNonStaticConditionals)
{
    const std::string message =
        "Analog operators should not be used inside non-static ?/: constructs.";
    struct Row {
        const char* label;
        const char* body;
        bool warns;
    };
    const Row rows[] = {
        {"solution-dependent condition", "analog I(a, b) <+ V(a) > 0 ? ddt(V(a)) : V(b);", true},
        {"operator in the false branch", "analog I(a, b) <+ V(b) > 0 ? V(a) : 2 * ddt(V(b));",
            true},
        {"static condition", "parameter real p = 1;\nanalog I(a, b) <+ p > 0 ? ddt(V(a)) : V(b);",
            false},
        {"no analog operator", "analog I(a, b) <+ V(a) > 0 ? V(a) * V(b) : V(b);", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        CompiledSource relaxed(row.body);
        EXPECT_EQ(relaxed.error, "");
        // Read before the strict compile below, so the messages belong to the relaxed one. Rows
        // that expect no warning follow rows that do, so the check relies on each compile starting
        // with no old messages.
        const std::string messages = scannertest::collectedMessages();
        EXPECT_EQ(messages.find(message) != std::string::npos, row.warns) << messages;
        CompiledSource strict(row.body, {"-strict"});
        // The same text must appear as an error under -strict exactly where it was a warning; the
        // other rows must still compile without error.
        if (row.warns)
            EXPECT_NE(strict.error.find(message), std::string::npos) << strict.error;
        else
            EXPECT_EQ(strict.error, "");
    }
}

} // namespace expr_code_test
