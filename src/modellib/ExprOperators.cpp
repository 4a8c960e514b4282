// The operator functions of stored parameter expressions and their table.
#include "modellib/ExprOperators.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>

#include "driver/ground/MessageCatalogue.h"
#include "modellib/RandomDistributions.h"

namespace VLX {

namespace {

using Operands = std::vector<ExprValue>;

// Largest number of elements or bytes a replication may make.
constexpr std::size_t kMaxReplicationSize = std::size_t {1} << 26;

// The ceiling opExp returns for larger arguments, about 1.4e217, computed once.
const double kExpOf500 = std::exp(500.0);

// Turns an absent operand into an EvaluationError, so the operator functions can ask for operands
// by position without checking the count first. The reference points into the caller's list.
const ExprValue& operand(const Operands& operands, std::size_t index)
{
    if (index >= operands.size()) throw EvaluationError(VLX_MSG(MissingOperand));
    return operands[index];
}

// One operand that is not an integer is enough, so 1 + 2.5 is computed as 1.0 + 2.5 = 3.5. The
// test relies on Integer being the lowest kind.
bool realMode(const ExprValue& left, const ExprValue& right)
{
    return std::max(left.kind(), right.kind()) != ExprValue::Integer;
}

// A real is tested as a real, so 0.25 is not zero, whatever it would become as an int.
bool isZero(const ExprValue& value)
{
    if (value.kind() == ExprValue::Real) return value.asReal() == 0.0;
    return value.asInt() == 0;
}

// Integer arithmetic wraps modulo 2 to the 32.
std::int32_t wrap(std::uint32_t value)
{
    return static_cast<std::int32_t>(value);
}
// Goes to unsigned because signed overflow is undefined in C++, while unsigned arithmetic wraps.
// The pair of bits and wrap brackets the integer operations below.
std::uint32_t bits(std::int32_t value)
{
    return static_cast<std::uint32_t>(value);
}

// An int from a double: NaN gives 0, values beyond the int range saturate.
int saturatingInt(double value)
{
    // Has to come first: NaN fails both comparisons below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT_MAX;
    if (value <= -2147483648.0) return INT_MIN;
    return static_cast<int>(value);
}

// Fetches both operands, then picks one of two operations by their kinds, and the result is an int
// or a real accordingly. The braces around the int result reject a narrowing intOp at compile
// time.
template <typename IntOp, typename RealOp>
ExprValue arithmetic(const Operands& operands, IntOp intOp, RealOp realOp)
{
    const ExprValue& left = operand(operands, 0);
    const ExprValue& right = operand(operands, 1);
    if (realMode(left, right)) return ExprValue(realOp(left.asReal(), right.asReal()));
    return ExprValue(int {intOp(left.asInt(), right.asInt())});
}

// The comparison is called with two doubles or two ints, which is why the callers pass lambdas
// with auto parameters. Two ints are never turned into reals.
template <typename Compare>
ExprValue comparison(const Operands& operands, Compare compare)
{
    const ExprValue& left = operand(operands, 0);
    const ExprValue& right = operand(operands, 1);
    if (realMode(left, right)) return ExprValue(compare(left.asReal(), right.asReal()));
    return ExprValue(compare(left.asInt(), right.asInt()));
}

// Equality, bitwise and shift operators take no operand above real unless both are strings.
void checkBitwiseTypes(const ExprValue& left, const ExprValue& right)
{
    bool bothStrings = left.kind() == ExprValue::String && right.kind() == ExprValue::String;
    if (!bothStrings && std::max(left.kind(), right.kind()) > ExprValue::Real)
        throw EvaluationError(VLX_MSG(TypeMismatchDetected));
}

// Two strings are compared as text, and a string against a number throws. Both cases must be
// settled before realMode, which would treat any string as a real.
bool equalValues(const Operands& operands)
{
    const ExprValue& left = operand(operands, 0);
    const ExprValue& right = operand(operands, 1);
    if (left.kind() == ExprValue::String && right.kind() == ExprValue::String)
        return left.asString() == right.asString();
    if (std::max(left.kind(), right.kind()) > ExprValue::Real)
        throw EvaluationError(VLX_MSG(TypeMismatchDetected));
    if (realMode(left, right)) return left.asReal() == right.asReal();
    return left.asInt() == right.asInt();
}

// Operands that pass the type check are converted with asInt, reals included, and combined as
// unsigned patterns. The result is always an int.
template <typename BitOp>
ExprValue bitwise(const Operands& operands, BitOp bitOp)
{
    const ExprValue& left = operand(operands, 0);
    const ExprValue& right = operand(operands, 1);
    checkBitwiseTypes(left, right);
    return ExprValue(int {wrap(bitOp(bits(left.asInt()), bits(right.asInt())))});
}

// The function is a template argument, so each instantiation is an ordinary function that can
// stand in the operator table. An integer operand is converted and the result is real.
template <double (*Function)(double)>
ExprValue realFunction(const Operands& operands)
{
    return ExprValue(Function(operand(operands, 0).asReal()));
}

template <double (*Function)(double, double)>
ExprValue realFunction2(const Operands& operands)
{
    return ExprValue(Function(operand(operands, 0).asReal(), operand(operands, 1).asReal()));
}

// The std functions are overloaded; this wrapper and those below give each one a single double
// signature that fits as a template argument. A value outside the domain follows the library, so
// the root of -1 is NaN and raises no EvaluationError.
double cSqrt(double x)
{
    return std::sqrt(x);
}
double cCeil(double x)
{
    return std::ceil(x);
}
double cFloor(double x)
{
    return std::floor(x);
}
double cLog(double x)
{
    return std::log(x);
}
double cLog10(double x)
{
    return std::log10(x);
}
double cSin(double x)
{
    return std::sin(x);
}
double cCos(double x)
{
    return std::cos(x);
}
double cTan(double x)
{
    return std::tan(x);
}
double cSinh(double x)
{
    return std::sinh(x);
}
double cCosh(double x)
{
    return std::cosh(x);
}
double cTanh(double x)
{
    return std::tanh(x);
}
double cAsin(double x)
{
    return std::asin(x);
}
double cAcos(double x)
{
    return std::acos(x);
}
double cAtan(double x)
{
    return std::atan(x);
}
double cAsinh(double x)
{
    return std::asinh(x);
}
double cAcosh(double x)
{
    return std::acosh(x);
}
double cAtanh(double x)
{
    return std::atanh(x);
}
// std::hypot avoids overflow in the squares, so 3e200 and 4e200 give about 5e200.
double cHypot(double x, double y)
{
    return std::hypot(x, y);
}
// The first operand is the ordinate, although it is called x here: atan2(1, 0) gives half of pi.
double cAtan2(double x, double y)
{
    return std::atan2(x, y);
}
double cPow(double x, double y)
{
    return std::pow(x, y);
}

// Two ints wrap: 2147483647 + 1 gives -2147483648.
ExprValue opAdd(const Operands& o)
{
    return arithmetic(
        o, [](std::int32_t a, std::int32_t b) { return wrap(bits(a) + bits(b)); },
        std::plus<double>());
}

ExprValue opSubtract(const Operands& o)
{
    return arithmetic(
        o, [](std::int32_t a, std::int32_t b) { return wrap(bits(a) - bits(b)); },
        std::minus<double>());
}

// Keeps the low 32 bits of the product, so 65536 * 65536 gives 0.
ExprValue opMultiply(const Operands& o)
{
    return arithmetic(
        o, [](std::int32_t a, std::int32_t b) { return wrap(bits(a) * bits(b)); },
        std::multiplies<double>());
}

// Two ints divide towards zero, so -7 / 2 gives -3, while 7 / 2.0 is a real division and gives
// 3.5. The zero check belongs to the int branch only; the real branch follows floating-point
// rules.
ExprValue opDivide(const Operands& o)
{
    return arithmetic(
        o,
        [](std::int32_t a, std::int32_t b) {
            if (b == 0) throw EvaluationError(VLX_MSG(DivisionZero));
            // The quotient would be 2147483648, one more than an int can hold.
            if (a == INT_MIN && b == -1) throw EvaluationError(VLX_MSG(IntegerOverflowDivision));
            return a / b;
        },
        std::divides<double>());
}

ExprValue opRemainder(const Operands& o)
{
    return arithmetic(
        o,
        [](std::int32_t a, std::int32_t b) {
            if (b == 0) throw EvaluationError(VLX_MSG(DivisionZero));
            if (b == -1) return 0; // also for the smallest int, whose quotient overflows
            return a % b;
        },
        [](double a, double b) { return std::fmod(a, b); });
}

// The result is always real, so abs(-3) gives 3.0. Working in double also gives the smallest int
// its positive value, which no int could hold.
ExprValue opAbs(const Operands& o)
{
    return ExprValue(std::fabs(operand(o, 0).asReal()));
}

// Levels off above 500, so exp(1000) returns the same finite value as exp(500) instead of
// infinity.
ExprValue opExp(const Operands& o)
{
    double x = operand(o, 0).asReal();
    return ExprValue(x > 500.0 ? kExpOf500 : std::exp(x));
}

// On a tie, or when a comparison with NaN fails, the first operand is returned. Mixed kinds give a
// real, so the smaller of 1 and 2.5 is 1.0.
ExprValue opMin(const Operands& o)
{
    return arithmetic(
        o, [](std::int32_t a, std::int32_t b) { return b < a ? b : a; },
        [](double a, double b) { return b < a ? b : a; });
}

ExprValue opMax(const Operands& o)
{
    return arithmetic(
        o, [](std::int32_t a, std::int32_t b) { return b > a ? b : a; },
        [](double a, double b) { return b > a ? b : a; });
}

// Both alternatives arrive already evaluated. The chosen one is returned in its own kind, without
// being matched to the other.
ExprValue opConditional(const Operands& o)
{
    return operand(o, 0).asInt() != 0 ? operand(o, 1) : operand(o, 2);
}

ExprValue opGreater(const Operands& o)
{
    return comparison(o, [](auto a, auto b) { return a > b; });
}
ExprValue opGreaterEqual(const Operands& o)
{
    return comparison(o, [](auto a, auto b) { return a >= b; });
}
ExprValue opLess(const Operands& o)
{
    return comparison(o, [](auto a, auto b) { return a < b; });
}
ExprValue opLessEqual(const Operands& o)
{
    return comparison(o, [](auto a, auto b) { return a <= b; });
}

ExprValue opEqual(const Operands& o)
{
    return ExprValue(equalValues(o));
}
// Negates the test of opEqual, so a string against a number throws here too, and NaN differs from
// itself.
ExprValue opNotEqual(const Operands& o)
{
    return ExprValue(!equalValues(o));
}

// There is no short circuit: both operands are fetched first, so a missing right operand throws
// even when the left one is zero.
ExprValue opLogicalAnd(const Operands& o)
{
    bool left = !isZero(operand(o, 0));
    bool right = !isZero(operand(o, 1));
    return ExprValue(left && right);
}

ExprValue opLogicalOr(const Operands& o)
{
    bool left = !isZero(operand(o, 0));
    bool right = !isZero(operand(o, 1));
    return ExprValue(left || right);
}

ExprValue opNot(const Operands& o)
{
    return ExprValue(isZero(operand(o, 0)));
}

ExprValue opComplement(const Operands& o)
{
    return ExprValue(int {wrap(~bits(operand(o, 0).asInt()))});
}

ExprValue opBitAnd(const Operands& o)
{
    return bitwise(o, [](std::uint32_t a, std::uint32_t b) { return a & b; });
}
ExprValue opBitOr(const Operands& o)
{
    return bitwise(o, [](std::uint32_t a, std::uint32_t b) { return a | b; });
}
ExprValue opBitXor(const Operands& o)
{
    return bitwise(o, [](std::uint32_t a, std::uint32_t b) { return a ^ b; });
}

// The count is read as unsigned, so -1 becomes 4294967295 and gives 0 like any count from 32 up.
// The limit is needed because C++ does not define a shift by the full width or more.
ExprValue opShiftLeft(const Operands& o)
{
    const ExprValue& value = operand(o, 0);
    const ExprValue& count = operand(o, 1);
    checkBitwiseTypes(value, count);
    std::uint32_t shift = bits(count.asInt());
    return ExprValue(int {shift < 32 ? wrap(bits(value.asInt()) << shift) : 0});
}

// Shared by both right shifts. Here a negative count throws, unlike in opShiftLeft.
std::int32_t shiftCount(const ExprValue& value, const ExprValue& count)
{
    checkBitwiseTypes(value, count);
    std::int32_t shift = count.asInt();
    if (shift < 0) throw EvaluationError(VLX_MSG(NegativeShiftCount));
    return shift;
}

// Shifts the unsigned pattern, so zeros enter from the left: -8 >> 1 gives 2147483644.
ExprValue opShiftRight(const Operands& o)
{
    const ExprValue& value = operand(o, 0);
    std::int32_t shift = shiftCount(value, operand(o, 1));
    return ExprValue(int {shift < 32 ? wrap(bits(value.asInt()) >> shift) : 0});
}

ExprValue opArithmeticShiftRight(const Operands& o)
{
    const ExprValue& value = operand(o, 0);
    std::int32_t shift = shiftCount(value, operand(o, 1));
    std::int32_t x = value.asInt();
    // At this distance only copies of the sign bit remain: -1 for a negative value, otherwise 0.
    if (shift >= 32) return ExprValue(x < 0 ? -1 : 0);
    // Shifting the complement keeps the shift on a non-negative value.
    return ExprValue(int {x < 0 ? ~(~x >> shift) : x >> shift});
}

// The AND over all 32 bits is 1 only when every bit is set, which is the int -1. Every other
// value, such as 7, gives true.
ExprValue opReductionNand(const Operands& o)
{
    return ExprValue(operand(o, 0).asInt() != -1);
}
ExprValue opReductionNor(const Operands& o)
{
    return ExprValue(operand(o, 0).asInt() == 0);
}

ExprValue opReductionXnor(const Operands& o)
{
    std::uint32_t x = bits(operand(o, 0).asInt());
    int count = 0;
    // x & (x - 1) clears the lowest set bit, so the loop runs once per set bit. For 6 it goes 6,
    // 4, 0 and counts 2, an even number, so the result is true; 7 counts 3 and gives false.
    for (; x != 0; x &= x - 1) ++count;
    return ExprValue(count % 2 == 0);
}

ExprValue opAssign(const Operands&)
{
    return ExprValue(0);
}

// Reads one element of an array by its declared index. Elements are stored from the lower bound
// upwards whichever way the range is written: with the range [7:4], index 5 has offset 5 - 4 = 1.
// A first operand that is not an array gives 0 before the subscripts are counted.
ExprValue opIndex(const Operands& o)
{
    const ExprValue& array = operand(o, 0);
    if (!array.isArray()) return ExprValue(0);
    if (o.size() != 2) throw EvaluationError(VLX_MSG(MultiDimensionalArraySubscripts));
    std::int32_t index = o[1].asInt();
    const ExprValue::Array& data = array.asArray();
    int first = data.ranges.empty() ? 0 : data.ranges[0].first;
    int second = data.ranges.empty() ? -1 : data.ranges[0].second;
    // Computed in 64 bits, since the difference of two ints may not fit in an int.
    long long offset = static_cast<long long>(index) - std::min(first, second);
    long long width = std::llabs(static_cast<long long>(second) - first) + 1;
    // An empty array still has a range of two bounds; no index reaches an element of it.
    if (offset < 0 || offset >= width || static_cast<std::size_t>(offset) >= data.size())
        throw EvaluationError("Array range error -- index " + std::to_string(index) +
            " is outside the bounds [" + std::to_string(first) + ":" + std::to_string(second) +
            "].");
    auto at = static_cast<std::size_t>(offset);
    if (data.elementType == 0) return ExprValue(int {data.ints[at]});
    return ExprValue(data.reals[at]);
}

ExprValue opReal(const Operands& o)
{
    return ExprValue(operand(o, 0).asReal());
}
ExprValue opInt(const Operands& o)
{
    return ExprValue(int {operand(o, 0).asInt()});
}
// Hands the operand back unchanged; a number is not turned into text here.
ExprValue opString(const Operands& o)
{
    return operand(o, 0);
}

// Flattens each operand of a kind above String and leaves numbers and strings whole, so joinValues
// receives one flat list in operand order.
ExprValue opConcat(const Operands& o)
{
    Operands parts;
    for (const ExprValue& value : o) {
        if (value.kind() > ExprValue::String) {
            Operands flat = flattenValue(value);
            parts.insert(parts.end(), flat.begin(), flat.end());
        } else {
            parts.push_back(value);
        }
    }
    static const PooledString name(std::string("_temp_concat"));
    return joinValues(parts, true, name);
}

ExprValue opReplicate(const Operands& o)
{
    std::int32_t count = operand(o, 0).asInt();
    if (count < 0) throw EvaluationError(VLX_MSG(NegativeReplicationConstantDetected));
    // Returns before the second operand is fetched, so its absence goes unnoticed for a count of
    // 0.
    if (count == 0) return makeIntArray({}, 0, true);
    const ExprValue& value = operand(o, 1);
    // The size of one copy: elements for an array, bytes for a string, 1 for anything else.
    std::size_t unit = 1;
    if (value.isArray())
        unit = value.asArray().size();
    else if (value.kind() == ExprValue::String)
        unit = value.asString().size();
    auto copies = static_cast<std::size_t>(count);
    // Divides the limit instead of multiplying the sizes, so the test cannot overflow. With 4
    // bytes per copy, at most 67108864 / 4 = 16777216 copies pass. The count is also tested alone
    // because an empty value has unit 0, yet the operand list below still gets one entry per copy.
    if (copies > kMaxReplicationSize || (unit != 0 && copies > kMaxReplicationSize / unit))
        throw EvaluationError(VLX_MSG(ReplicationResultTooLarge));
    return opConcat(Operands(copies, value));
}

// Takes the base 2 logarithm and rounds up: 5 gives about 2.32 and so 3, and 1 gives 0.
ExprValue opClog2(const Operands& o)
{
    double x = operand(o, 0).asReal();
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(x > 0.0)) return ExprValue(0);
    return ExprValue(saturatingInt(std::ceil(std::log(x) / std::log(2.0))));
}

// Distribution operators: with one operand the seed is fresh and the parameters start at that
// operand; otherwise the first operand is the seed. The advanced state is dropped.
struct Seeded {
    std::uint32_t state;
    std::size_t first; // index of the first parameter
};

// The parameters are found relative to first, so the operators below need not know which form was
// used. An empty list throws through operand.
Seeded seedOf(const Operands& o)
{
    if (o.size() == 1) return {static_cast<std::uint32_t>(combinedRand()), 0};
    return {static_cast<std::uint32_t>(operand(o, 0).asInt()), 1};
}

ExprValue opRandom(const Operands& o)
{
    Seeded seed = seedOf(o);
    return ExprValue(int {distRandom(seed.state)});
}

// With the operands 7, 0, 10 the seed is 7, first is 1, and the bounds are 0 and 10. A bound
// missing from the list throws in operand.
ExprValue opUniform(const Operands& o)
{
    Seeded seed = seedOf(o);
    double start = operand(o, seed.first).asReal();
    double end = operand(o, seed.first + 1).asReal();
    return ExprValue(distUniform(seed.state, start, end));
}

ExprValue opNormal(const Operands& o)
{
    Seeded seed = seedOf(o);
    double mean = operand(o, seed.first).asReal();
    double deviation = operand(o, seed.first + 1).asReal();
    return ExprValue(distNormal(seed.state, mean, deviation));
}

ExprValue opExponential(const Operands& o)
{
    Seeded seed = seedOf(o);
    return ExprValue(distExponential(seed.state, operand(o, seed.first).asReal()));
}

ExprValue opPoisson(const Operands& o)
{
    Seeded seed = seedOf(o);
    return ExprValue(distPoisson(seed.state, operand(o, seed.first).asReal()));
}

// The parameter is read as an int, whereas opExponential and opPoisson read a real.
ExprValue opChiSquare(const Operands& o)
{
    Seeded seed = seedOf(o);
    return ExprValue(distChiSquare(seed.state, operand(o, seed.first).asInt()));
}

ExprValue opT(const Operands& o)
{
    Seeded seed = seedOf(o);
    return ExprValue(distT(seed.state, operand(o, seed.first).asInt()));
}

// The order comes before the mean and is read as an int.
ExprValue opErlangian(const Operands& o)
{
    Seeded seed = seedOf(o);
    int order = operand(o, seed.first).asInt();
    double mean = operand(o, seed.first + 1).asReal();
    return ExprValue(distErlangian(seed.state, order, mean));
}

// Ignores its operands and returns a value marked undefined, which differs from a zero.
ExprValue opNullParam(const Operands&)
{
    ExprValue value;
    value.setUndefined();
    return value;
}

// The position of a name is its bit number in analysisMask, from "ac" at bit 0 to "all" at bit 11,
// so reordering the list changes the masks. "all" is a bit of its own and does not set the others.
const char* const kAnalysisNames[] = {
    "ac", "dc", "noise", "tran", "ic", "static", "nodeset", "hb", "env", "pss", "xf", "all"};

} // namespace

