// Value types of every expression class, the type check of each node with the operand its
// message points at, the string/non-string checks and message names.
#include <functional>

#include "BindingStandIns.h"

namespace type_rules_test {

namespace {

using namespace exprtest;

// Operands on their own lines so that each message's location names its operand.
struct Lines {
    // Keeps the context so that the makers below need only a line and, where it matters, a value.
    explicit Lines(ParseContext* context) : context(context) { }
    // The text includes its quotes, as in source, and is interned in the context before the node
    // receives it.
    GenericExpr* str(int line, const char* text = "\"s\"")
    {
        return new StringConst(context, context->internText(text), at(line), nullptr);
    }
    GenericExpr* integer(int line, int value = 1)
    {
        return new IntegerConst(context, value, at(line), nullptr);
    }
    GenericExpr* real(int line)
    {
        return new RealConst(context, context->internText("2.5"), at(line), nullptr);
    }
    ParseContext* context;
};

// One row of the type check table: how to build the tree and which error, if any, its check must
// raise.
struct TypeCase {
    const char* title;
    std::function<GenericExpr*(ParseContext*, Lines&)> make;
    std::string message; // empty when the check passes
    // Read only when a message is expected, so the passing rows simply hold 0.
    int line;
};

TEST(TypeRules, TypeChecksNameTheirOperand)
{
    const std::vector<TypeCase> cases = {
        {"two strings by ==",
            [](ParseContext* c, Lines& l) {
                return new BooleanOperation(c, l.str(3), "==", l.str(4), at(2), nullptr);
            },
            "", 0},
        {"two strings by <",
            [](ParseContext* c, Lines& l) {
                // Ordering is accepted for two strings just like equality; the rows below show
                // which other operators are refused.
                return new BooleanOperation(c, l.str(3), "<", l.str(4), at(2), nullptr);
            },
            "", 0},
        {"two strings by +",
            [](ParseContext* c, Lines& l) {
                // With strings on both sides the types do match, so the message blames the
                // operator. It is located at the left operand.
                return new AddExpr(c, l.str(3), l.str(4), at(2), nullptr);
            },
            "Operation '+' is not supported for string types.", 3},
        {"two strings by ===",
            [](ParseContext* c, Lines& l) {
                // Case equality is refused for strings although == accepts them, so the two must
                // not share one rule.
                return new EqualOperation(c, l.str(3), "===", l.str(4), at(2), nullptr);
            },
            "Operation '===' is not supported for string types.", 3},
        {"two strings by &&",
            [](ParseContext* c, Lines& l) {
                return new BooleanOperation(c, l.str(3), "&&", l.str(4), at(2), nullptr);
            },
            "Operation '&&' is not supported for string types.", 3},
        {"string == integer",
            [](ParseContext* c, Lines& l) {
                // One string and one number is a different error from an unsupported operator,
                // even though == itself accepts two strings.
                return new BooleanOperation(c, l.str(3), "==", l.integer(4), at(2), nullptr);
            },
            "Incompatible types in binary operation '=='.", 3},
        {"integer == string, at the left",
            [](ParseContext* c, Lines& l) {
                return new BooleanOperation(c, l.integer(3), "==", l.str(4), at(2), nullptr);
            },
            "Incompatible types in binary operation '=='.", 3},
        {"real % string",
            [](ParseContext* c, Lines& l) {
                return new RemainderExpr(c, l.real(3), l.str(4), at(2), nullptr);
            },
            "Incompatible types in binary operation '%'.", 3},
        {"bitwise or of strings",
            [](ParseContext* c, Lines& l) {
                return new BitwiseOperation(c, l.str(3), "|", l.str(4), at(2), nullptr);
            },
            "Operation '|' is not supported for string types.", 3},
        {"nor of strings",
            [](ParseContext* c, Lines& l) {
                // The message names the inner operator '|' without its "~" prefix, so nor and or
                // of strings read alike.
                return new BitwiseOperation(c, "~", l.str(3), "|", l.str(4), at(2), nullptr);
            },
            "Operation '|' is not supported for string types.", 3},
        {"smoothed comparison of a string",
            [](ParseContext* c, Lines& l) {
                // The smoothed comparison follows the same rule for mixed operands as the plain
                // binary operations.
                return new SmoothBooleanOperation(c, l.integer(3), "<", l.str(4), at(2), nullptr);
            },
            "Incompatible types in binary operation '<'.", 3},
        {"negated string",
            [](ParseContext* c, Lines& l) {
                return new UnaryNegation(c, l.str(3), at(2), nullptr);
            },
            "Unary operation '-' is not supported for string types.", 3},
        {"reduction of a string",
            [](ParseContext* c, Lines& l) {
                // Unlike nor above, a reduction is one operator, so its message quotes '~^' in
                // full.
                return new UnaryReduction(c, l.str(3), "~^", at(2), nullptr);
            },
            "Unary operation '~^' is not supported for string types.", 3},
        {"string condition",
            [](ParseContext* c, Lines& l) {
                return new QuestionColon(c, l.str(3), l.str(4), l.real(5), at(2), nullptr);
            },
            "The conditional expression in a ?/: operator cannot be a string.", 3},
        {"string and real values",
            [](ParseContext* c, Lines& l) {
                return new QuestionColon(c, l.integer(3), l.str(4), l.real(5), at(2), nullptr);
            },
            "Invalid combination of string and non-string data types.", 4},
        {"real and string values, at the true value",
            [](ParseContext* c, Lines& l) {
                return new QuestionColon(c, l.integer(3), l.real(4), l.str(5), at(2), nullptr);
            },
            "Invalid combination of string and non-string data types.", 4},
        {"two string values",
            [](ParseContext* c, Lines& l) {
                return new QuestionColon(c, l.integer(3), l.str(4), l.str(5), at(2), nullptr);
            },
            "", 0},
        {"integer noise power",
            [](ParseContext* c, Lines& l) {
                // Integers pass although the messages below ask for real-valued arguments; what
                // the check refuses is a string.
                return new FlickerNoise(c, l.integer(3), l.integer(4), nullptr, at(2), nullptr);
            },
            "", 0},
        {"string flicker power",
            [](ParseContext* c, Lines& l) {
                // Both arguments are strings, and the first is the one reported, so the arguments
                // are checked in order.
                return new FlickerNoise(c, l.str(3), l.str(4), nullptr, at(2), nullptr);
            },
            "The first argument ('pwr') to flicker_noise() must be real-valued.", 3},
        {"string flicker exponent",
            [](ParseContext* c, Lines& l) {
                // A valid first argument lets the check reach the second, which has its own
                // message and its own line.
                return new FlickerNoise(c, l.real(3), l.str(4), nullptr, at(2), nullptr);
            },
            "The second argument ('exponent') to flicker_noise() must be real-valued.", 4},
        {"string white power",
            [](ParseContext* c, Lines& l) {
                return new WhiteNoise(c, l.str(3), nullptr, at(2), nullptr);
            },
            "The argument to white_noise() must be real-valued.", 3},
        {"wrapper of a bad sum",
            [](ParseContext* c, Lines& l) {
                // The wrapper passes the check on to the expression it holds, so the error is that
                // of the inner sum, located at the sum's left operand.
                return new WrapperExpr(
                    c, nullptr, new AddExpr(c, l.str(3), l.integer(4), at(2), nullptr));
            },
            "Incompatible types in binary operation '+'.", 3},
    };
    ExprSession session;
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.title);
        Lines lines(session.context());
        std::unique_ptr<GenericExpr> node(c.make(session.context(), lines));
        // An empty message means success and must stay empty; sending it through errorText would
        // add a location and the comparison would no longer express "no error".
        std::string expected = c.message.empty() ? "" : errorText(c.message, c.line);
        EXPECT_EQ(errorOf([&] { node->typeCheck(); }), expected);
    }
}

