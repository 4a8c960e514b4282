// Long flat chains built, loaded and evaluated: sums and products of a few thousand terms (past
// the depth where their C text stops nesting parentheses), with and without derivatives, in a
// value and in a condition, an else-if chain and a case of as many arms. Each loads the value
// its terms add or multiply up to, and its Jacobian agrees with central differences; so do chains
// that mix the operators of their group (products and quotients; differences and sums that start
// from a term without derivatives). A second
// model goes past the old limit of 10000 nested levels that sums, products and else-if chains
// counted against (they chain now), and nests 4999 conditionals, each with a block. A third runs
// long arms over integer and real variables beside their short form.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "DeviceHost.h"
#include "HostChecks.h"
#include "ModelLibrary.h"

namespace long_chain_test {

using namespace hosttest;

// Terms of each chain: past the depth from which chains are written without parentheses.
constexpr int kTerms = 1100;
constexpr double kParameter = 1.0001;

std::string repeated(const std::string& first, const std::string& next, int count)
{
    std::string text = first;
    for (int i = 1; i < count; ++i) text += next;
    return text;
}

std::string chainsModel()
{
    std::ostringstream va;
    va << "`include \"disciplines.vams\"\n"
          "module chains(a, b, s, q, r, t, c, e, k, u, w);\n"
          "  inout a, b, s, q, r, t, c, e, k, u, w; electrical a, b, s, q, r, t, c, e, k, u, w;\n"
          "  parameter real p = 1.0001;\n"
          "  real x, ys, yq, yr, yt, yc, ye, yk, yu, yw;\n"
          "  integer n;\n"
          "  analog begin\n"
          "    x = V(a, b);\n";
    va << "    ys = " << repeated("x", " + x", kTerms) << ";\n";
    va << "    yq = " << repeated("x", " * (1 + 1e-6 * x)", kTerms) << ";\n";
    va << "    yr = " << repeated("x", " * p", kTerms) << ";\n";
    va << "    yt = (" << repeated("p", " - p", kTerms) << ") * x;\n";
    va << "    yu = " << repeated("x", " * (1 + 1e-6 * x) / (1 + 1e-7 * x)", kTerms / 2) << ";\n";
    va << "    yw = " << repeated("p", " - x + p * x", kTerms / 2) << ";\n";
    va << "    if (" << repeated("x", " + x", kTerms) << " > 0) yc = x; else yc = -2 * x;\n";
    for (int i = 0; i < kTerms; ++i)
        va << (i == 0 ? "    " : "    else ") << "if (x < " << i - kTerms / 2 << ") ye = " << i
           << " * x;\n";
    va << "    else ye = -x;\n";
    va << "    n = floor(x) + " << kTerms / 2 << ";\n    case (n)\n";
    for (int i = 0; i < kTerms; ++i) va << "      " << i << ": yk = " << i << " * x;\n";
    va << "      default: yk = -x;\n    endcase\n";
    va << "    I(s, b) <+ ys; I(q, b) <+ yq; I(r, b) <+ yr; I(t, b) <+ yt;\n"
          "    I(c, b) <+ yc; I(e, b) <+ ye; I(k, b) <+ yk; I(u, b) <+ yu; I(w, b) <+ yw;\n"
          "  end\nendmodule\n";
    return va.str();
}

// Terms and arms of the chains of the second model: past the nesting they counted against.
constexpr int kPastOldLimit = 10001;
// Steps of its nested conditionals, two levels each: ten times as many as were once refused.
// The C compiler's time grows faster than the nest (10000 steps take it about two minutes).
constexpr int kNestSteps = 4999;

std::string limitsModel()
{
    std::ostringstream va;
    va << "`include \"disciplines.vams\"\n"
          "module limits(a, b, s, q, e, d);\n"
          "  inout a, b, s, q, e, d; electrical a, b, s, q, e, d;\n"
          "  real x, ys, yq, ye, yd;\n"
          "  analog begin\n"
          "    x = V(a, b); yd = 0;\n";
    va << "    ys = " << repeated("x", " + x", kPastOldLimit) << ";\n";
    va << "    yq = " << repeated("x", " * (1 + 1e-6 * x)", kPastOldLimit) << ";\n";
    for (int i = 0; i < kPastOldLimit; ++i)
        va << (i == 0 ? "    " : "    else ") << "if (x < " << i - kPastOldLimit / 2
           << ") ye = " << i << " * x;\n";
    va << "    else ye = -x;\n";
    for (int i = 0; i < kNestSteps; ++i) va << "if (x > " << i << ") begin yd = yd + x;\n";
    for (int i = 0; i < kNestSteps; ++i) va << "end else yd = yd * 0.5;\n";
    va << "    I(s, b) <+ ys; I(q, b) <+ yq; I(e, b) <+ ye; I(d, b) <+ yd;\n"
          "  end\nendmodule\n";
    return va.str();
}

// A model, built once into a folder of its own.
std::unique_ptr<ModelLibrary> buildModel(const std::string& name, const std::string& text)
{
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("vlxc-" + name + "-XXXXXX")).string();
    std::string folder = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    std::ofstream(folder + "/" + name + ".va") << text;
    auto library = std::make_unique<ModelLibrary>(folder, name + ".va", name);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return library;
}

