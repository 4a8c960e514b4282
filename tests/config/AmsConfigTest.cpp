// Keys reaching the configuration record: defaults, conversions, fallbacks and the messages
// printed on standard output.
#include "config/AmsConfig.h"

#include <functional>

#include <gtest/gtest.h>

#include "ConfigTestSupport.h"

namespace ams_config_test {

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;
using Strings = std::vector<std::string>;

// Loads one "ams.cfg" holding the text into the record and answers what it printed.
std::string loadFile(
    AmsConfig& config, const std::string& text, const std::string& workDirArgument = "")
{
    // The folder object lives until the function returns, so the file still exists while load
    // reads it below.
    TempDir dir;
    std::string file = dir.write("ams.cfg", text);
    ::testing::internal::CaptureStdout();
    // The fourth argument takes further configuration text and the last one asks for the summary.
    // Both stay off here, so the captured text holds only the messages that the file's keys cause.
    config.load(workDirArgument, "", {file}, "", false);
    // Ends the capture begun before the load. googletest allows one capture of standard output at
    // a time, so every start needs its matching call before the next one begins.
    return ::testing::internal::GetCapturedStdout();
}

// The environment every key case runs in.
struct KeyEnvironment {
    // The expected paths in the table, such as "/sh/include" and "/sh/lib.mingw64", are built on
    // this value.
    ScopedEnv home {"SORVANE_HOME", std::string("/sh")};
    // Unset, so that a value from the machine running the tests cannot reach the expected paths.
    ScopedEnv daHome {"SORVANEDA_HOME", std::nullopt};
    // The mode is taken from the environment, so it has to be absent for the table case that sets
    // only the key of the same name and expects false.
    ScopedEnv serialization {"NGSPICE_SERIALIZATION_MODE", std::nullopt};
};

// One row of the table: a file text, the check to run on the loaded record, and the full text
// expected on standard output. An empty output string therefore asserts that the load stays
// silent.
struct KeyCase {
    const char* name;
    const char* fileText;
    // Runs after the load, on the same record, and may only read it.
    std::function<void(const AmsConfig&)> check;
    const char* output; // exactly what the load prints
};

// Holds no state of its own. Each row runs as a separate test with a new fixture, environment and
// record, so rows cannot influence each other.
class KeyTable : public ::testing::TestWithParam<KeyCase> { };

TEST_P(KeyTable, ReachesTheRecord)
{
    const KeyCase& c = GetParam();
    // Has to be set before the load and stay in scope to the end of the test, since the load reads
    // these variables.
    KeyEnvironment environment;
    AmsConfig config;
    // A non-fatal expectation, so the field check below still runs when the printed text differs.
    EXPECT_EQ(loadFile(config, c.fileText), c.output);
    c.check(config);
}

// The message quotes the value as it was written. The upper-case spelling is refused although
// "msvc" is accepted, so the comparison respects case.
const char kInvalidTools[] =
    "Invalid value 'MSVC' for CML_TOOLS variable, default 'mingw' will be used.\n";
const char kBadLanguage[] = "SIMULATOR_LANG can only be 'spectre' or 'spice'. Using 'spice'.\n";
// The run of blanks after "are:" and the closing blank-free line end are part of the comparison,
// which is made on the exact text.
const char kBadDefaultExt[] = "Unsupported type given for DEFAULT_EXT. Supported types are:    "
                              "verilog verilog-a verilog-ams vcnf spice scs\n";
// Here the list follows on a new line, after one blank that ends the first line and more that
// begin the second.
const char kBadSimulator[] =
    "Unsupported digital simulator 'ModelSim' specified. Supported simulators:\n "
    "    aldec irun modelsim ncsim vcs\n";

// The name of each row becomes part of the test name, so it has to be unique and made of letters
// and digits. Switches do not all read alike: "2" turns FORCE_COMPILE on but leaves
// ENABLE_VERILOG_SOURCE_FLOW off, and "no" leaves IGNORE_EXTRA_PORT_NODES on.
INSTANTIATE_TEST_SUITE_P(Keys, KeyTable,
    ::testing::Values(
        // Switches and first-character flags.
        KeyCase {"SwitchYesIsFalse", "FORCE_COMPILE = yes\n",
            [](const AmsConfig& c) { EXPECT_FALSE(c.forceCompile); }, ""},
        KeyCase {"SwitchTwoIsTrue", "FORCE_COMPILE = 2\n",
            [](const AmsConfig& c) { EXPECT_TRUE(c.forceCompile); }, ""},
        KeyCase {"SwitchWithBlanksAndSign", "DEVEL_CACHE_MODE =  -3x\n",
            [](const AmsConfig& c) { EXPECT_TRUE(c.develCacheMode); }, ""},
        KeyCase {"Vlog05ZeroClearsBit", "VLOG05COMPAT = 0\n",
            [](const AmsConfig& c) { EXPECT_EQ(c.compatFlags & AmsConfig::CompatVlog05, 0u); }, ""},
        KeyCase {"Vlog05YesClearsBit", "VLOG05COMPAT = yes\n",
            [](const AmsConfig& c) { EXPECT_EQ(c.compatFlags & AmsConfig::CompatVlog05, 0u); }, ""},
        KeyCase {"CompatibilityFlags", "SYSTEM_VLOG05COMPAT = 1\nVLOG95COMPAT = 10\nVA_ONLY = 1\n",
            [](const AmsConfig& c) {
                // CompatVlog05 is expected although the text has no VLOG05COMPAT line, because
                // that bit is on by default. The value 10 counts as on for VLOG95COMPAT. Comparing
                // the whole word also proves that no other bit is set.
                EXPECT_EQ(c.compatFlags,
                    uint32_t(AmsConfig::CompatSystemVlog05 | AmsConfig::CompatVlog05 |
                        AmsConfig::CompatVlog95 | AmsConfig::CompatVaOnly));
            },
            ""},
        KeyCase {"InvertedSwitches",
            "DISABLE_ANALOG_FUNCTION_INLINING = 1\nDISABLE_HIERARCHICAL_SYSTEM_PARAMS = 1\n",
            [](const AmsConfig& c) {
                // The keys say "disable" while the fields say "enabled", so a 1 in the file has to
                // arrive as false.
                EXPECT_FALSE(c.inlineAnalogFunctions);
                EXPECT_FALSE(c.hierarchicalSystemParams);
            },
            ""},
        KeyCase {"ContribKeySetsBothFields", "ALLOW_CONTRIB_IN_GLOBAL_EVENTS = 1\n",
            [](const AmsConfig& c) {
                // One key drives two fields. Checking both catches a change that updates only one
                // of them.
                EXPECT_TRUE(c.allowContribInGlobalEvent);
                EXPECT_TRUE(c.allowContribInEvent);
            },
            ""},
        KeyCase {"SourceFlowIsFirstCharacterFlag", "ENABLE_VERILOG_SOURCE_FLOW = 1x\n",
            [](const AmsConfig& c) { EXPECT_TRUE(c.enableVerilogSourceFlow); }, ""},
        KeyCase {"SourceFlowTwoIsFalse", "ENABLE_VERILOG_SOURCE_FLOW = 2\n",
            [](const AmsConfig& c) { EXPECT_FALSE(c.enableVerilogSourceFlow); }, ""},
        KeyCase {"PreprocessorSwitchOff", "NEW_PREPROCESSOR = 0\n",
            [](const AmsConfig& c) { EXPECT_FALSE(c.newPreprocessor); }, ""},
        KeyCase {"DisableAmsNumber", "DISABLE_AMS = 3\n",
            [](const AmsConfig& c) { EXPECT_EQ(c.disableAms, 3); }, ""},
        KeyCase {"SwitchFromConfigurationReference", "X_CMOPT = $VLXT_ON\nVLXT_ON = 1\n",
            [](const AmsConfig& c) { EXPECT_TRUE(c.xCmopt); }, ""},
        // Numbers with restricted ranges and flag words.
        KeyCase {"BranchGminModeInRange", "BRANCH_GMIN_MODE = 2\n",
            [](const AmsConfig& c) { EXPECT_EQ(c.branchGminMode, 2); }, ""},
        KeyCase {"BranchGminModeOutOfRange", "BRANCH_GMIN_MODE = 3\n",
            [](const AmsConfig& c) { EXPECT_EQ(c.branchGminMode, 0); }, ""},
        KeyCase {"DigitalFlagWord",
            "SEND_COMMENT_LINES_TO_DIGITAL = 1\nALLOW_X_Z_BITS_TO_BE_ZERO = 6\n"
            "IMPORT_DIGITAL_NAN_INF = 2\nALWAYS_RUN_DIGITAL = 1\n"
            "ALLOW_DIGITAL_REWIRE_FOR_CM = 2\n",
            [](const AmsConfig& c) {
                // The value 6 arrives as 2, which equals 6 & 3, and it replaces the default 1 in
                // that field; merging the two would give 3. DigitalAllowRewire is on by default
                // and absent here, so the 2 given for ALLOW_DIGITAL_REWIRE_FOR_CM switches it off.
                EXPECT_EQ(c.digitalFlags,
                    uint32_t(AmsConfig::DigitalSendCommentLines |
                        (2u << AmsConfig::DigitalXzShift) | (2u << AmsConfig::DigitalNanInfShift) |
                        AmsConfig::DigitalAlwaysRun));
            },
            ""},
        KeyCase {"ParseFlagWord", "PARSE_QUOTED_PARAMS = 0\nPRINT_BINDING_INFO = 1\n",
            [](const AmsConfig& c) {
                // ParseQuotedParams is the default content of this word. The 0 clears it while the
                // other key adds its own bit, so exactly one bit remains.
                EXPECT_EQ(c.parseFlags, uint32_t(AmsConfig::ParsePrintBindingInfo));
            },
            ""},
        KeyCase {"IgnoreExtraPortNodesZero", "IGNORE_EXTRA_PORT_NODES = 0\n",
            [](const AmsConfig& c) { EXPECT_FALSE(c.ignoreExtraPortNodes); }, ""},
        KeyCase {"IgnoreExtraPortNodesOther", "IGNORE_EXTRA_PORT_NODES = no\n",
            [](const AmsConfig& c) { EXPECT_TRUE(c.ignoreExtraPortNodes); }, ""},
        KeyCase {"DigitalGroundOther", "DIGITAL_GROUND = x\n",
            [](const AmsConfig& c) { EXPECT_EQ(c.digitalGround, 0); }, ""},
        KeyCase {"DigitalGroundOne", "DIGITAL_GROUND = 1\n",
            [](const AmsConfig& c) { EXPECT_EQ(c.digitalGround, '1'); }, ""},
        KeyCase {"StreamNumbersAndReals", "OP_MAX_ITERS = 4x\nOP_STOP_TIME = 2.5e-9\n",
            [](const AmsConfig& c) {
                // Reading stops at the first character that cannot continue the number: "4x" gives
                // 4, not an error and not the default 11.
                EXPECT_EQ(c.opMaxIters, 4);
                EXPECT_DOUBLE_EQ(c.opStopTime, 2.5e-9);
            },
            ""},
        // Tool chain.
        KeyCase {"ToolChainUpperCaseFallsBack", "CML_TOOLS = MSVC\n",
            [](const AmsConfig& c) {
                // After the message the load goes on with the fallback tool chain, and the
                // optimization flag below has to belong to that one, not to the refused value.
                EXPECT_EQ(c.toolChain, ToolChainMingw);
                EXPECT_EQ(c.cmlOptFlag, "-O3");
            },
            kInvalidTools},
        KeyCase {"ToolChainMsvc", "CML_TOOLS = msvc\n",
            [](const AmsConfig& c) {
                EXPECT_EQ(c.toolChain, ToolChainMsvc);
                // With no CML_OPT_FLAG in the text, the default depends on the tool chain: these
                // options for msvc, "-O3" for mingw.
                EXPECT_EQ(c.cmlOptFlag, "/O2 /MD /fp:precise");
                // The library folder changes with the tool chain as well: "lib.win64" here,
                // "lib.mingw64" for mingw.
                EXPECT_EQ(c.cmlLibDir, "/sh/lib.win64");
                EXPECT_EQ(c.platformName(), "win64");
            },
            ""},
        KeyCase {"IncludeAndLibraryDirectoriesFallBackWhenEmpty",
            "CML_INCLUDE_DIR =\nCML_LIB_DIR =\nCML_OPT_FLAG =\n",
            [](const AmsConfig& c) {
                // A key that is present but empty counts as not given for the include and library
                // directories, so both get their defaults below the home folder.
                EXPECT_EQ(c.cmlIncludeDir, "/sh/include");
                EXPECT_EQ(c.cmlLibDir, "/sh/lib.mingw64");
                // The flag is treated differently from the two directories: an empty value is
                // kept, which lets a configuration ask for no optimization options. The default
                // applies only when the key is absent.
                EXPECT_EQ(c.cmlOptFlag, "");
            },
            ""},
        // Simulator language, default kind and digital simulator messages.
        KeyCase {"SimulatorLanguageInvalid", "SIMULATOR_LANG = x\n",
            [](const AmsConfig& c) { EXPECT_EQ(c.simulatorLang, "spice"); }, kBadLanguage},
        KeyCase {"SimulatorLanguageSpectre", "SIMULATOR_LANG = spectre\n",
            [](const AmsConfig& c) { EXPECT_EQ(c.simulatorLang, "spectre"); }, ""},
        KeyCase {"DefaultExtUnknown", "DEFAULT_EXT = vhdl\n",
            [](const AmsConfig& c) { EXPECT_EQ(c.defaultExtKind, SourceUnknown); }, kBadDefaultExt},
        KeyCase {"DefaultExtScs", "DEFAULT_EXT = scs\n",
            [](const AmsConfig& c) { EXPECT_EQ(c.defaultExtKind, SourceSpice); }, ""},
        KeyCase {"DigitalSimulatorUnsupported", "DIGITAL_SIM = ModelSim\n",
            [](const AmsConfig& c) { EXPECT_EQ(c.digitalSimulator, DigitalSimUnsupported); },
            kBadSimulator},
        KeyCase {"DigitalSimulatorEmpty", "DIGITAL_SIM =\n",
            [](const AmsConfig& c) { EXPECT_EQ(c.digitalSimulator, DigitalSimNone); }, ""},
        KeyCase {"MessagesComeInReadingOrder",
            "CML_TOOLS = MSVC\nSIMULATOR_LANG = x\nDEFAULT_EXT = vhdl\nDIGITAL_SIM = ModelSim\n",
            [](const AmsConfig&) {},
            "Unsupported digital simulator 'ModelSim' specified. Supported simulators:\n "
            "    aldec irun modelsim ncsim vcs\n"
            "Unsupported type given for DEFAULT_EXT. Supported types are:    "
            "verilog verilog-a verilog-ams vcnf spice scs\n"
            "SIMULATOR_LANG can only be 'spectre' or 'spice'. Using 'spice'.\n"
            "Invalid value 'MSVC' for CML_TOOLS variable, default 'mingw' will be used.\n"},
        // Digital simulator options and the 64-bit suffixes.
        KeyCase {"Vcs64Bit", "VPI_BITNESS = 64\nVCS_OPTIONS = -x\n",
            [](const AmsConfig& c) { EXPECT_EQ(c.vcsOptions, "-x -full64 "); }, ""},
        KeyCase {"Vcs32Bit", "VPI_BITNESS = 32\nVCS_OPTIONS = -x\n",
            [](const AmsConfig& c) { EXPECT_EQ(c.vcsOptions, "-x"); }, ""},
        KeyCase {"VcsWithoutBitness", "VCS_OPTIONS = -x\n",
            [](const AmsConfig& c) { EXPECT_EQ(c.vcsOptions, "-x -full64 "); }, ""},
        KeyCase {"OtherBitness", "VPI_BITNESS = 16\nVCS_OPTIONS = -x\n",
            [](const AmsConfig& c) {
                // A bitness other than 32 or 64 is accepted without a message and stored as 2,
                // whereas an absent key gives 1.
                EXPECT_EQ(c.vpiBitness, 2);
                // The " -full64 " suffix appears for 64 and for an absent key. With 16 the options
                // stay as written, just as they do with 32.
                EXPECT_EQ(c.vcsOptions, "-x");
            },
            ""},
        KeyCase {"GuiReadsTheGuiKey", "DIGITAL_GUI = 1\nVPI_BITNESS = 32\nIRUN_OPTIONS = -plain\n",
            [](const AmsConfig& c) { EXPECT_EQ(c.irunOptions, ""); }, ""},
        KeyCase {"GuiWithoutBitness", "DIGITAL_GUI = 1\nIRUN_OPTIONS = -plain\n",
            [](const AmsConfig& c) {
                // With the GUI on, IRUN_OPTIONS is not consulted, so "-plain" does not show up.
                // What remains is the empty GUI value followed by the 64-bit suffix.
                EXPECT_EQ(c.irunOptions, " -64BIT ");
                // The GUI default differs from the batch default: it starts with "-gui" and has no
                // "run" before "ams_top". The 64-bit suffix is appended to either.
                EXPECT_EQ(c.ncsimOptions, "-gui -input /etc/run.tcl ams_top -64BIT ");
                // No bitness suffix is added here, and the "%s" is still unfilled after the load.
                EXPECT_EQ(c.vsimOptions, "-gui -do \"vsim work.%s; run\"");
            },
            ""},
        KeyCase {"VpiLibraryDirectoryEmpty", "VPI_LIB_DIR =\n",
            [](const AmsConfig& c) { EXPECT_EQ(c.vpiLibDir, "/sh/lib.win64"); }, ""},
        // Lists.
        KeyCase {"DefinesPairs", "DEFINES = -D A = 1 ;B\n",
            [](const AmsConfig& c) {
                // The blanks around the name and value are dropped and the piece after ";" adds no
                // pair. The extra parentheses are needed because the preprocessor would otherwise
                // split the macro arguments at the comma inside the braces.
                EXPECT_EQ(c.defines, (Pairs {{"A", "1"}}));
            },
            ""},
        KeyCase {"DefinesWithoutValue", "DEFINES = -D A -D B = 2 -DC\n",
            [](const AmsConfig& c) {
                // A name without "=" gets an empty value. "-DC", written without a blank, gives no
                // pair at all.
                EXPECT_EQ(c.defines, (Pairs {{"A", ""}, {"B", "2"}}));
            },
            ""},
        KeyCase {"DefParamsPairs", "DEF_PARAMS = a = 1 2; b = x\n",
            [](const AmsConfig& c) {
                // Pairs are separated by ";" here, and blanks inside a value vanish, so "1 2"
                // becomes "12".
                EXPECT_EQ(c.defParams, (Pairs {{"a", "12"}, {"b", "x"}}));
            },
            ""},
        KeyCase {"IncludeDirectories", "INCLUDE_DIRS = -I /x -I  /y /z\n",
            [](const AmsConfig& c) {
                // The "-I" marks are dropped, repeated blanks add no empty entry, and "/z" is
                // taken although it has no mark of its own. The order of the text is kept.
                EXPECT_EQ(c.includeDirs, (Strings {"/x", "/y", "/z"}));
            },
            ""},
        KeyCase {"NativeModulesKeepEmptyPieces", "NATIVE_MODULES = a  b\n",
            [](const AmsConfig& c) {
                // Two blanks in a row enclose an empty piece, which is kept here, unlike in the
                // include directories.
                EXPECT_EQ(c.nativeModules, (Strings {"a", "", "b"}));
            },
            ""},
        KeyCase {"ConnectRules", "CONNECT_RULES = r1 r2;r3\n",
            [](const AmsConfig& c) {
                // The semicolon needs no blanks around it to separate r2 from r3, and it is stored
                // as an entry itself. Every entry starts out as false.
                EXPECT_EQ(c.connectRules,
                    (std::map<std::string, bool> {
                        {"r1", false}, {"r2", false}, {";", false}, {"r3", false}}));
            },
            ""},
        KeyCase {"CompiledDatabasesKeepAllPieces", "COMPILED_DATABASE = a.db;;/missing/b.db\n",
            [](const AmsConfig& c) {
                // The empty piece between the two semicolons is dropped, while a path below
                // "/missing" stays: entries are not filtered by whether they exist.
                EXPECT_EQ(c.compiledDatabases, (Strings {"a.db", "/missing/b.db"}));
            },
            ""},
        // Working directory and database path.
        KeyCase {"WorkingDirectoryFromKey", "AMS_WORKING_DIR = .work\n",
            [](const AmsConfig& c) {
                // The folder "2.91.101" is appended to whatever directory the key names.
                EXPECT_EQ(c.workingDirectory, ".work/2.91.101");
                // Without a DESIGN_DATABASE key the database is placed inside the finished working
                // directory, so it follows AMS_WORKING_DIR. A relative path from the key is joined
                // in the same way; an absolute one or one with a drive letter is left alone.
                EXPECT_EQ(c.designDatabase, ".work/2.91.101/work.db");
            },
            ""},
        KeyCase {"WorkingDirectoryExpanded", "AMS_WORKING_DIR = $SORVANE_HOME/w\n",
            [](const AmsConfig& c) { EXPECT_EQ(c.workingDirectory, "/sh/w/2.91.101"); }, ""},
        KeyCase {"DatabaseDrivePathUnchanged", "DESIGN_DATABASE = C:/db/w.db\n",
            [](const AmsConfig& c) { EXPECT_EQ(c.designDatabase, "C:/db/w.db"); }, ""},
        KeyCase {"DatabaseHostAbsolutePathUnchanged", "DESIGN_DATABASE = /db/w.db\n",
            [](const AmsConfig& c) { EXPECT_EQ(c.designDatabase, "/db/w.db"); }, ""},
        KeyCase {"DatabaseRelativeJoined", "DESIGN_DATABASE = sub/w.db\n",
            [](const AmsConfig& c) { EXPECT_EQ(c.designDatabase, ".ams_work/2.91.101/sub/w.db"); },
            ""},
        // Settings switches.
        KeyCase {"MinimizeMemoryIsKeptApart", "MINIMIZE_MEMORY = 1\nINVARIANCE_OPTIMIZATION = 1\n",
            [](const AmsConfig& c) {
                // Both switches are given as on, and neither may turn the other off.
                EXPECT_TRUE(c.minimizeMemory);
                EXPECT_TRUE(c.invarianceOptimization);
            },
            ""},
        KeyCase {"SerializationModeFromEnvironmentOnly", "NGSPICE_SERIALIZATION_MODE = 1\n",
            [](const AmsConfig& c) { EXPECT_FALSE(c.ngspiceSerializationMode); }, ""}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// Pins the default of a key when the text does not mention it. The table above relies on several
// of these values, for example on the bits that are set before a key changes them.
TEST(AmsConfig, EmptyFileGivesTheDocumentedDefaults)
{
    KeyEnvironment environment;
    AmsConfig config;
    EXPECT_EQ(loadFile(config, ""), "");
    EXPECT_EQ(config.workingDirectory, ".ams_work/2.91.101");
    EXPECT_EQ(config.designDatabase, ".ams_work/2.91.101/work.db");
    EXPECT_TRUE(config.newPreprocessor);
    EXPECT_EQ(config.disableAms, 0);
    EXPECT_FALSE(config.enableVerilogSourceFlow);
    EXPECT_FALSE(config.develCacheMode);
    EXPECT_FALSE(config.hyperbolicSmoothing); // on before a load, off as a key default
    EXPECT_TRUE(config.invarianceOptimization);
    EXPECT_TRUE(config.enableFpProtection);
    EXPECT_TRUE(config.ignoreExtraPortNodes);
    EXPECT_EQ(config.toolChain, ToolChainMingw);
    EXPECT_EQ(config.cmlOptFlag, "-O3");
    EXPECT_EQ(config.cmlIncludeDir, "/sh/include");
    EXPECT_EQ(config.cmlLibDir, "/sh/lib.mingw64");
    // The value 1 stands for an absent key and leads to the 64-bit suffixes expected below.
    EXPECT_EQ(config.vpiBitness, 1);
    // Stays "lib.win64" although the default tool chain is mingw, whose own library folder is
    // "lib.mingw64".
    EXPECT_EQ(config.vpiLibDir, "/sh/lib.win64");
    // Two blanks meet here: one ends the default options and one begins the suffix " -64BIT ".
    EXPECT_EQ(config.ncvlogOptions, "-libmap ams.map  -64BIT ");
    EXPECT_EQ(config.ncsimOptions, "-input /etc/run.tcl run ams_top -64BIT ");
    EXPECT_EQ(config.asimOptions, " ");
    EXPECT_EQ(config.simulatorLang, "spice");
    EXPECT_EQ(config.topTimescale, "`timescale 1fs/1fs");
    // The field holds a character code, not a number: '0' by default, '1' for the text "1", and
    // plain 0 for a text such as "x".
    EXPECT_EQ(config.digitalGround, '0');
    // An empty list text still yields one empty piece, in line with the rule that empty pieces are
    // kept for this key.
    EXPECT_EQ(config.nativeModules, Strings {""});
    EXPECT_EQ(config.compatFlags, uint32_t(AmsConfig::CompatVlog05));
    EXPECT_EQ(config.digitalFlags,
        uint32_t(AmsConfig::DigitalAllowRewire | (1u << AmsConfig::DigitalXzShift)));
    EXPECT_EQ(config.parseFlags, uint32_t(AmsConfig::ParseQuotedParams));
    EXPECT_EQ(config.opMaxIters, 11);
    EXPECT_EQ(config.oomrAccessError, 1);
    EXPECT_EQ(config.defaultExtKind, SourceUnknown);
    // Fatal checks, because the pointer tested next is dereferenced right after; going on with a
    // null pointer would crash the test program.
    ASSERT_TRUE(config.extensionKinds);
    ASSERT_TRUE(config.foreignExtensions);
    EXPECT_TRUE(config.foreignExtensions->empty());
}

TEST(AmsConfig, NoFileBehavesLikeAnEmptyFile)
{
    KeyEnvironment environment;
    AmsConfig config;
    ::testing::internal::CaptureStdout();
    // An empty list of files is no error: the load succeeds and the defaults apply.
    EXPECT_TRUE(config.load("", "", {}, "", false));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(config.workingDirectory, ".ams_work/2.91.101");
    EXPECT_EQ(config.designDatabase, ".ams_work/2.91.101/work.db");
    EXPECT_TRUE(config.newPreprocessor);
    // The kinds of the usual file extensions are known without any configuration text.
    EXPECT_EQ(config.fileKind("a.va"), SourceVerilogA);
}

TEST(AmsConfig, WorkDirectoryArgumentReplacesTheKey)
{
    KeyEnvironment environment;
    AmsConfig config;
    // The printed text is ignored here; only the choice between the argument and the key matters.
    loadFile(config, "AMS_WORKING_DIR = .work\n", "given");
    EXPECT_EQ(config.workingDirectory, "given/2.91.101");
    // The database path has to move together with the directory that won.
    EXPECT_EQ(config.designDatabase, "given/2.91.101/work.db");
}

TEST(AmsConfig, EmptyWorkingDirectoryGivesTheDefault)
{
    // An empty working directory would put the work area at the file-system root.
    KeyEnvironment environment;
    ScopedEnv unset("VLXT_UNSET", std::nullopt);
    ScopedEnv set("VLXT_SET", std::string("/set"));
    const std::string warning =
        "The configuration value of AMS_WORKING_DIR is empty; using the default.\n";
    // Each row gives the directory either in the file or as the argument, since both ways have to
    // pass the same check and print the same warning.
    struct Case {
        const char* fileText;
        const char* argument;
        const char* workingDirectory;
        std::string output;
    } cases[] = {
        {"AMS_WORKING_DIR =\n", "", ".ams_work/2.91.101", warning},
        {"AMS_WORKING_DIR = $VLXT_UNSET\n", "", ".ams_work/2.91.101", warning},
        {"AMS_WORKING_DIR = $VLXT_UNSET/work\n", "", ".ams_work/2.91.101", warning},
        {"AMS_WORKING_DIR = ${VLXT_UNSET}/work\n", "", ".ams_work/2.91.101", warning},
        {"", "$VLXT_UNSET/work", ".ams_work/2.91.101", warning},
        {"AMS_WORKING_DIR = $VLXT_SET/work\n", "", "/set/work/2.91.101", ""},
        {"AMS_WORKING_DIR = w$VLXT_UNSET\n", "", "w/2.91.101", ""},
        {"AMS_WORKING_DIR = /abs/work\n", "", "/abs/work/2.91.101", ""},
    };
    // An unset variable at the front would turn "$VLXT_UNSET/work" into "/work", so the default is
    // used instead. "/abs/work", written out in full, is accepted, and so is "w$VLXT_UNSET", which
    // still expands to "w".
    for (const Case& c : cases) {
        // A new record for each row keeps a directory from an earlier row out of the result.
        AmsConfig config;
        EXPECT_EQ(loadFile(config, c.fileText, c.argument), c.output) << c.fileText << c.argument;
        EXPECT_EQ(config.workingDirectory, c.workingDirectory) << c.fileText << c.argument;
        EXPECT_EQ(config.designDatabase, std::string(c.workingDirectory) + "/work.db");
    }
}

TEST(AmsConfig, HdlPathStartsWithTheCurrentDirectory)
{
    KeyEnvironment environment;
    TempDir dir;
    // Writing the file creates the folder "a"; the file itself plays no part in the check.
    dir.write("a/x", "");
    // The folder's path is known only at run time, so the fixed configuration text reaches it
    // through a variable.
    ScopedEnv root("VLXT_ROOT", dir.path());
    AmsConfig config;
    loadFile(config, "HDL_PATH = $VLXT_ROOT/a;$VLXT_ROOT/missing\n");
    // "." comes first without being mentioned in the key, and the folder that does not exist is
    // left out.
    EXPECT_EQ(config.hdlPath, (Strings {".", dir.path() + "/a"}));
}

TEST(AmsConfig, SerializationModeIsExactlyOne)
{
    KeyEnvironment environment;
    AmsConfig config;
    {
        // Declared after the general environment, so this value takes the place of the unset one
        // while the block lasts.
        ScopedEnv mode("NGSPICE_SERIALIZATION_MODE", std::string("1"));
        loadFile(config, "");
        EXPECT_TRUE(config.ngspiceSerializationMode);
    }
    {
        ScopedEnv mode("NGSPICE_SERIALIZATION_MODE", std::string("1 "));
        loadFile(config, "");
        // The trailing blank is enough to make the value differ from "1". As the record was true
        // after the first load, this also shows that a second load sets the field back.
        EXPECT_FALSE(config.ngspiceSerializationMode);
    }
}

TEST(AmsConfig, SummaryIsPrintedOnlyWhenAskedAndAllowed)
{
    KeyEnvironment environment;
    TempDir dir;
    std::string file = dir.write("ams.cfg", "");
    AmsConfig config;
    ::testing::internal::CaptureStdout();
    config.load("", "", {file}, "", true);
    std::string shown = ::testing::internal::GetCapturedStdout();
    // A search that may only match at position 0, which makes it a test for the beginning of the
    // text.
    EXPECT_EQ(shown.rfind("\nVerilog-AMS configuration:\n", 0), 0u);
    EXPECT_NE(shown.find("ngspice -b -M log -r raw _ams_netlist"), std::string::npos);
    EXPECT_EQ(shown.substr(shown.size() - 2), "\n\n");

    ::testing::internal::CaptureStdout();
    // The last argument still asks for the summary, but the extra text forbids it. Both have to
    // agree before anything is printed.
    config.load("", "", {file}, "PRINT_CONFIG = 0\n", true);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

} // namespace

} // namespace ams_config_test
