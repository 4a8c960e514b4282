// Compact models built and loaded: the same device as a plain module, as a compact model that
// may have the compact-model optimisations and as one that is refused them, each in the plain
// form, with MINIMIZE_MEMORY alone and with MINIMIZE_MEMORY and -fast_compact. Only the eligible
// compact model reads its model parameters from the model and leaves the hierarchical system
// parameters out of its parameter enumerations and its structure text (whose flags line then
// tells the runtime that the instance holds the instance parameters only); the option makes no
// module eligible. Every form loads the values of the parameters the host sets on the card and
// on the instance, and its Jacobian agrees with central differences.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DeviceHost.h"
#include "HostChecks.h"
#include "ModelLibrary.h"

namespace compact_model_host_test {

namespace {

using namespace hosttest;

const char* const kHierarchical[] = {"$angle", "$hflip", "$vflip", "$xposition", "$yposition"};

struct CompactBuild {
    const char* label;
    const char* config;
    std::vector<std::string> options;
    bool minimizeMemory;
};

const CompactBuild kBuilds[] = {
    {"plain form", "", {}, false},
    {"MINIMIZE_MEMORY", "MINIMIZE_MEMORY = 1\n", {}, true},
    {"MINIMIZE_MEMORY and -fast_compact", kOptimisedConfig, kOptimisedOptions, true},
};

struct CompactModule {
    const char* name;
    bool attribute; // carries vlx_compact_model
    bool eligible; // and nothing refuses it the compact-model optimisations
    bool nodeVector; // which refuses both the compact-model and the evaluation optimisation
};

const CompactModule kModules[] = {
    {"plain", false, false, false},
    {"eligible", true, true, false},
    {"refused", true, false, true},
};

const ModelLibrary& built(const CompactModule& module, const CompactBuild& build)
{
    static std::map<std::string, std::unique_ptr<ModelLibrary>> libraries;
    std::unique_ptr<ModelLibrary>& slot = libraries[std::string(module.name) + "|" + build.label];
    if (!slot)
        slot = std::make_unique<ModelLibrary>(
            std::string(VLXC_TEST_SOURCE_DIR) + "/host/models/compact", "compact.va", module.name,
            build.config, build.options);
    return *slot;
}

// The second value of the structure text's flags line.
int compactFlag(const std::string& structure)
{
    const std::size_t at = structure.find("\nflags ");
    if (at == std::string::npos) return -1;
    std::istringstream words(structure.substr(at + 7));
    int kind = -1, compact = -1;
    words >> kind >> compact;
    return compact;
}

// Whether a params line of the structure text names the parameter.
bool paramsLineNames(const std::string& structure, const std::string& name)
{
    return structure.find(" " + name + " VLX_") != std::string::npos;
}

} // namespace

TEST(CompactModelHostTest, OnlyEligibleCompactModelsKeepTheirModelParametersOnTheModel)
{
    const std::map<std::string, double> card = {
        {"rsh", 50.0}, {"type", -1}, {"is", 1e-3}, {"vj", 0.4}};
    const std::map<std::string, double> instance = {{"w", 4e-6}, {"l", 2e-6}};
    for (const CompactBuild& build : kBuilds)
        for (const CompactModule& module : kModules) {
            SCOPED_TRACE(std::string(module.name) + ", " + build.label);
            const ModelLibrary& library = built(module, build);
            ASSERT_TRUE(library.ok()) << library.error();

            // Where the C text reads the model parameters, and what the structure tells.
            const std::string& structure = library.structureText();
            EXPECT_EQ(compactFlag(structure), module.eligible ? 2 : 0);
            EXPECT_EQ(library.cText().find("pInst->m_model->m_params.") != std::string::npos,
                module.eligible);
            // The evaluation-optimised form: a compact model (the option or the attribute)
            // under MINIMIZE_MEMORY, unless its node vector refuses it.
            const bool fastCompact = !build.options.empty();
            const bool optimised =
                build.minimizeMemory && (module.attribute || fastCompact) && !module.nodeVector;
            EXPECT_EQ(
                library.cText().find("_init_eval_var_from_params") != std::string::npos, optimised);

            // The hierarchical system parameters ($hflip and $vflip are integers): in the
            // enumerations and the structure text unless the module is an eligible compact
            // model; $mfactor always, as enumerator 0.
            std::map<std::string, int> reals, integers;
            for (const EnumEntry& entry : library.enumeration("_RealParam_"))
                reals[entry.key] = entry.value;
            for (const EnumEntry& entry : library.enumeration("_IntParam_"))
                integers[entry.key] = entry.value;
            ASSERT_EQ(reals.count("$mfactor"), 1u);
            EXPECT_EQ(reals["$mfactor"], 0);
            EXPECT_TRUE(paramsLineNames(structure, "$mfactor"));
            for (const char* name : kHierarchical) {
                EXPECT_EQ(reals.count(name) + integers.count(name), module.eligible ? 0u : 1u)
                    << name;
                EXPECT_EQ(paramsLineNames(structure, name), !module.eligible) << name;
            }
            // Instance parameters come first in each enumeration: $mfactor, the hierarchical
            // ones where they are kept, then l and w; the model parameters follow.
            const int realInstances = module.eligible ? 3 : 6;
            EXPECT_EQ(reals["l"], realInstances - 2);
            EXPECT_EQ(reals["w"], realInstances - 1);
            for (const char* name : {"is", "rsh", "vj"}) EXPECT_GE(reals[name], realInstances);
            EXPECT_EQ(integers["type"], module.eligible ? 0 : 2);

            // The card's and the instance's values load, in every form.
            DeviceHost host(library, card, instance);
            ASSERT_TRUE(host.setUp()) << joined(host.errors());
            const double v = 0.3;
            host.setNodes({{"p", v + 0.25}, {"n", 0.25}});
            if (module.nodeVector) host.setNodes({{"bus[0]", 0.2}, {"bus[1]", 0.0}});
            LoadResult loaded = host.load();
            const double expected =
                -1.0 * 4e-6 / (50.0 * 2e-6) * v + 1e-3 * (std::exp(v / 0.4) - 1.0);
            EXPECT_NEAR(loaded.rhs[host.nodeIndex("p")], expected, 1e-12 * std::fabs(expected));
            EXPECT_NEAR(loaded.rhs[host.nodeIndex("n")], -expected, 1e-12 * std::fabs(expected));
            const double conductance = -0.04 + 1e-3 / 0.4 * std::exp(v / 0.4);
            EXPECT_NEAR(loaded.jacobian[host.nodeIndex("p")][host.nodeIndex("p")], conductance,
                1e-12 * std::fabs(conductance));
            if (module.nodeVector) {
                EXPECT_NEAR(loaded.rhs[host.nodeIndex("bus[0]")], 0.2 / 50.0, 1e-15);
            }
            std::vector<std::string> failures = checkJacobian(host, Tolerance());
            EXPECT_TRUE(failures.empty()) << joined(failures);
            EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
        }
}

// A compact model that reads a placement parameter has slots for it: the compact-model
// optimisations are refused it, and every form loads the instance's value.
TEST(CompactModelHostTest, CompactModelsThatReadAPlacementParameterKeepIt)
{
    struct PlacedCase {
        const char* module;
        const char* parameter;
    };
    const PlacedCase cases[] = {{"placed", "$xposition"}, {"placed_default", "$yposition"}};
    for (const CompactBuild& build : kBuilds)
        for (const PlacedCase& c : cases) {
            SCOPED_TRACE(std::string(c.module) + ", " + build.label);
            const CompactModule module = {c.module, true, false, false};
            const ModelLibrary& library = built(module, build);
            ASSERT_TRUE(library.ok()) << library.error();
            EXPECT_EQ(compactFlag(library.structureText()), 0);
            EXPECT_TRUE(paramsLineNames(library.structureText(), c.parameter));
            DeviceHost host(library, {}, {{c.parameter, 2.0}});
            ASSERT_TRUE(host.setUp()) << joined(host.errors());
            const double v = 0.3;
            host.setNodes({{"p", v}, {"n", 0.0}});
            LoadResult loaded = host.load();
            EXPECT_NEAR(loaded.rhs[host.nodeIndex("p")], 3.0 * v, 1e-15);
            EXPECT_NEAR(loaded.jacobian[host.nodeIndex("p")][host.nodeIndex("p")], 3.0, 1e-15);
            std::vector<std::string> failures = checkJacobian(host, Tolerance());
            EXPECT_TRUE(failures.empty()) << joined(failures);
            EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
        }
}

} // namespace compact_model_host_test

