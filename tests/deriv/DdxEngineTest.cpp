// The ddx engine over test nodes: temporaries and their names, folding, guarded texts,
// declarations, the element operations' texts and result types and the rules' pushes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "DdxTestSupport.h"
#include "../support/SourceUnderTest.h"
#include "ast/expr/BinaryOperation.h"
#include "ast/expr/InlineAssn.h"
#include "ast/expr/QuestionColon.h"
#include "ast/expr/UnaryOperation.h"
#include "deriv/ddx/ElemOps.h"

namespace ddx_engine_test {

using namespace ddxtest;
using exprtest::at;
using exprtest::errorOf;

namespace {

struct Expansion {
    explicit Expansion(GenericExpr* operand) : expression(operand), context(*operand) { }
    std::unique_ptr<GenericExpr> expression;
    DdxContext context;
};

// An operation the engine does not know is refused at the node that asks for it: an operator or
// call of the source, else the operand.
std::string unsupported(const std::string& operation, int line = 1)
{
    return exprtest::errorText(
        "The ddx operation for '" + operation + "' is not yet supported.", line);
}

} // namespace

TEST(DdxEngine, LeafOperandPushesNothing)
{
    ProbeDiff a("a");
    ProbeDiff b("b");
    Expansion e(probe("x", "a"));
    StackValuePtr byA = e.context.derivative({&a});
    StackValuePtr byB = e.context.derivative({&b});
    EXPECT_EQ(e.context.derivative({}), e.context.root());
    e.context.foldZeros();
    EXPECT_EQ(e.context.emitDeclarations(), "");
    EXPECT_EQ(byA->toCText(), "1");
    EXPECT_EQ(byB->toCText(), "0");
}

TEST(DdxEngine, ProductNamesFoldsAndAliases)
{
    ProbeDiff a("a");
    ProbeDiff b("b");
    ProbeDiff c("c");
    Expansion e(call("*", {probe("x", "a"), probe("y", "b")}));
    EXPECT_EQ(e.context.root()->toCText(), "t0");
    StackValuePtr byA = e.context.derivative({&a});
    EXPECT_EQ(byA->toCText(), "t0_da");
    StackValuePtr byAB = e.context.derivative({&a, &b});
    EXPECT_EQ(byAB->toCText(), "t0_da_db");
    // Asking again generates nothing new and returns the same temporary.
    std::string before = e.context.emitDeclarations();
    EXPECT_EQ(e.context.derivative({&a, &b}), byAB);
    EXPECT_EQ(e.context.emitDeclarations(), before);
    StackValuePtr byC = e.context.derivative({&c});
    e.context.foldZeros();
    // The partial products with an explicit 0 factor fold to zero, the sums with a zero fold
    // to the temporary they copy.
    EXPECT_EQ(byA->toCText(), "t1");
    EXPECT_EQ(byC->toCText(), "(0)");
    EXPECT_EQ(e.context.emitDeclarations(),
        "double t0 = (x) * (y);\n"
        "double t1 = (1) * (y);\n"
        // The block by b alone is generated for t1's derivative by b, before the block by a
        // then b that asked for it.
        "double t6 = (x) * (1);\n"
        "int t4 = (1) * (1);\n");
    EXPECT_EQ(byAB->toCText(), "t4");
}

// A declaration names its temporary whole, however long the quantities' names make it.
TEST(DdxEngine, DeclarationsNameLongTemporariesWhole)
{
    const std::string longName(40, 'q');
    ProbeDiff first(longName + "1");
    ProbeDiff second(longName + "2");
    Expansion e(call("exp", {probe("x", (longName + "1").c_str())}));
    e.context.derivative({&first, &second});
    const std::string text = e.context.emitDeclarations();
    EXPECT_EQ(text.rfind("double t0 = exp(x);\n", 0), 0u) << text;
    EXPECT_NE(text.find("\ndouble t0_d" + longName + "1 = (t0) * (1);\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\ndouble t0_d" + longName + "1_d" + longName + "2 = "), std::string::npos)
        << text;
}

// Quantity objects of one name are one quantity: the second object finds the blocks and
// temporaries the first made.
TEST(DdxEngine, QuantitiesOfOneNameShareTheirDerivatives)
{
    ProbeDiff a("a");
    ProbeDiff sameA("a");
    ProbeDiff b("b");
    Expansion e(call("*", {call("exp", {probe("x", "a")}), probe("y", "b")}));
    StackValuePtr byA = e.context.derivative({&a});
    StackValuePtr byAB = e.context.derivative({&a, &b});
    std::string declarations = e.context.emitDeclarations();
    EXPECT_EQ(e.context.derivative({&sameA}), byA);
    EXPECT_EQ(e.context.derivative({&sameA, &b}), byAB);
    EXPECT_EQ(e.context.derivative({&b, &sameA}), e.context.derivative({&b, &a}));
    std::string more = e.context.emitDeclarations();
    EXPECT_EQ(more.compare(0, declarations.size(), declarations), 0);
    // The block by b then a is the only one added.
    EXPECT_EQ(more.find("_da_db"), declarations.find("_da_db"));
}

// A context told the longest list of quantities folds the zeros of its last blocks as they are
// pushed: the same numbers, declarations and values as one that folds them all at the end.
TEST(DdxEngine, LimitedContextWritesWhatTheUnlimitedWrites)
{
    ProbeDiff a("a");
    ProbeDiff b("b");
    using Make = std::function<GenericExpr*()>;
    struct Row {
        const char* what;
        Make operand;
        std::vector<QuantityList> lists;
    };
    const Row rows[] = {
        {"product", [] { return call("*", {probe("x", "a"), probe("y", "b")}); },
            {{&a}, {&b}}},
        {"quotient of products",
            [] {
                return call("/",
                    {call("*", {probe("x", "a"), probe("y", "b")}),
                        call("+", {probe("z", "a"), probe("w", "-")})});
            },
            {{&a}, {&b}}},
        {"second derivatives",
            [] {
                return call("sqrt",
                    {call("*", {call("exp", {probe("x", "a")}), probe("y", "b")})});
            },
            {{&a}, {&a, &b}, {&b}, {&b, &a}}},
        {"power and choice",
            [] {
                return call("pow", {call("-", {probe("x", "a"), probe("y", "-")}),
                                       call("max", {probe("u", "b"), probe("v", "-")})});
            },
            {{&b}, {&a, &b}}},
        // Derivatives that fold to zero in a last block are read by the operations after them
        // and, by b, the root's derivative is one of them.
        {"zero derivatives read further",
            [] {
                return call("+", {call("*", {probe("x", "-"), probe("y", "-")}),
                                     call("*", {call("exp", {probe("z", "a")}), probe("w", "-")})});
            },
            {{&a}, {&b}, {&a, &b}, {&b, &a}}},
        // The temporaries pushed into the block by a are differentiated by b before the block
        // by b alone is there: making their derivatives generates it, zero or not.
        {"zero derivatives of pushed temporaries",
            [] {
                return call("*", {probe("y", "b"), probe("x", "a")});
            },
            {{&a}, {&a, &b}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::size_t longest = 0;
        for (const QuantityList& list : row.lists) longest = std::max(longest, list.size());
        Expansion whole(row.operand());
        Expansion limited(row.operand());
        limited.context.limitQuantities(longest);
        std::vector<StackValuePtr> wholeValues;
        std::vector<StackValuePtr> limitedValues;
        for (const QuantityList& list : row.lists) {
            wholeValues.push_back(whole.context.derivative(list));
            limitedValues.push_back(limited.context.derivative(list));
        }
        whole.context.foldZeros();
        limited.context.foldZeros();
        EXPECT_EQ(limited.context.emitDeclarations(), whole.context.emitDeclarations());
        for (std::size_t i = 0; i < wholeValues.size(); ++i)
            EXPECT_EQ(limitedValues[i]->toCText(), wholeValues[i]->toCText());
    }
    // A list longer than announced is refused rather than read from folded blocks.
    Expansion e(call("*", {probe("x", "a"), probe("y", "b")}));
    e.context.limitQuantities(1);
    e.context.derivative({&a});
    std::string error = errorOf([&] { e.context.derivative({&a, &b}); });
    EXPECT_NE(error.find("Internal error: a derivative block of more quantities than the longest "
                         "list announced is not available."),
        std::string::npos)
        << error;
}

namespace {

// A quantity that stands for an unknown of the module.
class UnknownProbeDiff : public ProbeDiff {
public:
    using ProbeDiff::ProbeDiff;
    bool isModuleUnknown() const override { return true; }
};

} // namespace

// The declarations printed without the blocks of the unknowns are those of a context that is
// never asked for a derivative by an unknown: the same blocks, and the temporaries pushed in the
// blocks of the unknowns leave no gap in the numbers of those generated after them.
TEST(DdxEngine, DeclarationsWithoutUnknownsAreThoseOfAContextWithoutThem)
{
    ProbeDiff a("a");
    ProbeDiff b("b");
    UnknownProbeDiff u("u");
    UnknownProbeDiff w("w");
    using Make = std::function<GenericExpr*()>;
    struct Row {
        const char* what;
        Make operand;
        std::vector<QuantityList> lists;
    };
    const Row rows[] = {
        {"quotient read by two chains",
            [] {
                return call("/", {call("*", {probe("x", "a"), probe("y", "u")}),
                                     call("+", {probe("z", "b"), probe("v", "w")})});
            },
            {{&a}, {&b}}},
        {"second derivatives between the unknowns",
            [] {
                return call("sqrt", {call("*", {call("exp", {probe("x", "a")}),
                                                   call("sin", {probe("y", "u")})})});
            },
            {{&a}, {&a, &b}, {&b}}},
        {"guarded rules",
            [] {
                return call("pow", {call("-", {probe("x", "a"), probe("y", "w")}),
                                       call("max", {probe("z", "b"), probe("v", "u")})});
            },
            {{&b}, {&a}, {&a, &b}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::size_t longest = 0;
        for (const QuantityList& list : row.lists) longest = std::max(longest, list.size());
        Expansion with(row.operand());
        Expansion without(row.operand());
        with.context.limitQuantities(longest + 1);
        without.context.limitQuantities(longest);
        std::vector<StackValuePtr> withValues;
        std::vector<StackValuePtr> withoutValues;
        for (const QuantityList& list : row.lists) {
            withValues.push_back(with.context.derivative(list));
            for (const Differentiator* unknown : {&u, &w}) {
                QuantityList longer = list;
                longer.push_back(unknown);
                with.context.derivative(longer);
            }
            withoutValues.push_back(without.context.derivative(list));
        }
        with.context.foldZeros();
        without.context.foldZeros();
        std::string all;
        std::string some;
        LeafTextLog log;
        with.context.appendDeclarations(all, some, log);
        EXPECT_EQ(all, with.context.emitDeclarations());
        EXPECT_EQ(some, without.context.emitDeclarations());
        EXPECT_LT(some.size(), all.size());
        for (std::size_t i = 0; i < withValues.size(); ++i) {
            std::string text;
            with.context.appendWithoutUnknowns(text, *withValues[i]);
            EXPECT_EQ(text, withoutValues[i]->toCText());
        }
    }
}

TEST(DdxEngine, GuardedTextJoinsConditions)
{
    auto t0 = std::make_shared<TempReg>(0, 1, nullptr, QuantityList());
    auto t1 = std::make_shared<TempReg>(1, 1, nullptr, QuantityList());
    DdxConditionList one = {{true, t0}};
    DdxConditionList two = {{true, t0}, {false, t1}};
    DdxConditionList none;
    EXPECT_EQ(guardedText("T", &two), "((t0&& !(t1)) ? (T) : 0)");
    EXPECT_EQ(guardedText("T", &one), "((t0) ? (T) : 0)");
    EXPECT_EQ(guardedText("T", &none), "T");
    EXPECT_EQ(guardedText("T", nullptr), "T");
    t1->markZero();
    EXPECT_EQ(t1->toCText(), "(0)");
    EXPECT_EQ(makeTempName(12, {}), "t12");
}

TEST(DdxEngine, QuestionColonGuardsBothBranches)
{
    exprtest::ExprSession session;
    ParseContext* p = session.context();
    ProbeDiff a("a");
    {
        Expansion e(new QuestionColon(
            p, probe("c", "-", ValueInteger), probe("u", "a"), probe("v", "a"), at(1), nullptr));
        StackValuePtr byA = e.context.derivative({&a});
        e.context.foldZeros();
        EXPECT_EQ(e.context.emitDeclarations(),
            "double t0 = ((c) ? ((u) + (0)) : 0);\n"
            "double t1 = ((!(c)) ? ((v) + (0)) : 0);\n"
            "double t2 = (t0) + (t1);\n"
            "double t0_da = ((c) ? ((1) + (0)) : 0);\n"
            "double t1_da = ((!(c)) ? ((1) + (0)) : 0);\n"
            "double t2_da = (t0_da) + (t1_da);\n");
        EXPECT_EQ(byA->toCText(), "t2_da");
    }
    {
        // A branch that lowers to a temporary needs no added sum.
        Expansion e(new QuestionColon(p, probe("c", "-", ValueInteger),
            call("*", {probe("x", "a"), probe("y", "a")}), probe("v", "a"), at(1), nullptr));
        EXPECT_EQ(e.context.emitDeclarations(),
            "double t0 = ((c) ? ((x) * (y)) : 0);\n"
            "double t1 = ((!(c)) ? ((v) + (0)) : 0);\n"
            "double t2 = (t0) + (t1);\n");
    }
}

TEST(DdxEngine, OperatorNodesLower)
{
    exprtest::ExprSession session;
    ParseContext* p = session.context();
    exprtest::Build b(p);
    {
        Expansion e(new MultExpr(p, probe("x", "a"), probe("y", "a"), at(1), nullptr));
        EXPECT_EQ(e.context.emitDeclarations(), "double t0 = (x) * (y);\n");
    }
    {
        Expansion e(new UnaryNegation(p, probe("x", "a"), at(1), nullptr));
        EXPECT_EQ(e.context.emitDeclarations(), "double t0 = (0) - (x);\n");
    }
    {
        Expansion e(new UnaryLogicalNegation(p, probe("i", "a", ValueInteger), at(1), nullptr));
        EXPECT_EQ(e.context.emitDeclarations(), "int t0 = ( !(i) );\n");
    }
    {
        Expansion e(new UnaryBitwiseNegation(p, probe("i", "a", ValueInteger), at(1), nullptr));
        EXPECT_EQ(e.context.emitDeclarations(), "int t0 = ( ~(i) );\n");
    }
    {
        Expansion e(new BooleanOperation(
            p, probe("i", "a", ValueInteger), "<", probe("j", "a", ValueInteger), at(1), nullptr));
        EXPECT_EQ(e.context.emitDeclarations(), "int t0 = (i) < (j);\n");
    }
}

TEST(DdxEngine, FailuresAbandonTheExpansion)
{
    exprtest::ExprSession session;
    ParseContext* p = session.context();
    exprtest::Build b(p);
    auto expand = [](GenericExpr* operand) {
        std::unique_ptr<GenericExpr> owned(operand);
        return errorOf([&] { DdxContext context(*operand); });
    };
    EXPECT_EQ(expand(new RemainderExpr(p, probe("x", "a"), probe("y", "a"), at(1), nullptr)),
        unsupported("%"));
    EXPECT_EQ(expand(call("+",
                  {probe("x", "a"),
                      new RemainderExpr(p, probe("x", "a"), probe("y", "a"), at(3), nullptr)})),
        unsupported("%", 3));
    for (const char* reduction : {"&", "^", "|", "~&"}) {
        EXPECT_EQ(expand(new UnaryReduction(
                      p, probe("i", "a", ValueInteger), b.intern(reduction), at(1), nullptr)),
            unsupported(reduction));
    }
    EXPECT_EQ(expand(call("mod", {probe("x", "a")})), unsupported("mod"));
    EXPECT_EQ(
        expand(call(
            "*", {probe("x", "a"), new InlineAssn(p, b.id("v"), probe("y", "a"), at(4), nullptr)})),
        exprtest::errorText("Inline assignments are not supported in this context.", 4));
}

TEST(DdxEngine, RulePushesInOrder)
{
    ProbeDiff a("a");
    struct Row {
        const char* name;
        int operands;
        const char* declarations; // of the derivative block, after the root's t0
    };
    const Row rows[] = {
        {"acos", 1,
            "double t1 = (x) * (x);\n"
            "double t2 = (1.0) - (t1);\n"
            "double t3 = (1.0) / (t2);\n"
            "double t4 = sqrt(t3);\n"
            "double t5 = (0) - (t4);\n"
            "double t0_da = (t5) * (1);\n"},
        {"exp", 1, "double t0_da = (t0) * (1);\n"},
        {"sqrt", 1, "double t1 = (0.5) * (1);\ndouble t0_da = (t1) / (t0);\n"},
        {"log10", 1, "double t1 = (x) * (M_LN10);\ndouble t0_da = (1) / (t1);\n"},
        {"log", 1, "double t0_da = (1) / (x);\n"},
        {"sin", 1, "double t1 = cos(x);\ndouble t0_da = (t1) * (1);\n"},
        {"cos", 1, "double t1 = sin(x);\ndouble t2 = (0) - (t1);\ndouble t0_da = (t2) * (1);\n"},
        {"tan", 1,
            "double t1 = cos(x);\ndouble t2 = (1.0) / (t1);\ndouble t3 = (t2) * (t2);\n"
            "double t0_da = (t3) * (1);\n"},
        {"tanh", 1,
            "double t1 = tanh(x);\ndouble t2 = (t1) * (t1);\ndouble t3 = (1.0) - (t2);\n"
            "double t0_da = (t3) * (1);\n"},
        {"atan", 1,
            "double t1 = (x) * (x);\ndouble t2 = (1.0) + (t1);\ndouble t3 = (1.0) / (t2);\n"
            "double t0_da = (t3) * (1);\n"},
        {"abs", 1,
            "int t1 = (1) + (0);\nint t2 = (x) >= (0);\nint t3 = (2) * (t2);\n"
            "int t4 = (t3) - (1);\ndouble t0_da = (t1) * (t4);\n"},
        // The product of the exponent and the lower power only where the exponent is not 0.
        {"VLX_intPow", 2,
            "int t1 = (3) - (1);\nint t2 = (3) != (0);\n"
            "double t3 = ((t2) ? (VLX_intPow(x, t1)) : 0);\n"
            "double t4 = ((t2) ? ((t3) * (3)) : 0);\ndouble t0_da = (1) * (t4);\n"},
        // The logarithm term only where the base is positive.
        {"pow", 2,
            "double t1 = (3) - (1.0);\ndouble t2 = pow(x, t1);\ndouble t3 = (3) * (t2);\n"
            "double t4 = (t3) * (1);\nint t5 = (x) > (0);\n"
            "double t6 = ((t5) ? (pow(x, 3)) : 0);\ndouble t7 = ((t5) ? (log(x)) : 0);\n"
            "double t8 = ((t5) ? ((t6) * (t7)) : 0);\ndouble t9 = (t8) * (0);\n"
            "double t0_da = (t4) + (t9);\n"},
        // The slope of limexp stops growing where limexp continues as a straight line.
        {"VLX_LIMEXP", 2,
            "double t1 = VLX_MIN(x, 80.0);\ndouble t2 = exp(t1);\ndouble t0_da = (t2) * (1);\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<GenericExpr*> arguments = {probe("x", "a")};
        if (row.operands == 2) arguments.push_back(new IndexNode(3));
        Expansion e(call(row.name, arguments));
        e.context.derivative({&a});
        // A real abs prints as fabs.
        std::string shown = std::string(row.name) == "abs" ? "fabs" : row.name;
        std::string root =
            "double t0 = " + shown + "(x" + (row.operands == 2 ? ", 3" : "") + ");\n";
        EXPECT_EQ(e.context.emitDeclarations(), root + row.declarations);
    }
}

TEST(DdxEngine, IntegerOperationsDifferentiateToZero)
{
    ProbeDiff a("a");
    for (const char* name :
        {"<", "<=", "==", "!=", ">", ">=", "<<", ">>", "&", "^", "|", "&&", "||", "max", "min"}) {
        SCOPED_TRACE(name);
        Expansion e(call(name, {probe("i", "a", ValueInteger), probe("j", "a", ValueInteger)}));
        StackValuePtr d = e.context.derivative({&a});
        e.context.foldZeros();
        EXPECT_EQ(d->toCText(), "(0)");
    }
    for (const char* name : {"!", "~", "abs"}) {
        SCOPED_TRACE(name);
        Expansion e(call(name, {probe("i", "a", ValueInteger)}));
        StackValuePtr d = e.context.derivative({&a});
        e.context.foldZeros();
        EXPECT_EQ(d->toCText(), "(0)");
    }
}

TEST(DdxEngine, MinMaxGuardTheirBranches)
{
    ProbeDiff a("a");
    Expansion e(call("max", {probe("x", "a"), probe("y", "b")}));
    StackValuePtr d = e.context.derivative({&a});
    e.context.foldZeros();
    EXPECT_EQ(e.context.emitDeclarations(),
        "double t0 = VLX_MAX(x, y);\n"
        "int t1 = (x) > (y);\n"
        "int t2 = ((t1) ? ((1) + (0)) : 0);\n");
    // The false branch's copy of b' = 0 folds away, and the unguarded sum is a copy of t2.
    EXPECT_EQ(d->toCText(), "t2");
}

// Text and result type of every element operation over real operands x, y and integer
// operands i, j.
TEST(DdxEngine, ElementOperationTextsAndTypes)
{
    fillElemOpRegistry();
    EXPECT_EQ(elemOpRegistryKeys().size(), 42u);
    auto x = explicitReal(1.5, "x");
    auto y = explicitReal(2.5, "y");
    auto i = explicitInt(3);
    auto j = explicitInt(4);
    struct Row {
        const char* name;
        StackValuePtr first, second;
        const char* text;
        int type;
    };
    const Row rows[] = {
        {"<", i, j, "(3) < (4)", 1},
        {"<=", x, y, "(x) <= (y)", 1},
        {"==", x, y, "(x) == (y)", 1},
        {"!=", x, y, "(x) != (y)", 1},
        {">", x, y, "(x) > (y)", 1},
        {">=", x, y, "(x) >= (y)", 1},
        {"<<", i, j, "(3) << (4)", 1},
        {">>", i, j, "(3) >> (4)", 1},
        {"&", i, j, "(3) & (4)", 1},
        {"^", i, j, "(3) ^ (4)", 1},
        {"|", i, j, "(3) | (4)", 1},
        {"&&", i, j, "(3) && (4)", 1},
        {"||", i, j, "(3) || (4)", 1},
        {"!", x, y, "( !(x) )", 1},
        {"~", i, j, "( ~(3) )", 1},
        {"+", i, j, "(3) + (4)", 1},
        {"+", i, x, "(3) + (x)", 2},
        {"-", x, i, "(x) - (3)", 2},
        {"*", i, j, "(3) * (4)", 1},
        {"/", x, y, "(x) / (y)", 2},
        {"/", i, j, "( (4) != 0 ? ((3) / (4)) : 0 )", 1},
        {"exp", i, nullptr, "exp(3)", 2},
        {"sqrt", x, nullptr, "sqrt(x)", 2},
        {"log", x, nullptr, "log(x)", 2},
        {"log10", x, nullptr, "log10(x)", 2},
        {"sin", x, nullptr, "sin(x)", 2},
        {"cos", x, nullptr, "cos(x)", 2},
        {"tan", x, nullptr, "tan(x)", 2},
        {"sinh", x, nullptr, "sinh(x)", 2},
        {"cosh", x, nullptr, "cosh(x)", 2},
        {"tanh", x, nullptr, "tanh(x)", 2},
        {"asin", x, nullptr, "asin(x)", 2},
        {"acos", x, nullptr, "acos(x)", 2},
        {"atan", x, nullptr, "atan(x)", 2},
        {"atan2", x, y, "atan2(x, y)", 2},
        {"asinh", x, nullptr, "asinh(x)", 2},
        {"acosh", x, nullptr, "acosh(x)", 2},
        {"atanh", x, nullptr, "atanh(x)", 2},
        {"VLX_intPow", x, i, "VLX_intPow(x, 3)", 2},
        {"VLX_LIMEXP", x, i, "VLX_LIMEXP(x, 3)", 2},
        {"pow", x, y, "pow(x, y)", 2},
        {"abs", x, nullptr, "fabs(x)", 2},
        {"abs", i, nullptr, "abs(3)", 1},
        {"max", i, j, "VLX_MAX(3, 4)", 1},
        {"max", i, x, "VLX_MAX(3, x)", 2},
        {"min", x, y, "VLX_MIN(x, y)", 2},
        {"min", i, j, "VLX_MIN(3, 4)", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ElemOpCreator* creator = findElemOpCreator(row.name);
        ASSERT_NE(creator, nullptr);
        std::unique_ptr<ElemOp> op = creator->create(row.first, row.second);
        EXPECT_EQ(op->toCText(), row.text);
        EXPECT_EQ(op->resultType(), row.type);
    }
    // A zero-marked operand prints "(0)" and nothing is simplified.
    auto zero = std::make_shared<TempReg>(5, 2, nullptr, QuantityList());
    zero->markZero();
    EXPECT_EQ(findElemOpCreator("*")->create(zero, y)->toCText(), "((0)) * (y)");
    EXPECT_EQ(findElemOpCreator("%"), nullptr);
}

TEST(DdxEngine, ZeroValues)
{
    EXPECT_TRUE(isZeroValue(explicitInt(0)));
    EXPECT_TRUE(isZeroValue(explicitReal(-0.0, "-0.0")));
    EXPECT_FALSE(isZeroValue(explicitReal(std::nan(""), "NAN")));
    EXPECT_FALSE(isZeroValue(explicitInt(1)));
    EXPECT_FALSE(isZeroValue(nullptr));
    // A source literal is zero by its value; a temporary once folded, or when it copies one.
    Literal zeroLiteral("0.0", 0.0, ValueReal);
    Literal oneLiteral("1", 1.0, ValueInteger);
    EXPECT_TRUE(isZeroValue(std::make_shared<GenericStackValue>(zeroLiteral)));
    EXPECT_FALSE(isZeroValue(std::make_shared<GenericStackValue>(oneLiteral)));
    auto folded = std::make_shared<TempReg>(1, 2, nullptr, QuantityList());
    auto copy = std::make_shared<TempReg>(2, 2, nullptr, QuantityList());
    EXPECT_FALSE(isZeroValue(folded));
    folded->markZero();
    EXPECT_TRUE(isZeroValue(folded));
    copy->becomeAliasOf(*folded);
    EXPECT_TRUE(isZeroValue(copy));
    ProbeDiff a("a");
    EXPECT_EQ(explicitInt(7)->derivative(a)->toCText(), "0");
    EXPECT_EQ(explicitInt(7)->derivative(a)->resultType(), 2);
    // A division is zero only by its first operand.
    Expansion e(call("/", {probe("x", "b"), probe("y", "a")}));
    Expansion f(call("/", {probe("x", "a"), probe("y", "b")}));
    StackValuePtr de = e.context.derivative({&a});
    StackValuePtr df = f.context.derivative({&a});
    e.context.foldZeros();
    f.context.foldZeros();
    EXPECT_EQ(de->toCText(), "t0_da");
    EXPECT_EQ(df->toCText(), "t0_da");
    ProbeDiff c("c");
    Expansion g(call("/", {probe("x", "a"), probe("y", "b")}));
    StackValuePtr dg = g.context.derivative({&c});
    g.context.foldZeros();
    EXPECT_EQ(dg->toCText(), "(0)");
}

// The small constants the rules ask for most are shared; each asking still gets the number,
// text and type it names, a negative zero and other spellings of 0 and 1 included.
TEST(DdxEngine, ConstantsKeepTheirNumbersTextsAndTypes)
{
    struct Case {
        StackValuePtr value;
        const char* text;
        double number;
        int type;
    };
    // The second round asks again once the shared constants exist.
    for (int round = 0; round < 2; ++round) {
        const Case cases[] = {
            {explicitInt(-1), "-1", -1.0, 1},
            {explicitInt(0), "0", 0.0, 1},
            {explicitInt(1), "1", 1.0, 1},
            {explicitInt(2), "2", 2.0, 1},
            {explicitInt(3), "3", 3.0, 1},
            {explicitInt(-2), "-2", -2.0, 1},
            {explicitReal(0.0, "0"), "0", 0.0, 2},
            {explicitReal(0.0, "0.0"), "0.0", 0.0, 2},
            {explicitReal(-0.0, "0"), "0", -0.0, 2},
            {explicitReal(1.0, "1.0"), "1.0", 1.0, 2},
            {explicitReal(1.0, "1."), "1.", 1.0, 2},
            {explicitReal(0.5, "0.5"), "0.5", 0.5, 2},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            double number = 42.0;
            ASSERT_TRUE(c.value->constantValue(number));
            EXPECT_EQ(number, c.number);
            EXPECT_EQ(std::signbit(number), std::signbit(c.number));
            EXPECT_EQ(c.value->toCText(), c.text);
            EXPECT_EQ(c.value->resultType(), c.type);
        }
    }
    // A negative zero is not the shared positive one.
    double number = 0.0;
    explicitReal(-0.0, "0")->constantValue(number);
    EXPECT_TRUE(std::signbit(number));
    explicitReal(0.0, "0")->constantValue(number);
    EXPECT_FALSE(std::signbit(number));
}

namespace {

// A probe whose text can change and that counts its printings.
class CountingProbe : public Probe {
public:
    CountingProbe(std::string text, std::string quantity, ParseContext* context)
        : Probe("", std::move(quantity), ValueReal, context), text_(std::move(text))
    {
    }
    std::string toCText() const override
    {
        ++printed;
        return text_;
    }
    void setText(std::string text) { text_ = std::move(text); }
    mutable int printed = 0;

private:
    std::string text_;
};

} // namespace

TEST(DdxEngine, LeafTextLogPrintsTheRecordedLeavesAgainAndSeesAChangedText)
{
    // The leaves log into their run's recording, and the declarations hold their texts in
    // their run: the nodes need a run.
    testsupport::ParsedModule run("");
    ASSERT_NE(run.context(), nullptr);
    ProbeDiff a("a");
    auto* x = new CountingProbe("x", "a", run.context());
    auto* y = new CountingProbe("y", "b", run.context());
    Expansion e(call("*", {x, y}, run.context()));
    e.context.derivative({&a});
    e.context.foldZeros();
    // A log that no recording filled does not vouch for anything.
    EXPECT_FALSE(LeafTextLog().printsAsRecorded());
    LeafTextLog log;
    std::string recorded;
    {
        LeafTextRecording recording(*x, log);
        recorded = e.context.emitDeclarations();
    }
    // Printed outside the recording, the declarations add nothing to the log.
    EXPECT_EQ(e.context.emitDeclarations(), recorded);
    int xBefore = x->printed;
    int yBefore = y->printed;
    EXPECT_TRUE(log.printsAsRecorded());
    // The declarations print a leaf once, so the log holds one printing of each.
    EXPECT_EQ(x->printed - xBefore, 1);
    EXPECT_EQ(y->printed - yBefore, 1);
    struct Case {
        const char* x;
        const char* y;
        bool same;
    };
    const Case cases[] = {{"x", "z", false}, {"w", "y", false}, {"x", "y", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.x) + " " + c.y);
        x->setText(c.x);
        y->setText(c.y);
        EXPECT_EQ(log.printsAsRecorded(), c.same);
    }
}

} // namespace ddx_engine_test
