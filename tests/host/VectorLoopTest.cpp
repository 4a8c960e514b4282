// Genvar loops whose contributions reach the elements of a node vector or a branch vector by the
// loop's index, built unrolled and with the unroll depth at 0 (-U 0): each element loads its own
// current in every build, as the unrolled build loads it, and the Jacobians agree with central
// differences.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "DeviceHost.h"
#include "HostChecks.h"
#include "ModelLibrary.h"

namespace vector_loop_test {

namespace {

using namespace hosttest;

TEST(VectorLoopTest, EveryElementLoadsItsOwnCurrentWhateverTheUnrollDepth)
{
    const std::vector<std::vector<std::string>> builds = {{}, {"-U", "0"}, {"-U", "1"}};
    const std::pair<const char*, const char*> modules[] = {
        {"branches", "vectorloop.va"}, {"descending", "vectorloop.va"}, {"nodes", "nodes.va"}};
    for (const auto& [module, entry] : modules)
        for (const std::vector<std::string>& options : builds) {
            std::string label = module;
            for (const std::string& option : options) label += " " + option;
            SCOPED_TRACE(label);
            ModelLibrary library(std::string(VLXC_TEST_SOURCE_DIR) + "/host/models/vectorloop",
                entry, module, "", options);
            if (!library.ok()) {
                ADD_FAILURE() << library.error();
                continue;
            }
            DeviceHost host(library, {});
            if (!host.setUp()) {
                ADD_FAILURE() << joined(host.errors());
                continue;
            }
            const double v0 = 0.3, v1 = 0.5;
            host.setNodes({{"a", 0.2}, {"b", 0.0}, {"w[0]", v0}, {"w[1]", v1}});
            LoadResult loaded = host.load();
            const int w0 = host.nodeIndex("w[0]"), w1 = host.nodeIndex("w[1]");
            ASSERT_GE(w0, 0);
            ASSERT_GE(w1, 0);
            EXPECT_NEAR(loaded.rhs[w0], v0 / 1e3, 1e-15);
            EXPECT_NEAR(loaded.rhs[w1], v1 / 2e3, 1e-15);
            EXPECT_NEAR(loaded.jacobian[w0][w0], 1.0 / 1e3, 1e-15);
            EXPECT_NEAR(loaded.jacobian[w1][w1], 1.0 / 2e3, 1e-15);
            EXPECT_NEAR(loaded.jacobian[w0][w1], 0.0, 1e-15);
            EXPECT_NEAR(loaded.jacobian[w1][w0], 0.0, 1e-15);
            EXPECT_NEAR(loaded.rhs[host.nodeIndex("a")], 0.2 / 1e3, 1e-15);
            std::vector<std::string> failures = checkJacobian(host, Tolerance());
            EXPECT_TRUE(failures.empty()) << joined(failures);
            EXPECT_TRUE(host.errors().empty()) << joined(host.errors());
        }
}

} // namespace

} // namespace vector_loop_test