namespace compact_model_host_test {

// Every option set, -G among them, with and without the evaluation-optimised form: the structure
// text gives each parameter the offset of its C enumerator (the library builder refuses a model
// whose offsets differ, as a simulator placing values by the structure text would put them in
// other slots), and the values set by name load. Under -G the evaluation block's output slots
// take the parameters it does not read; their offsets stay those of the parameter enumerations.
// Under -G an analog function's expanded temporaries are outputs as well: with readable names
// (-Xmang-read) a local of the expansion named like one would hide its enumerator.
TEST(CompactModelHostTest, StructureOffsetsAreTheCEnumeratorsInEveryOptionSet)
{
    const char* const configs[] = {"", kOptimisedConfig};
    const std::vector<std::vector<std::string>> optionSets = {
        {}, {"-fast_compact"}, {"-G"}, {"-fast_compact", "-G"}, {"-G", "-Xmang-read"}};
    for (const char* module : {"marked", "unmarked"})
        for (const char* config : configs)
            for (const std::vector<std::string>& options : optionSets) {
                std::string label = std::string(module) + (*config ? ", MINIMIZE_MEMORY" : "");
                for (const std::string& option : options) label += ", " + option;
                SCOPED_TRACE(label);
                ModelLibrary library(std::string(VLXC_TEST_SOURCE_DIR) + "/host/models/outputs",
                    "outputs.va", module, config, options);
                if (!library.ok()) {
                    ADD_FAILURE() << library.error();
                    continue;
                }
                std::map<std::string, int> reals;
                for (const EnumEntry& entry : library.enumeration("_RealParam_"))
                    reals[entry.key] = entry.value;
                EXPECT_EQ(reals["$mfactor"], 0);

                DeviceHost host(library, {{"r", 2e3}, {"k", 5}, {"$mfactor", 3.0}});
                if (!host.setUp()) {
                    ADD_FAILURE() << joined(host.errors());
                    continue;
                }
                const double v = 0.7;
                host.setNodes({{"p", v}, {"n", 0.0}});
                LoadResult loaded = host.load();
                EXPECT_NEAR(loaded.rhs[host.nodeIndex("p")], 3.0 * v / 2e3, 1e-15);
                EXPECT_NEAR(
                    loaded.jacobian[host.nodeIndex("p")][host.nodeIndex("n")], -3.0 / 2e3, 1e-15);
                std::vector<std::string> failures = checkJacobian(host, Tolerance());
                EXPECT_TRUE(failures.empty()) << joined(failures);
                EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
            }
}

} // namespace compact_model_host_test
