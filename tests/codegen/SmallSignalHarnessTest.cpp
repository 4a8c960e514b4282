// The factors that the load text hands to the runtime for small-signal stimuli and noise
// sources, against central differences: each stimulus or source of a body is replaced by a
// parameter that reads an input of the harness function, and the difference of the contributed
// value by that input at zero must equal the summed factors of that stimulus or source.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "LoadHarness.h"

namespace small_signal_harness_test {

namespace {

// Each body is compiled twice, once with real stimulus or noise calls and once with the parameters
// s0 and s1 in their places.
struct FactorRow {
    const char* label;
    // "@0" and "@1" stand for the first and the second stimulus or source; each occurs once.
    const char* body;
};

// Selects both the calls put into the bodies and the list of the run that is read back, acFactors
// or noise.
enum class Kind { Stimulus, Noise };

std::string expand(std::string body, const std::vector<std::string>& sources)
{
    // Every search starts again at the front of the body, so a replacement must never contain its
    // own mark or the loop would not end. A body without "@1" simply ignores the second entry.
    for (std::size_t k = 0; k < sources.size(); ++k) {
        const std::string mark = "@" + std::to_string(k);
        for (std::size_t at; (at = body.find(mark)) != std::string::npos;)
            body.replace(at, mark.size(), sources[k]);
    }
    return "parameter real s0 = 0, s1 = 0, k = 1.5;\nreal x, y;\ninteger n;\n" + body;
}

const std::vector<FactorRow>& factorRows()
{
    // The expected factor is the derivative by the source at zero. For "divided by" that is -V(a)
    // * V(b) / 9, so V(a) = 0.9 and V(b) = 1 give -0.1. For "a variable read twice" it is (2 *
    // V(b) + 1) * V(a), which needs the factors of both reads.
    static const std::vector<FactorRow> rows = {
        {"direct, times a parameter", "analog I(a, b) <+ k * @0 + V(a);"},
        {"through a product with the solution", "analog I(a, b) <+ V(a) * (@0 + V(b) * V(b));"},
        {"through a quotient", "analog I(a, b) <+ (V(a) + @0) / (2 + V(b) * V(b));"},
        {"divided by", "analog I(a, b) <+ V(a) / (3 + @0 * V(b));"},
        {"through a conditional on the solution",
            "analog I(a, b) <+ V(a) > 0 ? 2 * @0 * V(b) : V(a) * @1 - V(b);"},
        {"two of them", "analog I(a, b) <+ @0 * V(a) + (@1 + V(b)) * (3 - V(a));"},
        {"through x = 2*x + stimulus",
            "analog begin\nx = V(a);\nx = 2 * x + @0;\nI(a, b) <+ x * V(b);\nend"},
        {"a variable read twice",
            "analog begin\nx = @0 * V(a) + V(b);\nI(a, b) <+ x * x + x;\nend"},
        {"through a variable and directly",
            "analog begin\nx = V(b) * @0;\nI(a, b) <+ x * V(a) + k * @1;\nend"},
        {"an else branch assigns it",
            "analog begin\nx = V(a);\nif (V(b) > 0) x = 2 * x;\nelse x = x + @0 * V(b);\n"
            "I(a, b) <+ x * V(a);\nend"},
        {"a later case item assigns it",
            "analog begin\nn = V(a) > 0;\nx = V(b);\n"
            "case (n) 0: x = 3 * x;\n1: x = x * @0 + x;\nendcase\nI(a, b) <+ x * x;\nend"},
        {"through two variables",
            "analog begin\nx = @0 + V(a);\ny = x * V(b) + @1;\nI(a, b) <+ y / (1 + x * x);\nend"},
    };
    return rows;
}

void checkFactors(Kind kind)
{
    // The parameter replaces the whole call, so the magnitude 2.0 and the noise powers must not
    // appear in the factors being compared.
    const std::vector<std::string> sources = kind == Kind::Stimulus
        ? std::vector<std::string> {"ac_stim()", "ac_stim(\"ac\", 2.0)"}
        : std::vector<std::string> {"white_noise(1)", "flicker_noise(2, 1)"};
    for (const FactorRow& row : factorRows()) {
        SCOPED_TRACE(row.label);
        loadtest::LoadModule withSources(expand(row.body, sources));
        loadtest::LoadModule withInputs(expand(row.body, {"s0", "s1"}));
        ASSERT_EQ(withSources.error, "");
        ASSERT_EQ(withInputs.error, "");
        loadtest::LoadHarness factors(withSources), value(withInputs);
        factors.setParameter("$mfactor", "1.0");
        // The parameters read inputs 2 and 3, behind the two potentials, which lets difference()
        // vary a source like any other input.
        value.setParameter("s0", "x[2]");
        value.setParameter("s1", "x[3]");
        ASSERT_TRUE(factors.build());
        ASSERT_TRUE(value.build());
        const bool twoSources = std::string(row.body).find("@1") != std::string::npos;
        // Seeded anew for each row, so all rows are checked at the same ten points and a failure
        // can be repeated.
        std::mt19937 random(1357);
        std::uniform_real_distribution<double> potential(-1.5, 1.5);
        for (int p = 0; p < 10; ++p) {
            std::vector<double> x {potential(random), potential(random), 0.0, 0.0};
            loadtest::LoadRun run = factors.run(x);
            // One source may be reported in several pieces; 0.4 and 0.6 under index 0 count as
            // 1.0.
            std::map<int, double> byIndex;
            for (const auto& entry : kind == Kind::Stimulus ? run.acFactors : run.noise)
                byIndex[entry.first] += entry.second;
            for (int source = 0; source < (twoSources ? 2 : 1); ++source) {
                // An index that was not reported reads as zero, which is right for a source in the
                // branch not taken, where the numeric difference is zero as well.
                double exact = byIndex[source];
                double numeric = value.difference(x, static_cast<std::size_t>(2 + source));
                // The tolerance is 1e-5 for values up to 1 and relative above that, for example
                // 2e-3 at 200.
                EXPECT_NEAR(
                    exact, numeric, 1e-5 * std::max({1.0, std::fabs(exact), std::fabs(numeric)}))
                    << "source " << source << " at point " << p << "\n"
                    << factors.source();
            }
            // The loop above has already entered the expected indices, so any further index the
            // run reported pushes the size over the limit.
            EXPECT_LE(byIndex.size(), twoSources ? 2u : 1u) << factors.source();
        }
    }
}

} // namespace

TEST(SmallSignalHarnessTest, StimulusFactorsMatchCentralDifferences)
{
    checkFactors(Kind::Stimulus);
}

// The noise entries are compared as signed coefficients, not as powers.
TEST(SmallSignalHarnessTest, NoiseCoefficientsMatchCentralDifferences)
{
    checkFactors(Kind::Noise);
}

} // namespace small_signal_harness_test
