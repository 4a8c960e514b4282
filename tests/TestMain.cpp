// Entry of every GoogleTest program: clears the settings the compiler reads from the environment,
// so that what a developer's shell exports cannot change what the tests see. Tests that need a
// setting set it themselves.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    static const char* const kSettings[] = {"VLXC_PROTECT_KEY", "VLXC_PROTECT_IV", "QUENTAR_DIR",
        "SORVANE_HOME", "VLX_CML_TOOLS_DIR", "NGSPICE_SERIALIZATION_MODE"};
    for (const char* name : kSettings) ::unsetenv(name);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
