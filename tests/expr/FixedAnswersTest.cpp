// The fixed answers of the node classes, the noise sources that reach a value, the defaults of
// the node interface, and the internal error of operations a class does not have.
#include "ExprTestSupport.h"

#include "ast/expr/ExprAction.h"
#include "ast/expr/ParamsetImportVal.h"
#include "codegen/expr/CodeValue.h"
#include "functions/AnalogOperator.h"
#include "functions/SystemCall.h"

namespace fixed_answers_test {

using namespace exprtest;

namespace {

// Returns a raw list on the heap for a node constructor to take. An empty vector gives an empty
// list, which is not the same as passing null.
ExprList* list(std::vector<GenericExpr*> entries)
{
    return new ExprList(entries.begin(), entries.end());
}

// '1' or '0' for the answer, 'E' when the operation raises.
template <typename Ask>
char answer(Ask&& ask)
{
    // The three outcomes keep "no" apart from "cannot say". An exception other than CompilerError
    // is not turned into 'E' but fails the test.
    try {
        return ask() ? '1' : '0';
    } catch (const CompilerError&) {
        return 'E';
    }
}

// literal static genvar invariant, zero zero-at-zero-bias, infinity sign, folded value.
std::string answers(const GenericExpr& n)
{
    // The result has four groups. Integer 5 gives "1111 00 0 5": yes to the four kind questions,
    // no to both zero questions, infinity sign 0, value 5. The unresolved call gives "0EEE 0E 0
    // 0", where four of the questions raise.
    std::string text;
    text += answer([&] { return n.isNumericLiteral(); });
    text += answer([&] { return n.isStatic(); });
    text += answer([&] { return n.isGenvarExpression(); });
    text += answer([&] { return n.isInvariant(); });
    text += ' ';
    text += answer([&] { return n.isZero(); });
    text += answer([&] { return n.isZeroAtZeroBias(); });
    text += ' ' + std::to_string(n.infinitySign()) + ' ';
    try {
        // The default stream format has six significant digits and drops trailing zeros, so
        // ((1.5)*(1e3)) prints 1500, the infinity prints 3.40282e+38 and a negated zero prints -0.
        // The text is added after the evaluation succeeds, so a raise leaves just the "E".
        std::ostringstream value;
        value << n.evaluateConstant();
        text += value.str();
    } catch (const CompilerError&) {
        text += "E";
    }
    return text;
}

std::string support(const GenericExpr& n)
{
    std::string reason;
    try {
        int result = n.checkEvalOptSupport(reason);
        return std::to_string(result) + (reason.empty() ? "" : " " + reason);
    } catch (const CompilerError&) {
        return "E";
    }
}

// An empty path at namespace scope, so that its address stays valid for the node built over it in
// the table.
NameList g_path;

// The class-family queries the walks ask in place of casts agree with the classes.
void expectFamilyAnswers(const GenericExpr& node)
{
    // Comparing pointers covers both directions: a node of the class must return itself, and a
    // node of another class must return null.
    EXPECT_EQ(node.asIdentifier(), dynamic_cast<const SymbolicIdentifier*>(&node));
    EXPECT_EQ(node.asSystemCall(), dynamic_cast<const SystemCallBase*>(&node));
    EXPECT_EQ(node.asAnalogOperator(), dynamic_cast<const AnalogOperator*>(&node));
    // Branch and port accesses count. ExternNetValue does not, although it carries an access name
    // too.
    EXPECT_EQ(node.isBranchAccess(),
        dynamic_cast<const BranchValue*>(&node) != nullptr ||
            dynamic_cast<const PortValue*>(&node) != nullptr);
    // The three families whose nodes must answer yes; a node outside them must answer no.
    EXPECT_EQ(node.handsFlagsToArguments(),
        dynamic_cast<const AnalogOperator*>(&node) != nullptr ||
            dynamic_cast<const NoiseContrib*>(&node) != nullptr ||
            dynamic_cast<const AC_Stim*>(&node) != nullptr);
}

// One row: a function that builds the node with the given builder, and the exact texts expected
// from answers() and support(). The function returns a raw pointer, which the test loop takes
// over.
struct NodeCase {
    const char* title;
    std::function<GenericExpr*(Build&)> make;
    std::string answers;
    std::string support;
};

TEST(FixedAnswers, Table)
{
    const std::string unsupported = "1 [line 7]  is not supported.";
    const std::vector<NodeCase> cases = {
        {"integer 0", [](Build& b) { return b.integer(0); }, "1111 11 0 0", "2"},
        {"integer 5", [](Build& b) { return b.integer(5); }, "1111 00 0 5", "2"},
        {"real 0.0", [](Build& b) { return b.real("0.0"); }, "1111 11 0 0", "2"},
        {"scaled real", [](Build& b) { return b.real("((1.5)*(1e3))"); }, "1111 00 0 1500", "2"},
        {"infinity", [](Build& b) { return new RealInfinity(b.context(), at(7), nullptr); },
            "1111 00 1 3.40282e+38", "2"},
        {"string", [](Build& b) { return b.str("\"s\""); }, "0111 00 0 0", "2"},
        {"logic 'h0",
            [](Build& b) {
                // The value folds to 0 and the node is zero at zero bias, yet isZero() says no.
                // The same value also appears in the reason for the missing support.
                return new LogicValue(
                    b.context(), parseBasedLiteral(b.context(), "'h0", at(7)), at(7), nullptr);
            },
            "1101 01 0 0", "1 [line 7]  0  is not supported."},
        {"logic 4'sb1",
            [](Build& b) {
                // The signed literal has a single binary digit, and that digit is its sign, so the
                // expected value is -1 and not 1, also with the width of 4 given.
                return new LogicValue(
                    b.context(), 4, parseBasedLiteral(b.context(), "'sb1", at(7)), at(7), nullptr);
            },
            "1101 00 0 -1", "1 [line 7]  -1  is not supported."},
        {"symbol 0", [](Build& b) { return new ConstSymbol(b.context(), "0", at(7), nullptr); },
            "0101 11 0 0", "2"},
        {"symbol x", [](Build& b) { return new ConstSymbol(b.context(), "x", at(7), nullptr); },
            "0101 00 0 0", "2"},
        {"textual 0.0",
            [](Build& b) { return new TextualSymbol(b.context(), "0.0", at(7), nullptr); },
            "0100 11 0 0", "2"},
        {"identifier", [](Build& b) { return b.id("x"); }, "0000 00 0 0", "2"},
        {"sum of literals", [](Build& b) { return b.add(b.integer(1), b.real("2.5")); },
            "1111 00 0 3.5", "2"},
        {"difference", [](Build& b) { return b.sub(b.integer(1), b.real("2.5")); },
            "1111 00 0 -1.5", "2"},
        {"product with zero", [](Build& b) { return b.mult(b.integer(0), b.real("1.5")); },
            "1111 11 0 0", "2"},
        {"product with a name", [](Build& b) { return b.mult(b.id("x"), b.integer(0)); },
            "0000 11 0 0", "2"},
        {"quotient",
            [](Build& b) {
                // A zero numerator makes the quotient zero for both zero questions, and 0 / 2 also
                // folds to 0.
                return new DivExpr(b.context(), b.integer(0), b.integer(2), at(7), nullptr);
            },
            "1111 11 0 0", "2"},
        {"remainder",
            [](Build& b) {
                // Works like the quotient: the left operand 0 makes the remainder count as zero,
                // and 0 % 3 folds to 0.
                return new RemainderExpr(b.context(), b.integer(0), b.integer(3), at(7), nullptr);
            },
            "1111 11 0 0", "2"},
        {"comparison",
            [](Build& b) {
                // 0 < 0 folds to 0, but both zero questions still say no. The zero answers are
                // thus not taken from the folded value.
                return new BooleanOperation(
                    b.context(), b.integer(0), "<", b.integer(0), at(7), nullptr);
            },
            "1111 00 0 0", "2"},
        {"bitwise",
            [](Build& b) {
                // The same distinction for a bitwise node: 0 & 0 has the value 0 without counting
                // as zero.
                return new BitwiseOperation(
                    b.context(), b.integer(0), "&", b.integer(0), at(7), nullptr);
            },
            "1111 00 0 0", "2"},
        {"negated infinity",
            [](Build& b) {
                // Negation has to turn both answers: the infinity sign from 1 to -1, and the value
                // to -3.40282e+38.
                return new UnaryNegation(
                    b.context(), new RealInfinity(b.context(), at(7), nullptr), at(7), nullptr);
            },
            "1111 00 -1 -3.40282e+38", "2"},
        {"negated zero",
            [](Build& b) { return new UnaryNegation(b.context(), b.integer(0), at(7), nullptr); },
            "1111 11 0 -0", "2"},
        {"logical negation",
            [](Build& b) {
                // The logical negation of 0 folds to 1, and neither zero question is answered with
                // yes.
                return new UnaryLogicalNegation(b.context(), b.integer(0), at(7), nullptr);
            },
            "1111 00 0 1", "2"},
        {"wrapper", [](Build& b) { return new WrapperExpr(b.context(), nullptr, b.integer(0)); },
            "1111 11 0 0", "2"},
        {"conditional",
            [](Build& b) {
                // Both branches are 0, so the value is 0 whichever is taken, but the node does not
                // report itself as zero.
                return new QuestionColon(
                    b.context(), b.integer(1), b.integer(0), b.integer(0), at(7), nullptr);
            },
            "1111 00 0 0", "2"},
        {"smoothed comparison",
            [](Build& b) {
                // Folding treats this like a plain comparison: 1 < 2 gives 1. It differs in the
                // support answer, which is 1 with a reason.
                return new SmoothBooleanOperation(
                    b.context(), b.integer(1), "<", b.integer(2), at(7), nullptr);
            },
            "1111 00 0 1", unsupported},
        {"concatenation",
            [](Build& b) {
                // The concatenation is static and nothing else in its first group. It evaluates to
                // 0 even though its one element is 1.
                return new ConcatExpr(b.context(), list({b.integer(1)}), at(7), nullptr);
            },
            "0100 00 0 0", "2"},
        {"empty connection",
            [](Build& b) { return new ConnTerm(b.context(), nullptr, at(7), at(7)); },
            "1101 00 0 0", "2"},
        {"unresolved call",
            [](Build& b) {
                // Until the call is resolved, the static, genvar, invariant and zero-at-zero-bias
                // questions raise. The literal, zero, infinity and value questions still answer
                // without raising.
                return new AccessOrUserFuncCall(b.context(), "f", list({}), at(7), nullptr);
            },
            "0EEE 0E 0 0", "2"},
        {"branch access", [](Build& b) { return b.branch("a"); }, "0000 01 0 0", "2"},
        {"port access",
            [](Build& b) {
                // A port access is zero at zero bias without being zero, the same pair "01" as for
                // the branch and outside accesses.
                NetRef p(b.intern("p"), nullptr, nullptr);
                return new PortValue(b.context(), "I", p, at(7), nullptr);
            },
            "0000 01 0 0", "2"},
        {"outside access",
            [](Build& b) {
                // Built over the shared empty path, because the answers tested here do not need a
                // real net.
                return new ExternNetValue(
                    b.context(), "V", &g_path, nullptr, at(7), nullptr, false);
            },
            "0000 01 0 0", unsupported},
        {"nature attribute",
            [](Build& b) {
                // Unlike the accesses above, the attribute is not zero at zero bias either.
                return new HierarchicalReference(
                    b.context(), "n", "flow", "abstol", nullptr, at(7), nullptr);
            },
            "0000 00 0 0", unsupported},
        {"ac_stim",
            [](Build& b) { return new AC_Stim(b.context(), list({b.integer(1)}), at(7), nullptr); },
            "0000 00 0 0", "1 [line 7] ac_stim() is not supported."},
        {"white noise",
            [](Build& b) {
                // A noise source says no to both zero questions; its power of 1 does not show up
                // in the folded value, which is 0.
                return new WhiteNoise(b.context(), b.integer(1), nullptr, at(7), nullptr);
            },
            "0000 00 0 0", "2"},
        {"flicker noise",
            [](Build& b) {
                return new FlickerNoise(
                    b.context(), b.integer(1), b.integer(1), nullptr, at(7), nullptr);
            },
            "0000 00 0 0", "2"},
        {"noise table",
            [](Build& b) {
                // The file name keeps its quotes, as the source text would have them. The reason
                // here names the function, unlike the rows that use the shared text.
                return new NoiseTable(b.context(), "\"f\"", nullptr, at(7), 0, nullptr);
            },
            "0000 00 0 0", "1 [line 7] noise_table() is not supported."},
        {"ddx",
            [](Build& b) {
                // Built without a reference; the answers in this row must not depend on having
                // one.
                return new ddxOp(b.context(), b.branch("a"), nullptr, at(7), false, nullptr);
            },
            "0000 00 0 0", "2"},
        {"inline assignment",
            [](Build& b) {
                // The assigned value is the literal 1, but the node is neither literal nor static
                // and folds to 0.
                return new InlineAssn(b.context(), b.id("x"), b.integer(1), at(7), nullptr);
            },
            "0000 00 0 0", "2"},
    };
    // One session serves the whole table. It is declared outside the loop so that its context
    // outlives the nodes, which are released at the end of each round.
    ExprSession session;
    for (const NodeCase& c : cases) {
        SCOPED_TRACE(c.title);
        Build b(session.context(), 7);
        std::unique_ptr<GenericExpr> node(c.make(b));
        EXPECT_EQ(answers(*node), c.answers);
        EXPECT_EQ(support(*node), c.support);
        expectFamilyAnswers(*node);
        // Every node answers the interface defaults the same way.
        EXPECT_TRUE(node->isExpression());
        // These hold for a freshly built node. Flags, levels and data flow state are still at
        // their starting values, because nothing has been bound or propagated yet.
        EXPECT_FALSE(node->isStatement());
        EXPECT_TRUE(node->alwaysTrue());
        EXPECT_EQ(node->scope(), nullptr);
        EXPECT_EQ(node->dataFlowState(), nullptr);
        EXPECT_EQ(node->dependencyFlags(), 0u);
        EXPECT_EQ(node->dependencyFlags2(), 0u);
        // Both ways of asking for the position must agree on the first line and on the file name
        // object.
        EXPECT_EQ(node->sourceLocation().beginLine, node->location().beginLine);
        EXPECT_EQ(node->sourceLocation().beginFile, node->location().beginFile);
        EXPECT_EQ(node->acStimName(), nullptr);
        EXPECT_TRUE(node->dependencyLevels().empty());
        EXPECT_EQ(node->temporaries(), nullptr);
    }
}

// One row: the function builds a tree and appends to the vector the noise nodes it expects the
// tree to report. A row that leaves the vector empty claims that nothing is reported.
struct NoiseCase {
    const char* title;
    // Builds the tree; the noise nodes it should report are appended in order.
    std::function<GenericExpr*(Build&, std::vector<GenericExpr*>&)> make;
};

GenericExpr* flicker(Build& b, std::vector<GenericExpr*>& expected)
{
    // The same pointer goes into the expected list and into the tree, so the test checks the
    // identity of the node and not just its kind.
    expected.push_back(
        new FlickerNoise(b.context(), b.id("p"), b.integer(1), nullptr, at(1), nullptr));
    return expected.back();
}

GenericExpr* white(Build& b, std::vector<GenericExpr*>& expected)
{
    expected.push_back(new WhiteNoise(b.context(), b.id("p"), nullptr, at(1), nullptr));
    return expected.back();
}

// Noise is expected through products, sums, differences, quotients, negations, wrappers and the
// two branches of a conditional. It is not expected through remainders, comparisons or the
// condition of a conditional.
TEST(NoiseSourcesOf, Table)
{
    const std::vector<NoiseCase> cases = {
        {"product of a variable and flicker noise",
            [](Build& b, auto& e) { return b.mult(b.id("x"), flicker(b, e)); }},
        {"remainder",
            [](Build& b, auto&) {
                // The node goes into a throwaway vector, so the expected list stays empty although
                // the tree holds a noise source.
                std::vector<GenericExpr*> ignored;
                GenericExpr* n = flicker(b, ignored);
                return new RemainderExpr(b.context(), b.id("x"), n, at(1), nullptr);
            }},
        {"conditional with white noise",
            [](Build& b, auto& e) {
                return new QuestionColon(
                    b.context(), b.id("c"), white(b, e), b.integer(0), at(1), nullptr);
            }},
        {"condition not asked",
            [](Build& b, auto&) {
                // The white noise sits in the condition, which selects a value but does not
                // contribute to it.
                std::vector<GenericExpr*> ignored;
                return new QuestionColon(
                    b.context(), white(b, ignored), b.integer(1), b.integer(0), at(1), nullptr);
            }},
        {"both branches",
            [](Build& b, auto& e) {
                // Built in a statement of its own because C++ does not fix the order in which
                // arguments are evaluated. Inside the constructor call the flicker node could be
                // appended first and the expected order would be wrong.
                GenericExpr* t = white(b, e);
                return new QuestionColon(b.context(), b.id("c"), t, flicker(b, e), at(1), nullptr);
            }},
        {"sum, difference, quotient",
            [](Build& b, auto& e) {
                // Both nodes are made before the tree for the same reason. The expected order is
                // white and then flicker, from left to right.
                GenericExpr* l = white(b, e);
                GenericExpr* r = flicker(b, e);
                return b.sub(b.add(l, b.integer(1)),
                    new DivExpr(b.context(), r, b.integer(2), at(1), nullptr));
            }},
        {"negation and wrapper",
            [](Build& b, auto& e) {
                return new UnaryNegation(b.context(),
                    new WrapperExpr(b.context(), nullptr, white(b, e)), at(1), nullptr);
            }},
        {"comparison",
            [](Build& b, auto&) {
                // A comparison yields a truth value, so the noise in its operand is not reported.
                std::vector<GenericExpr*> ignored;
                return new BooleanOperation(
                    b.context(), white(b, ignored), "<", b.integer(1), at(1), nullptr);
            }},
        {"a noise source itself", [](Build& b, auto& e) { return flicker(b, e); }},
        {"unresolved call",
            [](Build& b, auto&) {
                // Asking an unresolved call for its noise sources must give an empty set and not
                // raise, unlike asking whether it is static.
                return new AccessOrUserFuncCall(b.context(), "f", list({}), at(1), nullptr);
            }},
        {"identifier", [](Build& b, auto&) { return b.id("x"); }},
    };
    ExprSession session;
    for (const NoiseCase& c : cases) {
        SCOPED_TRACE(c.title);
        Build b(session.context());
        // Filled while the tree is built. The entries just refer to nodes inside the tree, which
        // must stay alive for the comparison.
        std::vector<GenericExpr*> expected;
        std::unique_ptr<GenericExpr> tree(c.make(b, expected));
        NoiseSourceSet sources = tree->noiseSources();
        std::vector<GenericExpr*> found(sources.begin(), sources.end());
        // Compares pointers in order, so a source that is missing, repeated or out of place fails
        // the row.
        EXPECT_EQ(found, expected);
    }
}

// Records whether out-of-module references counted as static while it was asked.
class ObservingConst : public IntegerConst {
public:
    using IntegerConst::IntegerConst;
    // Overrides the one query that both public forms of the static question lead to, and answers
    // true each time, so the test sees the flag and not a change of the answer.
    bool isStaticUnder(StaticQuery query) const override
    {
        seen = query.oomrCountsAsStatic;
        return true;
    }
    // Mutable because the query is a const method. Each call overwrites it, so it shows the latest
    // query.
    mutable bool seen = false;
};

TEST(InterfaceDefaults, StaticWithOutOfModuleReferences)
{
    ObservingConst node(nullptr, 1, at(1), nullptr);
    EXPECT_TRUE(node.isStaticWithOomr());
    EXPECT_TRUE(node.seen);
    // Asked after the other form on purpose: seen is still true at this point, so it can become
    // false only if this call passes the flag as unset.
    EXPECT_TRUE(node.isStatic());
    EXPECT_FALSE(node.seen);
}

TEST(InterfaceDefaults, OperationsNotYetBuilt)
{
    ExprSession session;
    Build b(session.context(), 12);
    std::unique_ptr<GenericExpr> integer(b.integer(1));
    // The text is dropped, since the point here is that an operation available on this node raises
    // nothing.
    EXPECT_EQ(errorOf([&] { integer->toStructureText(); }), "");
    EXPECT_EQ(integer->valueType(), ValueInteger);
    std::unique_ptr<GenericExpr> sum(b.add(b.id("x"), b.integer(1)));
    // Derivative trees are built: a node that does not occur answers zero (null).
    EXPECT_EQ(sum->derivative(nullptr), nullptr);
    // Structure text is in prefix form, like describe(), but marks an integer constant as i{1},
    // where describe() would print 1.
    EXPECT_EQ(sum->toStructureText(), "(+ x i{1})");
    // The same zero derivative is expected when the node is a ddx without a reference.
    std::unique_ptr<GenericExpr> ddx(
        new ddxOp(session.context(), b.branch("a"), nullptr, at(12), false, nullptr));
    EXPECT_EQ(ddx->derivative(nullptr), nullptr);
    // The leaf defaults: the node itself is the whole post-order walk; real type.
    struct Count : ExprAction {
        // Returns the node it was given, so counting does not substitute anything in the tree.
        GenericExpr* apply(GenericExpr& node) override
        {
            ++count;
            return &node;
        }
        int count = 0;
    } count;
    std::unique_ptr<GenericExpr> branch(b.branch("a", "b"));
    branch->applyPostOrder(count);
    // The access has two nets, but they are not expression nodes of their own, so the walk visits
    // one node.
    EXPECT_EQ(count.count, 1);
    EXPECT_EQ(branch->valueType(), ValueReal);
    sum->applyPostOrder(count);
    // The counter is not reset: 1 from the branch plus 3 from the sum (x, the constant and the sum
    // itself) makes 4.
    EXPECT_EQ(count.count, 4);
    // Usage masks of stimulus and noise arguments.
    std::unique_ptr<AC_Stim> stim(
        new AC_Stim(session.context(), list({b.integer(1), b.integer(2)}), at(1), nullptr));
    // An empty definition table is enough, because the two arguments are constants. The call must
    // mark both of them with 16.
    stim->propagateFlagsToArguments(DefinitionTable());
    EXPECT_EQ(stim->magnitude()->dependencyFlags(), 16u);
    EXPECT_EQ(stim->phase()->dependencyFlags(), 16u);
    std::unique_ptr<FlickerNoise> noise(
        new FlickerNoise(session.context(), b.integer(1), b.integer(2), nullptr, at(1), nullptr));
    noise->propagateFlagsToArguments(DefinitionTable());
    // Noise arguments get a different mask from stimulus arguments, 8 instead of 16.
    EXPECT_EQ(noise->power()->dependencyFlags(), 8u);
    EXPECT_EQ(noise->exponent()->dependencyFlags(), 8u);
    // The name gets no mask. It is dereferenced here, so name() has to yield a node although null
    // was passed after the exponent.
    EXPECT_EQ(noise->name()->dependencyFlags(), 0u);
    // A temporary declares its value.
    std::vector<std::string> lines;
    ConstSymbol temporary(session.context(), "_t3", at(1), nullptr);
    // The line is appended to the vector. It has the full C declaration with a start value, so _t3
    // gives "double _t3 = 0.0;".
    temporary.declareTemporaries(lines);
    EXPECT_EQ(lines, std::vector<std::string> {"double _t3 = 0.0;"});
}

// A node class that leaves every operation of its own to the interface.
class BareNode : public GenericExpr {
public:
    BareNode() : GenericExpr(nullptr, nullptr, at(5)) { }
};

// The operations every concrete class answers itself raise an internal error naming the
// operation and the class when a class lacks them, instead of answering something made up.
TEST(InterfaceDefaults, OperationsAClassLacksRaise)
{
    BareNode bare;
    // These locals exist to fill the parameters of the calls below. The lambdas capture them by
    // reference, which works because the rows run inside this test.
    ExprCollection found;
    SubstitutionMap map;
    std::string code;
    struct NoAction : ExprAction {
        GenericExpr* apply(GenericExpr& node) override { return &node; }
    } action;
    // The predicate returns true for whatever it is given; the row that uses it expects an error,
    // so this answer should not matter.
    auto never = [](const GenericExpr&, const ExprCollection&) { return true; };
    // The first member must spell the operation exactly as the error message does, because the
    // expected text is built from it. The delete in some rows releases the result should a call
    // return a node instead of raising.
    const std::vector<std::pair<const char*, std::function<void()>>> rows = {
        {"valueType", [&] { bare.valueType(); }},
        {"isNumericLiteral", [&] { bare.isNumericLiteral(); }},
        {"evaluateConstant", [&] { bare.evaluateConstant(); }},
        {"isStatic", [&] { bare.isStatic(); }},
        {"isGenvarExpression", [&] { bare.isGenvarExpression(); }},
        {"isInvariant", [&] { bare.isInvariant(); }},
        {"isZeroAtZeroBias", [&] { bare.isZeroAtZeroBias(); }},
        {"isZero", [&] { bare.isZero(); }},
        {"applyPostOrder", [&] { bare.applyPostOrder(action); }},
        {"bindInParamset", [&] { bare.bindInParamset(nullptr, nullptr); }},
        {"bindInAnalogFunction", [&] { bare.bindInAnalogFunction(nullptr, nullptr); }},
        {"bindInModule", [&] { bare.bindInModule(nullptr, nullptr); }},
        {"checkStatementContext", [&] { bare.checkStatementContext(nullptr); }},
        {"isBiasDependent", [&] { bare.isBiasDependent(); }},
        {"clone", [&] { delete bare.clone(map); }},
        {"toCText", [&] { bare.toCText(); }},
        {"generateCode", [&] { delete bare.generateCode(code, 0); }},
        {"toStructureText", [&] { bare.toStructureText(); }},
        {"toSourceText", [&] { bare.toSourceText(); }},
        {"collectMatching", [&] { bare.collectMatching(found, never); }},
        {"derivative", [&] { delete bare.derivative(nullptr); }},
        {"collectWrittenVariables", [&] { bare.collectWrittenVariables(found); }},
        {"typeCheck", [&] { bare.typeCheck(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        EXPECT_EQ(errorOf(row.second),
            errorText(std::string("Internal error: ") + row.first +
                    " of fixed_answers_test::(anonymous namespace)::BareNode is not available.",
                5));
    }
    // The imported output value of a paramset is never built by the compiler and has no code
    // with derivatives; its plain text is there.
    ParamsetImportVal imported(nullptr, "vout", at(7), nullptr);
    EXPECT_EQ(imported.toCText(), "vout");
    EXPECT_EQ(errorOf([&] { delete imported.generateCode(code, 0); }),
        errorText("Internal error: generateCode of VLX::ParamsetImportVal is not available.", 7));
    // The string was also passed to generateCode in the table above, so this shows that neither
    // failing call wrote code before it raised.
    EXPECT_EQ(code, "");
}

} // namespace

} // namespace fixed_answers_test