// In arithmetic one real operand makes the result real, so 1 + 2.5 is real and 1 * 1 integer.
// Comparisons and logical negation are boolean whatever their operands, and bitwise operations and
// reductions are integer.
TEST(TypeRules, ValueTypes)
{
    ExprSession session;
    ParseContext* c = session.context();
    Lines l(c);
    Build b(c);
    struct Case {
        const char* title;
        GenericExpr* node;
        ValueType type;
    };
    // The nodes are created together while the table is filled and are held as raw pointers until
    // the loop below takes them over.
    std::vector<Case> cases = {
        {"integer", l.integer(1), ValueInteger},
        {"based literal", new LogicValue(c, parseBasedLiteral(c, "'h1", at(1)), at(1), nullptr),
            ValueInteger},
        {"real", l.real(1), ValueReal},
        {"infinity", new RealInfinity(c, at(1), nullptr), ValueReal},
        {"string", l.str(1), ValueString},
        {"named constant", new ConstSymbol(c, "x", at(1), nullptr), ValueReal},
        {"unresolved identifier", b.id("x"), ValueInteger},
        {"integer + real", b.add(l.integer(1), l.real(1)), ValueReal},
        {"integer * integer", b.mult(l.integer(1), l.integer(1)), ValueInteger},
        {"real % string", new RemainderExpr(c, l.real(1), l.str(1), at(1), nullptr), ValueReal},
        {"integer % integer", new RemainderExpr(c, l.integer(1), l.integer(1), at(1), nullptr),
            ValueInteger},
        {"comparison", new BooleanOperation(c, l.real(1), "<", l.real(1), at(1), nullptr),
            ValueBoolean},
        {"case equality", new EqualOperation(c, l.real(1), "===", l.real(1), at(1), nullptr),
            ValueBoolean},
        {"logical negation", new UnaryLogicalNegation(c, l.real(1), at(1), nullptr), ValueBoolean},
        {"bitwise", new BitwiseOperation(c, l.integer(1), "&", l.integer(1), at(1), nullptr),
            ValueInteger},
        {"bitwise negation", new UnaryBitwiseNegation(c, l.integer(1), at(1), nullptr),
            ValueInteger},
        {"reduction", new UnaryReduction(c, l.integer(1), "&", at(1), nullptr), ValueInteger},
        {"negated real", new UnaryNegation(c, l.real(1), at(1), nullptr), ValueReal},
        {"conditional: the condition does not count",
            new QuestionColon(c, l.real(1), l.integer(1), l.integer(1), at(1), nullptr),
            ValueInteger},
        {"conditional of integer and real",
            new QuestionColon(c, l.integer(1), l.integer(1), l.real(1), at(1), nullptr), ValueReal},
        {"inline assignment: the target's",
            new InlineAssn(c, l.str(1), l.integer(1), at(1), nullptr), ValueString},
        {"branch access", b.branch("a"), ValueReal},
        {"noise", new WhiteNoise(c, l.integer(1), nullptr, at(1), nullptr), ValueReal},
        {"ac_stim", new AC_Stim(c, exprList({l.integer(1)}), at(1), nullptr), ValueReal},
        {"connection without expression", new ConnTerm(c, nullptr, at(1), at(1)), ValueInteger},
    };
    for (Case& k : cases) {
        SCOPED_TRACE(k.title);
        // Takes ownership of the table's pointer, so each row can be used just once.
        std::unique_ptr<GenericExpr> node(k.node);
        // The type is asked without binding and without a type check. That is why real % string
        // still has a type, real, although its check fails in the table above.
        EXPECT_EQ(node->valueType(), k.type);
    }
}

