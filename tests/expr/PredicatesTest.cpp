// Static properties and predicates of bound trees: zero tests, zero at zero bias, infinity
// signs, static and genvar answers of identifiers, bias dependence, and the out-of-module
// rule of isStaticWithOomr.
#include "ast/expr/ExprPredicates.h"
#include "deriv/FlowContext.h"
#include "functions/FileCall.h"
#include "functions/MinMaxFunc.h"
#include "BindingStandIns.h"

namespace predicates_test {

namespace {

using namespace exprtest;

TEST(Predicates, ZeroTests)
{
    ExprSession session;
    Build b(session.context());
    // The builder returns raw nodes and a parent takes over its operands, so holding the root in a
    // unique_ptr is enough to free the whole tree.
    std::unique_ptr<GenericExpr> literalDifference(b.sub(b.real("1.0"), b.real("1.0")));
    EXPECT_TRUE(literalDifference->isZero());
    std::unique_ptr<GenericExpr> literalSum(b.add(b.real("1.0"), b.real("-1.0")));
    EXPECT_TRUE(literalSum->isZero());
    // Literals are evaluated, so 1.0 - 1.0 is zero, but names are not compared: x - x stays
    // non-zero although both sides are the same. A product needs just one zero factor, while a
    // quotient with a zero divisor is not taken for zero.
    std::unique_ptr<GenericExpr> nameDifference(b.sub(b.id("x"), b.id("x")));
    EXPECT_FALSE(nameDifference->isZero());
    std::unique_ptr<GenericExpr> zeroTimesAccess(b.mult(b.integer(0), b.branch("a")));
    EXPECT_TRUE(zeroTimesAccess->isZero());
    std::unique_ptr<GenericExpr> accessOverZero(
        new DivExpr(b.context(), b.branch("a"), b.integer(0), at(1), nullptr));
    EXPECT_FALSE(accessOverZero->isZero());

    // The question here is the value when every branch access is 0. The product gives 0 and a + 1
    // gives 1. The quotient of two accesses would be 0/0 and so does not count as zero, while an
    // access divided by 1 does.
    std::unique_ptr<GenericExpr> product(b.mult(b.branch("a"), b.branch("b")));
    EXPECT_TRUE(product->isZeroAtZeroBias());
    std::unique_ptr<GenericExpr> plusOne(b.add(b.branch("a"), b.integer(1)));
    EXPECT_FALSE(plusOne->isZeroAtZeroBias());
    std::unique_ptr<GenericExpr> quotient(
        new DivExpr(b.context(), b.branch("a"), b.branch("b"), at(1), nullptr));
    EXPECT_FALSE(quotient->isZeroAtZeroBias());
    std::unique_ptr<GenericExpr> quotientByOne(
        new DivExpr(b.context(), b.branch("a"), b.integer(1), at(1), nullptr));
    EXPECT_TRUE(quotientByOne->isZeroAtZeroBias());

    // A ConstSymbol is judged by its text, not its numeric value: "0" and "0.0" are recognised,
    // while "0.00" is not.
    for (const char* text : {"0", "0.0"}) {
        ConstSymbol symbol(session.context(), text, at(1), nullptr);
        EXPECT_TRUE(symbol.isZero()) << text;
    }
    ConstSymbol longer(session.context(), "0.00", at(1), nullptr);
    EXPECT_FALSE(longer.isZero());
}

TEST(Predicates, InfinitySigns)
{
    ExprSession session;
    ParseContext* c = session.context();
    // The sign follows the node structure: each negation flips it, so one gives -1 and two give 1.
    // A RealConst answers 0, meaning not infinite, however large its value is.
    std::unique_ptr<GenericExpr> minus(
        new UnaryNegation(c, new RealInfinity(c, at(1), nullptr), at(1), nullptr));
    EXPECT_EQ(minus->infinitySign(), -1);
    // The release hands the inner negation to the new node, which now owns it; minus is empty from
    // here on and must not be used.
    std::unique_ptr<GenericExpr> twice(new UnaryNegation(c, minus.release(), at(1), nullptr));
    EXPECT_EQ(twice->infinitySign(), 1);
    RealConst plain(c, "3.40282346638528860e+38", at(1), nullptr);
    EXPECT_EQ(plain.infinitySign(), 0);
}

TEST(Predicates, IdentifiersAnswerFromTheirKind)
{
    ExprSession session;
    Build b(session.context());
    // The number paired with a name selects the symbol's kind, and the answers below follow from
    // it alone: rp and sp are declared alike except for that number, yet they differ in
    // isInvariant.
    ModuleStandIn module(
        {{"oomr", 34}, {"g", 15}, {"sp", 22}, {"rp", 20}, {"ip", 21}, {"x", 10}, {"arr", 24}});
    // Binding attaches the identifier to the symbol in the owner, and the properties are asked
    // afterwards. The owner is passed by pointer and stays on the test's stack for as long as the
    // nodes are used.
    auto bound = [&](GenericExpr* e, TopItem* owner) {
        e->bindInModule(nullptr, owner);
        return std::unique_ptr<GenericExpr>(e);
    };
    // The plain question is asked again after the lenient one to show that the out-of-module rule
    // holds for a single call and does not stick to the node.
    auto oomr = bound(b.id("oomr"), &module);
    EXPECT_FALSE(oomr->isStatic());
    EXPECT_TRUE(oomr->isStaticWithOomr());
    EXPECT_FALSE(oomr->isStatic());

    // The two properties are independent: a genvar is a genvar expression without being static,
    // whereas the real parameter below is both. Likewise a string parameter is static but not
    // invariant.
    auto genvar = bound(b.id("g"), &module);
    EXPECT_FALSE(genvar->isStatic());
    EXPECT_TRUE(genvar->isGenvarExpression());
    auto stringParam = bound(b.id("sp"), &module);
    EXPECT_TRUE(stringParam->isStatic());
    EXPECT_FALSE(stringParam->isInvariant());
    auto realParam = bound(b.id("rp"), &module);
    EXPECT_TRUE(realParam->isStatic());
    EXPECT_TRUE(realParam->isGenvarExpression());
    EXPECT_TRUE(realParam->isInvariant());
    // Both the array and its index are bound through the root, and the element is static with the
    // parameter ip as its index.
    auto element = bound(b.indexed("arr", {b.id("ip")}), &module);
    EXPECT_TRUE(element->isStatic());
    auto variable = bound(b.id("x"), &module);
    EXPECT_FALSE(variable->isStatic());

    // An integer argument of an analog function is static inside that function.
    FunctionStandIn function(&module, {{"n", 28}, {"v", 27}});
    std::unique_ptr<GenericExpr> inFunction(b.id("n"));
    inFunction->bindInAnalogFunction(nullptr, &function);
    EXPECT_TRUE(inFunction->isStatic());
    EXPECT_FALSE(inFunction->isBiasDependent());
}

// Throws from isStatic, as a node whose answer needs an unbuilt pass does.
class ThrowingConst : public IntegerConst {
public:
    using IntegerConst::IntegerConst;
    // The override sits on the function that receives the query, so a call to isStaticWithOomr
    // reaches it with the lenient rule already chosen. raiseCompileError throws, hence no return
    // value.
    bool isStaticUnder(StaticQuery) const override { raiseCompileError(location(), "refused"); }
};

TEST(Predicates, AQuestionAfterAThrowingOneKeepsItsOwnRule)
{
    ExprSession session;
    Build b(session.context());
    ModuleStandIn module({{"oomr", 34}});
    std::unique_ptr<GenericExpr> oomr(b.id("oomr"));
    oomr->bindInModule(nullptr, &module);
    ThrowingConst node(nullptr, 1, at(1), nullptr);
    // The exception leaves in the middle of a lenient question. The next question goes to a
    // different node, so a rule kept in shared state and not restored during unwinding would make
    // the plain answer for oomr come out true.
    EXPECT_THROW(node.isStaticWithOomr(), CompilerError);
    EXPECT_FALSE(oomr->isStatic());
    EXPECT_TRUE(oomr->isStaticWithOomr());
}

// The out-of-module rule reaches an out-of-module reference at any depth: every composite node
// hands the question's rule on to the nodes it asks.
TEST(Predicates, OomrRuleReachesNestedReferences)
{
    ExprSession session;
    Build b(session.context());
    ModuleStandIn module({{"oomr", 34}, {"rp", 20}});
    ParseContext* c = session.context();
    // Each entry is a function, so a tree is built only when its turn comes and passes straight to
    // an owner. The parameter rp is static by itself, so oomr alone makes the plain answer false.
    // In the conditional it sits two levels down, inside the product of the last operand, so the
    // rule must be passed on more than once.
    const std::vector<std::pair<const char*, std::function<GenericExpr*()>>> cases = {
        {"sum", [&] { return b.add(b.id("rp"), b.id("oomr")); }},
        {"negation", [&] { return new UnaryNegation(c, b.id("oomr"), at(1), nullptr); }},
        {"conditional",
            [&] {
                return new QuestionColon(c, b.id("rp"), b.integer(1),
                    b.mult(b.integer(2), b.id("oomr")), at(1), nullptr);
            }},
        {"call argument",
            [&] {
                return new MinMaxFunc(
                    c, new ExprList {b.id("rp"), b.id("oomr")}, "max", at(1), nullptr);
            }},
    };
    for (const auto& entry : cases) {
        std::unique_ptr<GenericExpr> tree(entry.second());
        // Binding the root also binds the nodes beneath it; the identifiers need this before they
        // can answer.
        tree->bindInModule(nullptr, &module);
        EXPECT_FALSE(tree->isStatic()) << entry.first;
        EXPECT_TRUE(tree->isStaticWithOomr()) << entry.first;
        EXPECT_FALSE(tree->isStatic()) << entry.first;
    }
}

TEST(Predicates, BiasDependence)
{
    ExprSession session;
    Build b(session.context());
    // A comparison of two accesses does not count as bias dependent, although its operands do. The
    // conditional follows the same line: an access in the condition is ignored, while one in a
    // selected value makes the whole expression dependent.
    std::unique_ptr<GenericExpr> comparison(
        new BooleanOperation(b.context(), b.branch("a"), "<", b.branch("b"), at(1), nullptr));
    EXPECT_FALSE(comparison->isBiasDependent());
    std::unique_ptr<GenericExpr> accessCondition(
        new QuestionColon(b.context(), b.branch("a"), b.integer(1), b.integer(0), at(1), nullptr));
    EXPECT_FALSE(accessCondition->isBiasDependent());
    std::unique_ptr<GenericExpr> accessValue(
        new QuestionColon(b.context(), b.id("c"), b.branch("a"), b.integer(0), at(1), nullptr));
    EXPECT_TRUE(accessValue->isBiasDependent());
    std::unique_ptr<GenericExpr> negated(
        new UnaryNegation(b.context(), b.branch("a"), at(1), nullptr));
    EXPECT_TRUE(negated->isBiasDependent());
    std::unique_ptr<GenericExpr> bitwise(
        new BitwiseOperation(b.context(), b.integer(1), "&", b.integer(1), at(1), nullptr));
    EXPECT_FALSE(bitwise->isBiasDependent());
    std::unique_ptr<GenericExpr> remainder(
        new RemainderExpr(b.context(), b.branch("a"), b.integer(1), at(1), nullptr));
    EXPECT_TRUE(remainder->isBiasDependent());
    // A smoothed comparison is not asked through its smoothed form when neither operand
    // depends on the solution, nor once it is marked plain.
    auto* smooth =
        new SmoothBooleanOperation(b.context(), b.id("x"), "<", b.integer(1), at(1), nullptr);
    std::unique_ptr<GenericExpr> owned(smooth);
    EXPECT_FALSE(smooth->isBiasDependent());
    auto* accessSmooth =
        new SmoothBooleanOperation(b.context(), b.branch("a"), "<", b.integer(1), at(1), nullptr);
    std::unique_ptr<GenericExpr> ownedAccess(accessSmooth);
    // The left operand is an access, so the shortcut for independent operands does not apply and
    // the plain mark alone produces the false answer.
    accessSmooth->setPlain();
    EXPECT_FALSE(accessSmooth->isBiasDependent());
    // A port access depends on the solution once bound to its port branch.
    ModuleStandIn module({{"p", 1}});
    NetRef port(b.intern("p"), nullptr, nullptr);
    std::unique_ptr<GenericExpr> flow(
        new PortValue(b.context(), b.intern("I"), port, at(1), nullptr));
    // The same node is asked twice: before binding it has no port branch and answers false, and
    // binding changes the answer.
    EXPECT_FALSE(flow->isBiasDependent());
    flow->bindInModule(nullptr, &module);
    EXPECT_TRUE(flow->isBiasDependent());
}

class EmittingModule : public ModuleStandIn {
public:
    EmittingModule() : ModuleStandIn({}) { }
    bool isEmittingEvalBlock() const override { return true; }
};

TEST(Predicates, EvaluationOptimisationOfTheModule)
{
    ExprSession session;
    Build b(session.context());
    std::unique_ptr<GenericExpr> free(b.integer(1));
    // The answer belongs to the owner, not the node: a node without an owner gives false. For one
    // owned by a function the question passes through to the enclosing module, and a module that
    // is not emitting gives false.
    EXPECT_FALSE(usesEvaluationOptimization(*free));
    EmittingModule module;
    std::unique_ptr<GenericExpr> inModule(new IntegerConst(session.context(), 1, at(1), &module));
    EXPECT_TRUE(usesEvaluationOptimization(*inModule));
    FunctionStandIn function(&module, {});
    std::unique_ptr<GenericExpr> inFunction(
        new IntegerConst(session.context(), 1, at(1), &function));
    EXPECT_TRUE(usesEvaluationOptimization(*inFunction));
    ModuleStandIn quiet({});
    std::unique_ptr<GenericExpr> notEmitting(new IntegerConst(session.context(), 1, at(1), &quiet));
    EXPECT_FALSE(usesEvaluationOptimization(*notEmitting));
}

TEST(Predicates, BiasIndependenceGivenFlowRecords)
{
    ExprSession session;
    Build b(session.context());
    ModuleStandIn module({{"x", 10}, {"y", 10}, {"z", 10}, {"w", 10}, {"p", 20}});
    FlowContext flow;
    // The record for x is the one that allows independence. The record for y differs from it only
    // in the first field and the one for z only in the last, so each of these fields can by itself
    // turn the answer to dependent.
    flow.setVariable("x", {1, false, true});
    flow.setVariable("y", {2, false, true});
    flow.setVariable("z", {1, false, false});
    auto bound = [&](const char* name) {
        std::unique_ptr<GenericExpr> e(b.id(name));
        e->bindInModule(nullptr, &module);
        return e;
    };
    EXPECT_TRUE(bound("x")->isBiasIndependentGiven(flow));
    EXPECT_FALSE(bound("y")->isBiasIndependentGiven(flow));
    EXPECT_FALSE(bound("z")->isBiasIndependentGiven(flow));
    EXPECT_FALSE(bound("w")->isBiasIndependentGiven(flow)); // an assignable variable without record
    // The parameter p has no record either, yet it is independent: a missing record counts against
    // assignable variables such as w, not against parameters.
    EXPECT_TRUE(bound("p")->isBiasIndependentGiven(flow));
    std::unique_ptr<GenericExpr> sum(b.add(b.id("x"), b.id("y")));
    sum->bindInModule(nullptr, &module);
    // One dependent operand is enough: x alone is independent, y is not, so the sum is not.
    EXPECT_FALSE(sum->isBiasIndependentGiven(flow));
    std::unique_ptr<GenericExpr> access(b.branch("a"));
    EXPECT_FALSE(access->isBiasIndependentGiven(flow));
}

// A name assigned in the digital domain (a net or register declaration, or a port without a
// discipline read in a statement) is declared as a net: such a variable is not assignable and
// counts as bias dependent when no flow record answers for it.
TEST(Predicates, VariablesDeclaredAsNets)
{
    ExprSession session;
    Build b(session.context());
    ModuleStandIn module(
        {{"x", 10}, {"xn", 10}, {"s", 12}, {"sn", 12}, {"arr", 16}, {"r", 13}, {"p", 20}});
    // The value 2 marks a symbol as declared as a net. The value 1 on s does not, so s stays an
    // ordinary assignable variable.
    module.findSymbol("xn")->setAssignState(2);
    module.findSymbol("sn")->setAssignState(2);
    module.findSymbol("s")->setAssignState(1);
    module.findSymbol("r")->setAssignState(2);
    FlowContext flow;
    struct Row {
        const char* name;
        bool declaredAsNet;
        bool assignable;
        bool independentWithoutRecord;
    };
    // With no record set, the last column is the opposite of the assignable one in every row: x
    // and s need a record to be independent, while the net-like names and the parameter p answer
    // independent without one. Each changed name is paired with an unchanged one of the same kind,
    // such as x with xn, so the assign state alone explains the difference.
    const Row rows[] = {
        {"x", false, true, false},
        {"xn", true, false, true},
        {"s", false, true, false},
        {"sn", true, false, true},
        {"r", true, false, true},
        {"p", false, false, true},
    };
    for (const Row& row : rows) {
        std::unique_ptr<GenericExpr> e(b.id(row.name));
        e->bindInModule(nullptr, &module);
        auto* identifier = dynamic_cast<SymbolicIdentifier*>(e.get());
        ASSERT_NE(identifier, nullptr);
        EXPECT_EQ(identifier->isDeclaredAsNet(), row.declaredAsNet) << row.name;
        EXPECT_EQ(isAssignableVariableExpr(e.get()), row.assignable) << row.name;
        EXPECT_EQ(e->isBiasIndependentGiven(flow), row.independentWithoutRecord) << row.name;
    }
    // Outside a module, and for a variable of an analog function that shares a name with the
    // module's register, nothing is declared as a net.
    std::unique_ptr<GenericExpr> unbound(b.id("xn"));
    EXPECT_FALSE(dynamic_cast<SymbolicIdentifier*>(unbound.get())->isDeclaredAsNet());
    // The function has its own xn whose state was never set, so binding there finds the local
    // symbol and not the module's net of the same name. It therefore also remains assignable.
    FunctionStandIn function(&module, {{"xn", 10}});
    std::unique_ptr<GenericExpr> local(b.id("xn"));
    local->bindInAnalogFunction(nullptr, &function);
    EXPECT_FALSE(dynamic_cast<SymbolicIdentifier*>(local.get())->isDeclaredAsNet());
    EXPECT_TRUE(isAssignableVariableExpr(local.get()));
}

TEST(Predicates, RelationalOperatorTexts)
{
    for (const char* text : {"==", "!=", ">", ">=", "<", "<="})
        EXPECT_TRUE(isRelationalOperator(text)) << text;
    // The whole text must match. These are near misses that share characters with real relational
    // operators, such as "===" and "<<", plus the empty text; a null pointer is accepted and
    // answers false.
    for (const char* text : {"=", "===", "!==", "&&", "||", "<<", ""})
        EXPECT_FALSE(isRelationalOperator(text)) << text;
    EXPECT_FALSE(isRelationalOperator(nullptr));
}

} // namespace

} // namespace predicates_test
