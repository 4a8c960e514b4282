// The load benchmark (not a test): one module built against each of one or more runtime homes,
// an instance of each set up at one bias, and the time of one full load and of one
// right-hand-side-only load: after a warm-up, batches of loads in a tight loop timed with the
// thread's CPU clock, the homes taking turns batch by batch; per home the median time per load
// and the spread (lowest and highest batch). The loads of all homes are compared bit for bit.
//   vlxc_load_bench [options] <source folder> <entry file> <module>
// --home LABEL=DIR      a runtime home (repeatable; default: $VLXC_BENCH_HOME as "home")
// --set NAME=VALUE      a parameter of the model card (repeatable)
// --bias NODE=VALUE     a node's potential (repeatable; other unknowns stay 0)
// --optimised           the evaluation-optimised form (MINIMIZE_MEMORY and -fast_compact)
// --batches N           timed batches per home and load kind (default 9)
// --seconds S           the length of one batch, roughly (default 0.05)
// The compiler is $VLXC_BENCH_VLXC; the model's C is built with $VLXC_HOST_CFLAGS.
// Prints one line per home: "LABEL full NS LO HI rhs NS LO HI" (nanoseconds per load), then
// "loads identical" or "loads differ".
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../host/DeviceHost.h"
#include "../host/ModelLibrary.h"

namespace {

using hosttest::DeviceHost;
using hosttest::LoadResult;
using hosttest::ModelLibrary;

double threadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Nanoseconds per load of `count` loads.
double timeLoads(DeviceHost& host, bool rhsOnly, long count)
{
    const double start = threadSeconds();
    for (long i = 0; i < count; ++i) host.loadInPlace(rhsOnly);
    return 1e9 * (threadSeconds() - start) / static_cast<double>(count);
}

bool splitSetting(const std::string& text, std::string& name, double& value)
{
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    name = text.substr(0, eq);
    char* end = nullptr;
    value = std::strtod(text.c_str() + eq + 1, &end);
    return end && *end == '\0' && end != text.c_str() + eq + 1;
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() &&
        (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

bool sameLoad(const LoadResult& a, const LoadResult& b)
{
    if (!sameBits(a.rhs, b.rhs) || !sameBits(a.rhsQ, b.rhsQ) ||
        !sameBits(a.slotValues, b.slotValues) || a.jacobian.size() != b.jacobian.size())
        return false;
    for (std::size_t i = 0; i < a.jacobian.size(); ++i)
        if (!sameBits(a.jacobian[i], b.jacobian[i]) || !sameBits(a.jacobianQ[i], b.jacobianQ[i]))
            return false;
    return true;
}

struct Side {
    std::string label;
    std::unique_ptr<ModelLibrary> library;
    std::unique_ptr<DeviceHost> host;
    std::vector<double> full, rhs;
};

struct Spread {
    double median, low, high;
};

Spread spreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    return {median, values.front(), values.back()};
}

int usage()
{
    std::cerr << "usage: vlxc_load_bench [--home LABEL=DIR]... [--set NAME=VALUE]... "
                 "[--bias NODE=VALUE]... [--optimised] [--batches N] [--seconds S] "
                 "<source folder> <entry file> <module>\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::pair<std::string, std::string>> homes;
    std::map<std::string, double> parameters, bias;
    std::vector<std::string> positional;
    bool optimised = false;
    int batches = 9;
    double seconds = 0.05;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        std::string name;
        double value = 0.0;
        if (arg == "--home" && hasValue) {
            const std::string text = argv[++i];
            const std::size_t eq = text.find('=');
            if (eq == std::string::npos || eq == 0) return usage();
            homes.emplace_back(text.substr(0, eq), text.substr(eq + 1));
        } else if ((arg == "--set" || arg == "--bias") && hasValue) {
            if (!splitSetting(argv[++i], name, value)) return usage();
            (arg == "--set" ? parameters : bias)[name] = value;
        } else if (arg == "--optimised") {
            optimised = true;
        } else if (arg == "--batches" && hasValue) {
            batches = std::atoi(argv[++i]);
            if (batches <= 0) return usage();
        } else if (arg == "--seconds" && hasValue) {
            seconds = std::atof(argv[++i]);
            if (!(seconds > 0.0)) return usage();
        } else if (!arg.empty() && arg[0] == '-') {
            return usage();
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 3 || !::getenv("VLXC_BENCH_VLXC")) return usage();
    if (homes.empty()) {
        const char* home = ::getenv("VLXC_BENCH_HOME");
        if (!home) return usage();
        homes.emplace_back("home", home);
    }

    std::vector<Side> sides;
    for (const auto& home : homes) {
        // ModelLibrary copies the home that VLXC_BENCH_HOME names at its construction.
        ::setenv("VLXC_BENCH_HOME", home.second.c_str(), 1);
        Side side;
        side.label = home.first;
        side.library = optimised
            ? std::make_unique<ModelLibrary>(positional[0], positional[1], positional[2],
                  hosttest::kOptimisedConfig, hosttest::kOptimisedOptions)
            : std::make_unique<ModelLibrary>(positional[0], positional[1], positional[2]);
        if (!side.library->ok()) {
            std::cerr << side.label << ": " << side.library->error() << "\n";
            return 1;
        }
        side.host = std::make_unique<DeviceHost>(*side.library, parameters);
        if (!side.host->setUp()) {
            for (const auto& error : side.host->errors())
                std::cerr << side.label << ": " << error << "\n";
            return 1;
        }
        side.host->setNodes(bias);
        sides.push_back(std::move(side));
    }

    // The loads of every home, bit for bit, at the bias: a full load, then a right-hand side.
    bool identical = true;
    std::vector<LoadResult> firstFull, firstRhs;
    for (Side& side : sides) {
        LoadResult full = side.host->load();
        LoadResult rhs = side.host->loadRhs();
        if (!firstFull.empty())
            identical =
                identical && sameLoad(full, firstFull.front()) && sameLoad(rhs, firstRhs.front());
        firstFull.push_back(full);
        firstRhs.push_back(rhs);
    }

    // Warm-up, and the number of loads that fills a batch.
    long count = 1;
    for (Side& side : sides) {
        for (bool rhsOnly : {false, true}) {
            timeLoads(*side.host, rhsOnly, 1000);
            const double ns = timeLoads(*side.host, rhsOnly, 1000);
            count = std::max(count, static_cast<long>(seconds * 1e9 / std::max(ns, 1.0)));
        }
    }
    for (int b = 0; b < batches; ++b)
        for (Side& side : sides) {
            side.full.push_back(timeLoads(*side.host, false, count));
            side.rhs.push_back(timeLoads(*side.host, true, count));
        }
    std::cout.setf(std::ios::fixed);
    std::cout.precision(1);
    for (const Side& side : sides) {
        const Spread full = spreadOf(side.full), rhs = spreadOf(side.rhs);
        std::cout << side.label << " full " << full.median << " " << full.low << " " << full.high
                  << " rhs " << rhs.median << " " << rhs.low << " " << rhs.high << "\n";
    }
    std::cout << (identical ? "loads identical" : "loads differ") << "\n";
    for (const Side& side : sides)
        if (!side.host->errors().empty()) {
            for (const auto& error : side.host->errors())
                std::cerr << side.label << ": " << error << "\n";
            return 1;
        }
    return identical ? 0 : 1;
}
