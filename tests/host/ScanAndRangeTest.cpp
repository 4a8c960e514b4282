// Built models that read text with field widths ($sscanf and $fscanf, in the plain and in the
// evaluation-optimised form), loading what they read; and parameters with every form of range
// the compiler stores (string sets, a single excluded string, numeric sets beside intervals),
// checked against their values when the host loads the model.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DeviceHost.h"
#include "HostChecks.h"
#include "ModelLibrary.h"

namespace scan_and_range_test {

namespace {

using namespace hosttest;

std::string modelFolder(const std::string& name)
{
    return std::string(VLXC_TEST_SOURCE_DIR) + "/host/models/" + name;
}

// Each model is built once for the whole program.
const ModelLibrary& built(const std::string& folder, const std::string& module, bool optimised,
    const std::vector<std::string>& extra = {})
{
    static std::map<std::string, std::unique_ptr<ModelLibrary>> libraries;
    std::unique_ptr<ModelLibrary>& slot =
        libraries[folder + "|" + module + (optimised ? "|optimised" : "")];
    std::vector<std::string> options = extra;
    if (optimised)
        options.insert(options.end(), kOptimisedOptions.begin(), kOptimisedOptions.end());
    if (!slot)
        slot = std::make_unique<ModelLibrary>(modelFolder(folder), folder + ".va", module,
            optimised ? kOptimisedConfig : "", options);
    return *slot;
}

const std::vector<std::string> kScanOptions = {
    "-D", "SCAN_DATA=\"" + modelFolder("scan") + "/fields.txt\""};

} // namespace

// The fields each conversion's width cuts from the text are loaded as currents, the same at
// every bias point: no point is accepted, so each evaluation reads the file from its start.
TEST(ScanAndRangeTest, ScanConversionsWithWidthsLoadWhatTheyRead)
{
    struct Expected {
        const char* module;
        std::map<std::string, double> constant; // the loaded current at zero bias, by node
        std::map<std::string, double> slope; // d I / d V of the node itself
    };
    const Expected cases[] = {
        {"sscanf_widths", {{"a", 12.0}, {"b", 345.0 + 5.0 + 255.0}, {"c", 2.7 + 15 + 81 + 7}},
            {{"a", 1.0}, {"b", 0.0}, {"c", 0.0}}},
        {"fscanf_widths", {{"a", 123.0}, {"b", 6.0 + 25.0 + 4.0}}, {{"a", 45.0}, {"b", 0.0}}},
        {"sscanf_literal", {{"a", 42.0}, {"b", 65.0 + 2.5}, {"c", 3.0 + 17.0}},
            {{"a", 1.0}, {"b", 0.0}, {"c", 0.0}}},
    };
    for (bool optimised : {false, true})
        for (const Expected& c : cases) {
            SCOPED_TRACE(std::string(c.module) + (optimised ? " (optimised)" : ""));
            const ModelLibrary& library = built("scan", c.module, optimised, kScanOptions);
            ASSERT_TRUE(library.ok()) << library.error();
            DeviceHost host(library, {});
            ASSERT_TRUE(host.setUp()) << joined(host.errors());
            for (double bias : {0.0, 0.5, -1.25}) {
                std::map<std::string, double> nodes;
                for (const auto& node : c.constant) nodes[node.first] = bias;
                host.setNodes(nodes);
                LoadResult loaded = host.load();
                for (const auto& node : c.constant) {
                    const double expected = node.second + c.slope.at(node.first) * bias;
                    EXPECT_NEAR(loaded.rhs[host.nodeIndex(node.first)], expected,
                        1e-12 * std::fabs(expected))
                        << "node " << node.first << " at " << bias;
                }
                EXPECT_TRUE(checkJacobian(host, Tolerance()).empty());
            }
            EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
        }
}

// A conversion that fails leaves its target and every later one as they were: their values,
// derivatives and ddx values stay those the variables had; the targets stored before it hold
// constants. In an assignment, in a condition, in an analog function and in a task (alone, in
// a branch and in a loop), in both forms of the model. A $sscanf of a literal reads its
// arguments and keeps them as they are.
TEST(ScanAndRangeTest, FailedConversionsKeepTheTargetsWithTheirDerivatives)
{
    struct Case {
        const char* module;
        // The loaded currents by node when every node is at v.
        std::map<std::string, double> (*expected)(double v);
    };
    const Case cases[] = {
        {"sscanf_failed",
            [](double v) {
                return std::map<std::string, double> {
                    {"a", v * v + 4 * v}, {"b", 11 + 3 * v}, {"c", v * v + 2 * v + 2}};
            }},
        {"sscanf_failed_function",
            [](double v) {
                return std::map<std::string, double> {{"a", v * v + 1}};
            }},
        {"sscanf_task",
            [](double v) {
                return std::map<std::string, double> {{"a", 5 * v * v + 10 * v}, {"b", -1.5},
                    {"c", v > 1 ? -3.5 : v * v + 2 * v}, {"d", v * v * v + 3 * v * v + v}};
            }},
        {"sscanf_for_loop",
            [](double v) {
                return std::map<std::string, double> {{"a", -10.5 + v}, {"b", -3.5 + 3 * v}};
            }},
    };
    for (bool optimised : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.module) + (optimised ? " (optimised)" : ""));
            const ModelLibrary& library = built("scan", c.module, optimised, kScanOptions);
            ASSERT_TRUE(library.ok()) << library.error();
            DeviceHost host(library, {});
            ASSERT_TRUE(host.setUp()) << joined(host.errors());
            for (double v : {0.0, 0.5, -1.25, 2.0}) {
                const std::map<std::string, double> expected = c.expected(v);
                std::map<std::string, double> nodes;
                for (const auto& node : expected) nodes[node.first] = v;
                host.setNodes(nodes);
                LoadResult loaded = host.load();
                for (const auto& node : expected)
                    EXPECT_NEAR(loaded.rhs[host.nodeIndex(node.first)], node.second,
                        1e-12 * (1 + std::fabs(node.second)))
                        << "node " << node.first << " at " << v;
                std::vector<std::string> disagreements = checkJacobian(host, Tolerance());
                EXPECT_TRUE(disagreements.empty()) << joined(disagreements) << " at " << v;
            }
            EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
        }
}

