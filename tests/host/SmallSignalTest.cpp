// Noise and AC stimuli of built models, as a simulator's noise and AC analyses receive them:
// every noise source's power density at the analysis frequency and the amplitude it puts into
// the terminals, directly, through a variable and through the analog operators' transfers,
// against the formulas of white, flicker and table noise; the AC stimuli's values on their
// branches in the analyses they name. And parameters as a simulator takes them: real and integer
// array parameters set on the card, and a model's own default outside its declared range kept
// with a warning where a value set there is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DeviceHost.h"
#include "HostChecks.h"
#include "ModelLibrary.h"

namespace small_signal_test {

namespace {

using namespace hosttest;
using Complex = std::complex<double>;

const double kPi = 3.14159265358979323846;
// Boltzmann's constant as the constants header gives it, at the host's temperature.
const double kKT = 1.3806503e-23 * 300.15;

// Each model is built once for the whole program.
const ModelLibrary& model(const std::string& name, const std::string& config = "",
    const std::vector<std::string>& options = {})
{
    static std::map<std::string, std::unique_ptr<ModelLibrary>> built;
    std::string key = name + "|" + config;
    for (const std::string& option : options) key += "|" + option;
    std::unique_ptr<ModelLibrary>& slot = built[key];
    if (!slot)
        slot = std::make_unique<ModelLibrary>(
            std::string(VLXC_TEST_SOURCE_DIR) + "/host/models/" + name, name + ".va", name, config,
            options);
    return *slot;
}

#define ASSERT_SET_UP(host) ASSERT_TRUE((host).setUp()) << joined((host).errors())

bool near(Complex a, Complex b, double relative)
{
    return std::abs(a - b) <= relative * std::max(std::abs(a), std::abs(b)) + 1e-300;
}

// The amplitude the named source drives into node `node`: what it enters there directly, and
// what it enters into an analog operator's own equation, which sets the operator's unknown y
// (J[y][y] dy + a[y] = 0) that the node's right-hand side reads through J[node][y].
Complex terminalAmplitude(
    const LoadResult& loaded, const std::string& source, int node, const std::vector<int>& nodes)
{
    std::vector<Complex> a = loaded.noiseAmplitudes(source);
    Complex amplitude = a[node];
    for (std::size_t y = 0; y < a.size(); ++y) {
        if (a[y] == 0.0 ||
            std::find(nodes.begin(), nodes.end(), static_cast<int>(y)) != nodes.end())
            continue;
        amplitude -= loaded.jacobian[node][y] * a[y] / loaded.jacobian[y][y];
    }
    return amplitude;
}

// One noise source of a model at one frequency: the amplitude it drives into terminal p (the
// square root of its density times the transfer from the source to the terminal current, with
// its phase) and the density the source itself has there.
struct NoiseCase {
    const char* source;
    double frequency;
    Complex amplitude;
    double density;
};

struct NoiseModel {
    const char* label;
    const char* model;
    const char* config;
    bool optimised;
    std::vector<NoiseCase> cases;
};

std::vector<NoiseModel> noiseModels()
{
    const double v = 0.5; // V(p, n)
    const double c = 1e-9, kf = 1e-12, af = 1.5;
    auto w = [](double f) { return 2.0 * kPi * f; };
    std::vector<NoiseCase> resistor;
    for (double f : {10.0, 1e3, 1e5}) {
        resistor.push_back({"thermal", f, std::sqrt(4.0 * kKT / 1e3), 4.0 * kKT / 1e3});
        const double flicker = kf * v * v / std::pow(f, af);
        resistor.push_back({"flicker", f, std::sqrt(flicker), flicker});
        resistor.push_back({"carried", f, 3.0 * std::sqrt(2.0), 2.0});
        resistor.push_back({"charge", f, Complex(0.0, w(f) * c * std::sqrt(2.0)), 2.0});
        resistor.push_back({"scaled", f, 3.0 * std::sqrt(2.0), 2.0});
        resistor.push_back({"pcharge", f, Complex(0.0, w(f) * 2.0 * c * std::sqrt(2.0)), 2.0});
        resistor.push_back({"biased", f, v * std::sqrt(2.0), 2.0});
    }
    std::vector<NoiseCase> operators;
    const double td = 1e-6, tau = 1e-3;
    for (double f : {10.0, 1e3, 2.5e5}) {
        operators.push_back({"integrated", f, Complex(0.0, -2.0 / w(f)), 1.0});
        operators.push_back(
            {"delayed", f, std::sqrt(3.0) * std::exp(Complex(0.0, -w(f) * td)), 3.0});
        operators.push_back({"filtered", f, std::sqrt(5.0) / Complex(1.0, w(f) * tau), 5.0});
    }
    // The inline tables hold (10, 1e-20), (1e3, 4e-20); the array (10, 1e-20), (1e3, 3e-20),
    // (1e5, 2e-20), and its slice [2:5] the last two pairs.
    auto table = [](const char* source, double f, double density) {
        return NoiseCase {source, f, std::sqrt(density), density};
    };
    const std::vector<NoiseCase> tables = {
        table("inline", 1.0, 1e-20),
        table("inline", 10.0, 1e-20),
        table("inline", 100.0, 1e-20 + 3e-20 * 90.0 / 990.0),
        table("inline", 1e3, 4e-20),
        table("inline", 1e6, 4e-20),
        table("logarithmic", 100.0, 2e-20),
        table("logarithmic", 1e4, 4e-20),
        table("array", 1e4, 3e-20 - 1e-20 * 9e3 / 99e3),
        table("array", 100.0, 1e-20 + 2e-20 * 90.0 / 990.0),
        table("slice", 100.0, 3e-20),
        table("slice", 1e4, 3e-20 - 1e-20 * 9e3 / 99e3),
    };
    return {
        {"resistor", "noise", "", false, resistor},
        {"resistor (optimised)", "noise", kOptimisedConfig, true, resistor},
        {"resistor (MINIMIZE_MEMORY alone)", "noise", kOptimisedConfig, false, resistor},
        {"resistor (optimised, ddt noise without its state)", "noise",
            "MINIMIZE_MEMORY = 1\nNO_STATE_VAR_FOR_DDT_NOISE = 1\n", true, resistor},
        {"operators", "noiseops", "", false, operators},
        {"tables", "noisetable", "", false, tables},
    };
}

TEST(SmallSignalTest, NoiseSourcesDriveTheirTerminalsAsTheirFormulasSay)
{
    for (const NoiseModel& m : noiseModels()) {
        SCOPED_TRACE(m.label);
        const ModelLibrary& built =
            model(m.model, m.config, m.optimised ? kOptimisedOptions : std::vector<std::string> {});
        ASSERT_TRUE(built.ok()) << built.error();
        DeviceHost host(built, {});
        ASSERT_SET_UP(host);
        const int p = host.nodeIndex("p"), n = host.nodeIndex("n");
        host.setNodes({{"p", 0.5}, {"n", 0.0}});
        // No noise outside a noise analysis.
        EXPECT_TRUE(host.load().noise.empty());
        host.setAnalysis(VLX_ANALYSIS_NOISE, VLX_STEP_NEXT, 0.0);
        for (const NoiseCase& c : m.cases) {
            SCOPED_TRACE(std::string(c.source) + " at " + std::to_string(c.frequency) + " Hz");
            host.setFrequency(c.frequency);
            LoadResult loaded = host.load();
            int additions = 0;
            for (const NoiseEntry& entry : loaded.noise) {
                if (entry.name != c.source) continue;
                ++additions;
                EXPECT_EQ(entry.frequency, c.frequency);
                EXPECT_NEAR(entry.power, c.density, 1e-12 * c.density);
            }
            EXPECT_EQ(additions, 1);
            const Complex amplitude = terminalAmplitude(loaded, c.source, p, {p, n});
            EXPECT_TRUE(near(amplitude, c.amplitude, 1e-9))
                << amplitude << " where " << c.amplitude << " is expected";
            // The same current leaves through n.
            EXPECT_TRUE(near(terminalAmplitude(loaded, c.source, n, {p, n}), -c.amplitude, 1e-9));
        }
        EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
    }
}

// At frequency 0 a flicker source has no finite density and idt no transfer: their additions
// carry NaN (the runtime reports the error and asks the run to stop) where the white sources
// keep their densities.
TEST(SmallSignalTest, NoiseWithoutAValueAtFrequencyZeroIsNaN)
{
    struct ZeroCase {
        const char* model;
        const char* source;
        bool finite;
    };
    const ZeroCase cases[] = {
        {"noise", "thermal", true},
        {"noise", "flicker", false},
        {"noiseops", "delayed", true},
        {"noiseops", "integrated", false},
    };
    for (const ZeroCase& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.source);
        const ModelLibrary& built = model(c.model);
        ASSERT_TRUE(built.ok()) << built.error();
        DeviceHost host(built, {});
        ASSERT_SET_UP(host);
        host.setNodes({{"p", 0.5}, {"n", 0.0}});
        host.setAnalysis(VLX_ANALYSIS_NOISE, VLX_STEP_NEXT, 0.0);
        host.setFrequency(0.0);
        LoadResult loaded = host.load();
        const int p = host.nodeIndex("p"), n = host.nodeIndex("n");
        const Complex amplitude = terminalAmplitude(loaded, c.source, p, {p, n});
        EXPECT_EQ(std::isfinite(amplitude.real()) && std::isfinite(amplitude.imag()), c.finite)
            << amplitude;
    }
}

// The noise of a contribution carries the multiplicity: m devices in parallel give m times the
// density of one, also where the source reaches the terminals through an analog operator (whose
// transfer to the terminals is itself scaled by m) and in the evaluation-optimised forms.
TEST(SmallSignalTest, MfactorScalesTheNoiseDensityOfContributions)
{
    struct MfactorCase {
        const char* label;
        const char* model;
        const char* config;
        bool optimised;
        std::vector<const char*> sources;
    };
    const std::vector<const char*> resistor = {
        "thermal", "flicker", "carried", "charge", "scaled", "pcharge", "biased"};
    const MfactorCase cases[] = {
        {"resistor", "noise", "", false, resistor},
        {"resistor (optimised)", "noise", kOptimisedConfig, true, resistor},
        {"resistor (optimised, ddt noise without its state)", "noise",
            "MINIMIZE_MEMORY = 1\nNO_STATE_VAR_FOR_DDT_NOISE = 1\n", true, resistor},
        {"operators", "noiseops", "", false, {"integrated", "delayed", "filtered"}},
    };
    for (const MfactorCase& c : cases) {
        SCOPED_TRACE(c.label);
        const ModelLibrary& built =
            model(c.model, c.config, c.optimised ? kOptimisedOptions : std::vector<std::string> {});
        ASSERT_TRUE(built.ok()) << built.error();
        DeviceHost one(built, {}), three(built, {{"$mfactor", 3.0}});
        ASSERT_SET_UP(one);
        ASSERT_SET_UP(three);
        for (DeviceHost* host : {&one, &three}) {
            host->setNodes({{"p", 0.5}, {"n", 0.0}});
            host->setAnalysis(VLX_ANALYSIS_NOISE, VLX_STEP_NEXT, 0.0);
            host->setFrequency(1e3);
        }
        const int p = one.nodeIndex("p"), n = one.nodeIndex("n");
        LoadResult single = one.load(), scaled = three.load();
        for (const char* source : c.sources) {
            SCOPED_TRACE(source);
            const double a = std::norm(terminalAmplitude(single, source, p, {p, n}));
            const double b = std::norm(terminalAmplitude(scaled, source, p, {p, n}));
            EXPECT_GT(a, 0.0);
            EXPECT_NEAR(b, 3.0 * a, 1e-12 * b);
        }
        EXPECT_TRUE(one.errors().empty()) << joined(one.errors());
        EXPECT_TRUE(three.errors().empty()) << joined(three.errors());
    }
}

// The stimuli load in the analyses they name only (AC without a name): magnitude and phase
// (radians) as the model sets them, times the contribution's factor, on the contribution's
// branch, a voltage source's on its branch's own unknown.
struct AcCase {
    const char* label;
    std::map<std::string, double> parameters;
    int analysis;
    double magnitude, phase; // of the stimulus on (p, n) named "ac"
};

TEST(SmallSignalTest, AcStimuliLoadOnTheirBranchesInTheAnalysesTheyName)
{
    const AcCase cases[] = {
        {"defaults", {}, VLX_ANALYSIS_AC, 2.0, 0.5},
        {"set", {{"mag", 0.25}, {"ph", -1.0}}, VLX_ANALYSIS_AC, 0.25, -1.0},
        {"noise analysis", {}, VLX_ANALYSIS_NOISE, 0.0, 0.0},
        {"dc", {}, VLX_ANALYSIS_DC, 0.0, 0.0},
        {"transient", {}, VLX_ANALYSIS_TRAN, 0.0, 0.0},
    };
    for (const AcCase& c : cases) {
        SCOPED_TRACE(c.label);
        const ModelLibrary& built = model("acstim");
        ASSERT_TRUE(built.ok()) << built.error();
        DeviceHost host(built, c.parameters);
        ASSERT_SET_UP(host);
        const int p = host.nodeIndex("p"), n = host.nodeIndex("n"), m = host.nodeIndex("m");
        host.setNodes({{"p", 0.5}, {"n", 0.0}});
        host.setAnalysis(c.analysis, VLX_STEP_NEXT, 0.0);
        host.setFrequency(1e3);
        LoadResult loaded = host.load();
        std::map<int, const AcEntry*> byIndex;
        for (const AcEntry& entry : loaded.ac) {
            EXPECT_TRUE(byIndex.emplace(entry.index, &entry).second)
                << "stimulus " << entry.index << " loads twice";
        }
        std::vector<Complex> values = loaded.acValues();
        if (c.analysis == VLX_ANALYSIS_AC) {
            ASSERT_EQ(loaded.ac.size(), 2u);
            ASSERT_TRUE(byIndex.count(0) && byIndex.count(1));
            const AcEntry& named = *byIndex[0];
            EXPECT_EQ(named.analyses, std::vector<std::string> {"ac"});
            EXPECT_EQ(named.magnitude, c.magnitude);
            EXPECT_EQ(named.phase, c.phase);
            EXPECT_EQ(named.factor, 1.0);
            EXPECT_EQ(named.plus, p);
            EXPECT_EQ(named.minus, n);
            const Complex expected = std::polar(c.magnitude, c.phase);
            EXPECT_TRUE(near(named.value, expected, 1e-15)) << named.value;
            EXPECT_TRUE(near(values[p], expected, 1e-15)) << values[p];
            EXPECT_TRUE(near(values[n], -expected, 1e-15)) << values[n];
            // V(m, n) <+ 3 * ac_stim(): magnitude 1, phase 0, on the branch's unknown.
            const AcEntry& source = *byIndex[1];
            EXPECT_TRUE(source.analyses.empty());
            EXPECT_EQ(source.magnitude, 1.0);
            EXPECT_EQ(source.phase, 0.0);
            EXPECT_EQ(source.factor, 3.0);
            EXPECT_EQ(source.value, Complex(3.0));
            EXPECT_GE(source.plus, 0);
            EXPECT_NE(source.plus, p);
            EXPECT_NE(source.plus, n);
            EXPECT_NE(source.plus, m);
            EXPECT_EQ(source.minus, -1);
        } else if (c.analysis == VLX_ANALYSIS_NOISE) {
            ASSERT_EQ(loaded.ac.size(), 1u);
            ASSERT_TRUE(byIndex.count(2));
            EXPECT_EQ(byIndex[2]->analyses, std::vector<std::string> {"noise"});
            EXPECT_EQ(byIndex[2]->value, Complex(7.0));
            EXPECT_EQ(values[p], Complex(7.0));
        } else {
            EXPECT_TRUE(loaded.ac.empty());
        }
        // The stimuli never reach the large-signal right-hand side.
        EXPECT_DOUBLE_EQ(loaded.rhs[p], 0.5e-3);
        EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
    }
}

// Array parameters set on the card reach the model: the conductance g[k] * sel[1]; values that
// do not fill the declared range, a fraction in an integer array and an element outside the
// range are refused.
struct ArrayCase {
    const char* label;
    std::map<std::string, std::vector<double>> arrays;
    std::map<std::string, double> parameters;
    const char* refusal; // empty: accepted
    double conductance;
};

TEST(SmallSignalTest, ArrayParametersReachTheModel)
{
    const ArrayCase cases[] = {
        {"defaults", {}, {}, "", 2e-3 * 2},
        {"defaults, another element", {}, {{"k", 2}}, "", 3e-3 * 2},
        {"real array set", {{"g", {5e-3, 6e-3, 7e-3}}}, {{"k", 2}}, "", 7e-3 * 2},
        {"integer array set", {{"sel", {3, 1}}}, {{"k", 0}}, "", 1e-3 * 3},
        {"both set", {{"g", {1.0, 0.5, 0.25}}, {"sel", {4, 4}}}, {}, "", 0.5 * 4},
        {"too few values", {{"g", {1e-3, 2e-3}}}, {}, "array parameter g takes 3 values, not 2",
            0.0},
        {"too many values", {{"sel", {1, 2, 3}}}, {}, "array parameter sel takes 2 values, not 3",
            0.0},
        {"fraction in an integer array", {{"sel", {1.5, 1}}}, {},
            "integer array parameter sel is given 1.5", 0.0},
        {"element outside the range", {{"sel", {5, 1}}}, {},
            "parameter sel = 5 lies outside its range from [1:4]", 0.0},
        {"scalar set as an array", {{"k", {1}}}, {}, "the module has no array parameter k", 0.0},
        {"no such array", {{"h", {1}}}, {}, "the module has no array parameter h", 0.0},
    };
    for (bool optimised : {false, true})
        for (const ArrayCase& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (optimised ? " (optimised)" : ""));
            const ModelLibrary& built =
                optimised ? model("arrays", kOptimisedConfig, kOptimisedOptions) : model("arrays");
            ASSERT_TRUE(built.ok()) << built.error();
            DeviceHost host(built, c.parameters);
            for (const auto& array : c.arrays) host.setArrayParameter(array.first, array.second);
            const bool accepted = host.setUp();
            if (*c.refusal) {
                EXPECT_FALSE(accepted);
                EXPECT_NE(joined(host.errors()).find(c.refusal), std::string::npos)
                    << joined(host.errors());
                continue;
            }
            ASSERT_TRUE(accepted) << joined(host.errors());
            const int p = host.nodeIndex("p");
            host.setNodes({{"p", 2.0}, {"n", 0.0}});
            LoadResult loaded = host.load();
            EXPECT_NEAR(loaded.rhs[p], 2.0 * c.conductance, 1e-12 * c.conductance);
            EXPECT_NEAR(loaded.jacobian[p][p], c.conductance, 1e-12 * c.conductance);
            EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
        }
}

