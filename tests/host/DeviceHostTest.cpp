// Built device models loaded and evaluated by the host: the loaded values are right (a resistor's
// current, a diode's exponential), every Jacobian column agrees with central differences of the
// loaded right-hand side, the right-hand-side load agrees with the full load and $mfactor scales
// every loaded value; models driven through a simulator's analysis sequence (operating point,
// backward-Euler transient, accepted points, output variables, saved state); and the corpus
// models solved at bias tables of their own, in both forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "DeviceHost.h"
#include "HostChecks.h"
#include "ModelLibrary.h"

namespace device_host_test {

namespace {

using namespace hosttest;

std::string modelFolder(const std::string& name)
{
    return std::string(VLXC_TEST_SOURCE_DIR) + "/host/models/" + name;
}

// Each model is built once for the whole program.
const ModelLibrary& library(const std::string& folder, const std::string& entry,
    const std::string& module, const std::string& config = "",
    const std::vector<std::string>& options = {})
{
    static std::map<std::string, std::unique_ptr<ModelLibrary>> built;
    std::string key = folder + "|" + module + "|" + config;
    for (const std::string& option : options) key += "|" + option;
    std::unique_ptr<ModelLibrary>& slot = built[key];
    if (!slot) slot = std::make_unique<ModelLibrary>(folder, entry, module, config, options);
    return *slot;
}

const ModelLibrary& optimisedModel(const std::string& folder, const std::string& module)
{
    return library(
        modelFolder(folder), folder + ".va", module, kOptimisedConfig, kOptimisedOptions);
}

std::string corpusFolder()
{
    const char* given = std::getenv("VLXC_CORPUS_DIR");
    if (given && *given) return given;
    return std::string(VLXC_TEST_SOURCE_DIR) + "/../../shared/corpus";
}

// A corpus case without the corpus is skipped, unless VLXC_REQUIRE_CORPUS=1 requires it.
bool corpusMissing()
{
    if (std::filesystem::is_directory(corpusFolder())) return false;
    const char* required = std::getenv("VLXC_REQUIRE_CORPUS");
    EXPECT_FALSE(required && std::string(required) == "1")
        << "the model corpus is not at " << corpusFolder()
        << ", and VLXC_REQUIRE_CORPUS=1 requires it";
    return true;
}

#define SKIP_WITHOUT_CORPUS(param)                                                                 \
    if ((param).fromCorpus && corpusMissing()) GTEST_SKIP() << "no model corpus"

const ModelLibrary& ownModel(const std::string& folder, const std::string& module)
{
    return library(modelFolder(folder), folder + ".va", module);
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

// A model with a limexp, events and an ac stimulus: the topology set-up stores into the arrays
// the allocs line sizes, so setting it up must not write outside them, and the limited
// exponential loads its current below the limiting bound.
TEST(DeviceHostTest, LimexpEventsAndAcStimulusSetUpAndLoad)
{
    const ModelLibrary& built = ownModel("events", "events");
    ASSERT_TRUE(built.ok()) << built.error();
    EXPECT_EQ(built.allocs()[0], 1);
    EXPECT_EQ(built.allocs()[2], 1);
    EXPECT_EQ(built.allocs()[3], 2);
    DeviceHost host(built, {{"is", 2e-14}});
    ASSERT_SET_UP(host);
    const int a = host.nodeIndex("a");
    for (double bias : {-0.5, 0.0, 0.25, 0.5}) {
        host.setNodes({{"a", bias}, {"c", 0.0}});
        LoadResult loaded = host.load();
        double expected = 2e-14 * (std::exp(bias / kVt) - 1.0);
        EXPECT_NEAR(loaded.rhs[a], expected, 1e-9 * std::fabs(expected)) << "bias " << bias;
        std::vector<std::string> failures = checkJacobian(host, Tolerance());
        EXPECT_TRUE(failures.empty()) << joined(failures);
    }
    EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
}

// Model and instance parameters arrive on their own tables: an instance parameter on the card is
// the default of the instance, a model parameter on the instance is refused (one with a
// type="instance" attribute too: the compiler reads it from the model), and a value outside
// its declared range (constant bounds, an excluded value, a bound naming another parameter) is
// refused with the parameter's name. The conductance is type scale w / (rsh l), in the plain
// and in the evaluation-optimised form, whose compact-model C reads the model's parameters from
// the model and the instance's from the instance.
struct ParameterCase {
    const char* label;
    std::map<std::string, double> model, instance;
    const char* refusal; // empty: accepted
    double conductance;
};

TEST(DeviceHostTest, ParametersAreSetByKindAndCheckedAgainstTheirRanges)
{
    const ParameterCase cases[] = {
        {"defaults", {}, {}, "", 1e-2},
        {"card and instance", {{"rsh", 50.0}, {"type", -1}}, {{"w", 4e-6}, {"l", 2e-6}}, "", -4e-2},
        {"instance parameter on the card", {{"w", 3e-6}}, {}, "", 3e-2},
        {"instance overrides the card", {{"w", 3e-6}}, {{"w", 5e-6}}, "", 5e-2},
        {"model parameter on the instance", {}, {{"rsh", 50.0}},
            "parameter rsh is a model parameter", 0.0},
        {"type attribute on the card", {{"scale", 2.0}, {"rsh", 50.0}}, {{"w", 3e-6}}, "", 1.2e-1},
        {"type attribute on the instance", {}, {{"scale", 2.0}},
            "parameter scale is a model parameter", 0.0},
        {"unknown parameter", {{"rho", 1.0}}, {}, "the module has no parameter rho", 0.0},
        {"below an open bound", {}, {{"w", -5.0}}, "parameter w = -5 lies outside its range", 0.0},
        {"on an open bound", {}, {{"l", 0.0}}, "parameter l = 0 lies outside its range", 0.0},
        {"excluded value", {{"rsh", 0.0}}, {}, "parameter rsh = 0 lies outside its range", 0.0},
        {"excluded integer", {{"type", 0}}, {}, "parameter type = 0 lies outside its range", 0.0},
        {"above a closed bound", {{"type", 2}}, {}, "parameter type = 2 lies outside its range",
            0.0},
        {"below a bound naming a parameter", {{"lmin", 2.0}}, {},
            "parameter lmax = 1 lies outside its range from (2:inf)", 0.0},
    };
    for (bool optimised : {false, true})
        for (const ParameterCase& param : cases) {
            SCOPED_TRACE(std::string(param.label) + (optimised ? " (optimised)" : ""));
            const ModelLibrary& built =
                optimised ? optimisedModel("sheet", "sheet") : ownModel("sheet", "sheet");
            ASSERT_TRUE(built.ok()) << built.error();
            DeviceHost host(built, param.model, param.instance);
            const bool accepted = host.setUp();
            if (*param.refusal) {
                EXPECT_FALSE(accepted);
                EXPECT_NE(joined(host.errors()).find(param.refusal), std::string::npos)
                    << joined(host.errors());
                continue;
            }
            ASSERT_TRUE(accepted) << joined(host.errors());
            host.setNodes({{"p", 2.0}, {"n", 0.0}});
            LoadResult loaded = host.load();
            EXPECT_NEAR(loaded.rhs[host.nodeIndex("p")], 2.0 * param.conductance,
                1e-12 * std::fabs(param.conductance));
            EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
        }
}

// Analog blocks in the arms of generate if and case constructs: the parameters select one arm,
// whose current alone loads, with its Jacobian; a block outside the constructs always loads.
struct GenerateArmCase {
    const char* label;
    const char* module;
    std::map<std::string, double> parameters;
    double (*current)(double v);
};

TEST(DeviceHostTest, GenerateArmsLoadOnlyTheSelectedArmsCurrent)
{
    const GenerateArmCase cases[] = {
        {"if, then arm", "gen_if", {}, [](double v) { return 1e-3 * v; }},
        {"if, else arm", "gen_if", {{"lin", 0}}, [](double v) { return 1e-3 * v * v; }},
        {"case, first item", "gen_case", {}, [](double v) { return 1e-3 * v; }},
        {"case, second value of an item", "gen_case", {{"mode", 2}},
            [](double v) { return 2e-3 * v * v; }},
        {"case, later item", "gen_case", {{"mode", 3}}, [](double v) { return 4e-3 * v; }},
        {"case, default", "gen_case", {{"mode", 7}}, [](double v) { return 5e-3 * v * v * v; }},
        {"nested, neither", "gen_nested", {}, [](double v) { return 1e-6 * v; }},
        {"nested, outer then arm", "gen_nested", {{"g", 2e-3}, {"cube", 1}},
            [](double v) { return 1e-6 * v + 2e-3 * v; }},
        {"nested, inner arm of the else arm", "gen_nested", {{"cube", 1}},
            [](double v) { return 1e-6 * v + 3e-3 * v * v * v; }},
    };
    for (bool optimised : {false, true})
        for (const GenerateArmCase& param : cases) {
            SCOPED_TRACE(std::string(param.label) + (optimised ? " (optimised)" : ""));
            const ModelLibrary& built = optimised ? optimisedModel("generate_arms", param.module)
                                                  : ownModel("generate_arms", param.module);
            ASSERT_TRUE(built.ok()) << built.error();
            DeviceHost host(built, param.parameters);
            ASSERT_SET_UP(host);
            const int a = host.nodeIndex("a");
            for (double v : {2.0, -1.5}) {
                host.setNodes({{"a", v}, {"c", 0.0}});
                LoadResult loaded = host.load();
                const double expected = param.current(v);
                EXPECT_NEAR(loaded.rhs[a], expected, 1e-12 * std::fabs(expected)) << "V = " << v;
                std::vector<std::string> failures = checkJacobian(host, Tolerance());
                EXPECT_TRUE(failures.empty()) << joined(failures);
            }
            EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
        }
}

// In the evaluation-optimised form the evaluation block computes the same current from the
// solution and parameters copied into its slots.
TEST(DeviceHostTest, OptimisedDiodeLoadsItsExponentialCurrent)
{
    const ModelLibrary& built = optimisedModel("diode", "diode");
    ASSERT_TRUE(built.ok()) << built.error();
    ASSERT_NE(built.cText().find("_evalAnalogBlock(&pPrivateInfo->_evalData"), std::string::npos);
    DeviceHost host(built, {{"is", 2e-14}, {"n", 1.5}});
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

// The runs of invariant statements execute on the first load only; later loads restore the
// variables each run cached, so every load agrees with the model and with the same model built
// without the optimisation.
TEST(DeviceHostTest, CachedRunsGiveTheSameLoadsAsPlainCode)
{
    const ModelLibrary& cached = library(modelFolder("cache"), "cache.va", "cache");
    const ModelLibrary& plain =
        library(modelFolder("cache"), "cache.va", "cache", "INVARIANCE_OPTIMIZATION = 0\n");
    DeviceHost first(cached, {{"r", 4.0}});
    DeviceHost second(plain, {{"r", 4.0}});
    ASSERT_SET_UP(first);
    ASSERT_SET_UP(second);
    const int p = first.nodeIndex("p");
    for (double v : {1.0, -2.0, 0.5, 3.0}) {
        first.setNodes({{"p", v}, {"n", 0.0}});
        second.setNodes({{"p", v}, {"n", 0.0}});
        LoadResult a = first.load();
        LoadResult b = second.load();
        // g is 1/r before the first contribution and 2/r * 0.25 before the second.
        EXPECT_DOUBLE_EQ(a.rhs[p], v / 4.0 + v * v * 0.125) << "V = " << v;
        EXPECT_DOUBLE_EQ(a.jacobian[p][p], 0.25 + 2.0 * v * 0.125) << "V = " << v;
        EXPECT_EQ(a.rhs, b.rhs) << "V = " << v;
        EXPECT_EQ(a.jacobian, b.jacobian) << "V = " << v;
        EXPECT_EQ(a.rhs, first.loadRhs().rhs) << "V = " << v;
    }
    EXPECT_TRUE(first.errors().empty()) << joined(first.errors());
}

// Memory states, scalar and array, start from their declared values at the set-up and again
// after a reset; in between, an accepted point moves them on and loads that follow see the
// accepted values, in the plain and in the evaluation-optimised form.
TEST(DeviceHostTest, MemoryStatesStartFromTheirDeclaredValues)
{
    for (bool optimised : {false, true}) {
        SCOPED_TRACE(optimised ? "optimised" : "plain");
        const ModelLibrary& built = optimised ? optimisedModel("memory", "memory_states")
                                              : ownModel("memory", "memory_states");
        ASSERT_TRUE(built.ok()) << built.error();
        DeviceHost host(built, {});
        ASSERT_SET_UP(host);
        const int a = host.nodeIndex("a");
        auto factorAt = [&](double v) {
            host.setNodes({{"a", v}, {"c", 0.0}});
            return host.load().rhs[a] / v;
        };
        EXPECT_DOUBLE_EQ(factorAt(1.0), 2.0 + 7.0 + 4.0) << "after the set-up";
        // Loads that are not accepted leave the states alone.
        EXPECT_DOUBLE_EQ(factorAt(20.0), 13.0);
        EXPECT_DOUBLE_EQ(factorAt(20.0), 13.0);
        host.acceptPoint();
        EXPECT_DOUBLE_EQ(factorAt(1.0), 3.0 + 17.0 + 104.0) << "after an accepted point";
        host.acceptPoint();
        EXPECT_DOUBLE_EQ(factorAt(1.0), 124.0);
        host.resetMemoryStates();
        EXPECT_DOUBLE_EQ(factorAt(1.0), 13.0) << "after a reset";
        EXPECT_DOUBLE_EQ(host.loadRhs().rhs[a], 13.0);
        EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
    }
}

// Models whose C text names things otherwise than their source does: loop indices declared in
// named blocks (one beside an outer variable of its name, which the loop must leave alone),
// analog functions with escaped names (one beside a plain name of the same C form, one a
// limiter), source names that the generated C has for itself or that the runtime and C library
// headers declare, an analog function with escaped argument names, variables with escaped
// names under ddx beside plain ones of the same C form, and source names of the forms of the
// names the generated C builds for itself (derivative variables and companions, temporaries).
// The sources are the command-line fixtures that build them into a model library; here each
// loads I(a, b) = slope V(a, b) + offset in the plain form, the evaluation-optimised form,
// every naming mode and, for the functions, with calls left as calls.
struct RenamedCase {
    const char* label;
    const char* fixture;
    const char* module;
    double slope;
    double offset;
    std::string config;
    std::vector<std::string> options;
};

TEST(DeviceHostTest, RenamedLoopIndicesAndFunctionsLoadTheirCurrents)
{
    const char* const generated = "modellib_generated_names";
    const char* const reserved = "modellib_reserved_names";
    const char* const escapedDdx = "modellib_escaped_ddx_names";
    const char* const forms = "modellib_generated_name_forms";
    auto optimised = [](const char* option) {
        std::vector<std::string> options = kOptimisedOptions;
        options.push_back(option);
        return options;
    };
    const RenamedCase cases[] = {
        {"integer index", generated, "loop_integer", 3.0, 0.0, "", {}},
        {"optimised integer index", generated, "loop_integer", 3.0, 0.0, kOptimisedConfig,
            kOptimisedOptions},
        {"real index", generated, "loop_real", 14.5, 0.0, "", {}},
        {"optimised real index", generated, "loop_real", 14.5, 0.0, kOptimisedConfig,
            kOptimisedOptions},
        {"escaped functions", generated, "escaped_function", 5.0, 2.0, "", {}},
        {"escaped functions called", generated, "escaped_function", 5.0, 2.0, "", {"-Xno-inline"}},
        {"optimised escaped functions", generated, "escaped_function", 5.0, 2.0, kOptimisedConfig,
            kOptimisedOptions},
        {"reserved names", reserved, "reserved_names", 8.0, 3.0, "", {}},
        {"reserved names readable", reserved, "reserved_names", 8.0, 3.0, "", {"-Xmang-read"}},
        {"reserved names with paths", reserved, "reserved_names", 8.0, 3.0, "", {"-Xmang-path"}},
        {"reserved names called, readable", reserved, "reserved_names", 8.0, 3.0, "",
            {"-Xno-inline", "-Xmang-read"}},
        {"optimised reserved names, readable", reserved, "reserved_names", 8.0, 3.0,
            kOptimisedConfig, optimised("-Xmang-read")},
        {"escaped arguments", reserved, "escaped_arguments", 7.0, 3.0, "", {}},
        {"escaped arguments called", reserved, "escaped_arguments", 7.0, 3.0, "", {"-Xno-inline"}},
        {"escaped arguments called, readable", reserved, "escaped_arguments", 7.0, 3.0, "",
            {"-Xno-inline", "-Xmang-read"}},
        {"escaped arguments called, with paths", reserved, "escaped_arguments", 7.0, 3.0, "",
            {"-Xno-inline", "-Xmang-path"}},
        {"optimised escaped arguments", reserved, "escaped_arguments", 7.0, 3.0, kOptimisedConfig,
            kOptimisedOptions},
        {"optimised escaped arguments, readable", reserved, "escaped_arguments", 7.0, 3.0,
            kOptimisedConfig, optimised("-Xmang-read")},
        {"escaped ddx variables", escapedDdx, "escaped_ddx_variables", 9.0, 3.0, "", {}},
        {"escaped ddx variables readable", escapedDdx, "escaped_ddx_variables", 9.0, 3.0, "",
            {"-Xmang-read"}},
        {"escaped ddx variables with paths", escapedDdx, "escaped_ddx_variables", 9.0, 3.0, "",
            {"-Xmang-path"}},
        {"optimised escaped ddx variables, readable", escapedDdx, "escaped_ddx_variables", 9.0, 3.0,
            kOptimisedConfig, optimised("-Xmang-read")},
        {"generated forms", forms, "generated_forms", 8.0, 1.0, "", {}},
        {"generated forms readable", forms, "generated_forms", 8.0, 1.0, "", {"-Xmang-read"}},
        {"generated forms with paths", forms, "generated_forms", 8.0, 1.0, "", {"-Xmang-path"}},
        {"generated forms called, readable", forms, "generated_forms", 8.0, 1.0, "",
            {"-Xno-inline", "-Xmang-read"}},
        {"optimised generated forms, readable", forms, "generated_forms", 8.0, 1.0,
            kOptimisedConfig, optimised("-Xmang-read")},
        {"generated block forms", forms, "generated_block_forms", 4.0, 3.0, "", {}},
        {"generated block forms readable", forms, "generated_block_forms", 4.0, 3.0, "",
            {"-Xmang-read"}},
        {"generated block forms with paths", forms, "generated_block_forms", 4.0, 3.0, "",
            {"-Xmang-path"}},
    };
    for (const RenamedCase& param : cases) {
        SCOPED_TRACE(param.label);
        const std::string folder = std::string(VLXC_TEST_SOURCE_DIR) + "/cli/" + param.fixture;
        const ModelLibrary& built =
            library(folder, "a.va", param.module, param.config, param.options);
        ASSERT_TRUE(built.ok()) << built.error();
        DeviceHost host(built, {});
        ASSERT_SET_UP(host);
        const int a = host.nodeIndex("a"), b = host.nodeIndex("b");
        for (double v : {-1.5, 0.25, 2.0}) {
            host.setNodes({{"a", v}, {"b", 0.0}});
            LoadResult loaded = host.load();
            const double current = param.slope * v + param.offset;
            EXPECT_DOUBLE_EQ(loaded.rhs[a], current) << "V = " << v;
            EXPECT_DOUBLE_EQ(loaded.rhs[b], -current) << "V = " << v;
            EXPECT_DOUBLE_EQ(loaded.jacobian[a][a], param.slope) << "V = " << v;
            std::vector<std::string> failures = checkJacobian(host, Tolerance());
            EXPECT_TRUE(failures.empty()) << joined(failures);
        }
        EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
    }
}

// Models whose values reach a contribution through companion derivatives of a variable: a
// transition or a slew assigned to a variable (at the operating point each passes its input
// on) and a ddt assigned to an integer (zero at the operating point). Each loads the expected
// current into `out` with the expected Jacobian row, its columns agree with central differences and
// the right-hand-side load agrees with the full load. The source is the command-line fixture that
// builds them into a model library.
struct CompanionCase {
    const char* module;
    const char* out;
    std::map<std::string, double> nodes;
    double current;
    std::map<std::string, double> row; // d current / d node potential
};

TEST(DeviceHostTest, CompanionDerivativesLoadTheirCurrents)
{
    const std::string folder =
        std::string(VLXC_TEST_SOURCE_DIR) + "/cli/modellib_operator_companions";
    const CompanionCase cases[] = {
        {"transition_variable", "out", {{"in", 0.6}, {"out", 0.0}}, 0.6, {{"in", 1.0}}},
        {"slew_variable", "out", {{"in", -0.4}, {"out", 0.0}}, -0.4, {{"in", 1.0}}},
        {"ddt_integer", "c", {{"a", 0.5}, {"b", 2.0}, {"c", 0.0}}, 0.0, {{"a", 0.0}, {"b", 0.0}}},
    };
    for (const CompanionCase& param : cases) {
        SCOPED_TRACE(param.module);
        const ModelLibrary& built = library(folder, "a.va", param.module);
        ASSERT_TRUE(built.ok()) << built.error();
        DeviceHost host(built, {});
        ASSERT_SET_UP(host);
        host.setNodes(param.nodes);
        LoadResult loaded = host.load();
        const int out = host.nodeIndex(param.out);
        EXPECT_NEAR(loaded.rhs[out], param.current, 1e-12);
        for (const auto& entry : param.row)
            EXPECT_NEAR(loaded.jacobian[out][host.nodeIndex(entry.first)], entry.second, 1e-12)
                << "column " << entry.first;
        std::vector<std::string> failures = checkJacobian(host, Tolerance());
        EXPECT_TRUE(failures.empty()) << joined(failures);
        EXPECT_EQ(host.loadRhs().rhs, loaded.rhs);
        EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
    }
}

// A charge whose operand reads V(a) only through a last_crossing time (the same fixture): with
// no crossing the time keeps its start value -1, so the charge is -V(b), with a zero entry for a.
TEST(DeviceHostTest, ChargeThroughLastCrossingLoadsItsJacobian)
{
    const std::string folder =
        std::string(VLXC_TEST_SOURCE_DIR) + "/cli/modellib_operator_companions";
    const ModelLibrary& built = library(folder, "a.va", "ddt_last_crossing");
    ASSERT_TRUE(built.ok()) << built.error();
    DeviceHost host(built, {});
    ASSERT_SET_UP(host);
    const int a = host.nodeIndex("a"), b = host.nodeIndex("b"), c = host.nodeIndex("c");
    for (double vb : {0.5, -2.0}) {
        host.setNodes({{"a", 0.75}, {"b", vb}, {"c", 0.0}});
        LoadResult loaded = host.load();
        EXPECT_DOUBLE_EQ(loaded.rhsQ[c], -vb);
        EXPECT_DOUBLE_EQ(loaded.jacobianQ[c][b], -1.0);
        EXPECT_DOUBLE_EQ(loaded.jacobianQ[c][a], 0.0);
        std::vector<std::string> failures = checkJacobian(host, Tolerance());
        EXPECT_TRUE(failures.empty()) << joined(failures);
    }
    EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
}

// System tasks whose arguments hold operators (the command-line fixture that builds them into a
// model library): the step a $bound_step asks for and the values $strobe prints are the
// derivatives and the ddt of x = V(a, b)^2, or the value of an operator with an unknown of its
// own, at several bias points, and the current is x. An operator's equation reads its input
// V(a): the row of its unknown has an entry for a, and every Jacobian column agrees with central
// differences.
struct TaskOperatorCase {
    const char* module;
    // The requested steps and the printed text at V(a, b) = v, where each unknown of an analog
    // operator holds 0.75 v.
    std::vector<double> (*steps)(double v);
    std::string (*printed)(double v);
};

std::string printedNumber(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

TEST(DeviceHostTest, TaskOperatorsGiveTheirValues)
{
    const std::string folder = std::string(VLXC_TEST_SOURCE_DIR) + "/cli/modellib_task_operators";
    const TaskOperatorCase cases[] = {
        {"bound_step_ddx", [](double v) { return std::vector<double> {2 * v}; },
            [](double) { return std::string(); }},
        {"strobe_ddx", [](double) { return std::vector<double> {}; },
            [](double v) {
                return printedNumber("by a %lg\n", 2 * v) + printedNumber("%e \n", -2 * v) +
                    printedNumber("%.0f\n", 6 * v);
            }},
        // The value of a ddt is its operator's unknown.
        {"strobe_ddt", [](double) { return std::vector<double> {}; },
            [](double v) { return printedNumber("%lg\n", 0.75 * v); }},
        // So is the value of an idt, a Laplace or a z-domain filter.
        {"strobe_idt", [](double) { return std::vector<double> {}; },
            [](double v) { return printedNumber("%lg\n", 0.75 * v); }},
        {"strobe_laplace_nd", [](double) { return std::vector<double> {}; },
            [](double v) { return printedNumber("%lg\n", 0.75 * v); }},
        {"strobe_laplace_zp", [](double) { return std::vector<double> {}; },
            [](double v) { return printedNumber("%lg\n", 0.75 * v); }},
        {"strobe_zi_nd", [](double) { return std::vector<double> {}; },
            [](double v) { return printedNumber("%lg\n", 0.75 * v); }},
        {"strobe_zi_zp", [](double) { return std::vector<double> {}; },
            [](double v) { return printedNumber("%lg\n", 0.75 * v); }},
        {"bound_step_idt", [](double v) { return std::vector<double> {1.0 + std::fabs(0.75 * v)}; },
            [](double) { return std::string(); }},
    };
    for (const TaskOperatorCase& param : cases) {
        SCOPED_TRACE(param.module);
        const ModelLibrary& built = library(folder, "a.va", param.module);
        ASSERT_TRUE(built.ok()) << built.error();
        DeviceHost host(built, {});
        ASSERT_SET_UP(host);
        host.printMessages(true);
        const int a = host.nodeIndex("a"), b = host.nodeIndex("b");
        for (double v : {0.5, -1.5}) {
            std::vector<double> values(host.unknownCount(), 0.75 * v);
            values[a] = v + 0.25;
            values[b] = 0.25;
            host.setValues(values);
            testing::internal::CaptureStdout();
            LoadResult loaded = host.load();
            std::fflush(stdout);
            std::string printed = testing::internal::GetCapturedStdout();
            EXPECT_EQ(printed, param.printed(v)) << "V = " << v;
            EXPECT_EQ(loaded.boundSteps, param.steps(v)) << "V = " << v;
            EXPECT_DOUBLE_EQ(loaded.rhs[a], v * v) << "V = " << v;
            // Every unknown past the ports is an operator's.
            for (std::size_t row = 0; row < host.unknownCount(); ++row) {
                if (static_cast<int>(row) == a || static_cast<int>(row) == b) continue;
                EXPECT_TRUE(loaded.jacobian[row][a] != 0.0 || loaded.jacobianQ[row][a] != 0.0)
                    << host.unknownName(row) << ", V = " << v;
            }
            host.printMessages(false);
            std::vector<std::string> failures = checkJacobian(host, Tolerance());
            EXPECT_TRUE(failures.empty()) << "V = " << v << "\n" << joined(failures);
            host.printMessages(true);
        }
        EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
    }
}

// Genvar loops and old-style generate statements whose bodies are named blocks (the
// command-line fixture that builds them into a model library): every copy of the body loads its
// own term, I(a, b) = k V(a, b) with k the sum over the copies, with the Jacobian of it, in the
// plain and in the evaluation-optimised form (whose evaluation block has genvars of its own).
TEST(DeviceHostTest, NamedLoopBodiesLoadEveryCopy)
{
    const std::string folder =
        std::string(VLXC_TEST_SOURCE_DIR) + "/cli/modellib_named_loop_bodies";
    const std::pair<const char*, double> cases[] = {
        {"genvar_named", 6.0}, {"generate_named", 6.0}, {"nested_named", 10.0}};
    for (const auto& [module, k] : cases)
        for (bool optimised : {false, true}) {
            SCOPED_TRACE(std::string(module) + (optimised ? ", optimised" : ""));
            const ModelLibrary& built = optimised
                ? library(folder, "a.va", module, kOptimisedConfig, kOptimisedOptions)
                : library(folder, "a.va", module);
            ASSERT_TRUE(built.ok()) << built.error();
            if (optimised) {
                EXPECT_NE(built.cText().find("_evalAnalogBlock("), std::string::npos)
                    << "built in the ordinary form";
            }
            DeviceHost host(built, {});
            ASSERT_SET_UP(host);
            ASSERT_EQ(host.unknownCount(), 2u);
            const int a = host.nodeIndex("a"), b = host.nodeIndex("b");
            for (double v : {0.5, -2.0}) {
                host.setNodes({{"a", v}, {"b", 0.25}});
                LoadResult loaded = host.load();
                EXPECT_DOUBLE_EQ(loaded.rhs[a], k * (v - 0.25)) << "V(a) = " << v;
                EXPECT_DOUBLE_EQ(loaded.rhs[b], -k * (v - 0.25)) << "V(a) = " << v;
                EXPECT_DOUBLE_EQ(loaded.jacobian[a][a], k) << "V(a) = " << v;
                EXPECT_DOUBLE_EQ(loaded.jacobian[a][b], -k) << "V(a) = " << v;
                EXPECT_EQ(host.loadRhs().rhs, loaded.rhs) << "V(a) = " << v;
            }
            EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
        }
}

// A conductance g from node a to node b, nodes named as the host names them ("x[1]").
struct Conductance {
    std::string a, b;
    double g;
};

// The structure text's ports and nodes by their tokens ("t1", "n0"): the name and the vector id
// ("vecid_<n>", -1 for a scalar).
std::map<std::string, std::pair<std::string, int>> structureNets(const std::string& structure)
{
    std::map<std::string, std::pair<std::string, int>> nets;
    std::istringstream lines(structure);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string token, name;
        if (!(words >> token >> name) || token.size() < 2 || (token[0] != 't' && token[0] != 'n') ||
            !std::all_of(token.begin() + 1, token.end(), ::isdigit))
            continue;
        const std::size_t vecid = line.find(" vecid_");
        nets[token] = {name, vecid == std::string::npos ? -1 : std::atoi(line.c_str() + vecid + 7)};
    }
    return nets;
}

// The connection terms of the structure text's child of that instance name, in their order:
// ordered terms as they are written, named ones as "<port> <term>".
std::vector<std::string> childTerms(const std::string& structure, const std::string& instance)
{
    std::vector<std::string> terms;
    std::istringstream lines(structure);
    std::string line;
    bool inChild = false;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string head, master, name;
        words >> head >> master >> name;
        if (head.compare(0, 2, "ch") == 0 && head.size() > 2 && std::isdigit(head[2])) {
            inChild = name == instance;
            continue;
        }
        if (!inChild || (head != "ordterms" && head != "namedterms")) continue;
        const int count = std::atoi(master.c_str());
        for (int i = 0; i < count && std::getline(lines, line); ++i)
            terms.push_back(line.substr(line.find(' ') + 1));
        break;
    }
    return terms;
}

// The host's node names a term reaches: a scalar port or node ("t0"), an element
// ("(_ix n0 i{2})") or a range of elements ("(_range n0 i{1} i{2})") with literal indices; empty
// for any other term.
std::vector<std::string> termNodes(
    const std::map<std::string, std::pair<std::string, int>>& nets, const std::string& term)
{
    std::istringstream words(term);
    std::string form, token, first, second;
    words >> form;
    if (nets.count(form)) return {nets.at(form).first};
    words >> token >> first >> second;
    auto literal = [](const std::string& text, int& value) {
        if (text.compare(0, 2, "i{") != 0 || text.find_first_of("0123456789") != 2) return false;
        value = std::atoi(text.c_str() + 2);
        return true;
    };
    int from = 0, to = 0;
    if (!nets.count(token) || !literal(first, from)) return {};
    if (form == "(_ix") return {nets.at(token).first + "[" + std::to_string(from) + "]"};
    if (form != "(_range" || !literal(second, to)) return {};
    std::vector<std::string> nodes;
    for (int index = from;; index += from <= to ? 1 : -1) {
        nodes.push_back(nets.at(token).first + "[" + std::to_string(index) + "]");
        if (index == to) break;
    }
    return nodes;
}

// Elements of vectors (internal nodes and a port; literal, genvar and parameter indices; a range
// connected to a child's vector port; children of a generate loop) connected to children and
// used in the analog block (the command-line fixture that builds them into a model library).
// Every element is one node of its vector: the module loads the analog block's conductances
// between the elements it names, with their Jacobian; each child's terms in the structure text
// name that same vector (the one the C text's vector enumeration gives the loads) and the
// element; and where the terms have literal indices, the children's own loads, wired by those
// terms, complete the circuit the source means.
TEST(DeviceHostTest, VectorElementsConnectedToChildrenAreTheirVectorsElements)
{
    const std::string folder =
        std::string(VLXC_TEST_SOURCE_DIR) + "/cli/modellib_vector_element_connections";
    struct Child {
        const char* instance;
        const char* master;
        std::map<std::string, double> parameters;
        std::vector<std::string> terms; // as the structure text writes them
        std::vector<Conductance> loads; // its conductances between the module's nodes
    };
    const struct {
        const char* module;
        std::size_t unknowns;
        std::vector<Conductance> own;
        std::vector<Child> children;
    } cases[] = {
        {"node_literal", 7, {{"x[0]", "x[1]", 2}, {"x[1]", "q", 3}},
            {{"head", "rsec", {}, {"t0", "(_ix n0 i{0})"}, {{"p", "x[0]", 1}}}}},
        {"node_loop", 7,
            {{"x[0]", "x[1]", 1}, {"x[1]", "x[2]", 2}, {"x[2]", "x[3]", 3}, {"x[3]", "x[4]", 4}},
            {{"head", "rsec", {}, {"t0", "(_ix n0 i{0})"}, {{"p", "x[0]", 1}}},
                {"tail", "rsec", {{"g", 5}}, {"b t1", "a (_ix n0 i{4})"}, {{"x[4]", "q", 5}}}}},
        {"port_element", 4, {{"x[1]", "x[0]", 2}, {"x[2]", "x[1]", 3}},
            {{"head", "rsec", {}, {"t0", "(_ix t1 i{1})"}, {{"p", "x[1]", 1}}}}},
        {"node_range", 7, {{"x[1]", "x[2]", 2}, {"x[2]", "q", 3}},
            {{"mid", "pair", {}, {"t0", "(_range n0 i{1} i{2})"},
                {{"p", "x[1]", 1}, {"x[1]", "x[2]", 2}}}}},
        {"node_generate", 6, {{"p", "x[0]", 2}, {"x[3]", "q", 3}},
            {{"s", "rsec", {}, {"(_ix n0 _GV[", "(_ix n0 (+ _GV["}, {}}}},
        {"node_parameter", 7, {{"x[2]", "x[3]", 2}, {"x[1]", "q", 3}},
            {{"head", "rsec", {}, {"t0", "(_ix n0 p1)"}, {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        const ModelLibrary& built = library(folder, "a.va", c.module);
        ASSERT_TRUE(built.ok()) << built.error();
        DeviceHost host(built, {});
        ASSERT_SET_UP(host);
        ASSERT_EQ(host.unknownCount(), c.unknowns);
        std::map<std::string, double> potentials;
        for (std::size_t i = 0; i < host.unknownCount(); ++i)
            potentials[host.unknownName(i)] = 0.37 * static_cast<double>(i + 1) - (i % 2 ? 1.1 : 0);
        host.setNodes(potentials);
        const LoadResult loaded = host.load();

        // The module's own loads: the currents and conductances of its analog block.
        const std::size_t n = host.unknownCount();
        std::vector<double> rhs(n, 0.0);
        std::vector<std::vector<double>> jacobian(n, std::vector<double>(n, 0.0));
        auto add = [&](const Conductance& branch, std::vector<double>& into, bool stamp) {
            const int a = host.nodeIndex(branch.a), b = host.nodeIndex(branch.b);
            ASSERT_GE(a, 0) << branch.a;
            ASSERT_GE(b, 0) << branch.b;
            const double current = branch.g * (potentials.at(branch.a) - potentials.at(branch.b));
            into[a] += current;
            into[b] -= current;
            if (!stamp) return;
            jacobian[a][a] += branch.g;
            jacobian[b][b] += branch.g;
            jacobian[a][b] -= branch.g;
            jacobian[b][a] -= branch.g;
        };
        for (const Conductance& branch : c.own) add(branch, rhs, true);
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_NEAR(loaded.rhs[i], rhs[i], 1e-12) << host.unknownName(i);
            for (std::size_t j = 0; j < n; ++j)
                EXPECT_DOUBLE_EQ(loaded.jacobian[i][j], jacobian[i][j])
                    << host.unknownName(i) << ", " << host.unknownName(j);
        }

        // The children's terms name the module's one vector, the one its loads use.
        const std::vector<EnumEntry> vectors = built.enumeration("_Vector_");
        ASSERT_EQ(vectors.size(), 1u);
        const auto nets = structureNets(built.structureText());
        std::vector<double> circuit = rhs;
        std::vector<double> composed = loaded.rhs;
        for (const Child& child : c.children) {
            SCOPED_TRACE(child.instance);
            const std::vector<std::string> terms =
                childTerms(built.structureText(), child.instance);
            ASSERT_EQ(terms.size(), child.terms.size());
            for (std::size_t t = 0; t < terms.size(); ++t) {
                EXPECT_EQ(terms[t].compare(0, child.terms[t].size(), child.terms[t]), 0)
                    << terms[t];
                // The vector the term names is the module's vector x.
                std::istringstream words(terms[t]);
                std::string word;
                int vectorsNamed = 0;
                while (words >> word) {
                    auto net = nets.find(word);
                    if (net == nets.end() || net->second.second < 0) continue;
                    EXPECT_EQ(net->second.first, "x") << terms[t];
                    EXPECT_EQ(net->second.second, vectors[0].value) << terms[t];
                    ++vectorsNamed;
                }
                EXPECT_EQ(vectorsNamed, terms[t].find('(') == std::string::npos ? 0 : 1)
                    << terms[t];
            }
            if (child.loads.empty()) continue;
            // The child loaded at the potentials of the nodes its terms reach, its loads added
            // into those nodes.
            const ModelLibrary& master = library(folder, "a.va", child.master);
            ASSERT_TRUE(master.ok()) << master.error();
            DeviceHost inner(master, child.parameters);
            ASSERT_SET_UP(inner);
            const auto innerNets = structureNets(master.structureText());
            std::map<std::string, std::string> wired; // the child's node to the module's
            for (std::size_t t = 0; t < terms.size(); ++t) {
                std::string port = "t" + std::to_string(t), term = terms[t];
                if (terms[t].compare(0, 1, "(") != 0 && terms[t].find(' ') != std::string::npos) {
                    const std::string name = terms[t].substr(0, terms[t].find(' '));
                    term = terms[t].substr(name.size() + 1);
                    for (const auto& entry : innerNets)
                        if (entry.second.first == name) port = entry.first;
                }
                const std::vector<std::string> outer = termNodes(nets, term);
                ASSERT_FALSE(outer.empty()) << term;
                const std::string& portName = innerNets.at(port).first;
                if (outer.size() == 1) {
                    wired[portName] = outer[0];
                    continue;
                }
                // A range reaches the elements of the child's vector port (from 0 up here).
                for (std::size_t e = 0; e < outer.size(); ++e)
                    wired[portName + "[" + std::to_string(e) + "]"] = outer[e];
            }
            ASSERT_EQ(wired.size(), inner.unknownCount());
            std::map<std::string, double> innerPotentials;
            for (const auto& entry : wired)
                innerPotentials[entry.first] = potentials.at(entry.second);
            inner.setNodes(innerPotentials);
            const LoadResult innerLoaded = inner.load();
            for (const auto& entry : wired)
                composed[host.nodeIndex(entry.second)] +=
                    innerLoaded.rhs[inner.nodeIndex(entry.first)];
            for (const Conductance& branch : child.loads) add(branch, circuit, false);
            EXPECT_TRUE(inner.errors().empty()) << joined(inner.errors());
        }
        for (std::size_t i = 0; i < n; ++i)
            EXPECT_NEAR(composed[i], circuit[i], 1e-12) << "circuit at " << host.unknownName(i);
        EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
    }
}

// Registers and ports declared reg connected to children (the command-line fixture that builds
// them into a model library): the module loads its own conductance; a connected scalar register
// is numbered among the registers and named by its register token, a connected register vector
// among the vectors after the port vectors, and the children's terms name the very enumerators
// the C text gives them; a register no child reads has neither.
TEST(DeviceHostTest, RegistersConnectedToChildrenAreNumberedAndNamed)
{
    const std::string folder = std::string(VLXC_TEST_SOURCE_DIR) + "/cli/modellib_reg_connections";
    const struct {
        const char* module;
        double g; // the own conductance from p to q (q absent: to ground)
        bool grounded;
        std::size_t unknowns; // every port is one, each element of a vector port too
        std::size_t registers; // entries of the register enumeration
        std::vector<std::string> portVectors, regVectors; // keys of the vector enumeration
        std::vector<std::string> registerLines, vectorLines; // "r"/"v" lines, vecid_ as "#key"
        std::vector<std::pair<std::string, std::vector<std::string>>> terms; // "#key": its id
    } cases[] = {
        {"reg_body", 3, false, 2, 1, {}, {"r", "w"}, {"r 0 s 6 0 0"},
            {"v r 6 0 0 vecid_#r (_vec i{3} i{0})",
                "v w 6 0 1 vecid_#w (_vec i{0} i{1}) (_vec i{1} i{0})"},
            {{"head", {"r0", "t0"}}, {"mid", {"d#r", "t1"}},
                {"tail", {"(_ix  da#r i{2})", "(_ix  da#w i{1} i{0})"}}}},
        {"reg_ports", 0.5, true, 4, 0, {"v"}, {}, {}, {},
            {{"head", {"t2", "t0"}}, {"tail", {"(_ix t1 i{1})", "t0"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        const ModelLibrary& built = library(folder, "a.vams", c.module);
        ASSERT_TRUE(built.ok()) << built.error();

        // The enumerations: registers, then the vectors section by section.
        EXPECT_EQ(built.enumeration("_RegVar_").size(), c.registers);
        std::map<std::string, int> ids;
        std::vector<std::string> keys;
        for (const EnumEntry& entry : built.enumeration("_Vector_", "Port vectors")) {
            keys.push_back(entry.key);
            ids[entry.key] = entry.value;
        }
        EXPECT_EQ(keys, c.portVectors);
        keys.clear();
        for (const EnumEntry& entry : built.enumeration("_Vector_", "Reg vectors")) {
            keys.push_back(entry.key);
            ids[entry.key] = entry.value;
        }
        EXPECT_EQ(keys, c.regVectors);
        auto resolved = [&](std::string text) {
            for (std::size_t at; (at = text.find('#')) != std::string::npos;) {
                std::size_t end = text.find_first_of(" )", at);
                const std::string key = text.substr(at + 1, end - at - 1);
                EXPECT_TRUE(ids.count(key)) << key;
                text.replace(at, end - at, std::to_string(ids[key]));
            }
            return text;
        };

        // The register and register vector lines of the structure text.
        std::vector<std::string> registerLines, vectorLines;
        std::istringstream lines(built.structureText());
        std::string line;
        bool inRegisters = false, inVectors = false;
        while (std::getline(lines, line)) {
            if (line.compare(0, 9, "reg_vars ") == 0) {
                inRegisters = true;
                continue;
            }
            if (line == "vector_regs") {
                inRegisters = false;
                inVectors = true;
                continue;
            }
            if (line.empty()) {
                inVectors = false;
                continue;
            }
            if (inRegisters) registerLines.push_back(line);
            if (inVectors) vectorLines.push_back(line);
        }
        std::vector<std::string> expected;
        for (const std::string& text : c.registerLines) expected.push_back(resolved(text));
        EXPECT_EQ(registerLines, expected);
        expected.clear();
        for (const std::string& text : c.vectorLines) expected.push_back(resolved(text));
        EXPECT_EQ(vectorLines, expected);
        for (const auto& child : c.terms) {
            SCOPED_TRACE(child.first);
            expected.clear();
            for (const std::string& text : child.second) expected.push_back(resolved(text));
            EXPECT_EQ(childTerms(built.structureText(), child.first), expected);
        }

        // The module's own load.
        DeviceHost host(built, {});
        ASSERT_SET_UP(host);
        ASSERT_EQ(host.unknownCount(), c.unknowns);
        const int p = host.nodeIndex("p");
        ASSERT_GE(p, 0);
        for (double v : {0.75, -1.5}) {
            std::map<std::string, double> nodes = {{"p", v}};
            if (!c.grounded) nodes["q"] = 0.25;
            host.setNodes(nodes);
            const LoadResult loaded = host.load();
            const double across = c.grounded ? v : v - 0.25;
            // The registers' ports load nothing.
            for (std::size_t i = 0; i < host.unknownCount(); ++i) {
                const std::string name = host.unknownName(i);
                if (name == "p" || name == "q") continue;
                EXPECT_EQ(loaded.rhs[i], 0.0) << name;
            }
            EXPECT_DOUBLE_EQ(loaded.rhs[p], c.g * across) << "V(p) = " << v;
            EXPECT_DOUBLE_EQ(loaded.jacobian[p][p], c.g) << "V(p) = " << v;
            if (!c.grounded) {
                const int q = host.nodeIndex("q");
                EXPECT_DOUBLE_EQ(loaded.rhs[q], -c.g * across) << "V(p) = " << v;
                EXPECT_DOUBLE_EQ(loaded.jacobian[p][q], -c.g) << "V(p) = " << v;
            }
        }
        EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
    }
}

// Flow contributions between ground and ground (the command-line fixture that builds them into a
// model library) load nothing: only I(a, b) = V(a, b) reaches the ports.
TEST(DeviceHostTest, GroundToGroundFlowLoadsNothing)
{
    const std::string folder = std::string(VLXC_TEST_SOURCE_DIR) + "/cli/modellib_ground_flow";
    const ModelLibrary& built = library(folder, "a.va", "ground_flow");
    ASSERT_TRUE(built.ok()) << built.error();
    DeviceHost host(built, {});
    ASSERT_SET_UP(host);
    ASSERT_EQ(host.unknownCount(), 2u);
    const int a = host.nodeIndex("a"), b = host.nodeIndex("b");
    for (double v : {0.5, -2.0}) {
        host.setNodes({{"a", v}, {"b", 0.25}});
        LoadResult loaded = host.load();
        EXPECT_DOUBLE_EQ(loaded.rhs[a], v - 0.25) << "V(a) = " << v;
        EXPECT_DOUBLE_EQ(loaded.rhs[b], 0.25 - v) << "V(a) = " << v;
        EXPECT_DOUBLE_EQ(loaded.jacobian[a][a], 1.0) << "V(a) = " << v;
        EXPECT_DOUBLE_EQ(loaded.jacobian[b][b], 1.0) << "V(a) = " << v;
        EXPECT_DOUBLE_EQ(loaded.jacobian[a][b], -1.0) << "V(a) = " << v;
        EXPECT_DOUBLE_EQ(loaded.jacobian[b][a], -1.0) << "V(a) = " << v;
        std::vector<std::string> failures = checkJacobian(host, Tolerance());
        EXPECT_TRUE(failures.empty()) << joined(failures);
        EXPECT_EQ(host.loadRhs().rhs, loaded.rhs) << "V(a) = " << v;
    }
    EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
}

// Expanded calls whose input arguments fold to zero (the command-line fixture that builds them
// into a model library) load I(a, b) = 3 V(a, b), with the Jacobian of it.
TEST(DeviceHostTest, CallsWithZeroArgumentsLoadTheirCurrent)
{
    const std::string folder =
        std::string(VLXC_TEST_SOURCE_DIR) + "/cli/functions_zero_argument_calls";
    const ModelLibrary& built = library(folder, "a.va", "zero_arguments");
    ASSERT_TRUE(built.ok()) << built.error();
    DeviceHost host(built, {});
    ASSERT_SET_UP(host);
    const int a = host.nodeIndex("a"), b = host.nodeIndex("b");
    for (double v : {-1.5, 0.25, 2.0}) {
        host.setNodes({{"a", v}, {"b", 0.0}});
        LoadResult loaded = host.load();
        EXPECT_DOUBLE_EQ(loaded.rhs[a], 3 * v) << "V = " << v;
        EXPECT_DOUBLE_EQ(loaded.rhs[b], -3 * v) << "V = " << v;
        EXPECT_DOUBLE_EQ(loaded.jacobian[a][a], 3.0) << "V = " << v;
        std::vector<std::string> failures = checkJacobian(host, Tolerance());
        EXPECT_TRUE(failures.empty()) << joined(failures);
    }
    EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
}

// Models of nested ddx operators: derivatives of derivatives by two or three probes, both
// orders, one probe twice, variables assigned from variables, in both arms of conditionals and
// from ddx values. Each loads the analytic derivative into d at bias points that take every arm
// of the conditionals, with Jacobian columns that agree with central differences, in the plain
// and in the evaluation-optimised form. The source is the command-line fixture that builds them
// into a model library.
struct NestedDdxCase {
    const char* module;
    double (*current)(double a, double b, double c);
};

// Each module of the fixture loads current(a, b, c) into d at each bias, with Jacobian columns
// that agree with central differences and a right-hand-side load equal to the full load's, in
// the plain and in the evaluation-optimised form, with each of the option lists given (the
// naming modes).
void checkDdxCurrents(const std::string& fixture, const std::vector<NestedDdxCase>& cases,
    const std::vector<std::array<double, 3>>& biases,
    const std::vector<std::vector<std::string>>& namings = {{}})
{
    const std::string folder = std::string(VLXC_TEST_SOURCE_DIR) + "/cli/" + fixture;
    for (const NestedDdxCase& param : cases) {
        // Each naming plain, then optimised.
        for (std::size_t run = 0; run < 2 * namings.size(); ++run) {
            const std::vector<std::string>& naming = namings[run / 2];
            const bool optimised = run % 2 == 1;
            std::vector<std::string> options = optimised ? kOptimisedOptions : naming;
            if (optimised) options.insert(options.end(), naming.begin(), naming.end());
            std::string label = param.module;
            for (const std::string& option : naming) label += " " + option;
            SCOPED_TRACE(label + (optimised ? " (optimised)" : ""));
            const ModelLibrary& built = optimised
                ? library(folder, "a.va", param.module, kOptimisedConfig, options)
                : library(folder, "a.va", param.module, "", options);
            ASSERT_TRUE(built.ok()) << built.error();
            DeviceHost host(built, {});
            ASSERT_SET_UP(host);
            const int d = host.nodeIndex("d");
            for (const auto& bias : biases) {
                const double a = bias[0], b = bias[1], c = bias[2];
                host.setNodes({{"a", a}, {"b", b}, {"c", c}, {"d", 0.0}});
                LoadResult loaded = host.load();
                const double expected = param.current(a, b, c);
                EXPECT_NEAR(loaded.rhs[d], expected, 1e-12 * std::max(1.0, std::fabs(expected)))
                    << "at " << a << ", " << b << ", " << c;
                Tolerance tolerance;
                tolerance.floor = 1e-9;
                std::vector<std::string> failures = checkJacobian(host, tolerance);
                EXPECT_TRUE(failures.empty()) << joined(failures);
                EXPECT_EQ(host.loadRhs().rhs, loaded.rhs);
            }
            EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
        }
    }
}

const std::vector<std::array<double, 3>> kDdxBiases = {
    {0.7, -0.4, 1.3}, {-0.6, 0.9, -0.8}, {1.2, 0.5, -0.3}, {-0.9, -1.1, 0.6}};

TEST(DeviceHostTest, NestedDdxLoadsTheAnalyticDerivatives)
{
    checkDdxCurrents("modellib_nested_ddx",
        {
            // x = a^2 b: d2(x^2)/da db.
            {"second", [](double a, double b, double) { return 8 * a * a * a * b; }},
            {"second_reversed", [](double a, double b, double) { return 8 * a * a * a * b; }},
            // x = a b: d2(x^3)/da2.
            {"second_same_probe", [](double a, double b, double) { return 6 * a * b * b * b; }},
            // x = a b c + a^2: d3(x^2)/da db dc.
            {"third", [](double a, double b, double c) { return 8 * a * b * c + 6 * a * a; }},
            // The same x: d2(x_a (x c)_a)/db dc, where x_a (x c)_a = c (b c + 2 a)^2.
            {"third_product",
                [](double a, double b, double c) { return 6 * b * c * c + 8 * a * c; }},
            // y = a^2 b^2 + b: d2(y^2)/da db.
            {"through_variables",
                [](double a, double b, double) {
                    double y = a * a * b * b + b;
                    return 8 * a * b * y + 4 * a * b * b * (2 * a * a * b + 1);
                }},
            // x = b^2: d2(x a^2)/da db.
            {"outer_probe_only", [](double a, double b, double) { return 4 * a * b; }},
            // x = a^2 b or a b^2; d2(x^2)/da db or d2x/db da.
            {"conditional",
                [](double a, double b, double c) {
                    if (a > 0) return c > 0 ? 8 * a * a * a * b : 2 * a;
                    return c > 0 ? 8 * a * b * b * b : 2 * b;
                }},
            // x = a^2 b: d/db of d(x^2)/da, and d/da of d2(x^2)/da db.
            {"assigned_operator",
                [](double a, double b, double) { return 8 * a * a * a * b + 24 * a * a * b; }},
        },
        kDdxBiases);
}

// floor, ceil and $clog2 in ddx operands: each call keeps its value and is flat, so the ddx
// value is the call's value times the rest of the product rule. The biases keep every call's
// argument away from its jumps, where central differences of the loaded current see the flat
// steps the Jacobian gives.
TEST(DeviceHostTest, StepFunctionsInDdxOperandsKeepTheirValues)
{
    checkDdxCurrents("modellib_step_functions_ddx",
        {
            {"floor_factor", [](double a, double, double) { return std::floor(a * 10); }},
            {"ceil_factor", [](double a, double b, double) { return std::ceil(a * b * 10); }},
            {"clog2_factor",
                [](double a, double b, double) {
                    return a * 8 <= 0 ? 0.0 : 2 * b * std::ceil(std::log2(a * 8));
                }},
            {"floor_in_exp",
                [](double a, double b, double) { return std::exp(std::floor(a * 10) * 0.1 + b); }},
            {"floor_through_variable",
                [](double a, double, double c) { return std::floor(c * 10) + 2 * a; }},
        },
        {{0.73, -0.46, 1.34}, {-0.62, 0.91, -0.83}, {1.27, 0.55, -0.31}, {0.38, 1.12, 0.64}});
}

// Limited quantities read through an access that names the branch's nodes the other way round
// from the access that made the branch (V(b,c) after V(c,b), I(b,c) after I(c,b)), with the
// built-in limiters and a limiter of the module's own, one access the way round the branch was
// made for comparison. The current into a is dx + F(L) + F'(L) (q - L): q the quantity the
// access reads, L its limited value, F linear, squared or a charge, dx = V(c,b)/2 where the
// module has it. First where the limiter leaves q as it is, then one jump of q that it limits.
struct ReversedLimitCase {
    const char* module;
    // q = sign times the unknown that moves it: V(b) for a potential, the branch flow for a flow.
    double sign;
    bool flow;
    bool hasDx;
    // F(L) = 2 L, L^2 or the charge 3 L.
    enum Shape { Linear, Square, Charge } shape;
    // The limited value of the jump from 0.25 to 3.
    double limitedJump;
};

constexpr double kLimitStart = 0.25;
constexpr double kLimitJump = 3.0;
const double kFetJump = 0.9; // fetlim(3, 0.25, 0.4): from below the threshold to vto + 0.5
const double kPnjJump = kLimitStart + 0.025 * std::log(1 + (kLimitJump - kLimitStart) / 0.025);
const double kStepJump = kLimitStart + 0.5; // steplim: a step of at most 0.5

TEST(DeviceHostTest, LimitersOnReversedAccessesLoadTheBranchQuantitysDerivative)
{
    const std::string folder = std::string(VLXC_TEST_SOURCE_DIR) + "/cli/modellib_reversed_limits";
    using C = ReversedLimitCase;
    const std::vector<ReversedLimitCase> cases = {
        {"fet_potential", 1, false, true, C::Linear, kFetJump},
        {"pnj_potential", 1, false, true, C::Linear, kPnjJump},
        {"user_potential", 1, false, true, C::Linear, kStepJump},
        {"fet_square", 1, false, true, C::Square, kFetJump},
        {"pnj_square", 1, false, true, C::Square, kPnjJump},
        {"user_square", 1, false, true, C::Square, kStepJump},
        {"fet_forward", -1, false, true, C::Square, kFetJump},
        {"fet_charge", 1, false, true, C::Charge, kFetJump},
        {"fet_flow", -1, true, false, C::Linear, kFetJump},
        {"pnj_flow_square", -1, true, false, C::Square, kPnjJump},
        {"user_flow_square", -1, true, false, C::Square, kStepJump},
    };
    for (const ReversedLimitCase& param : cases) {
        for (bool optimised : {false, true}) {
            SCOPED_TRACE(std::string(param.module) + (optimised ? " (optimised)" : ""));
            const ModelLibrary& built = optimised
                ? library(folder, "a.va", param.module, kOptimisedConfig, kOptimisedOptions)
                : library(folder, "a.va", param.module);
            ASSERT_TRUE(built.ok()) << built.error();
            DeviceHost host(built, {});
            ASSERT_SET_UP(host);
            const int a = host.nodeIndex("a"), b = host.nodeIndex("b"), c = host.nodeIndex("c");
            int moved = b;
            if (param.flow) {
                moved = -1;
                for (int k = 0; k < static_cast<int>(host.unknownCount()); ++k)
                    if (k != a && k != b && k != c) moved = k;
                ASSERT_GE(moved, 0) << "no branch flow unknown";
            }
            // Sets the unknowns for q (b = 0.2 + sign q, or the flow sign q) and loads.
            auto loadAt = [&](double q) {
                std::vector<double> values(host.unknownCount(), 0.0);
                values[a] = 0.1;
                values[b] = 0.2;
                values[c] = 0.2;
                values[moved] += param.sign * q;
                host.setValues(values);
                return host.load();
            };
            // The current into a and its derivative by the unknown that moves q, at q limited to
            // `limited`.
            auto check = [&](const LoadResult& loaded, double q, double limited) {
                const double dx = param.hasDx ? 0.5 * (0.2 - (0.2 + param.sign * q)) : 0.0;
                const double dxSlope = param.hasDx ? -0.5 : 0.0;
                const double slope = param.shape == C::Square ? 2 * limited
                                                              : (param.shape == C::Charge ? 3 : 2);
                const double value = param.shape == C::Square ? limited * limited : slope * limited;
                const double current = value + slope * (q - limited);
                const double derivative = slope * param.sign;
                if (param.shape == C::Charge) {
                    EXPECT_NEAR(loaded.rhs[a], dx, 1e-12);
                    EXPECT_NEAR(loaded.rhsQ[a], current, 1e-12);
                    EXPECT_NEAR(loaded.jacobianQ[a][moved], derivative, 1e-12);
                    EXPECT_NEAR(loaded.jacobian[a][moved], dxSlope, 1e-12);
                } else {
                    EXPECT_NEAR(loaded.rhs[a], dx + current, 1e-12);
                    EXPECT_NEAR(loaded.jacobian[a][moved], dxSlope + derivative, 1e-12);
                }
            };
            Tolerance tolerance;
            tolerance.floor = 1e-9;
            {
                SCOPED_TRACE("not limited");
                check(loadAt(kLimitStart), kLimitStart, kLimitStart);
                std::vector<std::string> failures = checkJacobian(host, tolerance);
                EXPECT_TRUE(failures.empty()) << joined(failures);
            }
            // Back at the start, the limiter's previous value is the start again.
            loadAt(kLimitStart);
            {
                SCOPED_TRACE("limited");
                check(loadAt(kLimitJump), kLimitJump, param.limitedJump);
                // Where the current is linear in the limited value, the correction leaves it
                // the unlimited current whatever the limiter's state, so differences hold.
                if (param.shape != C::Square) {
                    std::vector<std::string> failures = checkJacobian(host, tolerance);
                    EXPECT_TRUE(failures.empty()) << joined(failures);
                }
            }
            EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
        }
    }
}

// Limited values as the operands of analog operators (absdelay, idt with its operand and its
// initial condition, laplace, zi, a ddt whose value is read): each operator is handed the operand
// linearised at the unknowns' values, so its equation agrees with the derivatives it is stamped
// with, at a point the limiter holds away from the unknowns as at one it has reached. The
// built-in limiter under ddt also in the evaluation-optimised form.
TEST(DeviceHostTest, LimitedOperandsOfAnalogOperatorsAgreeWithTheirDerivatives)
{
    const std::vector<std::pair<const char*, bool>> cases = {{"delay_limited", false},
        {"idt_limited", false}, {"idt_ic_limited", false}, {"laplace_limited", false},
        {"zi_limited", false}, {"ddt_limited", false}, {"pnj_ddt", false}, {"pnj_ddt", true}};
    for (const auto& [module, optimised] : cases) {
        SCOPED_TRACE(std::string(module) + (optimised ? " (optimised)" : ""));
        const ModelLibrary& built = optimised
            ? library(modelFolder("limitedops"), "limitedops.va", module, kOptimisedConfig,
                  kOptimisedOptions)
            : library(modelFolder("limitedops"), "limitedops.va", module);
        ASSERT_TRUE(built.ok()) << built.error();
        DeviceHost host(built, {});
        ASSERT_SET_UP(host);
        const int a = host.nodeIndex("a"), b = host.nodeIndex("b");
        std::vector<double> values(host.unknownCount(), 0.0);
        // Up to V(a,b) = 0.6 in small steps (where pnjlim follows), then a jump it limits.
        for (double v : {0.2, 0.4, 0.6, 2.5}) {
            SCOPED_TRACE("V(a,b) = " + std::to_string(v));
            values[a] = v + 0.1;
            values[b] = 0.1;
            host.setValues(values);
            host.load();
            std::vector<std::string> failures = checkJacobian(host, Tolerance());
            EXPECT_TRUE(failures.empty()) << joined(failures);
        }
        EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
    }
}

// ddx of limited values: the value is the limited one and moves with its access, and the
// derivatives of the ddx value by the limiter's unknown are loaded, so the limiter's correction
// completes them. `frozen` answers 0.5 whatever it is given: the loaded current is the ddx value
// at 0.5 corrected to V(a,b) by its derivative, and the Jacobian agrees with central differences
// wherever the limiter holds it. Under pnjlim, with ddx values linear in the limited value, the
// corrected current is the one at V(a,b) itself, at the steps it follows and at the jump it
// limits.
TEST(DeviceHostTest, DdxOfLimitedValuesLoadsTheLimitedValuesDerivatives)
{
    const double held = 0.5; // what `frozen` answers
    struct Case {
        const char* module;
        bool optimised;
        // The current from a to b at V(a,b) = v.
        double (*current)(double v, double held);
    };
    const Case cases[] = {
        // d exp(L) / d V(b), corrected by d/dL (-exp(L)).
        {"ddx_limited_direct", false,
            [](double v, double l) { return -std::exp(l) * (1 + v - l); }},
        {"ddx_limited_variable", false,
            [](double v, double l) { return 3 * l * l + 6 * l * (v - l); }},
        // y = exp(-L): d y^2 / d V(a) = -2 exp(-2L).
        {"ddx_limited_assigned", false,
            [](double v, double l) {
                return -2 * std::exp(-2 * l) + 4 * std::exp(-2 * l) * (v - l);
            }},
        // L stands for V(b,a) = -v, which falls with V(a).
        {"ddx_limited_reversed", false,
            [](double v, double l) { return 0.1 * v - std::exp(l) * (1 - v - l); }},
        // 2 L + 3 (L - V(b)) with V(b) = 0.1, corrected to L = v, whether limited or not.
        {"ddx_pnj", false, [](double v, double) { return 5 * v - 0.3; }},
        {"ddx_pnj", true, [](double v, double) { return 5 * v - 0.3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.module) + (c.optimised ? " (optimised)" : ""));
        const ModelLibrary& built = c.optimised
            ? library(modelFolder("limitedops"), "limitedops.va", c.module, kOptimisedConfig,
                  kOptimisedOptions)
            : library(modelFolder("limitedops"), "limitedops.va", c.module);
        ASSERT_TRUE(built.ok()) << built.error();
        DeviceHost host(built, {});
        ASSERT_SET_UP(host);
        const int a = host.nodeIndex("a"), b = host.nodeIndex("b");
        std::vector<double> values(host.unknownCount(), 0.0);
        for (double v : {0.2, 0.4, 0.6, 2.5}) {
            SCOPED_TRACE("V(a,b) = " + std::to_string(v));
            values[a] = v + 0.1;
            values[b] = 0.1;
            host.setValues(values);
            LoadResult loaded = host.load();
            const double expected = c.current(v, held);
            EXPECT_NEAR(loaded.rhs[a], expected, 1e-12 * std::max(1.0, std::fabs(expected)));
            EXPECT_NEAR(loaded.rhs[b], -expected, 1e-12 * std::max(1.0, std::fabs(expected)));
            std::vector<std::string> failures = checkJacobian(host, Tolerance());
            EXPECT_TRUE(failures.empty()) << joined(failures);
        }
        EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
    }
}

// Variables a ddx operator reads, assigned again where the new value leaves out unknowns of the
// earlier one (a constant in one arm, another unknown, a later pass of a loop, a case item,
// nested arms, nested operators): the derivatives and their Jacobian entries are those of the
// value assigned last on the path taken, whichever probes read them.
TEST(DeviceHostTest, ReassignedDdxVariablesLoadTheLastValuesDerivatives)
{
    checkDdxCurrents("modellib_reassigned_ddx",
        {
            // x = a b, or 2 where a > 0.5: dx/db.
            {"arm_constant", [](double a, double, double) { return a > 0.5 ? 0.0 : a; }},
            // x = a b, or c^2 where c > 0: dx/da + 3 dx/db.
            {"both_probes",
                [](double a, double b, double c) { return c > 0 ? 0.0 : b + 3 * a; }},
            // x = a b where c > 0, else b^2 c: dx/da + dx/db.
            {"both_arms",
                [](double a, double b, double c) { return c > 0 ? a + b : 2 * b * c; }},
            // x = a b c, or 5 b where a > 0 and c > 0: dx/db.
            {"nested_arms",
                [](double a, double, double c) { return a > 0 && c > 0 ? 5.0 : a * c; }},
            // The last pass leaves x = c: dx/db + dx/dc.
            {"loop_pass", [](double, double, double) { return 1.0; }},
            // x = b a^3: dx/db + dx/da.
            {"loop_product",
                [](double a, double b, double) { return a * a * a + 3 * b * a * a; }},
            // x = a b, or 7 where c > 0: dx/da.
            {"case_item", [](double, double b, double c) { return c > 0 ? 0.0 : b; }},
            // x = a b, or c where c > 0: d2(x^2)/da db.
            {"nested_operators",
                [](double a, double b, double c) { return c > 0 ? 0.0 : 4 * a * b; }},
            // The first pass adds dx/db = a, the second the derivative of the constant.
            {"loop_read_before", [](double a, double, double) { return a; }},
        },
        kDdxBiases);
}

// Variables and nodes named like the C names the ddx derivatives join from other names (a
// variable's name, "__ddx__", "_d" and a node's name, then "_d" and an unknown's name): each
// derivative keeps its own C name in every naming mode, so each ddx reads its own value. A node
// and a variable named like the states of analog operators stay apart from those states.
TEST(DeviceHostTest, DdxDerivativesOfNamesThatReadAlikeWhenJoinedStayApart)
{
    checkDdxCurrents("modellib_joined_ddx_names",
        {
            // dx/d(b__ddx___dc) + 3 d(x__ddx___db)/dc.
            {"joined_variable_names", [](double a, double b, double) { return a + 3 * b; }},
            // dy/da, then c by each node named like a derivative by an unknown.
            {"joined_companion_names",
                [](double, double b, double c) { return b + 9 * c; }},
            // dz/d(_dep_1) + dz/d(_opidt0).
            {"joined_unknown_names",
                [](double a, double b, double c) { return a * b + c; }},
            // dw/d(_opddt0) + 3 V(b); the ddt's value and the internal node are 0.
            {"operator_state_names", [](double, double b, double c) { return c + 3 * b; }},
        },
        kDdxBiases, {{}, {"-Xmang-read"}, {"-Xmang-path"}});
}

// The static check sets up an operator's arrays without the rest of the assignment that holds
// it, so a value the rest reads from under a condition on a ddx value, which the static check
// does not compute, stays out of it; the model builds and loads its current.
TEST(DeviceHostTest, OperatorSetUpBesideDdxConditionsLoadsItsCurrent)
{
    checkDdxCurrents("modellib_set_up_reads_ddx",
        {
            {"set_up_beside_ddx",
                [](double a, double b, double) {
                    return a <= std::fabs(2 * b) ? 1.0 : 0.0;
                }},
        },
        kDdxBiases);
}

// Values that reach their reads only through the back edge of a loop are used all the same: a
// ddx value assigned there keeps its derivatives by the unknowns, so the Jacobian of what reads
// it agrees with central differences.
TEST(DeviceHostTest, LoopCarriedValuesKeepTheirDerivatives)
{
    checkDdxCurrents("modellib_loop_carried_ddx",
        {
            // The second pass loads d(a^2 b)/da.
            {"carried_ddx", [](double a, double b, double) { return 2 * a * b; }},
            // Two passes load c d(a^2 b^2)/db.
            {"carried_variable",
                [](double a, double b, double c) { return 4 * a * a * b * c; }},
        },
        kDdxBiases);
}

// ddx of analog operators, directly, through variables and nested: an operator's value does not
// change with a probe while its own unknown stays (transition and slew count as such values), so
// each module loads V(b) into d, and the operator is handed its argument in the full load as in
// the right-hand-side load. The Jacobian columns agree with central differences, the operators'
// own unknowns among them (ddt_product reads the ddt's value, which moves with its unknown), and
// the unknowns of a transition's or slew's operand, which its value a ddx leaves follows.
TEST(DeviceHostTest, DdxOfAnalogOperatorsLoadsTheirMeaning)
{
    auto probeB = [](double, double b, double) { return b; };
    std::vector<NestedDdxCase> cases;
    for (const char* module :
        {"ddt_direct", "ddt_variable", "ddt_assigned", "ddt_product", "idt_direct",
            "idtmod_direct", "absdelay_direct", "transition_direct", "slew_direct",
            "laplace_direct", "zi_direct", "nested_idt"})
        cases.push_back({module, probeB});
    // The filters pass their operands as they are in a static analysis.
    cases.push_back({"transition_product", [](double a, double b, double) { return a * a + b; }});
    cases.push_back({"slew_variable", [](double a, double b, double c) { return a * c + b; }});
    checkDdxCurrents("modellib_operator_ddx", cases, kDdxBiases);
}

// Models whose loads were once silently wrong: each loads the value of its equations at every
// bias, in the plain and in the evaluation-optimised form, with finite Jacobian entries whose
// columns agree with central differences, and a right-hand-side load equal to the full load's.
using Bias = std::map<std::string, double>;
struct LoadedValueCase {
    const char* module;
    std::map<std::string, double> parameters;
    std::vector<Bias> biases;
    // The expected right-hand sides by node, resistive and reactive, at a bias.
    std::map<std::string, double> (*rhs)(const Bias& bias);
    std::map<std::string, double> (*rhsQ)(const Bias& bias);
};

std::map<std::string, double> noCharges(const Bias&)
{
    return {};
}

std::vector<LoadedValueCase> loadedValueCases()
{
    return {
        {"array_init", {}, {{{"a", 1.0}, {"c", 0.0}}, {{"a", -0.5}, {"c", 0.25}}},
            [](const Bias& v) -> std::map<std::string, double> {
                return {{"a", 7 * (v.at("a") - v.at("c"))}, {"c", -7 * (v.at("a") - v.at("c"))}};
            },
            noCharges},
        {"shadowed_local", {},
            {{{"a", 0.7}, {"c", 0.0}, {"d", 0.0}}, {{"a", -1.2}, {"c", 0.0}, {"d", 0.0}}},
            [](const Bias& v) -> std::map<std::string, double> {
                return {{"c", 2 * v.at("a")}, {"d", 3 * v.at("a") + 3}};
            },
            noCharges},
        {"ddx_conditions", {}, {{{"a", 0.7}, {"c", 0.0}}, {{"a", 0.1}, {"c", 0.0}}},
            [](const Bias& v) -> std::map<std::string, double> {
                return {{"c", 2.0 + (4 * v.at("a") > 1 ? 5.0 : 2.0)}};
            },
            noCharges},
        {"loop_rotation", {},
            {{{"a", 0.7}, {"c", 0.0}, {"d", 0.0}}, {{"a", -1.3}, {"c", 0.0}, {"d", 0.0}}},
            [](const Bias& v) -> std::map<std::string, double> {
                return {{"c", v.at("a") * v.at("a")}, {"d", 1.0}};
            },
            noCharges},
        {"loop_heads", {},
            {{{"a", 0.7}, {"c", 0.0}, {"d", 0.0}, {"e", 0.0}},
                {{"a", -1.3}, {"c", 0.0}, {"d", 0.0}, {"e", 0.0}}},
            [](const Bias& v) -> std::map<std::string, double> {
                const double a = v.at("a");
                return {{"c", a * a}, {"d", 1 + 3 * a}, {"e", a * a + 1}};
            },
            noCharges},
        {"limexp_slope", {}, {{{"a", 1.0}, {"c", 0.0}}, {{"a", 90.0}, {"c", 0.0}}},
            [](const Bias& v) -> std::map<std::string, double> {
                return {{"c", std::exp(std::min(v.at("a"), 80.0))}};
            },
            noCharges},
        {"ddt_of_ddx", {}, {{{"a", 0.7}, {"c", 0.0}}, {{"a", -1.5}, {"c", 0.0}}},
            [](const Bias&) -> std::map<std::string, double> {
                return {{"c", 0.0}};
            },
            [](const Bias& v) -> std::map<std::string, double> {
                return {{"c", 2 * v.at("a")}};
            }},
        {"block_parameter", {{"g", 2.0}}, {{{"a", 1.0}, {"c", 0.0}}, {{"a", -0.5}, {"c", 0.25}}},
            [](const Bias& v) -> std::map<std::string, double> {
                return {{"a", 5 * (v.at("a") - v.at("c"))}, {"c", -5 * (v.at("a") - v.at("c"))}};
            },
            noCharges},
        {"clamped_arguments", {},
            {{{"a", 0.3}, {"b", -0.6}, {"c", 2.0}}, {{"a", 1.5}, {"b", 1.5}, {"c", 0.5}},
                {{"a", -1.5}, {"b", -1.5}, {"c", -3.0}}},
            [](const Bias& v) -> std::map<std::string, double> {
                auto clamp = [](double x) { return std::max(-1.0, std::min(1.0, x)); };
                return {{"a", std::acos(clamp(v.at("a")))}, {"b", std::asin(clamp(v.at("b")))},
                    {"c", std::acosh(std::max(1.0, v.at("c")))}};
            },
            noCharges},
        {"clamped_derivatives", {},
            {{{"a", 0.3}, {"b", -0.6}, {"c", 2.0}, {"d", 0.4}},
                {{"a", 1.5}, {"b", 1.5}, {"c", 0.5}, {"d", 1.5}},
                {{"a", -1.5}, {"b", -1.5}, {"c", -3.0}, {"d", -1.5}}},
            [](const Bias& v) -> std::map<std::string, double> {
                const double bound = std::nextafter(1.0, 0.0);
                const double a = v.at("a"), b = v.at("b"), c = v.at("c"), d = v.at("d");
                return {{"a", std::acos(std::max(-1.0, std::min(1.0, a)))},
                    {"b", std::fabs(b) < 1.0 ? 1.0 / std::sqrt(1.0 - b * b) : 0.0},
                    {"c", c > 1.0 ? 1.0 / std::sqrt(c * c - 1.0) : 0.0},
                    {"d", std::atanh(std::max(-bound, std::min(bound, d)))}};
            },
            noCharges},
        // k = 2, j = -3, p = 3, h = 0; the array holds 2, 3, -1 and m = -2; q is V(a) rounded
        // (truncation would give 2 and 0).
        {"integer_rounding", {},
            {{{"a", 2.7}, {"b", 0.0}, {"c", 0.0}}, {{"a", -0.7}, {"b", 0.0}, {"c", 0.0}}},
            [](const Bias& v) -> std::map<std::string, double> {
                return {{"a", 2.0 - 30.0 + 300.0}, {"b", 2.0 + 30.0 - 100.0 - 2000.0},
                    {"c", std::round(v.at("a"))}};
            },
            noCharges},
        {"scan_written", {},
            {{{"a", 0.7}, {"b", 0.0}, {"c", 0.0}, {"d", 0.3}, {"e", 0.2}},
                {{"a", -1.3}, {"b", 0.0}, {"c", 0.0}, {"d", -0.4}, {"e", -0.6}}},
            [](const Bias& v) -> std::map<std::string, double> {
                const double a = v.at("a");
                return {{"a", 2.5}, {"b", a > 0 ? 2.5 : a * a}, {"c", a * a + 2.0}, {"d", 2.5},
                    {"e", v.at("e")}};
            },
            [](const Bias&) -> std::map<std::string, double> {
                return {{"d", 0.0}};
            }},
        {"scan_in_conditions", {},
            {{{"a", 0.7}, {"b", 0.0}, {"c", 0.0}, {"d", 0.0}},
                {{"a", -1.3}, {"b", 0.0}, {"c", 0.0}, {"d", 0.0}}},
            [](const Bias&) -> std::map<std::string, double> {
                return {{"a", 2.5}, {"b", 2.5}, {"c", 2.5}, {"d", 2.5 + 1e-3}};
            },
            noCharges},
    };
}

TEST(DeviceHostTest, ModelsLoadTheValuesOfTheirEquations)
{
    for (const LoadedValueCase& param : loadedValueCases()) {
        for (bool optimised : {false, true}) {
            SCOPED_TRACE(std::string(param.module) + (optimised ? " (optimised)" : ""));
            const ModelLibrary& built = optimised
                ? library(modelFolder("values"), "values.va", param.module, kOptimisedConfig,
                      kOptimisedOptions)
                : library(modelFolder("values"), "values.va", param.module);
            ASSERT_TRUE(built.ok()) << built.error();
            DeviceHost host(built, param.parameters);
            ASSERT_SET_UP(host);
            for (const Bias& bias : param.biases) {
                std::string at;
                for (const auto& node : bias)
                    at += " " + node.first + " = " + std::to_string(node.second);
                host.setNodes(bias);
                LoadResult loaded = host.load();
                for (int reactive = 0; reactive < 2; ++reactive) {
                    const std::vector<double>& rhs = reactive ? loaded.rhsQ : loaded.rhs;
                    for (const auto& expected : (reactive ? param.rhsQ : param.rhs)(bias)) {
                        const int node = host.nodeIndex(expected.first);
                        ASSERT_GE(node, 0) << expected.first;
                        EXPECT_NEAR(rhs[node], expected.second,
                            1e-12 * std::max(1.0, std::fabs(expected.second)))
                            << (reactive ? "charge" : "current") << " of " << expected.first
                            << " at" << at;
                    }
                    const auto& jacobian = reactive ? loaded.jacobianQ : loaded.jacobian;
                    for (std::size_t row = 0; row < jacobian.size(); ++row)
                        for (std::size_t column = 0; column < jacobian[row].size(); ++column)
                            EXPECT_TRUE(std::isfinite(jacobian[row][column]))
                                << (reactive ? "reactive " : "") << "Jacobian "
                                << host.unknownName(row) << ", " << host.unknownName(column)
                                << " = " << jacobian[row][column] << " at" << at;
                }
                std::vector<std::string> failures = checkJacobian(host, Tolerance());
                EXPECT_TRUE(failures.empty()) << "at" << at << "\n" << joined(failures);
                failures = checkRhsLoad(host);
                EXPECT_TRUE(failures.empty()) << "at" << at << "\n" << joined(failures);
            }
            EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
        }
    }
}

// Analog functions that call analog functions, take string, output and inout arguments, answer
// integers, sit in conditions or initialise variables, built with calls expanded inline and with
// calls left as calls of the functions' C forms (-Xno-inline), expanded inline in the
// evaluation-optimised form, whose temporaries of the expansions are locals of the code that
// evaluates them, and left as calls where the evaluation-optimised form was asked for (the calls
// keep the module in the ordinary form, since the evaluation block has no instance to pass them).
// Every build loads the expected current I(a, b), with the same Jacobian, whose columns agree with
// central differences. The source is the command-line fixture that builds the first two into
// model libraries.
struct FunctionCallCase {
    const char* module;
    std::map<std::string, double> parameters;
    std::vector<std::pair<double, double>> biases; // V(a), V(b)
    std::function<double(double, double)> current; // of V(a), V(b)
    // The real and integer variables the module declares: the most that may take slots among
    // the per-evaluation variables of the evaluation-optimised form.
    std::size_t ownVariables;
};

const std::string kFunctionCallFolder =
    std::string(VLXC_TEST_SOURCE_DIR) + "/cli/modellib_function_calls";

const ModelLibrary& functionCallModel(const std::string& module, bool inlined)
{
    return library(kFunctionCallFolder, "a.va", module, "",
        inlined ? std::vector<std::string>() : std::vector<std::string> {"-Xno-inline"});
}

// The slots of the per-evaluation variables (MINIMIZE_MEMORY) that the C text declares.
std::size_t temporarySlots(const std::string& text)
{
    std::size_t slots = 0;
    for (const char* opening : {"enum _TempReal_", "enum _TempInt_"}) {
        const std::size_t begin = text.find(opening);
        if (begin == std::string::npos) continue;
        const std::size_t end = text.find("_CNT_temp", begin);
        for (std::size_t at = text.find("_TEMP_", begin); at < end;
             at = text.find("_TEMP_", at + 1))
            ++slots;
    }
    return slots;
}

// The functions of the module nested_calls, at its parameters k and w.
struct NestedCalls {
    double k, w;
    double sq(double x) const { return w * x * x; }
    double blend(double x, double y) const { return x - y > 0 ? k * sq(x) + sq(x * y) : sq(y) - x; }
    double outer(double x, double y) const { return blend(x, y) + std::exp(sq(0.5 * x)); }
};

const NestedCalls kNested {4.0, 0.25};

int steps(double x)
{
    return x >= 1.25 ? 5 : x >= 0.5 ? 2 : x >= 0 ? 1 : -1;
}

std::vector<FunctionCallCase> functionCallCases()
{
    return {
        {"nested_calls", {{"k", kNested.k}, {"w", kNested.w}},
            {{0.7, -0.4}, {-1.2, 0.9}, {1.5, 0.1}, {0.2, 0.5}},
            [](double va, double vb) {
                return kNested.outer(va - vb, va) + 2 * kNested.blend(vb, 0.3);
            },
            0},
        // Each factor of 12507 comes from one branch of `pick`.
        {"string_argument", {}, {{-1.5, 0.0}, {0.25, 0.0}, {2.0, 1.0}},
            [](double va, double vb) { return 12507.0 * (va - vb); }, 0},
        {"output_arguments", {}, {{-1.5, 0.0}, {0.25, 0.0}, {2.0, 0.5}},
            [](double va, double vb) {
                double v = va - vb;
                return 2.5 * v + 10.0 + 5.0 * v * v + 0.25 * v * v * v;
            },
            3},
        {"integer_conditions", {}, {{-0.7, 0.0}, {0.3, 0.0}, {0.6, 0.0}, {1.7, 0.0}},
            [](double va, double vb) {
                double v = va - vb, cube = v * v * v;
                int n = steps(v);
                double extra = n > 4 ? cube : 0.0;
                return cube > 0.125 && n >= 2 ? n * cube + extra : 2 * v + n;
            },
            1},
        // Every call of `twice` takes a negated constant zero and answers 0.
        {"negated_zero_arguments", {}, {{0.7, -0.4}, {-1.2, 0.9}},
            [](double va, double vb) { return 1.001 * (va - vb); }, 5},
        {"repeat_in_function", {}, {{0.7, -0.4}, {-1.2, 0.9}},
            [](double va, double vb) { return 5 * (va - vb) + 6; }, 1},
        {"initialised_by_calls", {{"g", 2.0}}, {{0.7, -0.4}, {-1.2, 0.9}},
            [](double va, double vb) { return 39 * (va - vb) + (va - vb) * (va - vb); }, 4},
    };
}

TEST(DeviceHostTest, FunctionCallsLoadTheSameCurrentsInlinedAndCalled)
{
    for (const FunctionCallCase& param : functionCallCases()) {
        SCOPED_TRACE(param.module);
        const ModelLibrary& inlined = functionCallModel(param.module, true);
        const ModelLibrary& called = functionCallModel(param.module, false);
        ASSERT_TRUE(inlined.ok()) << inlined.error();
        ASSERT_TRUE(called.ok()) << called.error();
        // The calls were left as calls: the C text calls the value-only functions more often.
        auto count = [](const std::string& text) {
            std::size_t n = 0;
            for (std::size_t at = text.find("_fnRHS_"); at != std::string::npos;
                 at = text.find("_fnRHS_", at + 1))
                ++n;
            return n;
        };
        EXPECT_GT(count(called.cText()), count(inlined.cText()));
        const ModelLibrary& optimised =
            library(kFunctionCallFolder, "a.va", param.module, kOptimisedConfig, kOptimisedOptions);
        ASSERT_TRUE(optimised.ok()) << optimised.error();
        EXPECT_LE(temporarySlots(optimised.cText()), param.ownVariables)
            << "the temporaries of the expanded calls have slots of their own";
        std::vector<std::string> calledOptions = kOptimisedOptions;
        calledOptions.push_back("-Xno-inline");
        const ModelLibrary& optimisedCalled =
            library(kFunctionCallFolder, "a.va", param.module, kOptimisedConfig, calledOptions);
        ASSERT_TRUE(optimisedCalled.ok()) << optimisedCalled.error();
        DeviceHost first(inlined, param.parameters);
        DeviceHost second(called, param.parameters);
        DeviceHost third(optimised, param.parameters);
        DeviceHost fourth(optimisedCalled, param.parameters);
        ASSERT_SET_UP(first);
        ASSERT_SET_UP(second);
        ASSERT_SET_UP(third);
        ASSERT_SET_UP(fourth);
        const int a = first.nodeIndex("a"), b = first.nodeIndex("b");
        for (const auto& bias : param.biases) {
            SCOPED_TRACE(
                "V(a) = " + std::to_string(bias.first) + ", V(b) = " + std::to_string(bias.second));
            first.setNodes({{"a", bias.first}, {"b", bias.second}});
            second.setNodes({{"a", bias.first}, {"b", bias.second}});
            third.setNodes({{"a", bias.first}, {"b", bias.second}});
            fourth.setNodes({{"a", bias.first}, {"b", bias.second}});
            LoadResult x = first.load();
            LoadResult y = second.load();
            LoadResult z = third.load();
            LoadResult w = fourth.load();
            const double current = param.current(bias.first, bias.second);
            EXPECT_NEAR(x.rhs[a], current, 1e-12 * std::max(1.0, std::fabs(current)));
            EXPECT_NEAR(y.rhs[a], current, 1e-12 * std::max(1.0, std::fabs(current)));
            EXPECT_NEAR(y.rhs[b], -current, 1e-12 * std::max(1.0, std::fabs(current)));
            EXPECT_NEAR(z.rhs[a], current, 1e-12 * std::max(1.0, std::fabs(current)));
            EXPECT_NEAR(z.rhs[b], -current, 1e-12 * std::max(1.0, std::fabs(current)));
            EXPECT_NEAR(w.rhs[a], current, 1e-12 * std::max(1.0, std::fabs(current)));
            EXPECT_NEAR(w.rhs[b], -current, 1e-12 * std::max(1.0, std::fabs(current)));
            for (int row : {a, b})
                for (int column : {a, b})
                    for (const LoadResult* other : {&y, &z, &w})
                        EXPECT_NEAR(other->jacobian[row][column], x.jacobian[row][column],
                            1e-12 * std::max(1.0, std::fabs(x.jacobian[row][column])))
                            << "row " << row << ", column " << column;
            for (DeviceHost* host : {&first, &second, &third, &fourth}) {
                std::vector<std::string> failures = checkJacobian(*host, Tolerance());
                EXPECT_TRUE(failures.empty()) << joined(failures);
                EXPECT_EQ(host->loadRhs().rhs, host->load().rhs);
            }
        }
        EXPECT_TRUE(first.errors().empty()) << joined(first.errors());
        EXPECT_TRUE(second.errors().empty()) << joined(second.errors());
        EXPECT_TRUE(third.errors().empty()) << joined(third.errors());
        EXPECT_TRUE(fourth.errors().empty()) << joined(fourth.errors());
    }
}

// The exported functions run without an instance, reading the model's parameters, also where
// their bodies call other functions with their C forms or pass strings on.
struct ExportedCallCase {
    const char* module;
    const char* function;
    std::vector<VLX_ParamValue> arguments;
    double result;
    bool integer;
};

VLX_ParamValue realArgument(double value)
{
    VLX_ParamValue argument {};
    argument.paramType = VLX_REAL_PARAM;
    argument.paramVal.dval = value;
    return argument;
}

VLX_ParamValue stringArgument(const char* text)
{
    VLX_ParamValue argument {};
    argument.paramType = VLX_STRING_PARAM;
    argument.paramVal.sval = const_cast<char*>(text);
    return argument;
}

TEST(DeviceHostTest, ExportedFunctionsRunWithoutAnInstance)
{
    const ExportedCallCase cases[] = {
        {"nested_calls", "outer", {realArgument(0.8), realArgument(-0.4)}, kNested.outer(0.8, -0.4),
            false},
        {"nested_calls", "blend", {realArgument(-0.5), realArgument(0.2)}, kNested.blend(-0.5, 0.2),
            false},
        {"nested_calls", "sgn", {realArgument(-2.0)}, -1.0, true},
        {"string_argument", "pick_twice", {stringArgument("double"), realArgument(2.0)}, 2.0,
            false},
        {"string_argument", "pick", {stringArgument("other"), realArgument(2.0)}, 10.0, false},
        {"output_arguments", "uses_split", {realArgument(2.0)}, 4.0, false},
        {"integer_conditions", "steps", {realArgument(0.7)}, 2.0, true},
    };
    for (const ExportedCallCase& param : cases) {
        for (bool inlined : {true, false}) {
            SCOPED_TRACE(std::string(param.module) + " " + param.function +
                (inlined ? ", inlined" : ", called"));
            const ModelLibrary& built = functionCallModel(param.module, inlined);
            ASSERT_TRUE(built.ok()) << built.error();
            std::map<std::string, double> parameters;
            if (std::string(param.module) == "nested_calls")
                parameters = {{"k", kNested.k}, {"w", kNested.w}};
            DeviceHost host(built, parameters);
            ASSERT_SET_UP(host);
            VLX_ParamValue result = host.callExported(param.function, param.arguments);
            ASSERT_TRUE(host.errors().empty()) << joined(host.errors());
            if (param.integer) {
                ASSERT_EQ(result.paramType, VLX_INT_PARAM);
                EXPECT_EQ(result.paramVal.ival, static_cast<int>(param.result));
            } else {
                ASSERT_EQ(result.paramType, VLX_REAL_PARAM);
                EXPECT_NEAR(result.paramVal.dval, param.result, 1e-12 * std::fabs(param.result));
            }
        }
    }
}

// A loader that drops the Jacobian values cannot pass: each column is all zero where the
// differences are not.
TEST(DeviceHostTest, DroppedJacobiansFailTheColumnCheck)
{
    for (const char* model : {"res", "cap"}) {
        DeviceHost host(ownModel(model, model), {});
        ASSERT_SET_UP(host);
        host.setNodes({{"p", 0.5}, {"n", 0.0}});
        host.dropJacobians(true);
        std::vector<std::string> failures = checkJacobian(host, Tolerance());
        ASSERT_EQ(failures.size(), 6u) << model << "\n" << joined(failures);
        EXPECT_NE(failures[2].find("column p is all zero where the differences are not"),
            std::string::npos)
            << joined(failures);
        EXPECT_NE(failures[5].find("column n is all zero where the differences are not"),
            std::string::npos)
            << joined(failures);
    }
}

// A row whose right-hand side is large beside a small derivative of another node, and an
// unknown so large that a fixed step of 1e-6 does not change it: the differences agree with
// the loaded Jacobian within their own rounding, and a dropped Jacobian still fails.
TEST(DeviceHostTest, JacobianCheckScalesItsStepAndToleranceToTheRow)
{
    const std::map<std::string, double> biases[] = {
        {{"a", 1e3}, {"b", 1.0}, {"c", 0.0}},
        {{"a", 1.0}, {"b", 1e11}, {"c", 0.0}},
        {{"a", -2.0}, {"b", -3e5}, {"c", 1.0}},
    };
    for (const auto& bias : biases) {
        SCOPED_TRACE("V(b) = " + std::to_string(bias.at("b")));
        DeviceHost host(ownModel("mixed", "mixed"), {});
        ASSERT_SET_UP(host);
        host.setNodes(bias);
        std::vector<std::string> failures = checkJacobian(host, Tolerance());
        EXPECT_TRUE(failures.empty()) << joined(failures);
        host.dropJacobians(true);
        failures = checkJacobian(host, Tolerance());
        EXPECT_FALSE(failures.empty());
    }
}

// Static shorts: a collapsible resistor of value zero merges its nodes (or shorts its node to
// ground), so the internal nodes left have a regular Jacobian and the terminal current is the
// one of the resistors left; with a nonzero value nothing collapses and Newton's method finds
// the internal node. The terminal current is V / (r + rs) or, for the thermal node,
// V / r (1 + 1e-3 T) with T = rth V^2 / r.
struct ShortCase {
    const char* label;
    const char* module;
    std::map<std::string, double> parameters;
    std::vector<std::string> collapsed;
    std::size_t unknowns;
    double current; // into a at V(a, c) = 2
};

TEST(DeviceHostTest, ShortedBranchesCollapseTheirNodes)
{
    const double t = 0.5 * 4.0 / 1e3;
    const ShortCase cases[] = {
        {"series short", "shorted", {}, {"_ub_a_ai"}, 2, 2.0 / 1e3},
        {"series resistor", "shorted", {{"rs", 1e3}}, {}, 3, 2.0 / 2e3},
        {"thermal short", "grounded", {}, {"_ub_t__gnd"}, 2, 2.0 / 1e3},
        {"thermal resistor", "grounded", {{"rth", 0.5}}, {}, 3, 2.0 / 1e3 * (1.0 + 1e-3 * t)},
    };
    for (const ShortCase& param : cases) {
        SCOPED_TRACE(param.label);
        DeviceHost host(ownModel("shorted", param.module), param.parameters);
        ASSERT_SET_UP(host);
        EXPECT_EQ(host.collapsedBranches(), param.collapsed);
        EXPECT_EQ(host.unknownCount(), param.unknowns);
        host.setNodes({{"a", 2.0}, {"c", 0.0}});
        OperatingPoint point = solveOperatingPoint(host, {"a", "c"});
        ASSERT_TRUE(point.converged) << point.failure;
        std::cout << "[ host ] " << param.label << ": " << point.iterations
                  << " Newton iterations\n";
        LoadResult loaded = host.load();
        EXPECT_NEAR(loaded.rhs[host.nodeIndex("a")], param.current, 1e-12);
        EXPECT_NEAR(loaded.rhs[host.nodeIndex("c")], -param.current, 1e-12);
        std::vector<std::string> failures = checkJacobian(host, Tolerance());
        EXPECT_TRUE(failures.empty()) << joined(failures);
        EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
    }
}

// A port's flow inside ddx: the derivative by V(a) is 2 V(a) I(<b>), whose column for the port
// branch's unknown is 2 V(a), zero only where V(a) is.
TEST(DeviceHostTest, PortFlowInsideDdxLoadsItsColumn)
{
    DeviceHost host(ownModel("portflow", "port_ddx"), {});
    ASSERT_SET_UP(host);
    for (double v : {-0.5, 0.7}) {
        SCOPED_TRACE("V(a) = " + std::to_string(v));
        host.setNodes({{"a", v}, {"b", 0.2}});
        std::vector<std::string> failures = checkJacobian(host, Tolerance());
        EXPECT_TRUE(failures.empty()) << joined(failures);
    }
    EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
}

// The same port flows in the evaluation-optimised form, whose evaluation block reads the port
// branch's flow from its solution copy as it reads the node potentials: the C compiles and every
// load, the derivative by the flow among it, equals the plain form's. A flow read in the
// initial step keeps the module in the plain form, as a node's potential read there does.
TEST(DeviceHostTest, PortFlowLoadsAlikeInTheOptimisedForm)
{
    for (const char* module : {"port_ddx", "port_source", "port_initial"}) {
        SCOPED_TRACE(module);
        DeviceHost plain(ownModel("portflow", module), {});
        DeviceHost optimised(optimisedModel("portflow", module), {});
        ASSERT_SET_UP(plain);
        ASSERT_SET_UP(optimised);
        ASSERT_EQ(plain.unknownCount(), optimised.unknownCount());
        const std::size_t n = plain.unknownCount();
        for (std::size_t i = 0; i < n; ++i)
            ASSERT_EQ(plain.unknownName(i), optimised.unknownName(i));
        for (double scale : {-0.5, 0.7}) {
            SCOPED_TRACE("scale " + std::to_string(scale));
            // Every unknown apart, the port branches' flows among them.
            std::vector<double> x(n);
            for (std::size_t i = 0; i < n; ++i) x[i] = scale * (0.3 + 0.2 * i);
            plain.setValues(x);
            optimised.setValues(x);
            const LoadResult a = plain.load(), b = optimised.load();
            for (std::size_t r = 0; r < n; ++r) {
                EXPECT_NEAR(b.rhs[r], a.rhs[r], 1e-12 * std::fabs(a.rhs[r]) + 1e-18)
                    << plain.unknownName(r);
                for (std::size_t c = 0; c < n; ++c)
                    EXPECT_NEAR(b.jacobian[r][c], a.jacobian[r][c],
                        1e-12 * std::fabs(a.jacobian[r][c]) + 1e-18)
                        << plain.unknownName(r) << ", " << plain.unknownName(c);
            }
            std::vector<std::string> failures = checkJacobian(optimised, Tolerance());
            EXPECT_TRUE(failures.empty()) << joined(failures);
        }
        EXPECT_TRUE(plain.errors().empty()) << joined(plain.errors());
        EXPECT_TRUE(optimised.errors().empty()) << joined(optimised.errors());
    }
}

// Integer quotients and remainders by a variable and by an integer parameter, and logarithms
// under -f, in modules compiled in the evaluation-optimised form, whose evaluation block has no
// instance or loader for the runtime's guards and checks to report to: the modules build in that
// form and load the currents of the ordinary form, with and without -f; a zero divisor gives a
// zero quotient and remainder in both forms.
TEST(DeviceHostTest, EvaluationBlockQuotientsAndLogarithmsLoadTheirCurrents)
{
    auto quotient = [](double v, int d) {
        const int k = v > 0.0 ? 3 : 2;
        const int q = 17 / k + 17 % k + (d != 0 ? 100 / d + 100 % d : 0);
        return std::pair<double, double>(1e-3 * q * v, 1e-3 * q);
    };
    auto logs = [](double v, int) {
        const double x2 = v * v;
        return std::pair<double, double>(
            1e-3 * (std::log10(x2 + 2.0) + std::log(x2 + 1.0) + std::sqrt(x2 + 4.0)),
            1e-3 * (2.0 * v / ((x2 + 2.0) * std::log(10.0)) + 2.0 * v / (x2 + 1.0) +
                       v / std::sqrt(x2 + 4.0)));
    };
    struct Case {
        const char* module;
        int d;
        std::function<std::pair<double, double>(double, int)> current;
    };
    const Case cases[] = {
        {"integer_quotient", 3, quotient}, {"integer_quotient", 0, quotient},
        {"checked_logs", 3, logs}};
    const std::string folder = modelFolder("evalblock");
    for (const Case& param : cases)
        for (bool checked : {false, true})
            for (bool optimised : {false, true}) {
                // Under -f the ordinary form reports a zero divisor at every load.
                if (checked && param.d == 0) continue;
                SCOPED_TRACE(std::string(param.module) + ", d = " + std::to_string(param.d) +
                    (checked ? ", -f" : "") + (optimised ? ", optimised" : ""));
                std::vector<std::string> options = optimised ? kOptimisedOptions
                                                             : std::vector<std::string>();
                if (checked) options.push_back("-f");
                const ModelLibrary& built = library(folder, "evalblock.va", param.module,
                    optimised ? kOptimisedConfig : "", options);
                ASSERT_TRUE(built.ok()) << built.error();
                EXPECT_EQ(built.cText().find("_evalAnalogBlock(") != std::string::npos,
                    optimised);
                std::map<std::string, double> parameters;
                if (std::string(param.module) == "integer_quotient")
                    parameters["d"] = param.d;
                DeviceHost host(built, parameters);
                ASSERT_SET_UP(host);
                const int a = host.nodeIndex("a"), c = host.nodeIndex("c");
                for (double v : {0.5, -0.75}) {
                    host.setNodes({{"a", v}, {"c", 0.0}});
                    const LoadResult loaded = host.load();
                    const auto [current, slope] = param.current(v, param.d);
                    EXPECT_NEAR(loaded.rhs[a], current, 1e-15) << "V = " << v;
                    EXPECT_NEAR(loaded.rhs[c], -current, 1e-15) << "V = " << v;
                    EXPECT_NEAR(loaded.jacobian[a][a], slope, 1e-15) << "V = " << v;
                    EXPECT_EQ(host.loadRhs().rhs, loaded.rhs) << "V = " << v;
                    std::vector<std::string> failures = checkJacobian(host, Tolerance());
                    EXPECT_TRUE(failures.empty()) << "V = " << v << "\n" << joined(failures);
                }
                EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
            }
}

// A last crossing reads the crossing state of its instance, which an evaluation block does not
// have: under -fast_compact its module stays in the ordinary form, builds, and takes the time of
// the crossing of a ramp, 2.5 us, interpolated between the accepted points around it.
TEST(DeviceHostTest, LastCrossingKeepsItsModuleInTheOrdinaryForm)
{
    for (bool optimised : {false, true}) {
        SCOPED_TRACE(optimised ? "optimised" : "plain");
        const ModelLibrary& built = optimised ? optimisedModel("evalblock", "crossing_time")
                                              : ownModel("evalblock", "crossing_time");
        ASSERT_TRUE(built.ok()) << built.error();
        EXPECT_EQ(built.cText().find("_evalAnalogBlock("), std::string::npos);
        DeviceHost host(built, {});
        ASSERT_SET_UP(host);
        const int out = host.nodeIndex("out");
        int after = 0;
        TransientRun run = runTransient(
            host, {"in"}, 1e-6, 5,
            [&](double t) {
                host.setNodes({{"in", 1e5 * t - 0.05}});
            },
            [&](int, double t, const LoadResult&) {
                if (t < 3e-6) return;
                ++after;
                EXPECT_NEAR(host.values()[out], 1e5 * 2.5e-6, 1e-9) << "t = " << t;
            });
        EXPECT_EQ(run.failure, "");
        EXPECT_EQ(after, 3);
        EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
    }
}

// A bit select of an integer is read and stored through the runtime with the instance, which an
// evaluation block does not have: under -fast_compact a module that reads one or stores into one
// stays in the ordinary form, builds and loads the current its bits give.
TEST(DeviceHostTest, IntegerBitSelectsKeepTheirModuleInTheOrdinaryForm)
{
    // I(a, c) = 1e-3 V (1 + factor): k = 6 or 5 read as k[0] + 2 k[1]; k[1] set to V > 0.
    const std::pair<const char*, std::function<double(double)>> cases[] = {
        {"bit_select", [](double v) { return v > 0.0 ? 2.0 : 1.0; }},
        {"bit_store", [](double v) { return v > 0.0 ? 2.0 : 0.0; }}};
    for (const auto& [module, factor] : cases)
        for (bool optimised : {false, true}) {
            SCOPED_TRACE(std::string(module) + (optimised ? ", optimised" : ""));
            const ModelLibrary& built =
                optimised ? optimisedModel("evalblock", module) : ownModel("evalblock", module);
            ASSERT_TRUE(built.ok()) << built.error();
            EXPECT_EQ(built.cText().find("_evalAnalogBlock("), std::string::npos);
            DeviceHost host(built, {});
            ASSERT_SET_UP(host);
            const int a = host.nodeIndex("a");
            for (double v : {0.5, -0.75}) {
                host.setNodes({{"a", v}, {"c", 0.0}});
                const LoadResult loaded = host.load();
                EXPECT_NEAR(loaded.rhs[a], 1e-3 * v * (1.0 + factor(v)), 1e-15) << "V = " << v;
                EXPECT_NEAR(loaded.jacobian[a][a], 1e-3 * (1.0 + factor(v)), 1e-15)
                    << "V = " << v;
            }
            EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
        }
}

// Under MINIMIZE_MEMORY the temporaries of an expanded analog-function call are C locals of the
// block that expands it; each copy of an unrolled genvar loop declares its own, in the ordinary
// and in the evaluation-optimised form: sum over i = 1..3 of 1e-3 i V^2.
TEST(DeviceHostTest, CallsInUnrolledLoopsDeclareTheirTemporaries)
{
    const std::string folder = modelFolder("evalblock");
    const struct {
        const char* label;
        std::string config;
        std::vector<std::string> options;
        bool evaluationBlock;
    } forms[] = {{"plain", "", {}, false}, {"minimised memory", kOptimisedConfig, {}, false},
        {"optimised", kOptimisedConfig, kOptimisedOptions, true}};
    for (const auto& form : forms) {
        SCOPED_TRACE(form.label);
        const ModelLibrary& built =
            library(folder, "evalblock.va", "loop_calls", form.config, form.options);
        ASSERT_TRUE(built.ok()) << built.error();
        EXPECT_EQ(
            built.cText().find("_evalAnalogBlock(") != std::string::npos, form.evaluationBlock);
        DeviceHost host(built, {});
        ASSERT_SET_UP(host);
        const int a = host.nodeIndex("a");
        for (double v : {0.5, -0.75}) {
            host.setNodes({{"a", v}, {"c", 0.0}});
            const LoadResult loaded = host.load();
            EXPECT_NEAR(loaded.rhs[a], 6e-3 * v * v, 1e-15) << "V = " << v;
            EXPECT_NEAR(loaded.jacobian[a][a], 12e-3 * v, 1e-15) << "V = " << v;
            EXPECT_EQ(host.loadRhs().rhs, loaded.rhs) << "V = " << v;
        }
        EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
    }
}

// Newton's method on the internal node of a diode with series resistance: the solution
// satisfies (V(a) - V(ai)) / rs = is (exp(V(ai) / vt) - 1) across forward and reverse bias, in
// both the plain and the evaluation-optimised form.
TEST(DeviceHostTest, NewtonSolvesTheInternalNodeOfADiode)
{
    for (bool optimised : {false, true}) {
        SCOPED_TRACE(optimised ? "optimised" : "plain");
        const ModelLibrary& built =
            optimised ? optimisedModel("diode", "diode_rs") : ownModel("diode", "diode_rs");
        DeviceHost host(built, {{"rs", 50.0}});
        ASSERT_SET_UP(host);
        for (double v : {-1.0, 0.0, 0.5, 0.8, 1.2}) {
            host.setNodes({{"a", v}, {"ai", 0.0}, {"c", 0.0}});
            OperatingPoint point = solveOperatingPoint(host, {"a", "c"});
            ASSERT_TRUE(point.converged) << "V = " << v << ": " << point.failure;
            EXPECT_LT(point.iterations, 60) << "V = " << v;
            const double vai = host.values()[host.nodeIndex("ai")];
            const double diode = 1e-14 * (std::exp(vai / kVt) - 1.0);
            EXPECT_NEAR((v - vai) / 50.0, diode, 1e-9 * std::fabs(diode) + 1e-15) << "V = " << v;
            EXPECT_NEAR(
                host.load().rhs[host.nodeIndex("a")], diode, 1e-9 * std::fabs(diode) + 1e-15);
        }
        EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
    }
}

// A default that is an expression takes its value from the parameters it names, given or
// defaulted in turn, from a condition, and from a $simparam query's default; an integer one is
// rounded.
TEST(DeviceHostTest, DefaultExpressionsFollowTheParametersTheyName)
{
    const struct {
        std::map<std::string, double> given;
        double current; // at V(p, n) = 1
    } cases[] = {
        {{}, 1.0 / 2e3 + 1e-9 + 3e-6}, // r = 2 r0, taps = round(2.5)
        {{{"mode", 0}}, 1.0 / 1e3 + 1e-9 + 3e-6},
        {{{"r0", 500.0}}, 1.0 / 1e3 + 1e-9 + 1e-6}, // taps = round(1.25)
        {{{"r", 4e3}}, 1.0 / 4e3 + 1e-9 + 3e-6},
        {{{"mode", 0}, {"r0", 250.0}, {"gleak", 1e-3}}, 1.0 / 250.0 + 1e-3 + 1e-6},
        {{{"taps", 7}}, 1.0 / 2e3 + 1e-9 + 7e-6},
    };
    for (const auto& param : cases) {
        std::string label;
        for (const auto& entry : param.given)
            label += entry.first + "=" + std::to_string(entry.second) + " ";
        SCOPED_TRACE(label);
        DeviceHost host(ownModel("defaults", "defaults"), param.given);
        ASSERT_SET_UP(host);
        host.setNodes({{"p", 1.0}, {"n", 0.0}});
        EXPECT_NEAR(host.load().rhs[host.nodeIndex("p")], param.current, 1e-15);
        EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
    }
}

// ---- The analysis sequence of a simulator ----

// A resistor charging a capacitor through a step of its drive: backward Euler gives
// v_k = (v_{k-1} + h / tau) / (1 + h / tau) on the internal node, the reactive right-hand side
// there is the capacitor's charge and the drive's current (1 - v) / r.
TEST(DeviceHostTest, TransientChargesACapacitorThroughAResistor)
{
    const double r = 1e3, cap = 1e-9, tau = r * cap, h = 0.2 * tau;
    DeviceHost host(ownModel("transient", "rc"), {{"r", r}, {"cap", cap}});
    ASSERT_SET_UP(host);
    const int a = host.nodeIndex("a"), ai = host.nodeIndex("ai");
    double expected = 0.0;
    TransientRun run = runTransient(
        host, {"a", "c"}, h, 20,
        [&](double t) {
            host.setNodes({{"a", t > 0.0 ? 1.0 : 0.0}, {"c", 0.0}});
        },
        [&](int k, double t, const LoadResult& loaded) {
            if (k > 0) expected = (expected + h / tau) / (1.0 + h / tau);
            const double v = host.values()[ai];
            EXPECT_NEAR(v, expected, 1e-9) << "t = " << t;
            EXPECT_NEAR(loaded.rhsQ[ai], cap * v, 1e-9 * cap) << "t = " << t;
            EXPECT_NEAR(loaded.rhs[a], ((k > 0 ? 1.0 : 0.0) - v) / r, 1e-12) << "t = " << t;
            // Backward Euler lags the exponential by at most h / (2 tau) of the swing.
            EXPECT_NEAR(v, 1.0 - std::exp(-t / tau), 0.1) << "t = " << t;
        });
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(run.points, 21);
    EXPECT_GT(expected, 0.95);
    EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
}

// The operators that keep state from accepted point to accepted point, each on an internal node
// of its own, against their definitions as backward Euler takes the points: idt from its initial
// condition (and against the integral of the drive), absdelay, transition ramping from where it
// stands when a new value is accepted, and slew at its rates. Newton solves the nodes, the
// branch flows and the operators' own unknowns.
double opsDrive(double t)
{
    return t < 0.275e-3 ? 0.5 : (t < 0.825e-3 ? 1.0 : -0.2);
}

double rampAt(double from, double to, double start, double length, double t)
{
    if (t <= start || length <= 0.0) return t <= start ? from : to;
    if (t >= start + length) return to;
    return from + (to - from) * (t - start) / length;
}

TEST(DeviceHostTest, TransientKeepsTheStateOfItsOperators)
{
    const double h = 0.05e-3, delay = 0.3e-3, ic = 0.5;
    DeviceHost host(ownModel("transient", "ops"), {{"ic", ic}});
    ASSERT_SET_UP(host);
    EXPECT_GT(host.unknownCount(), 5u); // the operators and the voltage branches add unknowns
    const int ni = host.nodeIndex("ni"), nd = host.nodeIndex("nd"), nt = host.nodeIndex("nt"),
              ns = host.nodeIndex("ns");
    double integral = ic, exact = ic, slewed = 0.0;
    double rampFrom = 0.0, rampTo = 0.0, rampStart = 0.0, rampLength = 0.0;
    int ramps = 0;
    TransientRun run = runTransient(
        host, {"in"}, h, 30,
        [&](double t) {
            host.setNodes({{"in", opsDrive(t)}});
        },
        [&](int k, double t, const LoadResult&) {
            const double x = opsDrive(t);
            if (k == 0) {
                slewed = rampFrom = rampTo = x;
            } else {
                integral += h * x;
                exact += h * opsDrive(t - 0.5 * h); // the drive is constant within each step
                const double change = x - slewed;
                slewed = change > 2000.0 * h ? slewed + 2000.0 * h
                    : change < -1000.0 * h   ? slewed - 1000.0 * h
                                             : x;
            }
            const std::vector<double> v = host.values();
            EXPECT_NEAR(v[ni], integral, 1e-12) << "idt at t = " << t;
            // Backward Euler takes each jump of the drive a step early.
            EXPECT_NEAR(v[ni], exact, h * (0.5 + 1.2) + 1e-12) << "idt at t = " << t;
            EXPECT_NEAR(v[nd], opsDrive(std::max(0.0, t - delay)), 1e-12)
                << "absdelay at t = " << t;
            EXPECT_NEAR(v[nt], rampAt(rampFrom, rampTo, rampStart, rampLength, t), 1e-12)
                << "transition at t = " << t;
            EXPECT_NEAR(v[ns], slewed, 1e-12) << "slew at t = " << t;
            // A new value starts a ramp from where the output stands when its point is accepted:
            // 0.4 ms up, 0.2 ms down.
            if (x != rampTo) {
                const double now = rampAt(rampFrom, rampTo, rampStart, rampLength, t);
                rampLength = x > now ? 0.4e-3 : 0.2e-3;
                rampFrom = now;
                rampTo = x;
                rampStart = t;
                ++ramps;
            }
        });
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(run.points, 31);
    EXPECT_EQ(ramps, 2);
    std::cout << "[ host ] operators: at most " << run.mostIterations
              << " Newton iterations a point\n";
    EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
}

// The next load after a restore equals the load after the save, though points were accepted in
// between that moved every operator's state.
TEST(DeviceHostTest, SavedStateRestoresTheNextLoad)
{
    const double h = 0.05e-3;
    DeviceHost host(ownModel("transient", "ops"), {});
    ASSERT_SET_UP(host);
    TransientRun run = runTransient(
        host, {"in"}, h, 12,
        [&](double t) {
            host.setNodes({{"in", opsDrive(t)}});
        },
        [](int, double, const LoadResult&) {});
    ASSERT_EQ(run.failure, "");
    const double t = 12 * h;
    const std::vector<double> values = host.values();
    const std::string saved = host.saveState();
    ASSERT_FALSE(saved.empty()) << joined(host.errors());
    const LoadResult before = host.load();
    // Two more points at another drive, accepted.
    std::vector<double> charges = before.rhsQ;
    for (int k = 1; k <= 2; ++k) {
        host.setAnalysis(VLX_ANALYSIS_TRAN, VLX_STEP_NEXT, t + k * h);
        host.setNodes({{"in", 3.0}});
        OperatingPoint point = solveTransientPoint(host, {"in"}, h, charges);
        ASSERT_TRUE(point.converged) << point.failure;
        charges = host.load().rhsQ;
        host.acceptPoint();
    }
    host.setAnalysis(VLX_ANALYSIS_TRAN, VLX_STEP_NEXT, t);
    host.setValues(values);
    EXPECT_NE(host.load().slotValues, before.slotValues); // the state has moved on
    ASSERT_TRUE(host.restoreState(saved)) << joined(host.errors());
    const LoadResult after = host.load();
    EXPECT_EQ(after.slotValues, before.slotValues);
    EXPECT_EQ(after.rhs, before.rhs);
    EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
}

// A conductance set up in @(initial_step) loads its real current at the operating point and at
// every later point of the transient, where the event no longer fires; the output variables
// count the initial and final steps the accepted points saw.
TEST(DeviceHostTest, InitialStepSetUpLoadsItsCurrentThroughTheAnalysis)
{
    const double r = 2e3;
    DeviceHost host(ownModel("transient", "setup"), {{"r", r}});
    ASSERT_SET_UP(host);
    const int p = host.nodeIndex("p");
    // An operating point alone is its first and its last point.
    host.setNodes({{"p", 2.0}, {"n", 0.0}});
    host.setAnalysis(VLX_ANALYSIS_DC, VLX_STEP_ONLY, 0.0);
    EXPECT_NEAR(host.load().rhs[p], 2.0 / r, 1e-15);
    std::map<std::string, double> counts = host.outputVariables();
    EXPECT_EQ(counts, (std::map<std::string, double> {{"finals", 1.0}, {"starts", 1.0}}));
    host.resetMemoryStates();
    const int steps = 5;
    TransientRun run = runTransient(
        host, {"p", "n"}, 1e-6, steps,
        [&](double t) {
            host.setNodes({{"p", 2.0 - 1e5 * t}, {"n", 0.0}});
        },
        [&](int k, double t, const LoadResult& loaded) {
            EXPECT_NEAR(loaded.rhs[p], (2.0 - 1e5 * t) / r, 1e-15) << "t = " << t;
            std::map<std::string, double> seen = host.outputVariables();
            EXPECT_EQ(seen["starts"], 1.0) << "t = " << t;
            EXPECT_EQ(seen["finals"], k == steps ? 1.0 : 0.0) << "t = " << t;
        });
    EXPECT_EQ(run.failure, "");
    EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
}

// The limited exponential diode with its crossing event and ac stimulus through a transient of a
// sine across its threshold: every point loads the diode's current, nothing else.
TEST(DeviceHostTest, LimexpAndEventsLoadThroughATransient)
{
    DeviceHost host(ownModel("events", "events"), {{"is", 2e-14}});
    ASSERT_SET_UP(host);
    const int a = host.nodeIndex("a");
    auto drive = [](double t) { return 0.3 + 0.2 * std::sin(2.0 * M_PI * 1e3 * t + 0.3); };
    TransientRun run = runTransient(
        host, {"a", "c"}, 0.05e-3, 40,
        [&](double t) {
            host.setNodes({{"a", drive(t)}, {"c", 0.0}});
        },
        [&](int, double t, const LoadResult& loaded) {
            const double expected = 2e-14 * (std::exp(drive(t) / kVt) - 1.0);
            EXPECT_NEAR(loaded.rhs[a], expected, 1e-9 * std::fabs(expected)) << "t = " << t;
        });
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(run.points, 41);
    EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
}

// A periodic timer through a transient: it switches the conductance at its start and at each
// period after, and every accepted point, the ones where it fires among them, asks for a step
// that reaches the time it is due next, so that a simulator free to take longer steps still
// puts a point on each period.
TEST(DeviceHostTest, TimerBoundsTheStepToItsNextTimeFromEveryPoint)
{
    DeviceHost host(ownModel("events", "timer_gate"), {});
    ASSERT_SET_UP(host);
    const int a = host.nodeIndex("a");
    const double h = 0.5e-6, start = 1e-6, period = 2e-6;
    TransientRun run = runTransient(
        host, {"a", "c"}, h, 14,
        [&](double) {
            host.setNodes({{"a", 1.0}, {"c", 0.0}});
        },
        [&](int k, double t, const LoadResult& loaded) {
            const bool on = k >= 2 && ((k - 2) / 4) % 2 == 0;
            EXPECT_NEAR(loaded.rhs[a], on ? 2e-3 : 1e-3, 1e-15) << "t = " << t;
            double due = start;
            while (due <= t + 1e-12) due += period;
            ASSERT_FALSE(loaded.boundSteps.empty()) << "t = " << t;
            EXPECT_NEAR(*std::min_element(loaded.boundSteps.begin(), loaded.boundSteps.end()),
                due - t, 1e-15)
                << "t = " << t;
        });
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(run.points, 15);
    EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
}

// One model of the checks: where it comes from, its parameters, the bias points (node
// potentials) and the tolerance floors of its resistive and reactive Jacobian columns, each well
// below the model's smallest entry that matters. The step is 1e-6 (V, or K on a thermal node)
// throughout.
struct HostCase {
    const char* label;
    std::string folder;
    std::string entry;
    std::string module;
    std::map<std::string, double> parameters;
    std::vector<std::map<std::string, double>> biases;
    double floor;
    double reactiveFloor;
    bool reactive; // the model loads a reactive Jacobian, so its columns are checked too
    bool fromCorpus = false;
    bool optimised = false; // built in the evaluation-optimised form
};

const ModelLibrary& caseLibrary(const HostCase& param)
{
    if (param.optimised)
        return library(
            param.folder, param.entry, param.module, kOptimisedConfig, kOptimisedOptions);
    return library(param.folder, param.entry, param.module);
}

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
            {{{"p", 1.0}, {"n", 0.0}}, {{"p", -2.0}, {"n", 3.0}}}, 1e-12, 1e-12, false},
        {"capacitor", modelFolder("cap"), "cap.va", "cap", {{"c", 2e-12}, {"c2", 5e-13}},
            {{{"p", 0.0}, {"n", 0.0}}, {{"p", 1.5}, {"n", -0.5}}, {{"p", -3.0}, {"n", 0.0}}}, 1e-22,
            1e-22, true},
        {"diode", modelFolder("diode"), "diode.va", "diode", {}, diodeBiases, 1e-20, 1e-20, false},
        {"diode with series resistance", modelFolder("diode"), "diode.va", "diode_rs",
            {{"rs", 50.0}}, seriesBiases, 1e-20, 1e-20, false},
        {"invariant runs", modelFolder("cache"), "cache.va", "cache", {{"r", 4.0}},
            {{{"p", 1.0}, {"n", 0.0}}, {{"p", -2.0}, {"n", 3.0}}}, 1e-12, 1e-12, false},
        // The operators' own unknowns and equations beside the node equations, at an
        // operating point.
        {"operators", modelFolder("transient"), "transient.va", "ops", {{"ic", 0.25}},
            {{{"in", 0.5}, {"ni", 0.1}, {"nd", 0.2}, {"nt", 0.3}, {"ns", -0.4}},
                {{"in", -2.0}, {"ni", 0.0}, {"nd", 1.0}, {"nt", 0.0}, {"ns", 0.0}}},
            1e-12, 1e-22, false},
        {"optimised diode", modelFolder("diode"), "diode.va", "diode", {}, diodeBiases, 1e-20,
            1e-20, false, false, true},
        {"optimised diode with series resistance", modelFolder("diode"), "diode.va", "diode_rs",
            {{"rs", 50.0}}, seriesBiases, 1e-20, 1e-20, false, false, true},
        // A copy of the corpus model at its defaults, at a few bias points of its two body
        // terminals, control terminal, thermal node and internal nodes. Four defaults are
        // $simparam queries, which do not fold: the table gives them the values the queries
        // fall back to. The default thermal conductance (1e6 W/K) would make the thermal
        // row's right-hand side so large that differences of 1e-6 K lose its small terms to
        // rounding; 1 mW/K with a thermal capacitance keeps self-heating in range.
        {"r3_cmc", corpusFolder() + "/r3_cmc/vacode", "r3_cmc.va", "r3_cmc",
            {{"imax", 1.0}, {"scale", 1.0}, {"shrink", 0.0}, {"rthresh", 1.0e-3}, {"gth0", 1.0e-3},
                {"cth0", 1.0e-9}},
            {{{"n1", 1.0}, {"n2", 0.0}, {"nc", 0.0}, {"dt", 0.0}, {"i1", 0.9}, {"i2", 0.1}},
                {{"n1", -0.5}, {"n2", 0.7}, {"nc", 2.0}, {"dt", 1.5}, {"i1", -0.45}, {"i2", 0.65}},
                {{"n1", 5.0}, {"n2", -5.0}, {"nc", 0.0}, {"dt", 10.0}, {"i1", 4.9}, {"i2", -4.9}}},
            1e-12, 1e-22, true, true},
    };
}

void PrintTo(const HostCase& param, std::ostream* out)
{
    *out << param.label;
}

class HostCaseTest : public ::testing::TestWithParam<HostCase> { };

TEST_P(HostCaseTest, EveryJacobianColumnAgreesWithDifferences)
{
    const HostCase& param = GetParam();
    SKIP_WITHOUT_CORPUS(param);
    DeviceHost host(caseLibrary(param), param.parameters);
    ASSERT_SET_UP(host);
    Tolerance tolerance;
    tolerance.floor = param.floor;
    tolerance.reactiveFloor = param.reactiveFloor;
    for (const auto& bias : param.biases) {
        host.setNodes(bias);
        std::vector<std::string> failures = checkJacobian(host, tolerance);
        EXPECT_TRUE(failures.empty()) << joined(failures);
        // Neither Jacobian is checked by being empty.
        LoadResult loaded = host.load();
        auto nonzero = [](const std::vector<std::vector<double>>& matrix) {
            for (const auto& row : matrix)
                for (double entry : row)
                    if (entry != 0.0) return true;
            return false;
        };
        EXPECT_TRUE(nonzero(loaded.jacobian) || param.reactive);
        EXPECT_EQ(nonzero(loaded.jacobianQ), param.reactive);
    }
    EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
}

TEST_P(HostCaseTest, RightHandSideLoadAgreesWithFullLoad)
{
    const HostCase& param = GetParam();
    SKIP_WITHOUT_CORPUS(param);
    DeviceHost host(caseLibrary(param), param.parameters);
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
    SKIP_WITHOUT_CORPUS(param);
    const ModelLibrary& built = caseLibrary(param);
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

// Corpus models driven as a simulator drives them: the terminals held at each bias of a small
// table, the internal nodes (and a thermal terminal left open) solved by Newton's method, and at
// the solution no NaN or Inf loaded, every Jacobian column agreeing with central differences,
// the right-hand-side load equal to the full load and $mfactor scaling every loaded value.
// Each model is built once for the program.
struct CorpusCase {
    const char* label;
    std::string entry; // under the corpus folder
    std::string module;
    std::map<std::string, double> parameters;
    std::vector<std::string> terminals; // held at the bias; every other unknown is solved
    std::vector<std::map<std::string, double>> biases;
    double floor, reactiveFloor;
    // The difference step (V, or K on a thermal node). A transistor's currents and charges come
    // out of long chains of arithmetic, and a surface potential solved by iteration, whose noise
    // exceeds the few ulps the check allows at 1e-6 V: they are differenced at 1e-5 V, with
    // floors of 1e-15 S and 1e-21 F, far below what a circuit notices (gmin is 1e-12 S).
    double step = 1e-6;
    bool optimised = false; // built in the evaluation-optimised form
};

std::string caseName(const CorpusCase& param)
{
    return std::string(param.label) + (param.optimised ? " (optimised)" : "");
}

void PrintTo(const CorpusCase& param, std::ostream* out)
{
    *out << caseName(param);
}

// A MOSFET's bias table: with the source and bulk at 0, the gate at each of a few potentials
// with the drain at a small and a large potential, and a reverse drain; `body` names the bulk
// terminal. A thermal terminal is left open: at the defaults it has no self-heating, and its
// equation holds it at 0.
std::vector<std::map<std::string, double>> mosfetBiases(const char* body)
{
    std::vector<std::map<std::string, double>> biases;
    for (double vg : {0.0, 0.6, 1.2})
        for (double vd : {0.05, 1.2})
            biases.push_back({{"g", vg}, {"d", vd}, {"s", 0.0}, {body, 0.0}});
    biases.push_back({{"g", 1.2}, {"d", -0.8}, {"s", 0.0}, {body, 0.0}});
    return biases;
}

std::vector<CorpusCase> corpusCases()
{
    std::vector<std::map<std::string, double>> hemtBiases;
    for (double vg : {-1.5, 0.0})
        for (double vd : {0.5, 5.0})
            hemtBiases.push_back({{"g", vg}, {"d", vd}, {"s", 0.0}, {"b", 0.0}});
    hemtBiases.push_back({{"g", 0.0}, {"d", -1.0}, {"s", 0.0}, {"b", 0.0}});
    std::vector<CorpusCase> cases = {
        {"bsimbulk", "bsimbulk/vacode/bsimbulk107.va", "bsimbulk", {}, {"d", "g", "s", "b"},
            mosfetBiases("b"), 1e-15, 1e-21, 1e-5},
        {"bsimcmg", "bsimcmg/vacode111/bsimcmg.va", "bsimcmg_va", {}, {"d", "g", "s", "e"},
            mosfetBiases("e"), 1e-15, 1e-21, 1e-5},
        {"hisim2", "hisim2/vacode/hisim2.va", "hisim2_va", {}, {"d", "g", "s", "b"},
            mosfetBiases("b"), 1e-15, 1e-21, 1e-5},
        // The thermal terminal dt is left open: self-heating sets its temperature rise.
        {"asmhemt", "ASMHEMT/vacode/asmhemt.va", "asmhemt", {}, {"d", "g", "s", "b"}, hemtBiases,
            1e-15, 1e-21, 1e-5},
        // The thermal terminal dt is left open: self-heating sets its temperature rise. The
        // $simparam defaults take the values the queries fall back to.
        {"r3_cmc", "r3_cmc/vacode/r3_cmc.va", "r3_cmc",
            {{"imax", 1.0}, {"scale", 1.0}, {"shrink", 0.0}, {"rthresh", 1.0e-3}},
            {"n1", "n2", "nc"},
            {{{"n1", 1.0}, {"n2", 0.0}, {"nc", 0.0}}, {{"n1", -0.5}, {"n2", 0.7}, {"nc", 2.0}},
                {{"n1", 5.0}, {"n2", -5.0}, {"nc", 0.0}}},
            1e-12, 1e-22},
    };
    // Each model again in the evaluation-optimised form.
    const std::size_t plain = cases.size();
    for (std::size_t i = 0; i < plain; ++i) {
        CorpusCase optimised = cases[i];
        optimised.optimised = true;
        cases.push_back(optimised);
    }
    return cases;
}

const ModelLibrary& corpusLibrary(const CorpusCase& param)
{
    const std::string path = corpusFolder() + "/" + param.entry;
    const std::size_t slash = path.rfind('/');
    if (param.optimised)
        return library(path.substr(0, slash), path.substr(slash + 1), param.module,
            kOptimisedConfig, kOptimisedOptions);
    return library(path.substr(0, slash), path.substr(slash + 1), param.module);
}

class CorpusCaseTest : public ::testing::TestWithParam<CorpusCase> { };

TEST_P(CorpusCaseTest, OperatingPointsAgreeWithTheirChecks)
{
    const CorpusCase& param = GetParam();
    if (corpusMissing()) GTEST_SKIP() << "no model corpus";
    const ModelLibrary& built = corpusLibrary(param);
    ASSERT_TRUE(built.ok()) << built.error();
    std::map<std::string, double> doubled = param.parameters;
    doubled["$mfactor"] = 2.0;
    DeviceHost host(built, param.parameters);
    DeviceHost scaled(built, doubled);
    ASSERT_SET_UP(host);
    ASSERT_SET_UP(scaled);
    Tolerance tolerance;
    tolerance.floor = param.floor;
    tolerance.reactiveFloor = param.reactiveFloor;
    tolerance.step = param.step;
    double worstOverall = 0.0;
    int mostIterations = 0;
    for (const auto& bias : param.biases) {
        std::string where;
        for (const auto& node : bias)
            where += " V(" + node.first + ")=" + std::to_string(node.second);
        SCOPED_TRACE(where);
        host.setValues(std::vector<double>(host.unknownCount(), 0.0));
        host.setNodes(bias);
        OperatingPoint point = solveOperatingPoint(host, param.terminals);
        ASSERT_TRUE(point.converged) << point.failure << " (residual " << point.residual << ")";
        mostIterations = std::max(mostIterations, point.iterations);
        LoadResult loaded = host.load();
        for (std::size_t i = 0; i < host.unknownCount(); ++i) {
            EXPECT_TRUE(std::isfinite(loaded.rhs[i]) && std::isfinite(loaded.rhsQ[i]))
                << host.unknownName(i);
            for (std::size_t j = 0; j < host.unknownCount(); ++j)
                EXPECT_TRUE(
                    std::isfinite(loaded.jacobian[i][j]) && std::isfinite(loaded.jacobianQ[i][j]))
                    << host.unknownName(i) << ", " << host.unknownName(j);
        }
        double worst = 0.0;
        std::vector<std::string> failures = checkJacobian(host, tolerance, &worst);
        EXPECT_TRUE(failures.empty()) << joined(failures);
        worstOverall = std::max(worstOverall, worst);
        failures = checkRhsLoad(host);
        EXPECT_TRUE(failures.empty()) << joined(failures);
        failures = checkScaled(host, scaled, 2.0);
        EXPECT_TRUE(failures.empty()) << joined(failures);
        std::cout << "[ host ] " << caseName(param) << where << ": " << point.iterations
                  << " Newton iterations, worst Jacobian mismatch " << worst
                  << " of the allowed difference\n";
    }
    std::cout << "[ host ] " << caseName(param) << ": at most " << mostIterations
              << " Newton iterations, worst Jacobian mismatch " << worstOverall
              << " of the allowed difference\n";
    EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusCaseTest, ::testing::ValuesIn(corpusCases()),
    [](const ::testing::TestParamInfo<CorpusCase>& info) {
        return std::string(info.param.label) + (info.param.optimised ? "_optimised" : "");
    });

INSTANTIATE_TEST_SUITE_P(OwnModels, HostCaseTest, ::testing::ValuesIn(ownCases()),
    [](const ::testing::TestParamInfo<HostCase>& info) {
        std::string name;
        for (const char* c = info.param.label; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

} // namespace

} // namespace device_host_test
