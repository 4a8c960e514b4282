// The search for "ams.cfg" along the search path, the override order, the reported errors,
// and the switches the compiler settings take from the record.
#include <gtest/gtest.h>

#include "ConfigTestSupport.h"
#include "config/AmsConfig.h"
#include "driver/ground/CompilerSettings.h"

namespace read_configuration_test {

namespace {

// What one search returned, together with everything it printed on stdout.
struct SearchResult {
    bool ok;
    std::string output;
};

// Runs readConfiguration with a console and collects its output. The record belongs to the caller,
// so a test can inspect the values after the call.
SearchResult search(AmsConfig& config, const std::string& searchPath,
    const std::vector<std::string>& extraFiles = {}, const std::string& workDir = "")
{
    ::testing::internal::CaptureStdout();
    // The result is kept in a variable because the capture can be read only after the call has
    // finished.
    bool ok = readConfiguration(
        workDir, "", searchPath.c_str(), extraFiles, "", config, false, Console());
    return {ok, ::testing::internal::GetCapturedStdout()};
}

// Overriding works key by key: the user's file replaces VERILOG_PATH, while AMS_COMPILER, which
// only the site's file sets, survives.
TEST(ReadConfiguration, LaterDirectoriesOverrideEarlierOnes)
{
    TempDir dir;
    dir.write("site/ams.cfg", "VERILOG_PATH = site\nAMS_COMPILER = siteCompiler\n");
    dir.write("user/ams.cfg", "VERILOG_PATH = user\n");
    // A directory whose only file has another name contributes nothing.
    dir.write("nofile/other.cfg", "VERILOG_PATH = wrong\n");
    ScopedEnv root("VLXT_ROOT", dir.path());
    AmsConfig config;
    SearchResult result =
        search(config, "$VLXT_ROOT/site;;$VLXT_ROOT/missing;$VLXT_ROOT/nofile;$VLXT_ROOT/user;");
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(config.verilogPath, "user");
    EXPECT_EQ(config.amsCompiler, "siteCompiler");
}

TEST(ReadConfiguration, CurrentDirectoryFileIsReadLast)
{
    TempDir dir;
    dir.write("home/config/ams.cfg", "VERILOG_PATH = installation\nCUSTOM_C_DIR = cc\n");
    dir.write("work/ams.cfg", "VERILOG_PATH = local\n");
    ScopedEnv home("SORVANE_HOME", dir.path() + "/home");
    // With both variables unset, the middle entry of the search path cannot lead to the real home
    // directory of whoever runs the test, where another "ams.cfg" might change the result.
    ScopedEnv drive("HOMEDRIVE", std::nullopt);
    ScopedEnv homePath("HOMEPATH", std::nullopt);
    // Declared after the temporary directory, so it is destroyed first and the process has left
    // "work" by the time the directory is removed.
    ScopedCurrentDirectory cwd(dir.path() + "/work");
    AmsConfig config;
    SearchResult result = search(config, "$SORVANE_HOME/config;$HOMEDRIVE$HOMEPATH;.");
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(config.verilogPath, "local");
    // CUSTOM_C_DIR stands only in the installation's file, which shows that this file was read too
    // and then overridden.
    EXPECT_EQ(config.customCDir, "cc");
}

TEST(ReadConfiguration, DirectoryListedTwiceIsReadTwice)
{
    // The second reading of the same file extends the value once more through its
    // self-reference.
    TempDir dir;
    // The first reading turns the empty value into "+", the second turns that into "++". Skipping
    // the repeated directory would leave a single "+".
    dir.write("a/ams.cfg", "VERILOG_PATH=$VERILOG_PATH+\n");
    ScopedEnv root("VLXT_ROOT", dir.path());
    AmsConfig config;
    search(config, "$VLXT_ROOT/a;$VLXT_ROOT/a");
    EXPECT_EQ(config.verilogPath, "++");
}

TEST(ReadConfiguration, ExtraFilesAreReadAfterTheSearchPath)
{
    TempDir dir;
    dir.write("a/ams.cfg", "VERILOG_PATH = searched\n");
    std::string extra = dir.write("extra.cfg", "VERILOG_PATH = extra\n");
    ScopedEnv root("VLXT_ROOT", dir.path());
    AmsConfig config;
    // The empty name and the missing file come before the real one, so neither may end the reading
    // or make it fail.
    EXPECT_TRUE(search(config, "$VLXT_ROOT/a", {"", dir.path() + "/missing.cfg", extra}).ok);
    EXPECT_EQ(config.verilogPath, "extra");
}

// Finding no file is not an error: the record is still completed, with the paths derived from the
// given working directory and the extension table filled.
TEST(ReadConfiguration, NoFileAnywhereGivesTheDefaults)
{
    TempDir dir;
    ScopedEnv root("VLXT_ROOT", dir.path());
    AmsConfig config;
    // The first directory exists but is empty, the second does not exist.
    SearchResult result = search(config, "$VLXT_ROOT;$VLXT_ROOT/missing", {}, "area");
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(config.workingDirectory, "area/2.91.101");
    EXPECT_EQ(config.designDatabase, "area/2.91.101/work.db");
    EXPECT_TRUE(config.newPreprocessor);
    EXPECT_EQ(config.fileKind("x.vams"), SourceVerilogAms);
}

TEST(ReadConfiguration, MessagesOfTheLoadAreShown)
{
    TempDir dir;
    // The carriage returns must be dropped with the line ends, or the message would quote one
    // after MSVC. The value is refused for its capitals, since "msvc" is accepted.
    dir.write("a/ams.cfg", "CML_TOOLS = MSVC\r\nSIMULATOR_LANG = x\r\n");
    ScopedEnv root("VLXT_ROOT", dir.path());
    AmsConfig config;
    SearchResult result = search(config, "$VLXT_ROOT/a");
    // A bad value is replaced by its default and reported, which does not make the reading fail.
    EXPECT_TRUE(result.ok);
    // The messages come in the order of the checks, not of the file, where CML_TOOLS stands first.
    EXPECT_EQ(result.output,
        "SIMULATOR_LANG can only be 'spectre' or 'spice'. Using 'spice'.\n"
        "Invalid value 'MSVC' for CML_TOOLS variable, default 'mingw' will be used.\n");
}

TEST(ReadConfiguration, SelfReferenceIsReportedAsAnError)
{
    TempDir dir;
    // VERILOG_PATH is what brings the loop to light: it is a key the compiler reads, and expanding
    // it leads to LOOP, which leads back to itself.
    dir.write("a/ams.cfg", "LOOP = x$LOOP\nVERILOG_PATH = $LOOP\n");
    ScopedEnv root("VLXT_ROOT", dir.path());
    // Unset so that $LOOP can only mean the variable in the file, not a value from the
    // environment.
    ScopedEnv loop("LOOP", std::nullopt);
    AmsConfig config;
    SearchResult result = search(config, "$VLXT_ROOT/a");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.output,
        "Error: The configuration variable 'LOOP' refers to itself, directly or through "
        "other variables.\n");
}

TEST(ReadConfiguration, UnusedSelfReferenceIsHarmless)
{
    // Only keys the compiler reads are expanded.
    TempDir dir;
    dir.write("a/ams.cfg", "LOOP = x$LOOP\n");
    ScopedEnv root("VLXT_ROOT", dir.path());
    ScopedEnv loop("LOOP", std::nullopt);
    AmsConfig config;
    EXPECT_TRUE(search(config, "$VLXT_ROOT/a").ok);
}

// The same settings object takes two configurations in turn, first the defaults and then nearly
// every switch reversed. Copying must therefore turn switches off as well as on, with nothing kept
// from the first round.
TEST(CompilerSettingsFromConfiguration, CopiesTheConfiguredSwitches)
{
    ScopedEnv home("SORVANE_HOME", std::string("/sh"));
    AmsConfig config;
    ::testing::internal::CaptureStdout();
    config.load("", "", {}, "", false);
    ::testing::internal::GetCapturedStdout();
    CompilerSettings settings;
    settings.fromConfiguration(config);
    EXPECT_TRUE(settings.amsEnabled());
    EXPECT_TRUE(settings.fpProtection()); // the key's default is on, the settings' off
    EXPECT_FALSE(settings.smartSmooth());
    EXPECT_TRUE(settings.invarianceOptimization());
    EXPECT_TRUE(settings.inlineAnalogFunctions());
    EXPECT_TRUE(settings.hierarchicalSystemParams());
    EXPECT_FALSE(settings.verilogSourceFlow());

    ::testing::internal::CaptureStdout();
    config.load("", "", {},
        "DISABLE_AMS = 1\nMINIMIZE_MEMORY = 1\nINVARIANCE_OPTIMIZATION = 1\n"
        "DISABLE_ANALOG_FUNCTION_INLINING = 1\nDISABLE_HIERARCHICAL_SYSTEM_PARAMS = 1\n"
        "HYPERBOLIC_SMOOTHING = 1\nENABLE_FP_PROTECTION = 0\nDISABLE_NODE_ALIASING = 1\n"
        "ALLOW_CONTRIB_IN_GLOBAL_EVENTS = 1\nENABLE_VERILOG_SOURCE_FLOW = 1\n"
        "MAX_SOFT_EXP_ARG = 80\nX_CMOPT = 1\nDEBUG_INTERNALS = 1\n",
        false);
    ::testing::internal::GetCapturedStdout();
    settings.fromConfiguration(config);
    EXPECT_FALSE(settings.amsEnabled());
    EXPECT_TRUE(settings.minimizeMemory());
    // Off although the text gives INVARIANCE_OPTIMIZATION = 1, and on after the empty load above:
    // the setting is not a plain copy of its key.
    EXPECT_FALSE(settings.invarianceOptimization());
    // The DISABLE_ keys are stored the other way round: a 1 in the configuration makes the
    // positive setting false.
    EXPECT_FALSE(settings.inlineAnalogFunctions());
    EXPECT_FALSE(settings.hierarchicalSystemParams());
    EXPECT_TRUE(settings.smartSmooth());
    EXPECT_FALSE(settings.fpProtection());
    EXPECT_TRUE(settings.noNodeAliasing());
    EXPECT_TRUE(settings.allowContribInGlobalEvent());
    // No key of this name is in the text; allowing contributions in global events brings this
    // permission with it.
    EXPECT_TRUE(settings.allowContribInEvent());
    EXPECT_TRUE(settings.verilogSourceFlow());
    EXPECT_DOUBLE_EQ(settings.maxSoftExpArg(), 80.0);
    EXPECT_TRUE(settings.cmOpt());
    EXPECT_TRUE(settings.debugInternals());
}

TEST(CompilerSettingsFromConfiguration, KeepsTheUnkeyedSwitches)
{
    ScopedEnv home("SORVANE_HOME", std::string("/sh"));
    AmsConfig config;
    ::testing::internal::CaptureStdout();
    config.load("", "", {}, "ENABLE_EXCEPTION_CHECKING = 1\n", false);
    ::testing::internal::GetCapturedStdout();
    CompilerSettings settings;
    std::string before;
    // Taken before the configuration is applied, so it records the values a new settings object
    // starts with.
    settings.fingerprint(before);
    settings.fromConfiguration(config);
    std::string after;
    settings.fingerprint(after);
    // varCheck and fpProtection follow their keys; everything else keeps its value.
    EXPECT_EQ(before, "0000001000000100000000100000");
    // Both strings have 28 characters and differ only in the sixteenth and seventeenth, which go
    // from 0 to 1. Only exception checking is named in the text; fpProtection changes because its
    // key is on by default. A change to the initial settings or to the layout of the fingerprint
    // needs both strings updated.
    EXPECT_EQ(after, "0000001000000101100000100000");
}

} // namespace

} // namespace read_configuration_test
