// Structure text, source-like text, integer-context C text and the three texts of value ranges.
#include <functional>
#include <set>

#include "BindingStandIns.h"
#include "ExprTestSupport.h"
#include "codegen/ModuleEmissionState.h"
#include "module/Symbol.h"

namespace texts_test {

using namespace exprtest;

namespace {

// A module that numbers its parameters by name.
class IndexedModule : public ModuleStandIn {
public:
    // The two maps stay separate on purpose: a name can have a kind and no index, which is how the
    // failure tests get a parameter that the module has not numbered.
    IndexedModule(std::map<std::string, int> kinds, std::map<std::string, int> indices)
        : ModuleStandIn(std::move(kinds)), indices_(std::move(indices))
    {
    }
    // Answers -1 for a name missing from the map. The structure text of a parameter treats that as
    // an internal error instead of printing it, as the case of 'q' further down shows.
    int givenFlagIndex(const std::string& name) const override
    {
        auto found = indices_.find(name);
        return found == indices_.end() ? -1 : found->second;
    }
    // Knows a single path, the one-element list "ref", and gives it index 0, so its text is op0.
    // 'lost' has the same kind 34 but gets -1 here, which leads to the error about a missing
    // index.
    int paramOomrIndex(const NameList& path) const override
    {
        return path.size() == 1 && std::string(path[0]) == "ref" ? 0 : -1;
    }

private:
    // Holds the number that follows the letter in the text: {"p", 4} comes out as p4 and {"pa", 5}
    // as p5.
    std::map<std::string, int> indices_;
};

// Hands back the node it was given, so binding can sit inside a larger expression. The bound node
// asks the module again whenever its text is built, so the module must outlive those calls.
GenericExpr* bound(GenericExpr* node, ModuleRep& module)
{
    node->bindInModule(nullptr, &module);
    return node;
}

// Stores a maker instead of a finished node, because each case needs its node built against the
// module made for that round of the loop.
struct StructureCase {
    const char* what;
    std::function<GenericExpr*(Build&, ModuleRep&)> make;
    const char* structure;
};

} // namespace

// Literals carry a tag and braces: i for integers, r for reals, s for strings. The number in front
// of a string counts the source characters with quotes and backslashes, so "" has 2 and "a\"b" has
// 6.
TEST(StructureText, Table)
{
    ExprSession session;
    ParseContext* c = session.context();
    // The makers that construct node classes directly capture the context pointer by value; the
    // session declared above keeps the context alive while they run.
    const std::vector<StructureCase> cases = {
        {"integer", [](Build& b, ModuleRep&) { return b.integer(7); }, "i{7}"},
        {"negation",
            [c](Build& b, ModuleRep&) {
                // Negation has no one-operand form here. It is written as a subtraction from
                // integer zero, so -7 becomes (- i{0} i{7}).
                return new UnaryNegation(c, b.integer(7), at(1), nullptr);
            },
            "(- i{0} i{7})"},
        {"10f", [](Build& b, ModuleRep&) { return b.real("((10)*(1e-15))"); }, "r{1e-14}"},
        {"1.5k", [](Build& b, ModuleRep&) { return b.real("((1.5)*(1e3))"); }, "r{1500}"},
        {"1e16 scaled", [](Build& b, ModuleRep&) { return b.real("((1)*(1e16))"); }, "r{1e+16}"},
        {"plain real", [](Build& b, ModuleRep&) { return b.real("1.0e-3"); }, "r{1.0e-3}"},
        {"infinity", [c](Build&, ModuleRep&) { return new RealInfinity(c, at(1), nullptr); },
            "r{3.40282346638528860e+38}"},
        {"empty string", [](Build& b, ModuleRep&) { return b.str("\"\""); }, "s{2 \"\"}"},
        {"escaped quote", [](Build& b, ModuleRep&) { return b.str("\"a\\\"b\""); },
            "s{6 \"a\\\"b\"}"},
        {"nand",
            [c](Build& b, ModuleRep&) {
                // The separate "~" argument wraps the finished operation, giving two nested forms.
                // The reduction "~&" below is one operator and stays in one form.
                return new BitwiseOperation(c, "~", b.id("x"), "&", b.id("y"), at(1), nullptr);
            },
            "(~ (& x y))"},
        {"xor",
            [c](Build& b, ModuleRep&) {
                return new BitwiseOperation(c, b.id("x"), "^", b.id("y"), at(1), nullptr);
            },
            "(^ x y)"},
        {"nand reduction",
            [c](Build& b, ModuleRep&) {
                return new UnaryReduction(c, b.id("x"), "~&", at(1), nullptr);
            },
            "(~& x)"},
        {"logical not",
            [c](Build& b, ModuleRep&) {
                return new UnaryLogicalNegation(c, b.id("x"), at(1), nullptr);
            },
            "(! x)"},
        {"conditional",
            [c](Build& b, ModuleRep&) {
                return new QuestionColon(c, b.id("a"), b.id("b"), b.id("c"), at(1), nullptr);
            },
            "(?: a b c)"},
        {"case equality",
            [c](Build& b, ModuleRep&) {
                return new EqualOperation(c, b.id("x"), "===", b.id("y"), at(1), nullptr);
            },
            "(=== x y)"},
        {"real variable", [](Build& b, ModuleRep& m) { return bound(b.id("r"), m); }, "r{0.0}"},
        {"integer variable", [](Build& b, ModuleRep& m) { return bound(b.id("n"), m); }, "i{0}"},
        {"parameter", [](Build& b, ModuleRep& m) { return bound(b.id("p"), m); }, "p4"},
        {"parameter reference", [](Build& b, ModuleRep& m) { return bound(b.id("ref"), m); },
            "op0"},
        {"parameter element",
            [](Build& b, ModuleRep& m) { return bound(b.indexed("pa", {b.integer(2)}), m); },
            "([] p5 i{2})"},
        {"parameter element, two indices",
            [](Build& b, ModuleRep& m) {
                // A second index is appended inside the same [] form; it does not nest another one
                // around the first.
                return bound(b.indexed("pa", {b.integer(2), b.integer(0)}), m);
            },
            "([] p5 i{2} i{0})"},
        {"concatenation",
            [c](Build& b, ModuleRep&) {
                // Each element is followed by a blank, the last one too, hence the space before
                // the closing parenthesis.
                return new ConcatExpr(c, exprList({b.id("a"), b.id("b")}), at(1), nullptr);
            },
            "(concat a b )"},
        {"replication",
            [c](Build& b, ModuleRep&) {
                // The count and the repeated concatenation become a repl form inside an outer
                // concat. The inner concatenation keeps its own concat form.
                return new ConcatExpr(c, exprList({b.integer(2)}),
                    new ConcatExpr(c, exprList({b.id("a")}), at(1), nullptr), at(1), nullptr);
            },
            "(concat (repl i{2} (concat a ) ) )"},
        {"branch access", [](Build& b, ModuleRep&) { return b.branch("a"); }, "(_)"},
        {"named constant",
            [c](Build&, ModuleRep&) { return new ConstSymbol(c, "M_PI", at(1), nullptr); }, "M_PI"},
    };
    for (const StructureCase& test : cases) {
        SCOPED_TRACE(test.what);
        // Declared before the node so that it is destroyed after it. The kinds decide the form: 10
        // and 11 print as values, 20 and 24 as p with an index, 34 as op with an index.
        IndexedModule module(
            {{"r", 10}, {"n", 11}, {"p", 20}, {"pa", 24}, {"ref", 34}, {"lost", 34}},
            {{"p", 4}, {"pa", 5}});
        Build b(c);
        std::unique_ptr<GenericExpr> node(test.make(b, module));
        // The inner check compares the text, and the outer one requires that no error was raised
        // on the way, so a failing case reports its message under its title.
        EXPECT_EQ(errorOf([&] { EXPECT_EQ(node->toStructureText(), test.structure); }), "");
    }
}

// The same two bound nodes are asked for their text again and again while the module's mode
// changes, which shows that the text depends on the module's state at the time of the call.
TEST(StructureText, VariablesFollowTheDescriptionMode)
{
    ExprSession session;
    Build b(session.context());
    IndexedModule module({{"r", 10}, {"n", 11}}, {});
    std::unique_ptr<GenericExpr> real(bound(b.id("r"), module));
    std::unique_ptr<GenericExpr> integer(bound(b.id("n"), module));
    std::unique_ptr<GenericExpr> initial(b.real("2.5"));
    // The initial expression decides both tag and value: n is of integer kind and would print
    // i{0}, but with the real literal 2.5 it prints r{2.5}. The test keeps ownership of the
    // literal.
    module.findSymbol("n")->setInitialExpression(initial.get());
    EXPECT_EQ(real->toStructureText(), "r{0.0}");
    EXPECT_EQ(integer->toStructureText(), "r{2.5}");
    // Outside a chain pass the names read are not queued; in one they are, once each.
    VLX::ReadNameLedger& names = module.readNames();
    // With bit 1 set, variables print as their names instead of their values, and the initial
    // expression of n no longer matters.
    module.setEmissionMode(1);
    EXPECT_EQ(real->toStructureText(), "r");
    EXPECT_EQ(integer->toStructureText(), "n");
    EXPECT_TRUE(names.queued().empty());
    // Bit 4 added to bit 1 makes reads go into the ledger as well; the texts themselves are the
    // same as with bit 1 alone.
    module.setEmissionMode(1 | 4);
    EXPECT_EQ(real->toStructureText(), "r");
    EXPECT_EQ(integer->toStructureText(), "n");
    EXPECT_EQ(real->toStructureText(), "r");
    // r was read twice and n once. The queue is an ordered set, so neither the repetition nor the
    // reading order shows.
    EXPECT_EQ(names.queued(), (std::set<std::string> {"n", "r"}));
    // A name already taken in is not queued again.
    names.clear();
    EXPECT_EQ(real->toStructureText(), "r");
    // Taking in moves r from the queue to the emitted names. The next read of r therefore leaves
    // the queue alone, while n, which was not queued at this point, still enters it.
    EXPECT_TRUE(names.takeInQueued());
    EXPECT_TRUE(module.isFunctionEmitted("r"));
    EXPECT_FALSE(module.isFunctionEmitted("n"));
    EXPECT_EQ(real->toStructureText(), "r");
    EXPECT_EQ(integer->toStructureText(), "n");
    EXPECT_EQ(names.queued(), (std::set<std::string> {"n"}));
}

TEST(StructureText, AliasParameterAndUnindexedParameterFail)
{
    ExprSession session;
    Build b(session.context(), 9);
    IndexedModule module({{"al", 30}, {"q", 20}}, {});
    // The alias table maps the alias to its target, and the message quotes both names.
    module.aliases["al"] = "p";
    std::unique_ptr<GenericExpr> alias(bound(b.id("al"), module));
    EXPECT_EQ(errorOf([&] { alias->toStructureText(); }),
        errorText(
            "aliasparam 'al' may not be used in the analog block, use the aliased parameter 'p'",
            9));
    // A parameter the module has not numbered would be stored as p-1.
    std::unique_ptr<GenericExpr> unindexed(bound(b.id("q"), module));
    EXPECT_EQ(errorOf([&] { unindexed->toStructureText(); }),
        errorText("Internal error: parameter 'q' has no index in its module.", 9));
    // A fresh module whose only name has the reference kind 34. Its path lookup answers for "ref"
    // alone, so 'lost' has no index.
    IndexedModule references({{"lost", 34}}, {});
    std::unique_ptr<GenericExpr> lost(bound(b.id("lost"), references));
    EXPECT_EQ(errorOf([&] { lost->toStructureText(); }),
        errorText("Internal error: parameter reference 'lost' has no index in its module.", 9));
    // The right operand is asked first.
    std::unique_ptr<GenericExpr> both(b.add(bound(b.id("q"), module), bound(b.id("al"), module)));
    // Both operands would fail, but only the message for 'al' contains "aliasparam". Finding it
    // proves that the right operand raised its error before the left one was asked.
    EXPECT_NE(errorOf([&] { both->toStructureText(); }).find("aliasparam"), std::string::npos);
}

TEST(SourceText, FormsAndIntegerContext)
{
    ExprSession session;
    ParseContext* c = session.context();
    Build b(c);
    // Each binary operation puts parentheses around itself, so the grouping of the tree survives
    // without any precedence rules.
    std::unique_ptr<GenericExpr> product(b.mult(b.add(b.id("a"), b.id("b")), b.id("c")));
    EXPECT_EQ(product->toSourceText(), "((a + b) * c)");
    std::unique_ptr<GenericExpr> choice(
        new QuestionColon(c, b.id("c"), b.integer(1), b.integer(2), at(1), nullptr));
    EXPECT_EQ(choice->toSourceText(), "( (c) ? (1) : (2) )");
    std::unique_ptr<GenericExpr> pair(
        new ConcatExpr(c, exprList({b.id("a"), b.id("b")}), at(1), nullptr));
    EXPECT_EQ(pair->toSourceText(), "{a, b}");
    std::unique_ptr<GenericExpr> repl(new ConcatExpr(c, exprList({b.integer(2)}),
        new ConcatExpr(c, exprList({b.id("a")}), at(1), nullptr), at(1), nullptr));
    // The inner concatenation supplies its own braces, so the count stands directly before them.
    EXPECT_EQ(repl->toSourceText(), "{2{a}}");
    std::unique_ptr<GenericExpr> nand(
        new BitwiseOperation(c, "~", b.id("a"), "&", b.id("b"), at(1), nullptr));
    EXPECT_EQ(nand->toSourceText(), "~(a & b)");
    std::unique_ptr<GenericExpr> negation(new UnaryNegation(c, b.id("x"), at(1), nullptr));
    EXPECT_EQ(negation->toSourceText(), "(- x)");
    std::unique_ptr<GenericExpr> inf(new RealInfinity(c, at(1), nullptr));
    EXPECT_EQ(inf->toSourceText(), "inf");
    // Infinity has no single spelling: source text says inf, while C text uses this finite
    // literal, the same one the structure text puts in r{}. Range bounds differ again, as the
    // range test shows.
    EXPECT_EQ(inf->toCText(), "3.40282346638528860e+38");
    std::unique_ptr<GenericExpr> text(b.str("\"ab\""));
    EXPECT_EQ(text->toCText(), "\"ab\"");

    std::unique_ptr<GenericExpr> half(b.real("2.5"));
    // Halves round away from zero. Truncation or rounding to even would turn 2.5 into 2, not 3.
    EXPECT_EQ(half->toIntegerCText(), "3");
    std::unique_ptr<GenericExpr> minusHalf(new UnaryNegation(c, b.real("2.5"), at(1), nullptr));
    // The operand is rounded first and the sign applied afterwards: 2.5 gives 3, then (-3).
    EXPECT_EQ(minusHalf->toIntegerCText(), "(-3)");
}

namespace {

// A range over the value text v, its bounds built by the caller.
std::unique_ptr<ValueRange> range(
    char open, GenericExpr* low, GenericExpr* high, char close, bool from)
{
    // Callers may pass one node as both bounds; single values and sets are built that way.
    return std::make_unique<ValueRange>(open, low, high, close, from);
}

} // namespace

TEST(ValueRangeTexts, IntervalsInfinityAndSets)
{
    ExprSession session;
    ParseContext* c = session.context();
    Build b(c);
    auto fromTo = range('[', b.integer(0), b.integer(10), ')', true);
    // A square bracket includes its bound and gives <=, a round one excludes it and gives <. So
    // [0:10) accepts 0 and refuses 10.
    EXPECT_EQ(fromTo->toCCheck("v"), "(0 <= v) && (v < 10)");
    // The bracket pair is stored as a quoted string, and its count of 4 is the two brackets plus
    // the two quotes.
    EXPECT_EQ(fromTo->toStructureText(), "(_from s{4 \"[)\"} i{0} i{10})");
    EXPECT_EQ(fromTo->toXmlText(), "from [0:10)");
    auto excluded = range('(', b.integer(0), b.integer(1), ')', false);
    // An exclusion negates the whole interval test, so with (0:1) the open ends 0 and 1 themselves
    // remain allowed.
    EXPECT_EQ(excluded->toCCheck("v"), "(!((0 < v) && (v < 1)))");
    auto toInfinity = range('[', b.integer(0), new RealInfinity(c, at(1), nullptr), ')', true);
    // As a bound, infinity becomes HUGE_VAL in the check and r{inf} in the structure text, not the
    // finite literal it has as a plain expression.
    EXPECT_EQ(toInfinity->toCCheck("v"), "(0 <= v) && (v < HUGE_VAL)");
    EXPECT_EQ(toInfinity->toStructureText(), "(_from s{4 \"[)\"} i{0} r{inf})");
    EXPECT_EQ(toInfinity->toXmlText(), "from [0:inf)");
    // The lower bound is a negation node around infinity, yet check and structure text fold it
    // into -HUGE_VAL and r{-inf}. The XML text alone keeps the source form (- inf).
    auto fromMinusInfinity =
        range('(', new UnaryNegation(c, new RealInfinity(c, at(1), nullptr), at(1), nullptr),
            b.integer(0), ']', true);
    EXPECT_EQ(fromMinusInfinity->toCCheck("v"), "(-HUGE_VAL < v) && (v <= 0)");
    EXPECT_EQ(fromMinusInfinity->toStructureText(), "(_from s{4 \"(]\"} r{-inf} i{0})");
    EXPECT_EQ(fromMinusInfinity->toXmlText(), "from ((- inf):0]");
    GenericExpr* five = b.integer(5);
    // One node serves as both bounds. It is still treated as an interval, so 5 is printed and
    // compared twice.
    auto single = range('[', five, five, ']', false);
    EXPECT_EQ(single->toStructureText(), "(_exclude s{4 \"[]\"} i{5} i{5})");
    EXPECT_EQ(single->toCCheck("v"), "(!((5 <= v) && (v <= 5)))");

    // A set arrives as one concatenation in both bounds between square brackets; the concatenation
    // is what separates it from an interval.
    auto strings = [&](bool from) {
        GenericExpr* set =
            new ConcatExpr(c, exprList({b.str("\"a\""), b.str("\"b\"")}), at(1), nullptr);
        return range('[', set, set, ']', from);
    };
    auto allowed = strings(true);
    EXPECT_EQ(allowed->toCCheck("v"), "VLX_STREQ(v, \"a\") || VLX_STREQ(v, \"b\")");
    // A set drops the bracket string and the surrounding form, and lists its elements once
    // although both bounds hold them.
    EXPECT_EQ(allowed->toStructureText(), "from s{3 \"a\"} s{3 \"b\"}");
    EXPECT_EQ(allowed->toXmlText(), "from{\"a\", \"b\"}");
    auto refused = strings(false);
    // The negation goes around the whole chain of alternatives, so a value is refused when it
    // equals any element.
    EXPECT_EQ(refused->toCCheck("v"), "!(VLX_STREQ(v, \"a\") || VLX_STREQ(v, \"b\"))");
    // Numbers in a set compare as numbers, never through the string comparison.
    GenericExpr* numbers =
        new ConcatExpr(c, exprList({b.integer(1), b.real("2.5")}), at(1), nullptr);
    auto numeric = range('[', numbers, numbers, ']', true);
    EXPECT_EQ(numeric->toCCheck("v"), "(v == 1) || (v == 2.5)");
}

} // namespace texts_test