const ModelLibrary& chainsLibrary()
{
    static std::unique_ptr<ModelLibrary> built = buildModel("chains", chainsModel());
    return *built;
}

struct Output {
    const char* node;
    std::function<double(double)> expected;
};

// At each x, the outputs load their expected values and the Jacobian agrees with central
// differences.
void checkOutputs(const ModelLibrary& built, const std::vector<Output>& outputs,
    const std::vector<double>& points)
{
    DeviceHost host(built, {});
    ASSERT_TRUE(host.setUp());
    for (double x : points) {
        // Both nodes away from zero, so that the differences step both by the same amount: a
        // step of the grounded node's size would drown in the rounding of the long product.
        host.setNodes({{"a", x / 2}, {"b", -x / 2}});
        LoadResult loaded = host.load();
        for (const Output& output : outputs) {
            double expected = output.expected(x);
            EXPECT_NEAR(loaded.rhs[host.nodeIndex(output.node)], expected,
                1e-9 * std::fabs(expected) + 1e-12)
                << output.node << " at " << x;
        }
        std::vector<std::string> failures = checkJacobian(host, Tolerance());
        EXPECT_TRUE(failures.empty()) << "at " << x << ": " << joined(failures);
    }
}

TEST(LongChainTest, ChainsOfThousandsOfTermsLoadTheirValuesAndJacobian)
{
    const ModelLibrary& built = chainsLibrary();
    ASSERT_TRUE(built.ok()) << built.error();
    const double n = kTerms, half = kTerms / 2;
    checkOutputs(built,
        {
            {"s", [&](double x) { return n * x; }},
            {"q", [&](double x) { return x * std::pow(1 + 1e-6 * x, n - 1); }},
            {"r", [&](double x) { return x * std::pow(kParameter, n - 1); }},
            {"t", [&](double x) { return (2 - n) * kParameter * x; }},
            {"u",
                [&](double x) {
                    return x * std::pow((1 + 1e-6 * x) / (1 + 1e-7 * x), kTerms / 2 - 1);
                }},
            {"w", [&](double x) { return kParameter + (kTerms / 2 - 1) * (kParameter - 1) * x; }},
            {"c", [&](double x) { return x > 0 ? x : -2 * x; }},
            {"e",
                [&](double x) {
                    for (int i = 0; i < kTerms; ++i)
                        if (x < i - half) return i * x;
                    return -x;
                }},
            {"k",
                [&](double x) {
                    double arm = std::floor(x) + half;
                    return arm >= 0 && arm < n ? arm * x : -x;
                }},
        },
        {3.25, -7.75, 0.375, -0.625, 600.5});
}

