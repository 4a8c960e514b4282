// The random number generator and distribution functions of the IEEE 1364 system tasks, over
// one 32-bit state that each draw advances, and the seed source built on the C library's rand().
#pragma once

#include <cstdint>

namespace VLX {

// The state after one step; a state of 0 is first replaced by 259341593.
std::uint32_t nextRandomState(std::uint32_t state);
// The fraction in [0, 1) that a state stands for.
double uniformFraction(std::uint32_t state);

double distUniform(std::uint32_t& state, double start, double end);
std::int32_t distRandom(std::uint32_t& state);
double distNormal(std::uint32_t& state, double mean, double deviation);
double distExponential(std::uint32_t& state, double mean);
double distPoisson(std::uint32_t& state, double mean);
double distChiSquare(std::uint32_t& state, int degrees);
double distT(std::uint32_t& state, int degrees);
double distErlangian(std::uint32_t& state, int order, double mean);

// A seed from three calls of rand().
int combinedRand();

} // namespace VLX