// The numbers passed in are the kind of the assignment's target; the next test shows 10 to be a
// real kind and 12 and 22 string kinds.
TEST(TypeRules, AssignmentAndMixChecks)
{
    ExprSession session;
    Lines l(session.context());
    std::unique_ptr<GenericExpr> text(l.str(6));
    std::unique_ptr<GenericExpr> number(l.real(7));
    const std::string mix = "Invalid combination of string and non-string data types.";
    EXPECT_EQ(errorOf([&] { text->checkAssignTypes(10); }), errorText(mix, 6));
    EXPECT_EQ(errorOf([&] { number->checkAssignTypes(22); }), errorText(mix, 7));
    EXPECT_EQ(errorOf([&] { text->checkAssignTypes(12); }), "");
    // Matching sides pass in both directions: string into string kind 12 above, and number into
    // real kind 10 here.
    EXPECT_EQ(errorOf([&] { number->checkAssignTypes(10); }), "");
    EXPECT_EQ(errorOf([&] { text->checkStringMix(*number); }), errorText(mix, 7));
    // With the roles swapped the location swaps too, which rules out that the string or the number
    // is the preferred one.
    EXPECT_EQ(errorOf([&] { number->checkStringMix(*text); }), errorText(mix, 6));
    EXPECT_EQ(errorOf([&] { text->checkStringMix(*text); }), "");
}

TEST(TypeRules, IdentifierTypesFollowTheirKind)
{
    ExprSession session;
    Build b(session.context());
    // Pairs of a symbol kind and the type a bound identifier of that kind must report. Kinds
    // outside the real and string groups, such as 15 and 1, give integer.
    const std::vector<std::pair<int, ValueType>> kinds = {{10, ValueReal}, {16, ValueReal},
        {20, ValueReal}, {24, ValueReal}, {34, ValueReal}, {12, ValueString}, {22, ValueString},
        {11, ValueInteger}, {21, ValueInteger}, {15, ValueInteger}, {1, ValueInteger}};
    for (const auto& [kind, type] : kinds) {
        SCOPED_TRACE(kind);
        // The kind is fixed when the module is built, so each round needs its own module. It is
        // declared before the node, which refers to it once bound.
        ModuleStandIn module({{"x", kind}});
        // Kinds 16 and 24 are arrays, so their identifier is built with an index; the others are
        // plain names.
        std::unique_ptr<GenericExpr> x(
            kind == 16 || kind == 24 ? b.indexed("x", {b.integer(0)}) : b.id("x"));
        x->bindInModule(nullptr, &module);
        EXPECT_EQ(x->valueType(), type);
    }
    // An identifier bound to a real parameter names itself in messages.
    ModuleStandIn module({{"p", 20}});
    std::unique_ptr<GenericExpr> p(b.id("p"));
    // Before binding the node has no display name, although its own name is already known. The
    // name appears once the kind has been looked up in the module.
    EXPECT_EQ(p->displayName(), "");
    p->bindInModule(nullptr, &module);
    EXPECT_EQ(p->displayName(), "p");
}

} // namespace

} // namespace type_rules_test
