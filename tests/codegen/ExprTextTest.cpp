// The plain C text of expressions: one row per node form.
#include <gtest/gtest.h>

#include <functional>

#include "CodegenTestSupport.h"
#include "CompiledSource.h"
#include "codegen/expr/CTextHelpers.h"

namespace expr_text_test {

using namespace codegentest;

namespace {

// The kind numbers decide how a name may be used and how its text is built. The rows below need x
// and y to divide as reals, n and m as integers, and ra and ia to be read as arrays, so changing a
// number here changes expected texts in several tests.
std::map<std::string, int> testKinds()
{
    return {{"a", 8}, {"b", 8}, {"c", 8}, {"x", 10}, {"y", 10}, {"n", 11}, {"m", 11}, {"p", 20},
        {"s", 12}, {"r", 13}, {"ra", 16}, {"ia", 17}, {"po", 34}};
}

// One case: build runs on a fresh module before the node is bound, so a row can first set the
// module state that its text depends on. The node it returns is passed through bind to the loop,
// which owns it from there.
struct TextRow {
    const char* label;
    std::vector<std::string> options;
    std::function<GenericExpr*(Nodes&, CodegenModule&)> build;
    std::string text;
};

// Builds the select list of an indexed name from plain numbers. Kind 0 stands for separate indices
// and kind 1 for a part select, as in the row with {7, 0}. No values give an empty list, not a
// null one, which the array store test uses.
SelectList* indices(Nodes& n, std::vector<int> values, int kind = 0)
{
    auto* list = new ExprList;
    for (int value : values) list->push_back(n.num(value));
    return new SelectList(list, kind);
}

} // namespace

TEST(ExprTextTest, TextOfEachForm)
{
    const std::vector<TextRow> rows = {
        {"negative integer", {}, [](Nodes& n, CodegenModule&) { return n.num(-3); }, "(-3)"},
        {"positive integer", {}, [](Nodes& n, CodegenModule&) { return n.num(5); }, "5"},
        {"zero", {}, [](Nodes& n, CodegenModule&) { return n.num(0); }, "0"},
        {"sum", {}, [](Nodes& n, CodegenModule&) { return n.add(n.id("x"), n.num(2)); },
            "(pInst->S_x+2)"},
        {"node pair", {}, [](Nodes& n, CodegenModule&) { return n.V("a", "b"); },
            "VLX_V2(pInst->S_a, pInst->S_b, ldr, pInst)"},
        {"node to ground", {}, [](Nodes& n, CodegenModule&) { return n.V("a"); },
            "VLX_V(pInst->S_a, ldr, pInst)"},
        {"reversed pair", {},
            [](Nodes& n, CodegenModule&) {
                // The pair is bound as a, b first and the node is dropped at once. The order
                // outlives the node, so V(b, a) is written as the negated read of a, b. Without
                // this line there would be no earlier order to reverse.
                delete n.bind(n.V("a", "b"));
                return n.V("b", "a");
            },
            "(-VLX_V2(pInst->S_a, pInst->S_b, ldr, pInst))"},
        {"flow", {}, [](Nodes& n, CodegenModule&) { return n.I("a", "b"); },
            "VLX_I(pInst->S__ub_a_b, ldr, pInst)"},
        {"reversed flow", {},
            [](Nodes& n, CodegenModule&) {
                // A flow has one slot, S__ub_a_b, named in the order in which the branch was first
                // bound. The reversed access has to read that same slot and carry the sign itself,
                // so the first binding must come before it.
                delete n.bind(n.I("a", "b"));
                return n.I("b", "a");
            },
            "(-VLX_I(pInst->S__ub_a_b, ldr, pInst))"},
        {"evaluation block pair", {},
            [](Nodes& n, CodegenModule& m) {
                // In the evaluation block the pair becomes a difference of two entries of
                // realVars. The entry names end in the C identifiers set here, A and B, and not in
                // the source names a and b. This state ends with the row, as the module does.
                m.evalBlock = true;
                m.evalInputs.insert("_ub_a_b");
                m.defineSymbol("a", 8)->setCIdentifier("A");
                m.defineSymbol("b", 8)->setCIdentifier("B");
                return n.V("a", "b");
            },
            "(realVars[_V_SOLA] - realVars[_V_SOLB])"},
        {"quotient inside a sum", {},
            [](Nodes& n, CodegenModule&) {
                // The quotient keeps its own double brackets inside the sum. The brackets of a
                // negative literal matter because operators are written without spaces: after a
                // minus, a bare -1 would form the C operator "--".
                return n.add(n.div(n.id("x"), n.real("2.0")), n.add(n.id("y"), n.num(-1)));
            },
            "(((pInst->S_x)/(2.0))+(pInst->S_y+(-1)))"},
        {"real variable", {}, [](Nodes& n, CodegenModule&) { return n.id("x"); }, "pInst->S_x"},
        {"integer bit select", {},
            [](Nodes& n, CodegenModule&) { return n.id("n", indices(n, {3})); },
            "VLX_extractBits( pInst, pInst->S_n, 0, 1, 3)"},
        {"integer range select", {},
            [](Nodes& n, CodegenModule&) {
                // The numbers after the value are the kind, the count of indices and the indices
                // themselves: 1, 2, 7, 0 for this range, against 0, 1, 3 for the single bit above.
                return n.id("n", indices(n, {7, 0}, 1));
            },
            "VLX_extractBits( pInst, pInst->S_n, 1, 2, 7, 0)"},
        {"real array element", {},
            [](Nodes& n, CodegenModule&) { return n.id("ra", indices(n, {2})); },
            "VLX_getArrayReal(pInst->S_ra, VLX_getArrayIndex_1(pInst->S_ra, 2))"},
        {"integer array element", {},
            [](Nodes& n, CodegenModule& m) {
                // The declared dimension count selects the access function. One dimension with one
                // plain index takes the direct form through VLX_getArrayIndex_1.
                m.dimensions["ia"] = 1;
                return n.id("ia", indices(n, {2}));
            },
            "VLX_getArrayInt(pInst->S_ia, VLX_getArrayIndex_1(pInst->S_ia, 2))"},
        {"two-dimensional integer array", {},
            [](Nodes& n, CodegenModule& m) {
                // With two dimensions the generic access is used instead, which receives the kind,
                // the count and then the indices: 0, 2, 1, 2.
                m.dimensions["ia"] = 2;
                return n.id("ia", indices(n, {1, 2}));
            },
            "VLX_getArrayIntGeneric(pInst->S_ia,0, 2, 1, 2)"},
        {"division by a literal", {},
            [](Nodes& n, CodegenModule&) { return n.div(n.id("x"), n.real("2.0")); },
            "((pInst->S_x)/(2.0))"},
        {"real division under the default protection, without -f", {},
            [](Nodes& n, CodegenModule&) { return n.div(n.id("x"), n.id("y")); },
            "VLX_RealChkDiv(pInst->S_x, pInst->S_y, pInst, 1, NULL, 0)"},
        {"real division with -f", {"-f"},
            [](Nodes& n, CodegenModule&) { return n.div(n.id("x"), n.id("y")); },
            "VLX_RealChkDiv(pInst->S_x, pInst->S_y, pInst, 1, NULL, 1)"},
        {"real division with -f in a load function", {"-f"},
            [](Nodes& n, CodegenModule& m) {
                // The loader flag changes just the fifth argument, from NULL to ldr, since that
                // name can be written only where the generated function has it. The last argument
                // follows -f: 1 with the option, 0 without it.
                m.writingState().loaderInScope = true;
                return n.div(n.id("x"), n.id("y"));
            },
            "VLX_RealChkDiv(pInst->S_x, pInst->S_y, pInst, 1, ldr, 1)"},
        {"real division with -f in the evaluation block", {"-f"},
            [](Nodes& n, CodegenModule& m) {
                // Even with -f the real quotient is plain here. A real division by zero gives an
                // infinity or NaN in IEEE arithmetic, whereas the integer division below keeps its
                // test because a zero divisor is undefined behaviour in C.
                m.evalBlock = true;
                return n.div(n.id("x"), n.id("y"));
            },
            "((pInst->S_x)/(pInst->S_y))"},
        {"division by the literal zero", {"-f"},
            [](Nodes& n, CodegenModule&) { return n.div(n.id("x"), n.real("0.0")); },
            "VLX_RealChkDiv(pInst->S_x, 0.0, pInst, 1, NULL, 1)"},
        {"integer division always guarded", {},
            [](Nodes& n, CodegenModule&) { return n.div(n.id("n"), n.id("m")); },
            "( (pInst->S_m!= 0.0) ? ((pInst->S_n)/(pInst->S_m)) : "
            "VLX_IntDivByZero(pInst->S_n, pInst, 1, NULL, 0 ) )"},
        // The evaluation block has no instance for the runtime's report of a zero divisor.
        {"integer division guarded in the evaluation block", {},
            [](Nodes& n, CodegenModule& m) {
                // The test on the divisor stays and the runtime call gives way to 0. With n = 7
                // the text yields 3 for m = 2 and 0 for m = 0.
                m.evalBlock = true;
                return n.div(n.id("n"), n.id("m"));
            },
            "( (pInst->S_m!= 0.0) ? ((pInst->S_n)/(pInst->S_m)) : 0 )"},
        {"integer division by a literal", {},
            [](Nodes& n, CodegenModule&) { return n.div(n.id("n"), n.num(4)); },
            "((pInst->S_n)/(4))"},
        {"real remainder", {}, [](Nodes& n, CodegenModule&) { return n.rem(n.id("x"), n.id("y")); },
            "(fmod(pInst->S_x, pInst->S_y))"},
        {"integer remainder by a literal", {},
            [](Nodes& n, CodegenModule&) { return n.rem(n.id("n"), n.num(3)); }, "(pInst->S_n%3)"},
        {"integer remainder guarded", {"-f"},
            [](Nodes& n, CodegenModule&) { return n.rem(n.id("n"), n.id("m")); },
            "( (pInst->S_m!= 0.0) ? ((pInst->S_n)%(pInst->S_m)) : "
            "VLX_IntDivByZero(pInst->S_n, pInst, 1, NULL, 1 ) )"},
        {"integer remainder guarded in the evaluation block", {"-f"},
            [](Nodes& n, CodegenModule& m) {
                // The option makes no difference to this text: -f is passed on only as the last
                // argument of the runtime call, and here a plain 0 takes the place of that call.
                m.evalBlock = true;
                return n.rem(n.id("n"), n.id("m"));
            },
            "( (pInst->S_m!= 0.0) ? ((pInst->S_n)%(pInst->S_m)) : 0 )"},
        {"string comparison", {},
            [](Nodes& n, CodegenModule& m) {
                // The contents have to be compared through strcmp, because "==" on two C strings
                // would compare their addresses.
                return new BooleanOperation(
                    nullptr, n.str("\"a\""), "==", n.str("\"b\""), at(1), &m);
            },
            "(strcmp(\"a\", \"b\")==0)"},
        {"conditional", {},
            [](Nodes& n, CodegenModule& m) {
                // The arms keep their own texts, a real and an integer, with no cast: C converts
                // both to double when it evaluates the conditional. The spaces inside the brackets
                // are part of the exact text.
                return new QuestionColon(nullptr, n.id("n"), n.id("x"), n.num(1), at(1), &m);
            },
            "( pInst->S_n ? pInst->S_x : 1 )"},
        // The operands below are written into the operator's text in their own form, each
        // different from the operator joining its operands' texts.
        {"guarded quotient as the left operand of a sum", {},
            [](Nodes& n, CodegenModule&) { return n.add(n.div(n.id("x"), n.id("y")), n.num(1)); },
            "(VLX_RealChkDiv(pInst->S_x, pInst->S_y, pInst, 1, NULL, 0)+1)"},
        {"guarded remainder as the left operand of a product", {"-f"},
            [](Nodes& n, CodegenModule&) { return n.mul(n.rem(n.id("n"), n.id("m")), n.num(2)); },
            "(( (pInst->S_m!= 0.0) ? ((pInst->S_n)%(pInst->S_m)) : "
            "VLX_IntDivByZero(pInst->S_n, pInst, 1, NULL, 1 ) )*2)"},
        {"case equality as the left operand of a conjunction", {},
            [](Nodes& n, CodegenModule& m) {
                // Between two integer variables "===" is written as the C operator "==". Its
                // brackets come from the inner node, so the conjunction adds none around its left
                // operand.
                return new BooleanOperation(nullptr,
                    new EqualOperation(nullptr, n.id("n"), "===", n.id("m"), at(1), &m), "&&",
                    n.id("n"), at(1), &m);
            },
            "((pInst->S_n==pInst->S_m)&&pInst->S_n)"},
        {"bitwise operation as the left operand of a difference", {},
            [](Nodes& n, CodegenModule& m) {
                // A bitwise operator is written with spaces around it and an arithmetic one
                // without, and the nested text must keep its own spacing. The brackets are needed
                // too: in C, minus binds tighter than "&".
                return n.sub(
                    new BitwiseOperation(nullptr, n.id("n"), "&", n.id("m"), at(1), &m), n.num(1));
            },
            "((pInst->S_n & pInst->S_m)-1)"},
        {"conditional as the left operand of a sum", {},
            [](Nodes& n, CodegenModule& m) {
                // The brackets of the conditional decide the meaning: without them the sum would
                // become part of the last arm, as in n ? x : 1+y.
                return n.add(new QuestionColon(nullptr, n.id("n"), n.id("x"), n.num(1), at(1), &m),
                    n.id("y"));
            },
            "(( pInst->S_n ? pInst->S_x : 1 )+pInst->S_y)"},
        {"differences, negation and a real literal", {},
            [](Nodes& n, CodegenModule&) {
                // Both brackets on the right are needed: the inner pair negates the whole sum and
                // the outer pair keeps the two minus signs apart. With x = 1 and y = 3 the text
                // gives 0.5-(-5), which is 5.5.
                return n.sub(n.sub(n.real("1.5"), n.id("x")), n.neg(n.add(n.id("y"), n.num(2))));
            },
            "((1.5-pInst->S_x)-(-(pInst->S_y+2)))"},
        {"comparison as the left operand of a disjunction", {},
            [](Nodes& n, CodegenModule& m) {
                return new BooleanOperation(nullptr,
                    new BooleanOperation(nullptr, n.id("x"), "<", n.id("y"), at(1), &m), "||",
                    n.id("n"), at(1), &m);
            },
            "((pInst->S_x<pInst->S_y)||pInst->S_n)"},
        {"logical negation of a comparison", {},
            [](Nodes& n, CodegenModule& m) {
                // Without the inner brackets "!" would apply to x alone. For x = 2 the text gives
                // !(2>=0.0), which is 0, while !2>=0.0 would be 1.
                return new UnaryLogicalNegation(nullptr,
                    new BooleanOperation(nullptr, n.id("x"), ">=", n.real("0.0"), at(1), &m), at(1),
                    &m);
            },
            "(!(pInst->S_x>=0.0))"},
        {"bitwise negation of a sum", {},
            [](Nodes& n, CodegenModule& m) {
                // The sum must be bracketed before it is inverted. With n = 1 and m = 2 the text
                // gives ~3, which is -4, while ~1+2 would give 0.
                return new UnaryBitwiseNegation(nullptr, n.add(n.id("n"), n.id("m")), at(1), &m);
            },
            "(~(pInst->S_n+pInst->S_m))"},
    };
    for (const TextRow& row : rows) {
        SCOPED_TRACE(row.label);
        // Each row has its own session and module, because builders change options, dimensions and
        // flags that would otherwise reach later rows. The node is declared last and so is
        // destroyed before the module it was given a pointer to.
        ExprSession session(row.options);
        CodegenModule module(testKinds(), session.context());
        Nodes n(session, module);
        // The builder runs to its end before bind is called, so state set by the row is in place
        // when the tree is bound.
        std::unique_ptr<GenericExpr> node(n.bind(row.build(n, module)));
        std::string text;
        // An empty result from errorOf means that no error was raised. If one is, text stays empty
        // and the next check fails as well, with the row's label in the trace.
        EXPECT_EQ(errorOf([&] { text = node->toCText(); }), "");
        EXPECT_EQ(text, row.text);
        // Appended to a text, the same characters follow it.
        std::string appended = "x = ";
        // The prefix shows that appendCText adds to what the string already holds. A form that
        // assigned its text instead would lose "x = ".
        EXPECT_EQ(errorOf([&] { node->appendCText(appended); }), "");
        EXPECT_EQ(appended, "x = " + row.text);
    }
}

// A register holds no value the analog code could read: its C text is refused at its name.
TEST(ExprTextTest, RegisterHasNoCText)
{
    ExprSession session;
    CodegenModule module(testKinds(), session.context());
    Nodes n(session, module);
    std::unique_ptr<GenericExpr> node(n.bind(n.id("r")));
    // Binding the register, done outside errorOf, is expected to pass. The error belongs to the
    // request for the C text.
    EXPECT_EQ(errorOf([&] { node->toCText(); }),
        "Error: Regs and nets cannot be read in an analog block (r).\n");
}

TEST(ExprTextTest, ShiftsAndBitwiseForms)
{
    ExprSession session;
    CodegenModule module(testKinds(), session.context());
    Nodes n(session, module);
    // Builds one operation with n on the left and the given count on the right. The count node
    // passes into the operation, and the whole tree is freed when the call returns.
    auto shift = [&](const char* op, GenericExpr* count) {
        std::unique_ptr<GenericExpr> node(
            n.bind(new BitwiseOperation(nullptr, n.id("n"), op, count, at(1), &module)));
        return node->toCText();
    };
    // The cast of the count to unsigned turns a negative count into a huge one, so the single test
    // against 32 covers both ends of the range that C leaves undefined. The value is shifted as
    // unsigned because left-shifting a negative int is undefined too.
    EXPECT_EQ(
        shift("<<", n.num(2)), "(((unsigned)(2) < 32) ? ((int)((unsigned)(pInst->S_n)<<2)) : 0)");
    // The mask widens the low 32 bits to an unsigned 64-bit value, so zeros come in from the left.
    // With n = -1 and m = 28 the result is 15.
    EXPECT_EQ(shift(">>", n.id("m")),
        "(((unsigned)(pInst->S_m) < 32) ? ((unsigned long long)((pInst->S_n) & 0xFFFFFFFFUL)>>"
        "pInst->S_m) : 0)");
    // The sign-keeping shift needs a different answer for a count out of range: what remains is
    // the sign alone. The count of 40 fails the test, so n = -8 gives -1 and n = 8 gives 0.
    EXPECT_EQ(shift(">>>", n.num(40)),
        "(((unsigned)(40) < 32) ? (pInst->S_n>>40) : (pInst->S_n < 0) ? -1 : 0 )");
    EXPECT_EQ(shift("&", n.id("m")), "(pInst->S_n & pInst->S_m)");
    // The constructor form with a leading "~" inverts the combined result, not the first operand.
    // With n = 1 and m = 2 the text gives ~3, which is -4.
    std::unique_ptr<GenericExpr> nor(
        n.bind(new BitwiseOperation(nullptr, "~", n.id("n"), "|", n.id("m"), at(1), &module)));
    EXPECT_EQ(nor->toCText(), "(~(pInst->S_n | pInst->S_m))");
}

TEST(ExprTextTest, StringOperandErrors)
{
    ExprSession session;
    CodegenModule module(testKinds(), session.context());
    Nodes n(session, module);
    // Built without binding, whose type check raises the same messages earlier.
    std::unique_ptr<GenericExpr> sum(n.add(n.str("\"a\""), n.str("\"b\"")));
    // Two string operands are refused because of the operator. When only one operand is a string,
    // as below, the message is about the mismatch instead.
    EXPECT_EQ(errorOf([&] { sum->toCText(); }),
        exprtest::errorText("Operation '+' is not supported for string types.", 1));
    std::unique_ptr<GenericExpr> mixed(n.add(n.str("\"a\""), n.real("1.0")));
    EXPECT_EQ(errorOf([&] { mixed->toCText(); }),
        exprtest::errorText("Incompatible types in binary operation '+'.", 1));
}

TEST(ExprTextTest, UnregisteredReferencesAreInternalErrors)
{
    ExprSession session;
    CodegenModule module(testKinds(), session.context());
    Nodes n(session, module);
    std::unique_ptr<GenericExpr> oomr(n.bind(n.id("po")));
    EXPECT_NE(errorOf([&] { oomr->toCText(); }).find("Internal error: the out-of-module reference"),
        std::string::npos);

    // A net outside the module: an error in both forms until it is registered, then its slot.
    NameList path {session.intern("top"), session.intern("n")};
    // The net is built and bound while the module has no index for it. Neither step is expected to
    // fail; the errors appear when its text or code is requested.
    std::unique_ptr<GenericExpr> net(n.bind(new ExternNetValue(
        session.context(), session.intern("V"), &path, nullptr, at(1), &module, false)));
    std::string pre;
    EXPECT_NE(errorOf([&] {
        net->toCText();
    }).find("Internal error: the out-of-module reference 'top.n' is not registered."),
        std::string::npos);
    // The call is expected to raise its error before it returns. The delete only frees the value
    // in case it does return one, so that a failing test does not leak.
    EXPECT_NE(errorOf([&] {
        delete net->generateCode(pre, 0);
    }).find("Internal error: the out-of-module reference 'top.n' is not registered."),
        std::string::npos);
    // A refused reference must leave nothing behind in the statements that precede the expression.
    EXPECT_EQ(pre, "");
    // The same node now yields a text, so the index is looked up when the text is made and not
    // when the node is built. The value 2 becomes the subscript of netOOMR.
    module.netOomrIndex = 2;
    EXPECT_EQ(net->toCText(), "VLX_V(pInst->netOOMR[2], ldr, pInst)");
}

TEST(ExprTextTest, LogicLiterals)
{
    ExprSession session;
    CodegenModule module(testKinds(), session.context());
    Nodes n(session, module);
    // The width is given apart from the literal's text, which carries none. The caller must give
    // the returned node an owner: a unique_ptr here, or the operation it becomes an operand of.
    auto logic = [&](const char* text, int width) {
        return new LogicValue(session.context(), width,
            parseBasedLiteral(session.context(), session.intern(text), at(1)), at(1), &module);
    };
    // With 32 bits, hex 80000000 has its sign bit set and reads as -2147483648. The LL suffix is
    // needed because 2147483648 does not fit a 32-bit int, and C applies the minus only after
    // reading the number.
    std::unique_ptr<GenericExpr> lowest(logic("'h80000000", 32));
    EXPECT_EQ(lowest->toCText(), " -2147483648LL ");
    std::string pre;
    // The two output forms differ around the same number: toCText pads the literal with spaces,
    // while generateCode brackets the negative value.
    std::unique_ptr<CodeValue> value(lowest->generateCode(pre, 0));
    EXPECT_EQ(value->text(), "(-2147483648LL)");
    std::unique_ptr<GenericExpr> five(logic("'d5", 8));
    EXPECT_EQ(five->toCText(), " 5 ");
    // "===" against a plain literal compares plainly; an x bit (bit 2 here) puts the literal
    // first.
    std::unique_ptr<GenericExpr> plain(
        n.bind(new EqualOperation(nullptr, n.id("n"), "===", logic("'d5", 8), at(1), &module)));
    EXPECT_EQ(plain->toCText(), "(pInst->S_n== 5 )");
    // The arguments 4,14,4 are the width and two bit patterns. In 1x10 the unknown bit counts as
    // one in the first, 8+4+2 = 14, and alone sets the second, 4. "!==" is the negated comparison.
    std::unique_ptr<GenericExpr> unknown(
        n.bind(new EqualOperation(nullptr, n.id("n"), "!==", logic("'b1x10", 4), at(1), &module)));
    EXPECT_EQ(unknown->toCText(), "(!VLX_compareLogInt(VLX_initLogic( 4,14,4 ),pInst->S_n, 0))");
}

TEST(ExprTextTest, IntegerArrayStores)
{
    struct Row {
        const char* label;
        int dimensions;
        std::vector<int> indices;
        int kind;
        std::string text;
    };
    // The direct store needs one declared dimension and separate indices, either one or three. Two
    // indices, a part select or any other dimension count here go to the generic store, whose
    // numbers are the kind, the count and the indices.
    const std::vector<Row> rows = {
        {"without indices", 1, {}, 0, ""},
        {"one dimension, plain index", 1, {2}, 0,
            "VLX_setArrayInt(A, VLX_getArrayIndex_1(A, 2), v);\n"},
        {"one dimension, part select", 1, {3, 1}, 1, "VLX_setArrayIntGeneric(A,v,1, 2, 3, 1);\n"},
        {"one dimension, two indices", 1, {1, 2}, 0, "VLX_setArrayIntGeneric(A,v,0, 2, 1, 2);\n"},
        {"one dimension, three indices", 1, {1, 2, 0}, 0,
            "VLX_setArrayInt(A, VLX_getArrayIndex(A, 0, 3, 1, 2, 0), v);\n"},
        {"two dimensions", 2, {1}, 0, "VLX_setArrayIntGeneric(A,v,0, 1, 1);\n"},
        {"undeclared name", 0, {1}, 0, "VLX_setArrayIntGeneric(A,v,0, 1, 1);\n"},
    };
    for (const Row& row : rows) {
        ExprSession session;
        CodegenModule module(testKinds(), session.context());
        // The entry is written even for the undeclared name, where a count of 0 plays that part
        // and leads to the generic store.
        module.dimensions["ia"] = row.dimensions;
        Nodes n(session, module);
        // The list stays owned here. The function under test is handed a bare pointer and must not
        // free it.
        std::unique_ptr<SelectList> list(indices(n, row.indices, row.kind));
        EXPECT_EQ(setArrayIntText(&module, "ia", "A", "v", list.get()), row.text) << row.label;
    }
    // Without a list there is nothing to store, so the answer is an empty text even though the
    // module pointer is null as well.
    EXPECT_EQ(setArrayIntText(nullptr, "ia", "A", "v", nullptr), "");
}

// A port read as a value: one of a continuous discipline needs an access function; one
// without a discipline is a digital net and is read as it stands; a net or register cannot
// be the selector of a case statement of the analog block.
TEST(ExprTextTest, PortsAndNetsReadAsValues)
{
    // An empty error means that the source must compile without any message.
    struct Row {
        const char* label;
        const char* body;
        std::string error;
    };
    const Row rows[] = {
        {"continuous port", "x = a;", "Attempt to access port ('a') without an access function."},
        {"port without discipline", "x = c;", ""},
        {"port without discipline as case selector", "case (c) 1: x = 1; endcase",
            "Case selector 'c' must be a variable or an expression in the analog block."},
        {"variable as case selector", "case (n) 1: x = 1; endcase", ""},
    };
    for (const Row& row : rows) {
        // The body is placed between an assignment to n and a contribution that reads x. Port a is
        // declared electrical and port c has no discipline, which is the difference the rows
        // depend on.
        testsupport::SourceUnderTest source(std::string(disciplinesText()) +
                "module m(a, c);\ninout a, c;\nelectrical a;\nreal x;\ninteger n;\n"
                "analog begin\nn = 1;\n" +
                row.body + "\nI(a) <+ x;\nend\nendmodule\n",
            testsupport::SourceUnderTest::FinishedModule);
        const std::string& error = source.error;
        // An expected message only has to occur within the error, which leaves room for other text
        // around it. The empty case needs its own exact comparison, because an empty string is
        // found in any text.
        if (row.error.empty())
            EXPECT_EQ(error, "") << row.label;
        else
            EXPECT_NE(error.find(row.error), std::string::npos) << row.label << ": " << error;
    }
}

} // namespace expr_text_test
