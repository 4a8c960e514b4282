// Builds one generated module the way the test host does (tests/host: ModelLibrary, DeviceHost)
// and checks its loaded Jacobians against central differences of its loaded right-hand sides
// (checkJacobian of HostChecks) at a few bias points chosen by the seed. scripts/genfuzz.sh runs
// it on every module it builds and loads.
//   vlxc_gen_jacobian <vlxc> <home> <folder> <entry> <module> <seed> [vlxc options...]
// Exit status: 0 every checked point agrees; 1 a disagreement (the lines say where); 2 the model
// does not build, set up or load where the host expects it to; 3 a wrong command line; 4 a
// value-check node carries a current.
//
// A value-check node (an internal node whose name begins with "valcheck", which the module
// generator writes) carries no current when the model computes what its text means: at every
// checked point its loaded current must be zero.
//
// A disagreement that central differences alone report can be a jump of the model (floor, an
// integer conversion, a condition) between the two points of a difference rather than a wrong
// derivative. It counts only when it is confirmed: at the point and at a point shifted a little,
// some entry disagrees with its differences at the standard step and at an eighth of it while
// the two differences agree with each other (a jump gives differences that grow as the step
// shrinks; a wrong derivative gives the same difference at both steps).
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../host/DeviceHost.h"
#include "../host/HostChecks.h"
#include "../host/ModelLibrary.h"

namespace {

using namespace hosttest;

// The generator's splitmix64, so that a seed gives the same points everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) { }
    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Uniform in [lo, hi).
    double uniform(double lo, double hi)
    {
        return lo + (hi - lo) * static_cast<double>(next() >> 11) * 0x1.0p-53;
    }

private:
    std::uint64_t state_;
};

// Whether every loaded value is finite and far from overflowing: the runtime's exponentials
// saturate before they overflow, and a saturated value has no differences where its derivative
// has a value.
bool finite(const LoadResult& loaded)
{
    for (const auto* side : {&loaded.rhs, &loaded.rhsQ})
        for (double v : *side)
            if (!(std::fabs(v) < 1e150)) return false;
    for (const auto* matrix : {&loaded.jacobian, &loaded.jacobianQ})
        for (const auto& row : *matrix)
            for (double v : row)
                if (!(std::fabs(v) < 1e150)) return false;
    return true;
}

// Moves every unknown to the target in steps of at most `most`, loading at each step, as a
// simulator's Newton iterations arrive at a point: the limiting functions of $limit keep the
// value of their last call and would cut a jump. Answers the load at the target.
LoadResult moveTo(DeviceHost& host, const std::vector<double>& target, double most)
{
    std::vector<double> start = host.values();
    double largest = 0.0;
    for (std::size_t i = 0; i < target.size(); ++i)
        largest = std::max(largest, std::fabs(target[i] - start[i]));
    const int steps = std::max(1, static_cast<int>(std::ceil(largest / most)));
    for (int k = 1; k < steps; ++k) {
        std::vector<double> x(target.size());
        for (std::size_t i = 0; i < target.size(); ++i)
            x[i] = start[i] + (target[i] - start[i]) * k / steps;
        host.setValues(x);
        host.load();
    }
    host.setValues(target);
    return host.load();
}

// The right-hand sides (resistive, then reactive) at the values with one unknown moved.
std::vector<double> sidesAt(
    DeviceHost& host, std::vector<double> x, std::size_t column, double value)
{
    x[column] = value;
    host.setValues(x);
    LoadResult loaded = host.load();
    std::vector<double> sides = loaded.rhs;
    sides.insert(sides.end(), loaded.rhsQ.begin(), loaded.rhsQ.end());
    return sides;
}

