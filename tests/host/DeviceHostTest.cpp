// Built device models loaded and evaluated by the host: the loaded values are right (a resistor's
// current, a diode's exponential), every Jacobian column agrees with central differences of the
// loaded right-hand side, the right-hand-side load agrees with the full load and $mfactor scales
// every loaded value.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DeviceHost.h"
#include "HostChecks.h"
#include "ModelLibrary.h"

namespace {

using namespace hosttest;

std::string modelFolder(const std::string& name)
{
    return std::string(VLXC_TEST_SOURCE_DIR) + "/host/models/" + name;
}

// Each model is built once for the whole program.
const ModelLibrary& library(const std::string& folder, const std::string& entry,
    const std::string& module, const std::string& config = "")
{
    static std::map<std::string, std::unique_ptr<ModelLibrary>> built;
    std::unique_ptr<ModelLibrary>& slot = built[folder + "|" + module + "|" + config];
    if (!slot) slot = std::make_unique<ModelLibrary>(folder, entry, module, config);
    return *slot;
}

const ModelLibrary& ownModel(const std::string& folder, const std::string& module)
{
    return library(modelFolder(folder), folder + ".va", module);
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size() && i < 40; ++i) text += lines[i] + "\n";
    if (lines.size() > 40) text += "... " + std::to_string(lines.size() - 40) + " more\n";
    return text;
}

#define ASSERT_SET_UP(host) ASSERT_TRUE((host).setUp()) << joined((host).errors())

// The thermal voltage at the host's temperature, with the constants header's P_K and P_Q.
const double kVt = 1.3806503e-23 * 300.15 / 1.602176462e-19;

TEST(DeviceHostTest, ResistorLoadsOhmsLaw)
{
    DeviceHost host(ownModel("res", "res"), {{"r", 1000.0}});
    ASSERT_SET_UP(host);
    ASSERT_EQ(host.unknownCount(), 2u);
    EXPECT_EQ(host.topologyReports(), 1);
    host.setNodes({{"p", 1.0}, {"n", 0.0}});
    LoadResult loaded = host.load();
    const int p = host.nodeIndex("p"), n = host.nodeIndex("n");
    EXPECT_DOUBLE_EQ(loaded.rhs[p], 1e-3);
    EXPECT_DOUBLE_EQ(loaded.rhs[n], -1e-3);
    EXPECT_DOUBLE_EQ(loaded.jacobian[p][p], 1e-3);
    EXPECT_DOUBLE_EQ(loaded.jacobian[p][n], -1e-3);
    EXPECT_DOUBLE_EQ(loaded.jacobian[n][p], -1e-3);
    EXPECT_DOUBLE_EQ(loaded.jacobian[n][n], 1e-3);
    EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
}

TEST(DeviceHostTest, DiodeLoadsItsExponentialCurrent)
{
    DeviceHost host(ownModel("diode", "diode"), {{"is", 2e-14}, {"n", 1.5}});
    ASSERT_SET_UP(host);
    const int a = host.nodeIndex("a"), c = host.nodeIndex("c");
    for (double bias = -1.0; bias <= 0.75 + 1e-9; bias += 0.125) {
        host.setNodes({{"a", bias + 0.5}, {"c", 0.5}});
        LoadResult loaded = host.load();
        double expected = 2e-14 * (std::exp(bias / (1.5 * kVt)) - 1.0);
        EXPECT_NEAR(loaded.rhs[a], expected, 1e-9 * std::fabs(expected)) << "bias " << bias;
        EXPECT_NEAR(loaded.rhs[c], -expected, 1e-9 * std::fabs(expected)) << "bias " << bias;
    }
    EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
}

TEST(DeviceHostTest, CapacitorLoadsItsChargeAsReactiveRightHandSide)
{
    DeviceHost host(ownModel("cap", "cap"), {{"c", 2e-9}, {"c2", 3e-10}});
    ASSERT_SET_UP(host);
    const int p = host.nodeIndex("p"), n = host.nodeIndex("n");
    host.setNodes({{"p", 1.5}, {"n", -0.5}});
    LoadResult loaded = host.load();
    EXPECT_DOUBLE_EQ(loaded.rhsQ[p], 2e-9 * 2.0 + 3e-10 * 4.0);
    EXPECT_DOUBLE_EQ(loaded.rhsQ[n], -(2e-9 * 2.0 + 3e-10 * 4.0));
    EXPECT_DOUBLE_EQ(loaded.jacobianQ[p][p], 2e-9 + 2.0 * 3e-10 * 2.0);
    EXPECT_EQ(loaded.rhs[p], 0.0);
    EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
}

