// The IEEE 1364 random number generator and its distributions.
#include "modellib/RandomDistributions.h"

#include <cmath>
#include <cstdlib>

namespace VLX {

namespace {

double draw(std::uint32_t& state)
{
    // The state steps before it is read, so a caller's seed itself never yields a value.
    state = nextRandomState(state);
    return uniformFraction(state);
}

// Integer part of a double as a 32-bit int (modulo 2 to the 32), without undefined casts.
std::int32_t wrapToInt32(double value)
{
    if (!std::isfinite(value)) return 0;
    double truncated = std::trunc(std::fmod(value, 4294967296.0));
    // Going through a signed 64-bit value keeps negatives defined: -1.0 becomes 4294967295, then
    // -1.
    auto wrapped = static_cast<std::uint32_t>(static_cast<std::int64_t>(truncated));
    return static_cast<std::int32_t>(wrapped);
}

// x of the chi-square distribution, advancing the state.
double chiSquareSum(std::uint32_t& state, int degrees)
{
    double x = 0.0;
    // Five degrees take one squared normal and two logarithm terms.
    if (degrees % 2 != 0) {
        double n = distNormal(state, 0.0, 1.0);
        x = n * n;
    }
    for (int i = 0; i < degrees / 2; ++i) {
        double u = draw(state);
        x += 2.0 * (u == 0.0 ? 0.0 : -std::log(u));
    }
    return x;
}

} // namespace

std::uint32_t nextRandomState(std::uint32_t state)
{
    if (state == 0) state = 259341593u;
    return state * 69069u + 1u;
}

double uniformFraction(std::uint32_t state)
{
    // The low nine bits, the weakest of this kind of generator, are replaced by the top nine.
    std::uint32_t mixed = (state & ~std::uint32_t {0x1ff}) | (state >> 23);
    return static_cast<double>(mixed) * 2.3283064370807974e-10;
}

double distUniform(std::uint32_t& state, double start, double end)
{
    // An empty or reversed range, such as 5 to 5, falls back to this default.
    if (start >= end) {
        start = 0.0;
        end = 2147483647.0;
    }
    return draw(state) * (end - start) + start;
}

std::int32_t distRandom(std::uint32_t& state)
{
    double r = distUniform(state, -2147483648.0, 2147483647.0);
    r = (r + 2147483648.0) / 4294967295.0 * 4294967296.0 - 2147483648.0;
    // Truncation goes toward zero, so negatives are lowered first: -0.5 gives -1, not a second
    // share of 0.
    return wrapToInt32(r >= 0 ? r : r - 1.0);
}

double distNormal(std::uint32_t& state, double mean, double deviation)
{
    double y1 = 0.0;
    double w = 0.0;
    // Points outside the unit circle are redrawn, as is w of 0, which would break the division
    // below. The number of state steps therefore varies.
    do {
        y1 = 2.0 * draw(state) - 1.0;
        double y2 = 2.0 * draw(state) - 1.0;
        w = y2 * y2 + y1 * y1;
    } while (w >= 1.0 || w == 0.0);
    return std::sqrt(-2.0 * std::log(w) / w) * y1 * deviation + mean;
}

double distExponential(std::uint32_t& state, double mean)
{
    double u = draw(state);
    return u == 0.0 ? 0.0 : -std::log(u) * mean;
}

double distPoisson(std::uint32_t& state, double mean)
{
    double p = std::exp(-mean);
    double q = draw(state);
    int count = 0;
    // With mean 1, p is about 0.368; draws 0.8, 0.6, 0.5 take q to 0.48, then 0.24, giving 2.
    while (p < q) {
        ++count;
        q *= draw(state);
    }
    return static_cast<double>(count);
}

double distChiSquare(std::uint32_t& state, int degrees)
{
    return chiSquareSum(state, degrees);
}

double distT(std::uint32_t& state, int degrees)
{
    // The chi-square draws come before the normal one; swapping them changes every seeded
    // sequence.
    double x = chiSquareSum(state, degrees);
    double n = distNormal(state, 0.0, 1.0);
    return n / std::sqrt(x / degrees);
}

double distErlangian(std::uint32_t& state, int order, double mean)
{
    double x = 1.0;
    // One logarithm of the product equals the sum of the stages' logarithms.
    for (int i = 0; i < order; ++i) x *= draw(state);
    return -(std::log(x) * mean / order);
}

int combinedRand()
{
    auto r1 = static_cast<std::uint32_t>(std::rand());
    auto r2 = static_cast<std::uint32_t>(std::rand());
    auto r3 = static_cast<std::uint32_t>(std::rand());
    // Unsigned shifts drop bits past 32, and the result may be negative.
    return static_cast<int>((((r1 << 8) | r2) << 9) | r3);
}

} // namespace VLX