// The row count must agree with kExprOperatorCount: extra rows do not compile, and missing ones
// leave blank rows at the end. Several words share a function; "log" and "ln" are both the natural
// logarithm, and "log10" is the decimal one.
const std::array<ExprOperator, kExprOperatorCount> exprOperatorTable = {{
    {"+", 2, opAdd},
    {"-", 2, opSubtract},
    {"*", 2, opMultiply},
    {"/", 2, opDivide},
    {"%", 2, opRemainder},
    {"abs", 1, opAbs},
    {"sqrt", 1, realFunction<cSqrt>},
    {"ceil", 1, realFunction<cCeil>},
    {"floor", 1, realFunction<cFloor>},
    {"log", 1, realFunction<cLog>},
    {"ln", 1, realFunction<cLog>},
    {"log10", 1, realFunction<cLog10>},
    {"exp", 1, opExp},
    {"sin", 1, realFunction<cSin>},
    {"cos", 1, realFunction<cCos>},
    {"tan", 1, realFunction<cTan>},
    {"sinh", 1, realFunction<cSinh>},
    {"cosh", 1, realFunction<cCosh>},
    {"tanh", 1, realFunction<cTanh>},
    {"asin", 1, realFunction<cAsin>},
    {"acos", 1, realFunction<cAcos>},
    {"atan", 1, realFunction<cAtan>},
    {"asinh", 1, realFunction<cAsinh>},
    {"acosh", 1, realFunction<cAcosh>},
    {"atanh", 1, realFunction<cAtanh>},
    {"hypot", 2, realFunction2<cHypot>},
    {"atan2", 2, realFunction2<cAtan2>},
    {"pow", 2, realFunction2<cPow>},
    {"min", 2, opMin},
    {"max", 2, opMax},
    {"?:", 3, opConditional},
    {">", 2, opGreater},
    {">=", 2, opGreaterEqual},
    {"<", 2, opLess},
    {"<=", 2, opLessEqual},
    {"==", 2, opEqual},
    {"===", 2, opEqual},
    {"!=", 2, opNotEqual},
    {"!==", 2, opNotEqual},
    {"&&", 2, opLogicalAnd},
    {"||", 2, opLogicalOr},
    {"!", 1, opNot},
    {"~", 1, opComplement},
    {"&", -2, opBitAnd},
    {"|", -2, opBitOr},
    {"^", -2, opBitXor},
    {"<<", 2, opShiftLeft},
    {"<<<", 2, opShiftLeft},
    {">>", 2, opShiftRight},
    {">>>", 2, opArithmeticShiftRight},
    {"~&", 1, opReductionNand},
    {"~|", 1, opReductionNor},
    {"~^", 1, opReductionXnor},
    {"^~", 1, opReductionXnor},
    {"=", 2, opAssign},
    {"[]", -1, opIndex},
    {"_real", 1, opReal},
    {"_int", 1, opInt},
    {"_string", 1, opString},
    {"concat", -1, opConcat},
    {"repl", -1, opReplicate},
    {"clog2", 1, opClog2},
    {"random", -1, opRandom},
    {"uniform", -1, opUniform},
    {"normal", -1, opNormal},
    {"exponential", -1, opExponential},
    {"poisson", -1, opPoisson},
    {"chi_square", -1, opChiSquare},
    {"t", -1, opT},
    {"erlangian", -1, opErlangian},
    {"_nullParam", -1, opNullParam},
}};

// Searches from the top for an exact, case-sensitive match and returns null for an unknown word.
// The row belongs to the static table, so the caller must not free it.
const ExprOperator* findExprOperator(const std::string& word)
{
    for (const ExprOperator& row : exprOperatorTable)
        if (word == row.word) return &row;
    return nullptr;
}

// Builds a mask with one bit per recognised name: "dc" and "tran" give 2 + 8 = 10. Unknown and
// null names add nothing, a repeated name changes nothing, and a null list gives 0.
unsigned analysisMask(int count, const char* const* names)
{
    unsigned mask = 0;
    for (int i = 0; i < count && names; ++i) {
        if (!names[i]) continue;
        for (unsigned bit = 0; bit < sizeof(kAnalysisNames) / sizeof(kAnalysisNames[0]); ++bit) {
            if (std::strcmp(names[i], kAnalysisNames[bit]) == 0) {
                mask |= 1u << bit;
                break;
            }
        }
    }
    return mask;
}

// "dc" is bit 1 and "static" is bit 5, so the mask is 2 + 32 = 34. Going through the names keeps
// it in step with kAnalysisNames.
unsigned staticAnalysisMask()
{
    static const char* const names[] = {"dc", "static"};
    return analysisMask(2, names);
}

} // namespace VLX