// The model's own defaults tt = 0 (range (0:inf)) and level = 0 (range [1:3]) lie outside their
// ranges: the model loads with them and a warning for each; a value set outside the range is
// refused, one set inside it silences its warning.
struct DefaultRangeCase {
    const char* label;
    std::map<std::string, double> parameters;
    const char* refusal; // empty: accepted
    std::vector<std::string> warnings;
    double offset; // (tt + level) * 1e-9
};

TEST(SmallSignalTest, OwnDefaultsOutsideTheirRangesLoadWithAWarning)
{
    const std::string tt = "parameter tt = 0 lies outside its range from (0:inf), kept as the "
                           "model's default";
    const std::string level = "parameter level = 0 lies outside its range from [1:3], kept as "
                              "the model's default";
    const DefaultRangeCase cases[] = {
        {"defaults", {}, "", {level, tt}, 0.0},
        {"level set inside", {{"level", 2}}, "", {tt}, 2e-9},
        {"both set inside", {{"level", 3}, {"tt", 1.0}}, "", {}, 4e-9},
        {"level set outside", {{"level", 5}}, "parameter level = 5 lies outside its range", {},
            0.0},
        {"tt set to its own default", {{"tt", 0.0}}, "parameter tt = 0 lies outside its range", {},
            0.0},
    };
    for (const DefaultRangeCase& c : cases) {
        SCOPED_TRACE(c.label);
        const ModelLibrary& built = model("arrays");
        ASSERT_TRUE(built.ok()) << built.error();
        DeviceHost host(built, c.parameters);
        const bool accepted = host.setUp();
        if (*c.refusal) {
            EXPECT_FALSE(accepted);
            EXPECT_NE(joined(host.errors()).find(c.refusal), std::string::npos)
                << joined(host.errors());
            continue;
        }
        ASSERT_TRUE(accepted) << joined(host.errors());
        EXPECT_EQ(host.warnings(), c.warnings);
        host.setNodes({{"p", 1.0}, {"n", 0.0}});
        LoadResult loaded = host.load();
        EXPECT_NEAR(loaded.rhs[host.nodeIndex("p")], 4e-3 + c.offset, 1e-15);
        EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
    }
}

} // namespace

} // namespace small_signal_test
