// Values of stored parameter expressions, the operator table, the distribution functions and
// the analysis mask.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "modellib/ExprOperators.h"
#include "modellib/RandomDistributions.h"

namespace expr_operators_test {

namespace {

using namespace VLX;

// Used by the rows that check how maxima, comparisons, truth tests and clog2 treat a NaN.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Seventeen significant digits tell any two different doubles apart, so comparing these texts is
// as strict as comparing the values. An expected value must therefore be rounded exactly as the
// tested function rounds it.
std::string formatReal(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// A value as text: "int:3", "real:2.5", "str:ab", "iarr[0:1]{1,2}", "rarr[...]", "undef".
std::string show(const ExprValue& value)
{
    switch (value.kind()) {
    case ExprValue::Integer:
        return "int:" + std::to_string(value.asInt());
    case ExprValue::Real:
        return "real:" + formatReal(value.asReal());
    case ExprValue::String:
        return "str:" + value.asString();
    case ExprValue::IntegerArray:
    case ExprValue::RealArray: {
        const ExprValue::Array& array = value.asArray();
        std::string text = value.kind() == ExprValue::IntegerArray ? "iarr[" : "rarr[";
        // Shows the first range only; at() throws if an array has none, so a broken array cannot
        // pass as an empty one.
        text += std::to_string(array.ranges.at(0).first) + ":" +
            std::to_string(array.ranges.at(0).second) + "]{";
        for (std::size_t i = 0; i < array.size(); ++i) {
            if (i) text += ",";
            // The elements lie in one of two vectors, and elementType 0 selects the integers.
            // Reading the other one would index a vector that does not hold them.
            text +=
                array.elementType == 0 ? std::to_string(array.ints[i]) : formatReal(array.reals[i]);
        }
        return text + "}";
    }
    // Undefined is a state set on purpose and differs from a default-constructed value, which is
    // shown as "unset".
    case ExprValue::Undefined:
        return "undef";
    default:
        return "unset";
    }
}

// Calls the row's function directly, without comparing the operand count with the arity first, so
// a "Missing operand." result comes from the function itself. Results and errors both become text,
// which lets one table hold both.
std::string apply(const std::string& word, const std::vector<ExprValue>& operands)
{
    const ExprOperator* row = findExprOperator(word);
    if (!row) return "no such operator";
    try {
        return show(row->function(operands));
    } catch (const EvaluationError& error) {
        return std::string("error:") + error.what();
    }
}

// Words and arities are compared by position, so inserting or moving a row fails here even if
// lookup by word still works.
TEST(ExprOperatorTable, SeventyOneRowsInOrder)
{
    const std::vector<std::pair<std::string, int>> expected = {{"+", 2}, {"-", 2}, {"*", 2},
        {"/", 2}, {"%", 2}, {"abs", 1}, {"sqrt", 1}, {"ceil", 1}, {"floor", 1}, {"log", 1},
        {"ln", 1}, {"log10", 1}, {"exp", 1}, {"sin", 1}, {"cos", 1}, {"tan", 1}, {"sinh", 1},
        {"cosh", 1}, {"tanh", 1}, {"asin", 1}, {"acos", 1}, {"atan", 1}, {"asinh", 1}, {"acosh", 1},
        {"atanh", 1}, {"hypot", 2}, {"atan2", 2}, {"pow", 2}, {"min", 2}, {"max", 2}, {"?:", 3},
        {">", 2}, {">=", 2}, {"<", 2}, {"<=", 2}, {"==", 2}, {"===", 2}, {"!=", 2}, {"!==", 2},
        {"&&", 2}, {"||", 2}, {"!", 1}, {"~", 1}, {"&", -2}, {"|", -2}, {"^", -2}, {"<<", 2},
        {"<<<", 2}, {">>", 2}, {">>>", 2}, {"~&", 1}, {"~|", 1}, {"~^", 1}, {"^~", 1}, {"=", 2},
        {"[]", -1}, {"_real", 1}, {"_int", 1}, {"_string", 1}, {"concat", -1}, {"repl", -1},
        {"clog2", 1}, {"random", -1}, {"uniform", -1}, {"normal", -1}, {"exponential", -1},
        {"poisson", -1}, {"chi_square", -1}, {"t", -1}, {"erlangian", -1}, {"_nullParam", -1}};
    ASSERT_EQ(expected.size(), 71u);
    // Must be a fatal check, because the loop below indexes the table by the length of the
    // expected list.
    ASSERT_EQ(exprOperatorTable.size(), 71u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(exprOperatorTable[i].word, expected[i].first) << "row " << i;
        EXPECT_EQ(exprOperatorTable[i].arity, expected[i].second) << exprOperatorTable[i].word;
        EXPECT_NE(exprOperatorTable[i].function, nullptr);
    }
}

// Compares function pointers, so two functions with the same behaviour would not satisfy it; a
// change made for one spelling then holds for its synonym as well.
TEST(ExprOperatorTable, SynonymsShareOneFunction)
{
    // Dereferences the lookup result without a check, so it may be used only with words that are
    // in the table. An unknown word gives null, as the last line of the test shows.
    auto function = [](const char* word) { return findExprOperator(word)->function; };
    EXPECT_EQ(function("log"), function("ln"));
    EXPECT_EQ(function("=="), function("==="));
    EXPECT_EQ(function("!="), function("!=="));
    EXPECT_EQ(function("<<"), function("<<<"));
    EXPECT_EQ(function("~^"), function("^~"));
    EXPECT_EQ(findExprOperator("nand"), nullptr);
}

// The operands convert from plain literals, and the literal's type picks the kind of value: 2 is
// an integer, 2.0 a real and "a" a string. Writing 7 or 7.0 thus changes which rule a row tests.
struct OperatorCase {
    std::string word;
    std::vector<ExprValue> operands;
    std::string result;
};

class Operators : public ::testing::TestWithParam<OperatorCase> { };

TEST_P(Operators, Apply)
{
    EXPECT_EQ(apply(GetParam().word, GetParam().operands), GetParam().result) << GetParam().word;
}

// The two messages come from different checks. A mismatch is raised when an operator compares the
// kinds of its operands, as for "==" with a string and a number. The access error is raised when a
// value is read as a type it does not hold: "&" on two strings gets past the first check and fails
// at the second.
const std::string kMismatch = "error:Type mismatch detected.";
const std::string kAccess = "error:Value does not hold the type the operation reads.";

// The start is the first bound, and the flag says which way the bounds run: eight elements from 7,
// descending, give [7:0], and four from 0, ascending, give [0:3].
ExprValue intArray(std::vector<std::int32_t> elements, int start, bool ascending)
{
    return makeIntArray(elements, start, ascending);
}

// Two integers stay integer and wrap at 32 bits, so 65536 * 65536 gives 0; one real operand makes
// the result real. Integer division by zero is an error, but 1.0 / 0 is infinity. INT_MIN with -1
// is an error for "/" and 0 for "%". The argument of exp is capped at 500. "_int" rounds halves
// away from zero and stops at the integer limit. clog2 rounds up, so 5 gives 3, the same as 8.
INSTANTIATE_TEST_SUITE_P(Arithmetic, Operators,
    ::testing::Values(OperatorCase {"+", {2, 0.5}, "real:2.5"},
        OperatorCase {"+", {INT_MAX, 1}, "int:-2147483648"},
        OperatorCase {"-", {INT_MIN, 1}, "int:2147483647"},
        OperatorCase {"*", {65536, 65536}, "int:0"}, OperatorCase {"/", {7, 2}, "int:3"},
        OperatorCase {"/", {-7, 2}, "int:-3"}, OperatorCase {"/", {7.0, 2}, "real:3.5"},
        OperatorCase {"/", {7, 0}, "error:Division by zero."},
        OperatorCase {"/", {INT_MIN, -1}, "error:Integer overflow in division."},
        OperatorCase {"/", {1.0, 0}, "real:inf"}, OperatorCase {"%", {7, 3}, "int:1"},
        OperatorCase {"%", {-7, 3}, "int:-1"},
        OperatorCase {"%", {7, 0}, "error:Division by zero."},
        OperatorCase {"%", {INT_MIN, -1}, "int:0"}, OperatorCase {"%", {7.5, 2}, "real:1.5"},
        OperatorCase {"+", {2}, "error:Missing operand."},
        OperatorCase {"+", {}, "error:Missing operand."}, OperatorCase {"+", {"a", 1}, kAccess},
        OperatorCase {"+", {ExprValue(), 1}, kAccess}, OperatorCase {"min", {2, 1.5}, "real:1.5"},
        OperatorCase {"max", {3, 3}, "int:3"}, OperatorCase {"max", {kNaN, 1.0}, "real:nan"},
        OperatorCase {"abs", {-3}, "real:3"}, OperatorCase {"sqrt", {16}, "real:4"},
        OperatorCase {"exp", {600}, "real:" + formatReal(std::exp(500.0))},
        OperatorCase {"exp", {0}, "real:1"}, OperatorCase {"pow", {2, 10}, "real:1024"},
        OperatorCase {"clog2", {1}, "int:0"}, OperatorCase {"clog2", {5}, "int:3"},
        OperatorCase {"clog2", {8}, "int:3"}, OperatorCase {"clog2", {0}, "int:0"},
        OperatorCase {"clog2", {kNaN}, "int:0"}, OperatorCase {"_real", {2}, "real:2"},
        OperatorCase {"_int", {2.5}, "int:3"}, OperatorCase {"_int", {-2.5}, "int:-3"},
        OperatorCase {"_int", {1e12}, "int:2147483647"}, OperatorCase {"_string", {"x"}, "str:x"},
        OperatorCase {"?:", {0, 1, 2}, "int:2"}, OperatorCase {"?:", {0.6, "a", "b"}, "str:a"},
        OperatorCase {"=", {1, 2}, "int:0"}, OperatorCase {"_nullParam", {}, "undef"}));

// NaN counts as true: "!" gives 0 for it and "&&" with 1 gives 1. Strings are compared by content.
// A string against a number is a mismatch for "==", but for "<" it fails on reading the value.
INSTANTIATE_TEST_SUITE_P(LogicAndComparison, Operators,
    ::testing::Values(OperatorCase {">", {2, 1.5}, "int:1"}, OperatorCase {"<=", {2, 2}, "int:1"},
        OperatorCase {"<", {"a", 1}, kAccess}, OperatorCase {"==", {"ab", "ab"}, "int:1"},
        OperatorCase {"===", {"ab", "abc"}, "int:0"}, OperatorCase {"==", {"ab", 1}, kMismatch},
        OperatorCase {"==", {2, 2.0}, "int:1"}, OperatorCase {"!=", {kNaN, kNaN}, "int:1"},
        OperatorCase {"!==", {"a", "a"}, "int:0"}, OperatorCase {"!", {0}, "int:1"},
        OperatorCase {"!", {0.0}, "int:1"}, OperatorCase {"!", {kNaN}, "int:0"},
        OperatorCase {"&&", {kNaN, 1}, "int:1"}, OperatorCase {"&&", {1, 0.0}, "int:0"},
        OperatorCase {"||", {0, 0.0}, "int:0"}, OperatorCase {"||", {0, 2}, "int:1"}));

// The "~" forms of "&", "|" and "^" reduce one operand to a single bit: "~^" of 3, which has two
// bits set, is 1, and "~&" is 0 for -1, where each bit is set. A left shift by 32 or by a negative
// count gives 0, while a negative right shift is an error. ">>" fills with zeros, so -8 by 1 gives
// 2147483644; ">>>" keeps the sign, so -8 by 40 gives -1.
INSTANTIATE_TEST_SUITE_P(Bits, Operators,
    ::testing::Values(OperatorCase {"~", {0}, "int:-1"}, OperatorCase {"&", {6, 3}, "int:2"},
        OperatorCase {"|", {6, 3}, "int:7"}, OperatorCase {"^", {6, 3}, "int:5"},
        OperatorCase {"&", {1.0, "a"}, kMismatch}, OperatorCase {"&", {"a", "b"}, kAccess},
        OperatorCase {"~^", {0}, "int:1"}, OperatorCase {"~^", {1}, "int:0"},
        OperatorCase {"^~", {3}, "int:1"}, OperatorCase {"~&", {-1}, "int:0"},
        OperatorCase {"~&", {5}, "int:1"}, OperatorCase {"~|", {0}, "int:1"},
        OperatorCase {"~|", {4}, "int:0"}, OperatorCase {"<<", {1, 31}, "int:-2147483648"},
        OperatorCase {"<<", {1, 32}, "int:0"}, OperatorCase {"<<", {1, -1}, "int:0"},
        OperatorCase {"<<<", {3, 2}, "int:12"}, OperatorCase {"<<", {"a", 1}, kMismatch},
        OperatorCase {">>", {-8, 1}, "int:2147483644"}, OperatorCase {">>", {-8, 32}, "int:0"},
        OperatorCase {">>", {8, -1}, "error:Negative shift count."},
        OperatorCase {">>>", {-8, 40}, "int:-1"}, OperatorCase {">>>", {8, 40}, "int:0"},
        OperatorCase {">>>", {-8, 1}, "int:-4"}, OperatorCase {">>>", {-7, 1}, "int:-4"},
        OperatorCase {">>>", {-8, -2}, "error:Negative shift count."}));

// Elements are stored from the lowest index up even when the bounds descend, so in [7:0] index 7
// finds the last element, 70. Indexing a plain number gives 0 instead of an error. Joined numbers
// become a real array even if they were integers, but "repl" with count 0 gives an empty integer
// array. The size limit applies to the count too: INT_MAX copies of an empty array are refused.
INSTANTIATE_TEST_SUITE_P(ArraysAndConcatenation, Operators,
    ::testing::Values(
        OperatorCase {"[]", {intArray({0, 1, 2, 3, 4, 5, 6, 70}, 7, false), 7}, "int:70"},
        OperatorCase {"[]", {intArray({0, 1, 2, 3, 4, 5, 6, 70}, 7, false), 0}, "int:0"},
        OperatorCase {"[]", {intArray({0, 1, 2, 3, 4, 5, 6, 70}, 7, false), 8},
            "error:Array range error -- index 8 is outside the bounds [7:0]."},
        OperatorCase {"[]", {intArray({1, 2, 3, 4}, 0, true), 5},
            "error:Array range error -- index 5 is outside the bounds [0:3]."},
        OperatorCase {"[]", {intArray({1, 2, 3, 4}, 0, true), -1},
            "error:Array range error -- index -1 is outside the bounds [0:3]."},
        OperatorCase {"[]", {makeRealArray({1.5, 2.5}, 3, true), 4}, "real:2.5"},
        OperatorCase {"[]", {5, 0}, "int:0"},
        OperatorCase {"[]", {intArray({1, 2}, 0, true), 0, 1},
            "error:Multi-dimensional array subscripts are not supported.\n"},
        OperatorCase {"[]", {intArray({}, 0, true), 0},
            "error:Array range error -- index 0 is outside the bounds [0:-1]."},
        OperatorCase {"concat", {1, 2}, "rarr[0:1]{1,2}"},
        OperatorCase {"concat", {"ab", "cd"}, "str:abcd"},
        OperatorCase {"concat", {"ab", 1}, kAccess},
        // An array operand contributes its elements, so even a lone array becomes a new one.
        OperatorCase {"concat", {intArray({1, 2}, 5, false)}, "rarr[0:1]{1,2}"},
        OperatorCase {"concat", {intArray({1, 2}, 5, false), 3.5}, "rarr[0:2]{1,2,3.5}"},
        OperatorCase {"concat", {}, "rarr[0:-1]{}"}, OperatorCase {"repl", {0, 7}, "iarr[0:-1]{}"},
        OperatorCase {"repl", {2, "ab"}, "str:abab"},
        OperatorCase {"repl", {2, intArray({1, 2}, 0, true)}, "rarr[0:3]{1,2,1,2}"},
        OperatorCase {"repl", {3, 1}, "rarr[0:2]{1,1,1}"},
        OperatorCase {"repl", {-1, 1}, "error:Negative replication constant detected."},
        OperatorCase {"repl", {INT_MAX, 1}, "error:Replication result is too large."},
        OperatorCase {
            "repl", {INT_MAX, intArray({}, 0, true)}, "error:Replication result is too large."}));

// Compares addresses, not contents: copying a value must not duplicate its text or elements. A
// change made in place through one copy would therefore be seen by the others.
TEST(ExprValue, CopiesShareTheirStringAndArray)
{
    ExprValue text("shared");
    ExprValue copy = text;
    EXPECT_EQ(&copy.asString(), &text.asString());
    ExprValue array = makeIntArray({1, 2, 3}, 0, true);
    ExprValue arrayCopy = array;
    EXPECT_EQ(&arrayCopy.asArray(), &array.asArray());
    EXPECT_EQ(ExprValue().kind(), ExprValue::Unset);
    ExprValue undefined(3);
    // The value held 3 before, so the throw below shows that the old integer can no longer be
    // read.
    undefined.setUndefined();
    EXPECT_EQ(undefined.kind(), ExprValue::Undefined);
    EXPECT_THROW(undefined.asInt(), EvaluationError);
    EXPECT_THROW(ExprValue(1).asString(), EvaluationError);
    EXPECT_EQ(ExprValue(true).asInt(), 1);
}

// With the flag false the elements become integers, and 2.6 is rounded to 3, not cut to 2. Joining
// nothing gives an array with the bounds [0:-1].
TEST(ExprValue, FlattenAndJoin)
{
    std::vector<ExprValue> flat = flattenValue(makeRealArray({1.5, 2.5}, 0, true));
    ASSERT_EQ(flat.size(), 2u);
    EXPECT_EQ(flat[1].kind(), ExprValue::Real);
    EXPECT_EQ(show(joinValues({1, 2.6}, false, PooledString(std::string("v")))), "iarr[0:1]{1,3}");
    ExprValue array = makeIntArray({4, 5}, 2, false);
    // The lone integer array comes back as the same object although the flag is now true. The
    // "concat" operator differs: it takes the array apart first and builds a new real one.
    ExprValue joined = joinValues({array}, true, PooledString(std::string("v")));
    EXPECT_EQ(&joined.asArray(), &array.asArray()) << "a lone array is copied, not rebuilt";
    EXPECT_EQ(show(joinValues({}, false, PooledString())), "iarr[0:-1]{}");
}

// This overload prints the message before it throws, and the name passed last appears in it. The
// check covers both effects, so a caller that catches the exception should not report the same
// mismatch again.
TEST(ExprValue, StringJoinMismatchIsReportedWithAnInstance)
{
    const auto* instance = reinterpret_cast<const InstanceContext*>(&kNaN);
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(joinValues({"a", 1}, *instance, Console(), true, PooledString(std::string("p1"))),
        EvaluationError);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
        "Error: Type mismatch (string vs. non-string) for 'p1'.\n");
}

// A zero seed is replaced by 259341593 before the step, which multiplies by 69069 and adds 1 in
// 32-bit unsigned arithmetic. Both starts therefore give the same sequence from the first draw on.
TEST(RandomDistributions, ZeroSeedStepsLikeItsReplacement)
{
    EXPECT_EQ(nextRandomState(0), nextRandomState(259341593u));
    EXPECT_EQ(nextRandomState(259341593u), 259341593u * 69069u + 1u);
    std::uint32_t a = 0;
    std::uint32_t b = 259341593u;
    for (int i = 0; i < 5; ++i) {
        // The function advances the state passed to it, so the states are compared after each draw
        // as well as the values; equal values alone could hide states that have drifted apart.
        EXPECT_EQ(distNormal(a, 0.0, 1.0), distNormal(b, 0.0, 1.0));
        EXPECT_EQ(a, b);
    }
    // Repeats the check through the operators, where the seed arrives as an operand and not as a
    // state variable.
    EXPECT_EQ(apply("uniform", {0, 0.0, 1.0}), apply("uniform", {259341593, 0.0, 1.0}));
    EXPECT_EQ(apply("random", {0, 0}), apply("random", {259341593, 0}));
}

TEST(RandomDistributions, FractionStaysBelowOne)
{
    EXPECT_EQ(uniformFraction(0), 0.0);
    // This state lies 513 below 2 to the 32, so its fraction is about 1.2e-7 short of one, far
    // enough for a double to show it.
    EXPECT_LT(uniformFraction(0xfffffdffu), 1.0);
    // The top state's product, 1 - 2 to the -64, rounds to 1.0 as a double.
    EXPECT_EQ(uniformFraction(0xffffffffu), 1.0);
    // The bit 0x100 is set in this state before scaling, so 0x80000000 is scaled as 0x80000100.
    // The zero state is different: it gives exactly 0.0, where 0x100 scaled would be about 6e-8.
    EXPECT_EQ(uniformFraction(0x80000000u), (0x80000000u | 0x100u) * 2.3283064370807974e-10);
}

// The fraction that a generator's first draw from this seed uses: one step of the state, then the
// scaling. The seed is stepped first, so its own fraction never appears.
double firstFraction(std::uint32_t seed)
{
    return uniformFraction(nextRandomState(seed));
}

// Expected values are rebuilt from the first fraction with the distribution's formula. The texts
// carry seventeen digits, so reordering the factors in either place can change the last digit and
// fail the test.
TEST(RandomDistributions, OperatorsDrawFromTheirSeed)
{
    // The seed operand is not advanced: the same operands give the same result.
    EXPECT_EQ(apply("normal", {7, 1.0, 2.0}), apply("normal", {7, 1.0, 2.0}));
    // Equal bounds draw from [0, 2147483647).
    EXPECT_EQ(apply("uniform", {5, 3, 3}), "real:" + formatReal(firstFraction(5) * 2147483647.0));
    // The fraction is stretched by the width and shifted by the lower bound: f * (4 - 2) + 2.
    EXPECT_EQ(apply("uniform", {5, 2.0, 4.0}), "real:" + formatReal(firstFraction(5) * 2.0 + 2.0));
    EXPECT_EQ(
        apply("exponential", {9, 2.0}), "real:" + formatReal(-std::log(firstFraction(9)) * 2.0));
    // With two degrees of freedom one logarithm is enough, so a single fraction settles the
    // result.
    EXPECT_EQ(apply("chi_square", {9, 2}), "real:" + formatReal(2.0 * -std::log(firstFraction(9))));
    // One stage with mean 3 reduces to an exponential draw with the same mean, which makes the
    // result predictable from one fraction.
    EXPECT_EQ(apply("erlangian", {9, 1, 3.0}),
        "real:" + formatReal(-(std::log(firstFraction(9)) * 3.0 / 1)));
    // A mean of zero still gives a real, not an integer.
    EXPECT_EQ(apply("poisson", {9, 0.0}), "real:0");
    std::string randomValue = apply("random", {11, 0});
    // Only the kind of the result is checked here, and likewise for "t" below; their values are
    // not rebuilt.
    EXPECT_EQ(randomValue.rfind("int:", 0), 0u);
    EXPECT_EQ(apply("t", {9, 3}).rfind("real:", 0), 0u);
}

// What a single operand means depends on the operator. "exponential" takes it as the mean and
// draws with a seed of its own, "random" accepts it without reading it, and "uniform", "normal"
// and "erlangian" report a missing operand. No fixed value can be expected without a given seed,
// so the two accepted calls are checked for their kind only.
TEST(RandomDistributions, MissingParametersRaiseTheEvaluationError)
{
    EXPECT_EQ(apply("random", {}), "error:Missing operand.");
    EXPECT_EQ(apply("uniform", {1.0}), "error:Missing operand.");
    EXPECT_EQ(apply("normal", {1.0}), "error:Missing operand.");
    EXPECT_EQ(apply("erlangian", {2}), "error:Missing operand.");
    EXPECT_EQ(apply("exponential", {2.0}).rfind("real:", 0), 0u) << "fresh seed, mean 2";
    EXPECT_EQ(apply("random", {123}).rfind("int:", 0), 0u) << "the single operand is not read";
}

// Each known name adds its bits to the mask: "tran" and "pss" together give 520, which is 512 + 8,
// and "dc" and "static" give 34, which is 32 + 2, the same as the fixed static mask.
TEST(AnalysisMask, NamesToBits)
{
    const char* const tranPss[] = {"tran", "pss"};
    EXPECT_EQ(analysisMask(2, tranPss), 520u);
    const char* const dcStatic[] = {"dc", "static"};
    EXPECT_EQ(analysisMask(2, dcStatic), 34u);
    EXPECT_EQ(staticAnalysisMask(), 34u);
    const char* const others[] = {"TRAN", "all", "xyz", "ac", "ac"};
    // Names are case-sensitive, since "TRAN" adds neither 512 nor 8. A repeated "ac" changes
    // nothing, because bits are combined and not summed.
    EXPECT_EQ(analysisMask(5, others), (1u << 11) | 1u);
    // A count of zero or less gives an empty mask, although the array passed still holds two
    // names.
    EXPECT_EQ(analysisMask(0, tranPss), 0u);
    EXPECT_EQ(analysisMask(-3, tranPss), 0u);
}

} // namespace

} // namespace expr_operators_test