// One model of the checks: where it comes from, its parameters, the bias points (node
// potentials) and the tolerance floor of its Jacobian columns. The step is 1e-6 V throughout.
struct HostCase {
    const char* label;
    std::string folder;
    std::string entry;
    std::string module;
    std::map<std::string, double> parameters;
    std::vector<std::map<std::string, double>> biases;
    double floor;
};

std::vector<HostCase> ownCases()
{
    std::vector<std::map<std::string, double>> diodeBiases;
    for (double v = -1.0; v <= 0.75 + 1e-9; v += 0.25)
        diodeBiases.push_back({{"a", v}, {"c", 0.0}});
    std::vector<std::map<std::string, double>> seriesBiases;
    for (double v = -1.0; v <= 0.75 + 1e-9; v += 0.25)
        seriesBiases.push_back({{"a", v}, {"ai", v}, {"c", 0.0}});
    return {
        {"resistor", modelFolder("res"), "res.va", "res", {{"r", 1000.0}},
            {{{"p", 1.0}, {"n", 0.0}}, {{"p", -2.0}, {"n", 3.0}}}, 1e-12},
        {"capacitor", modelFolder("cap"), "cap.va", "cap", {{"c", 2e-12}, {"c2", 5e-13}},
            {{{"p", 0.0}, {"n", 0.0}}, {{"p", 1.5}, {"n", -0.5}}, {{"p", -3.0}, {"n", 0.0}}},
            1e-22},
        {"diode", modelFolder("diode"), "diode.va", "diode", {}, diodeBiases, 1e-20},
        {"diode with series resistance", modelFolder("diode"), "diode.va", "diode_rs",
            {{"rs", 50.0}}, seriesBiases, 1e-20},
    };
}

class HostCaseTest : public ::testing::TestWithParam<HostCase> { };

TEST_P(HostCaseTest, EveryJacobianColumnAgreesWithDifferences)
{
    const HostCase& param = GetParam();
    DeviceHost host(library(param.folder, param.entry, param.module), param.parameters);
    ASSERT_SET_UP(host);
    Tolerance tolerance;
    tolerance.floor = param.floor;
    for (const auto& bias : param.biases) {
        host.setNodes(bias);
        std::vector<std::string> failures = checkJacobian(host, tolerance);
        EXPECT_TRUE(failures.empty()) << joined(failures);
    }
    EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
}

TEST_P(HostCaseTest, RightHandSideLoadAgreesWithFullLoad)
{
    const HostCase& param = GetParam();
    DeviceHost host(library(param.folder, param.entry, param.module), param.parameters);
    ASSERT_SET_UP(host);
    for (const auto& bias : param.biases) {
        host.setNodes(bias);
        std::vector<std::string> failures = checkRhsLoad(host);
        EXPECT_TRUE(failures.empty()) << joined(failures);
    }
    EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
}

TEST_P(HostCaseTest, MfactorTwoDoublesEveryLoadedValue)
{
    const HostCase& param = GetParam();
    const ModelLibrary& built = library(param.folder, param.entry, param.module);
    std::map<std::string, double> doubled = param.parameters;
    doubled["$mfactor"] = 2.0;
    DeviceHost plain(built, param.parameters);
    DeviceHost scaled(built, doubled);
    ASSERT_SET_UP(plain);
    ASSERT_SET_UP(scaled);
    for (const auto& bias : param.biases) {
        plain.setNodes(bias);
        std::vector<std::string> failures = checkScaled(plain, scaled, 2.0);
        EXPECT_TRUE(failures.empty()) << joined(failures);
    }
}

INSTANTIATE_TEST_SUITE_P(OwnModels, HostCaseTest, ::testing::ValuesIn(ownCases()),
    [](const ::testing::TestParamInfo<HostCase>& info) {
        std::string name;
        for (const char* c = info.param.label; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

} // namespace