// A $sscanf of a literal reads its arguments: a variable it reads before the evaluation assigns
// it keeps the value of the last accepted point, whatever the loads in between assigned.
TEST(ScanAndRangeTest, ScanOfALiteralReadsWhatTheLastAcceptedPointLeft)
{
    for (bool optimised : {false, true}) {
        SCOPED_TRACE(optimised ? "optimised" : "plain");
        const ModelLibrary& library = built("scan", "sscanf_literal_reads", optimised);
        ASSERT_TRUE(library.ok()) << library.error();
        DeviceHost host(library, {});
        ASSERT_TRUE(host.setUp()) << joined(host.errors());
        // r is 0 before any accepted point, then V(a) + 1 of the point accepted last.
        const struct {
            double v;
            double r;
            bool accept;
        } steps[] = {{0.5, 0.0, false}, {2.0, 0.0, true}, {0.5, 3.0, true}, {-1.0, 1.5, false},
            {3.0, 1.5, false}};
        for (const auto& step : steps) {
            host.setNodes({{"a", step.v}});
            LoadResult loaded = host.load();
            EXPECT_NEAR(loaded.rhs[host.nodeIndex("a")], step.r + step.v, 1e-12)
                << "at " << step.v;
            EXPECT_TRUE(checkJacobian(host, Tolerance()).empty()) << "at " << step.v;
            if (step.accept) host.acceptPoint();
        }
        EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
    }
}

// A value outside its declared range is refused by name, with the range as declared: the
// members of a numeric set, an excluded member, an interval beside a set, a string default
// that a single excluded string or a set of allowed strings leaves out. Values inside load
// I(a, b) = g k m V(a, b) + h.
TEST(ScanAndRangeTest, RangesOfEveryFormAreCheckedAtLoad)
{
    struct RangeCase {
        const char* label;
        const char* module;
        std::map<std::string, double> parameters;
        const char* refusal; // empty: accepted
        double slope;
    };
    const RangeCase cases[] = {
        {"defaults", "ranges", {}, "", 2.0},
        {"set members", "ranges", {{"k", 3}, {"m", -1}, {"g", 1.5}}, "", -4.5},
        {"outside an integer set", "ranges", {{"k", 4}},
            "parameter k = 4 lies outside its range from {1, 2, 3}", 0.0},
        {"negative member", "ranges", {{"m", -1}}, "", -2.0},
        {"excluded beside a set", "ranges", {{"m", 0}},
            "parameter m = 0 lies outside its range from {(-1), 1} exclude [0:0]", 0.0},
        {"excluded real member", "ranges", {{"g", 2.0}},
            "parameter g = 2 lies outside its range exclude {0.0, 2.0} from (0:inf)", 0.0},
        {"outside the interval beside a set", "ranges", {{"g", -1.0}},
            "parameter g = -1 lies outside its range", 0.0},
        {"inside an excluded half-open interval", "ranges", {{"h", 0.3}},
            "parameter h = 0.3 lies outside its range from [0:1) exclude (0.25:0.3]", 0.0},
        {"on the open end of an excluded interval", "ranges", {{"h", 0.25}}, "", 2.0},
        {"string default a single value excludes", "excluded_default", {},
            "parameter mode = \"b\" lies outside its range exclude {\"b\"}", 0.0},
        {"string default outside its set", "outside_set", {},
            "parameter mode = \"q\" lies outside its range from {\"c\", \"d\"}", 0.0},
    };
    for (bool optimised : {false, true})
        for (const RangeCase& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (optimised ? " (optimised)" : ""));
            const ModelLibrary& library = built("ranges", c.module, optimised);
            ASSERT_TRUE(library.ok()) << library.error();
            DeviceHost host(library, c.parameters);
            const bool accepted = host.setUp();
            if (*c.refusal) {
                EXPECT_FALSE(accepted);
                EXPECT_NE(joined(host.errors()).find(c.refusal), std::string::npos)
                    << joined(host.errors());
                continue;
            }
            ASSERT_TRUE(accepted) << joined(host.errors());
            host.setNodes({{"a", 2.0}, {"b", 0.0}});
            LoadResult loaded = host.load();
            const double h = c.parameters.count("h") ? c.parameters.at("h") : 0.5;
            EXPECT_NEAR(loaded.rhs[host.nodeIndex("a")], 2.0 * c.slope + h, 1e-12);
            EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
        }
}

} // namespace scan_and_range_test
