// Questions asked of the loaded configuration: file kinds, foreign files, platform names, the
// digital simulator and the netlister command.
#include "config/ConfigQueries.h"

#include <sstream>

#include <gtest/gtest.h>

#include "ConfigTestSupport.h"
#include "config/AmsConfig.h"

namespace config_queries_test {

namespace {

// The text becomes the whole configuration of the test: SORVANE_HOME is pinned while the load
// runs, so the machine's own value cannot leak into the results. Whatever the load prints is
// captured and dropped, so a test about messages cannot use this helper.
void loadText(AmsConfig& config, const std::string& text)
{
    ScopedEnv home("SORVANE_HOME", std::string("/sh"));
    ::testing::internal::CaptureStdout();
    config.load("", "", {}, text, false);
    ::testing::internal::GetCapturedStdout();
}

// One row of the table. The name becomes part of the generated test's name, so it must be unique
// and hold only letters, digits and underscores.
struct KindCase {
    const char* name;
    const char* configText;
    const char* fileName;
    SourceFileKind expected;
};

class FileKindTable : public ::testing::TestWithParam<KindCase> { };

TEST_P(FileKindTable, ByExtension)
{
    const KindCase& c = GetParam();
    // A fresh record for each row keeps the keys of one row from reaching the next.
    AmsConfig config;
    loadText(config, c.configText);
    EXPECT_EQ(config.fileKind(c.fileName), c.expected);
}

// Upper-case forms match only where they are listed themselves, so "top.VA" is known and "top.Va"
// is not. A configured list replaces the default one: after "VERILOG_EXT = v vs" the name "top.V"
// is unknown. When two lists claim one extension, as ".v" in the VERILOG_A_EXT row, Verilog-A
// takes it from the Verilog default. DEFAULT_EXT serves names without an extension and names
// ending in a dot; "top.va.bak" goes by its last extension and stays unknown.
INSTANTIATE_TEST_SUITE_P(Kinds, FileKindTable,
    ::testing::Values(KindCase {"Verilog", "", "top.v", SourceVerilog},
        KindCase {"VerilogUpperCase", "", "top.V", SourceVerilog},
        KindCase {"VerilogS", "", "dir/top.vs", SourceVerilog},
        KindCase {"VerilogA", "", "top.va", SourceVerilogA},
        KindCase {"VerilogAUpperCase", "", "top.VA", SourceVerilogA},
        KindCase {"VerilogAms", "", "top.vams", SourceVerilogAms},
        KindCase {"SystemVerilog", "", "top.sv", SourceSystemVerilog},
        KindCase {"Configuration", "", "top.vcfg", SourceVerilogConfig},
        KindCase {"Spice", "", "net.scs", SourceSpice},
        KindCase {"LibraryMap", "", "lib.map", SourceLibraryMap},
        KindCase {"Vhdl", "", "e.VHDL", SourceVhdl},
        KindCase {"UnknownExtension", "", "top.va.bak", SourceUnknown},
        KindCase {"ExtensionsAreCaseSensitive", "", "top.Va", SourceUnknown},
        KindCase {"DotInDirectoryOnly", "", "dir.v/file", SourceUnknown},
        KindCase {"NoExtensionWithoutDefault", "", "Makefile", SourceUnknown},
        KindCase {"NoExtensionTakesDefaultKind", "DEFAULT_EXT = verilog-ams\n", "Makefile",
            SourceVerilogAms},
        KindCase {"SystemVerilogCompatibility", "SYSTEM_VLOG05COMPAT = 1\n", "top.v",
            SourceSystemVerilog},
        KindCase {
            "CompatibilityLeavesOtherKinds", "SYSTEM_VLOG05COMPAT = 1\n", "top.va", SourceVerilogA},
        KindCase {"ExtensionsWithoutDots", "VERILOG_EXT = v vs\n", "top.vs", SourceVerilog},
        KindCase {"ReplacedListDropsDefaults", "VERILOG_EXT = v vs\n", "top.V", SourceUnknown},
        KindCase {"LaterKeyWins", "VERILOG_A_EXT = .v\n", "x.v", SourceVerilogA},
        KindCase {
            "TrailingDotTakesTheDefaultKind", "DEFAULT_EXT = verilog-a\n", "net.", SourceVerilogA}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// Extensions are stored without their leading dot, so the entry "." leaves an empty key, while
// "sp", written without a dot, is stored as it stands.
TEST(FileKind, LoneDotNamesTheEmptyExtension)
{
    AmsConfig config;
    loadText(config, "SPICE_EXT = . sp\n");
    // An assertion rather than an expectation, because the lines below dereference the map.
    ASSERT_TRUE(config.extensionKinds);
    EXPECT_EQ(config.extensionKinds->at(""), SourceSpice);
    EXPECT_EQ(config.extensionKinds->at("sp"), SourceSpice);
    // "scs" belongs to the default Spice list, which the configured list has replaced.
    EXPECT_EQ(config.extensionKinds->count("scs"), 0u);
}

// Without a load there is no extension table to consult. The two queries must together print one
// line on stderr, so a message repeated at each call would fail here.
TEST(FileKind, BeforeAnyLoadReportsASetupError)
{
    AmsConfig config;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(config.fileKind("top.va"), SourceUnknown);
    EXPECT_EQ(config.fileKind("Makefile"), SourceUnknown);
    EXPECT_EQ(
        ::testing::internal::GetCapturedStderr(), "Setup error in reading configuration files\n");
}

// Being foreign is a separate property from the kind: "a.sv" is foreign and still SystemVerilog.
TEST(ForeignFiles, NamedExtensionsAreForeignAndKeepTheirKind)
{
    AmsConfig config;
    loadText(config, "FOREIGN_EXT = .vhd .sv\n");
    EXPECT_TRUE(isForeignFile(config, "a.sv"));
    EXPECT_TRUE(isForeignFile(config, "dir/a.vhd"));
    EXPECT_FALSE(isForeignFile(config, "a.va"));
    // The whole name equals a listed extension, but without a dot it has none.
    EXPECT_FALSE(isForeignFile(config, "sv"));
    EXPECT_EQ(config.fileKind("a.sv"), SourceSystemVerilog);
    // Loading again into the same record starts from the defaults, so the earlier FOREIGN_EXT must
    // be gone.
    loadText(config, "");
    EXPECT_FALSE(isForeignFile(config, "a.sv"));
}

TEST(PlatformName, FollowsTheToolChain)
{
    AmsConfig config;
    // The record answers before any load, with the same name the default tool chain gives
    // afterwards.
    EXPECT_EQ(config.platformName(), "mingw64");
    loadText(config, "");
    EXPECT_EQ(config.platformName(), "mingw64");
    EXPECT_EQ(hostPlatformName(), "win64");
    loadText(config, "CML_TOOLS = msvc\n");
    EXPECT_EQ(config.platformName(), "win64");
    // The host name takes no configuration, so choosing another tool chain must leave it alone.
    EXPECT_EQ(hostPlatformName(), "win64");
}

// The message is the complete text written to the stream, empty for an accepted name.
struct SimulatorCase {
    const char* name;
    DigitalSimulator expected;
    const char* message;
};

TEST(DigitalSimulator, NamesAndMessages)
{
    // Names are compared exactly: a capital letter or a trailing blank makes one unsupported, and
    // the quotes in the message make the blank visible. The adjoining literals put five blanks
    // before "aldec", one after the line break and four from the next piece. An empty name means
    // no simulator and is no error.
    const SimulatorCase cases[] = {
        {"", DigitalSimNone, ""},
        {"modelsim", DigitalSimModelsim, ""},
        {"aldec", DigitalSimAldec, ""},
        {"ncsim", DigitalSimNcsim, ""},
        {"irun", DigitalSimIrun, ""},
        {"vcs", DigitalSimVcs, ""},
        {"ModelSim", DigitalSimUnsupported,
            "Unsupported digital simulator 'ModelSim' specified. Supported simulators:\n "
            "    aldec irun modelsim ncsim vcs\n"},
        {"vcs ", DigitalSimUnsupported,
            "Unsupported digital simulator 'vcs ' specified. Supported simulators:\n "
            "    aldec irun modelsim ncsim vcs\n"},
    };
    for (const SimulatorCase& c : cases) {
        // A new stream for each row, since the comparison below takes its whole text.
        std::ostringstream messages;
        EXPECT_EQ(digitalSimulatorKind(c.name, messages), c.expected) << c.name;
        EXPECT_EQ(messages.str(), c.message) << c.name;
    }
}

// The extra text is passed to the builder directly and does not come from the configuration.
struct CommandCase {
    const char* name;
    const char* configText;
    const char* extra;
    const char* expected;
};

class SimulatorCommandTable : public ::testing::TestWithParam<CommandCase> { };

TEST_P(SimulatorCommandTable, Builds)
{
    const CommandCase& c = GetParam();
    AmsConfig config;
    loadText(config, c.configText);
    EXPECT_EQ(buildSimulatorCommand(config, c.extra), c.expected);
}

// The names go in the order configuration file, log, raw output, netlist. With six placeholders
// the four names take the last four: the three blanks after "ngspice" are the separator and the
// two spare placeholders. Options without a placeholder get the netlist appended, and extra text
// follows everything else.
INSTANTIATE_TEST_SUITE_P(Commands, SimulatorCommandTable,
    ::testing::Values(CommandCase {"Defaults", "", "", "ngspice -b -M log -r raw _ams_netlist"},
        CommandCase {"Extra", "", "-q", "ngspice -b -M log -r raw _ams_netlist -q"},
        CommandCase {"NoPlaceholderAppendsNetlist", "SIMULATOR_OPTIONS = -b\n", "",
            "ngspice -b _ams_netlist"},
        CommandCase {"FourPlaceholders", "SIMULATOR_OPTIONS = %s %s %s %s\n", "",
            "ngspice ._ams.cfg log raw _ams_netlist"},
        CommandCase {"RemainingPlaceholdersBecomeSpaces", "SIMULATOR_OPTIONS = %s%s%s%s%s%s\n", "",
            "ngspice   ._ams.cfglograw_ams_netlist"},
        CommandCase {"ConfiguredNames",
            "SIMULATOR_NAME = sim\nNETLIST_NAME = n\nOUTPUT_FILE_NAME = o\n"
            "LOG_FILE_NAME = l\n",
            "", "sim -b -M l -r o n"}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

TEST(ListHelpers, NextListTokenSeparatesDelimiters)
{
    const std::string text = "  a=b ;c\td\n=";
    // Each call moves the cursor past the token it returns, so the same variable has to be passed
    // until the text is used up.
    std::size_t cursor = 0;
    std::vector<std::string> tokens;
    // An empty token is the end mark, which is why blanks at the start or between tokens must
    // never produce one.
    for (std::string token = nextListToken(cursor, text); !token.empty();
         token = nextListToken(cursor, text))
        tokens.push_back(token);
    // "=" and ";" are tokens of their own even when they touch a word, so "a=b" gives three;
    // blanks, tabs and line breaks only separate.
    EXPECT_EQ(tokens, (std::vector<std::string> {"a", "=", "b", ";", "c", "d", "="}));
}

TEST(ListHelpers, ExtensionAndJoin)
{
    EXPECT_EQ(extensionOf("a/b.c/d.va"), "va");
    // The last dot of the whole path counts, even one in a directory name, so the result can
    // contain a slash. Callers must not take a non-empty result for a real extension.
    EXPECT_EQ(extensionOf("dir.v/file"), "v/file");
    EXPECT_EQ(extensionOf("Makefile"), "");
    // The separator stands only between elements, so an empty list gives an empty text.
    EXPECT_EQ(joinPathList({"a", "b", "c"}), "a:b:c");
    EXPECT_EQ(joinPathList({}), "");
}

} // namespace

} // namespace config_queries_test