// Whether some entry of the Jacobians at the host's values disagrees with its central
// differences at the standard step and at an eighth of it, the two differences agreeing with
// each other; the first such entry is described. The values are restored.
bool confirmed(DeviceHost& host, const Tolerance& tolerance, std::string& where)
{
    const std::vector<double> x = host.values();
    const LoadResult full = host.load();
    const std::size_t n = host.unknownCount();
    bool found = false;
    for (std::size_t column = 0; column < n && !found; ++column) {
        std::vector<std::vector<double>> fd(2);
        for (int s = 0; s < 2; ++s) {
            const double step =
                (s == 0 ? 1.0 : 0.125) * tolerance.step * std::max(1.0, std::fabs(x[column]));
            std::vector<double> plus = sidesAt(host, x, column, x[column] + step);
            std::vector<double> minus = sidesAt(host, x, column, x[column] - step);
            const double up = (x[column] + step) - x[column];
            fd[s].resize(plus.size());
            for (std::size_t r = 0; r < plus.size(); ++r)
                fd[s][r] = (plus[r] - minus[r]) / (2.0 * up);
        }
        for (std::size_t r = 0; r < 2 * n && !found; ++r) {
            const bool reactive = r >= n;
            const std::size_t row = reactive ? r - n : r;
            const double j = reactive ? full.jacobianQ[row][column] : full.jacobian[row][column];
            const double floor = reactive ? tolerance.reactiveFloor : tolerance.floor;
            const double a = fd[0][r], b = fd[1][r];
            // The row's differences cannot resolve a change below the rounding of its largest
            // terms (its right-hand side and each entry times its unknown) over the step: a row
            // of values near 1e79 shows no entry of 1.
            const auto& rowEntries = reactive ? full.jacobianQ[row] : full.jacobian[row];
            double scale = std::fabs(reactive ? full.rhsQ[row] : full.rhs[row]);
            for (std::size_t k = 0; k < n; ++k)
                scale = std::max(scale, std::fabs(rowEntries[k]) * std::max(1.0, std::fabs(x[k])));
            const double smallest = tolerance.step * 0.125 * std::max(1.0, std::fabs(x[column]));
            const double resolution =
                64.0 * std::numeric_limits<double>::epsilon() * scale / (2.0 * smallest);
            // The differences agree with each other to a part in a thousand ...
            const double spread = std::fabs(a - b);
            if (!(spread <= 1e-3 * std::max(std::fabs(a), std::fabs(b)) + 1e3 * floor)) continue;
            // ... and both are far from the loaded entry: ten times what the two steps differ
            // by, and a part in ten thousand.
            const double off = std::min(std::fabs(j - a), std::fabs(j - b));
            if (!(off > 10.0 * spread + 1e-4 * std::max(std::fabs(j), std::fabs(a)) + 1e3 * floor +
                        resolution))
                continue;
            char text[200];
            std::snprintf(text, sizeof text, "%.10g, differences %.10g and %.10g", j, a, b);
            where = std::string(reactive ? "reactive" : "resistive") + " d(" +
                host.unknownName(row) + ")/d(" + host.unknownName(column) + "): loaded " + text;
            found = true;
        }
    }
    host.setValues(x);
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 7) {
        std::fprintf(stderr,
            "usage: %s <vlxc> <home> <folder> <entry> <module> <seed> [vlxc options...]\n",
            argv[0]);
        return 3;
    }
    // The library builder reads the compiler and the home from these; it runs the compiler in
    // a folder of its own, so both are made absolute.
    for (int i : {1, 2}) {
        char* absolute = ::realpath(argv[i], nullptr);
        if (!absolute) {
            std::fprintf(stderr, "%s: no such file or folder: %s\n", argv[0], argv[i]);
            return 3;
        }
        ::setenv(i == 1 ? "VLXC_GEN_VLXC" : "VLXC_GEN_HOME", absolute, 1);
        std::free(absolute);
    }
    char* end = nullptr;
    const std::uint64_t seed = std::strtoull(argv[6], &end, 10);
    if (end == argv[6] || *end != '\0') {
        std::fprintf(stderr, "%s: the seed must be a decimal number: %s\n", argv[0], argv[6]);
        return 3;
    }
    std::vector<std::string> options(argv + 7, argv + argc);

    ModelLibrary library(argv[3], argv[4], argv[5], "", options);
    if (!library.ok()) {
        std::printf("the model does not build for the host: %s\n", library.error().c_str());
        return 2;
    }
    DeviceHost host(library, {});
    if (!host.setUp()) {
        // The first error on the first line, which genfuzz quotes.
        std::printf("the host cannot set the model up: %s\n%s",
            host.errors().empty() ? "" : host.errors().front().c_str(),
            joined(host.errors()).c_str());
        return 2;
    }
    Random random(seed ^ 0x6a09e667f3bcc909ULL);
    const Tolerance tolerance;
    const std::size_t n = host.unknownCount();
    int checked = 0, skipped = 0;
    const int points = 3;
    for (int attempt = 0; checked < points && attempt < 4 * points; ++attempt) {
        std::vector<double> target(n);
        for (double& value : target) value = random.uniform(-1.0, 1.0);
        const LoadResult loaded = moveTo(host, target, 0.02);
        if (!finite(loaded)) {
            ++skipped;
            continue;
        }
        ++checked;
        for (std::size_t i = 0; i < n; ++i) {
            if (host.unknownName(i).rfind("valcheck", 0) != 0) continue;
            if (std::fabs(loaded.rhs[i]) <= 1e-9) continue;
            std::printf("value-check node %s carries %.17g at point %d:\n",
                host.unknownName(i).c_str(), loaded.rhs[i], checked);
            for (std::size_t j = 0; j < n; ++j)
                std::printf("  %s = %.17g\n", host.unknownName(j).c_str(), target[j]);
            return 4;
        }
        std::vector<std::string> failures = checkJacobian(host, tolerance);
        if (failures.empty()) continue;
        // Confirmed at the point and at a point shifted a little, or it was a jump.
        std::string here, near;
        if (!confirmed(host, tolerance, here)) continue;
        std::vector<double> shifted = target;
        for (double& value : shifted) value += random.uniform(-1e-3, 1e-3);
        if (!finite(moveTo(host, shifted, 0.02)) || !confirmed(host, tolerance, near)) continue;
        std::printf("the Jacobian disagrees with central differences at point %d:\n", checked);
        for (std::size_t i = 0; i < n; ++i)
            std::printf("  %s = %.17g\n", host.unknownName(i).c_str(), target[i]);
        std::printf("%s", joined(failures).c_str());
        std::printf("confirmed at the point (%s) and near it (%s)\n", here.c_str(), near.c_str());
        return 1;
    }
    std::printf("checked %d point(s), %d skipped (values not finite or near overflowing)\n",
        checked, skipped);
    if (!host.errors().empty()) {
        std::printf("the host reports:\n%s", joined(host.errors()).c_str());
        return 2;
    }
    return 0;
}