TEST(LongChainTest, ChainsPastTheOldNestingLimitAndNestingAtTheLimitLoadTheirValuesAndJacobian)
{
    static std::unique_ptr<ModelLibrary> built = buildModel("limits", limitsModel());
    ASSERT_TRUE(built->ok()) << built->error();
    const double n = kPastOldLimit, half = kPastOldLimit / 2;
    checkOutputs(*built,
        {
            {"s", [&](double x) { return n * x; }},
            {"q", [&](double x) { return x * std::pow(1 + 1e-6 * x, n - 1); }},
            {"e",
                [&](double x) {
                    for (int i = 0; i < kPastOldLimit; ++i)
                        if (x < i - half) return i * x;
                    return -x;
                }},
            {"d",
                [&](double x) {
                    // The conditionals that hold add x each; the first that fails halves.
                    int held = 0;
                    while (held < kNestSteps && x > held) ++held;
                    return held < kNestSteps ? held * x * 0.5 : held * x;
                }},
        },
        // The last point passes every nested conditional and no else-if arm holds for it.
        {3.25, -7.75, 0.375, -4321.5, 4997.5, 5003.5});
}

// An else-if chain and a case of many arms whose conditions read an integer variable and whose
// arms update a real one, beside the same value in a short form: the flat runs read and write the
// module's variables as the short form does, to the same bits.
constexpr int kArms = 1100;

std::string variablesModel()
{
    std::ostringstream va;
    va << "`include \"disciplines.vams\"\n"
          "module arms(a, b, e, k, f);\n"
          "  inout a, b, e, k, f; electrical a, b, e, k, f;\n"
          "  real x, ye, yk, yf; integer n, m;\n"
          "  analog begin\n"
          "    x = V(a, b);\n"
          "    n = floor(x) + "
       << kArms / 2 << ";\n    ye = x; yk = x;\n";
    for (int i = 0; i < kArms; ++i)
        va << (i == 0 ? "    " : "    else ") << "if (n == " << i << ") ye = ye + " << i
           << " * x;\n";
    va << "    else ye = -x;\n    case (n)\n";
    for (int i = 0; i < kArms; ++i) va << "      " << i << ": yk = yk + " << i << " * x;\n";
    va << "      default: yk = -x;\n    endcase\n";
    va << "    if (n >= 0 && n < " << kArms
       << ") begin m = n; yf = x + m * x; end else yf = -x;\n"
          "    I(e, b) <+ ye; I(k, b) <+ yk; I(f, b) <+ yf;\n"
          "  end\nendmodule\n";
    return va.str();
}

TEST(LongChainTest, RunsOfArmsOverVariablesLoadTheBitsOfTheirShortForm)
{
    static std::unique_ptr<ModelLibrary> built = buildModel("arms", variablesModel());
    ASSERT_TRUE(built->ok()) << built->error();
    const double n = kArms, half = kArms / 2;
    auto expected = [&](double x) {
        double arm = std::floor(x) + half;
        return arm >= 0 && arm < n ? x + arm * x : -x;
    };
    checkOutputs(*built, {{"e", expected}, {"k", expected}, {"f", expected}},
        {3.25, -7.75, 0.375, -549.5, 549.25, 600.5, -600.25});
    DeviceHost host(*built, {});
    ASSERT_TRUE(host.setUp());
    for (double x : {3.25, -7.75, 0.375, -549.5, 549.25, 600.5, -600.25}) {
        host.setNodes({{"a", x / 2}, {"b", -x / 2}});
        LoadResult loaded = host.load();
        double shortForm = loaded.rhs[host.nodeIndex("f")];
        EXPECT_EQ(loaded.rhs[host.nodeIndex("e")], shortForm) << "at " << x;
        EXPECT_EQ(loaded.rhs[host.nodeIndex("k")], shortForm) << "at " << x;
    }
}

} // namespace long_chain_test
