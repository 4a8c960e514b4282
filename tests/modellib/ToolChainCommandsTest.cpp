// The compile and link commands of both tool chains: tool names, argument vectors, the tools
// directory's environment edits, log names and failure messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ToolTestSupport.h"
#include "modellib/CompilerCommand.h"
#include "modellib/LinkerCommand.h"
#include "modellib/SharedObjectCheck.h"
#include "modellib/ToolChainSettings.h"
#include "modellib/ToolRunner.h"

namespace tool_chain_commands_test {

namespace {

using namespace VLX;
using Words = std::vector<std::string>;

// Checks how CompilerCommand and LinkerCommand turn ToolChainSettings into a tool and its
// arguments, and what they do with the outcome of a run. The first tests compare words only and
// start from settingsFor, whose include directory holds a blank to show that a path stays one
// argument. The tests on ToolsDirectoryTest run shell scripts in a temporary tools directory in
// place of gcc and g++, so each script decides whether the run succeeds, fails or writes its
// output. They then compare the log, the reports on standard output and the files left behind.
ToolChainSettings settingsFor(ToolChain chain)
{
    ToolChainSettings settings;
    settings.toolChain = chain;
    settings.optFlag = chain == ToolChainMsvc ? "/O2 /MD /fp:precise" : "-O3";
    settings.includeDir = "/home x/include";
    settings.libDir = "/home/lib.mingw64";
    return settings;
}

TEST(ToolChainCommandsTest, ArgumentVectorsOfBothChains)
{
    struct Case {
        ToolChain chain;
        std::string compiler;
        Words compile;
        std::string linker;
        Words link;
    };
    const std::string L = "/home/lib.mingw64";
    // The option text "/O2 /MD /fp:precise" must arrive as three words, while "/home x/include"
    // stays one. The object name is a word of its own after -o for gcc, but is joined to /Fo for
    // cl. The objects come before the libraries because a GNU linker takes from an archive only
    // what is still undefined when it reaches it.
    const Case cases[] = {
        {ToolChainMingw, "gcc",
            {"-O3", "-m64", "-fPIC", "-c", "-I", "/home x/include", "-x", "c", "/w/m.c", "-o",
                "/w/m.o"},
            "g++",
            {"-m64", "-shared", "-o", "/w/lib_pxm.so", "/w/a.o", "/w/b.o", L + "/libvlx_dsl.a",
                L + "/libvlx_utils.a"}},
        {ToolChainMsvc, "cl",
            {"/O2", "/MD", "/fp:precise", "/c", "/I", "/home x/include", "/TP", "/w/m.c",
                "/Fo/w/m.o"},
            "link",
            {"/DLL", "/OUT:/w/lib_pxm.so", "/w/a.o", "/w/b.o", L + "/vlx_dsl.lib",
                L + "/vlx_utils.lib", L + "/boost_filesystem-1_53.lib",
                L + "/boost_system-1_53.lib", L + "/boost_date_time-1_53.lib"}},
    };
    for (const Case& c : cases) {
        // These commands are only asked for their words and run nothing, so they need no callback,
        // and the paths need not exist.
        CompilerCommand compiler(nullptr, settingsFor(c.chain));
        EXPECT_EQ(compiler.tool(), c.compiler);
        EXPECT_EQ(compiler.argumentsFor("/w/m.c", "/w/m.o"), c.compile);
        LinkerCommand linker(nullptr, settingsFor(c.chain));
        EXPECT_EQ(linker.tool(), c.linker);
        EXPECT_EQ(linker.argumentsFor("/w/lib_pxm.so", {"/w/a.o", "/w/b.o"}), c.link);
    }
}

TEST(ToolChainCommandsTest, OptionWordsComeFirst)
{
    ToolChainSettings settings = settingsFor(ToolChainMingw);
    // Two blanks between words must not produce an empty word. The quotes keep "-DNAME=a b"
    // together and are themselves removed.
    settings.optFlag = "-O2  \"-DNAME=a b\"";
    settings.linkFlag = "-Wl,-z,defs  -g";
    // The words from the settings stand before the fixed options. Source and object are not part
    // of the base arguments.
    EXPECT_EQ(CompilerCommand(nullptr, settings).baseArguments(),
        (Words {"-O2", "-DNAME=a b", "-m64", "-fPIC", "-c", "-I", "/home x/include"}));
    EXPECT_EQ(LinkerCommand(nullptr, settings).options(),
        (Words {"-Wl,-z,defs", "-g", "-m64", "-shared"}));
    // A lone backquote cannot be split into words. The constructor throws, so the mistake shows
    // before any compile is started.
    settings.optFlag = "-O2 `";
    EXPECT_THROW(CompilerCommand(nullptr, settings), std::exception);
}

TEST(ToolChainCommandsTest, ToolsDirectoryNamesTheTools)
{
    ToolChainSettings settings = settingsFor(ToolChainMingw);
    settings.toolsDir = "/opt/tc";
    EXPECT_EQ(settings.compilerTool(), "/opt/tc/bin/gcc");
    EXPECT_EQ(settings.linkerTool(), "/opt/tc/bin/g++");
    // The same directory now gives other names. The Microsoft compiler lies one level deeper, in
    // bin/amd64, but its linker lies directly in bin.
    settings.toolChain = ToolChainMsvc;
    EXPECT_EQ(settings.compilerTool(), "/opt/tc/bin/amd64/cl");
    EXPECT_EQ(settings.linkerTool(), "/opt/tc/bin/link");
}

// Gives each test a tools directory of its own, with a script as gcc and no g++. A test that links
// successfully writes the g++ script first.
class ToolsDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The script below keeps the previous argument in prev, so the word after -o becomes the
        // output name, and it creates that file empty, because a compile that leaves no object
        // counts as failed. Any argument that contains "fail" makes it exit with 1 before that.
        std::filesystem::create_directories(dir.file("tc/bin"));
        // A stand-in compiler: shows its environment and arguments, fails when asked to.
        writeScript(dir, "tc/bin/gcc",
            "echo \"PATH=$PATH\"\n"
            "echo \"GCC_EXEC_PREFIX=${GCC_EXEC_PREFIX-unset} "
            "COMPILER_PATH=${COMPILER_PATH-unset} LIBRARY_PATH=${LIBRARY_PATH-unset}\"\n"
            "echo \"args: $*\"\n"
            "case \"$*\" in *fail*) exit 1;; esac\n"
            "for a in \"$@\"; do [ \"$prev\" = -o ] && out=$a; prev=$a; done\n"
            ": > \"$out\"\n");
        // These three are set so that their removal can be seen. The script prints "unset" only
        // for a variable that does not exist, not for an empty one.
        env.set("GCC_EXEC_PREFIX", "/x");
        env.set("COMPILER_PATH", "/y");
        env.set("LIBRARY_PATH", "/z");
        settings = settingsFor(ToolChainMingw);
        settings.toolsDir = dir.file("tc");
    }

    // Compiles to m.o in the test's directory and returns what was written to standard output; the
    // result and the log's name come back through the references.
    std::string compile(const std::string& cFile, bool& ok, std::string& logPath)
    {
        // The command is built anew on each call, so changes a test makes to the settings
        // beforehand take effect.
        CompilerCommand command(nullptr, settings);
        ::testing::internal::CaptureStdout();
        ok = command.compile(cFile, dir.file("m.o"), logPath, false);
        return ::testing::internal::GetCapturedStdout();
    }

    TempDirectory dir;
    EnvironmentGuard env;
    ToolChainSettings settings;
};

TEST_F(ToolsDirectoryTest, CompileRunsTheToolsDirectorysCompilerInItsEnvironment)
{
    // A fixed PATH lets the expected log spell out the whole new value.
    env.set("PATH", "/usr/bin:/bin");
    bool ok = false;
    std::string logPath;
    EXPECT_EQ(compile("m.c", ok, logPath), "");
    EXPECT_TRUE(ok);
    // The log lies beside the object and is named after it and the tool: m.o and gcc give
    // m_gcc.log.
    EXPECT_EQ(logPath, dir.file("m_gcc.log"));
    std::string D = dir.file("tc");
    std::string log = TempDirectory::read(logPath);
    EXPECT_NE(log.find("Full path: " + D + "/bin/gcc\n"), std::string::npos) << log;
    // The tools directory's bin and lib go in front of the old PATH, so its programs are found
    // first. The removed variables are listed by name in alphabetical order, not in the order in
    // which they were set.
    EXPECT_NE(log.find("Modifying environment:\n    modified: PATH=" + D + "/bin:" + D +
                  "/lib:/usr/bin:/bin\n    removed: COMPILER_PATH\n"
                  "    removed: GCC_EXEC_PREFIX\n    removed: LIBRARY_PATH\n"),
        std::string::npos)
        << log;
    // The lines above tell what the command says it changed. These come from the script itself and
    // prove that the child process received the changes.
    EXPECT_NE(log.find("PATH=" + D + "/bin:" + D +
                  "/lib:/usr/bin:/bin\n"
                  "GCC_EXEC_PREFIX=unset COMPILER_PATH=unset LIBRARY_PATH=unset\n"),
        std::string::npos)
        << log;
    // This program's own environment is unchanged.
    EXPECT_STREQ(std::getenv("GCC_EXEC_PREFIX"), "/x");
}

TEST_F(ToolsDirectoryTest, EmptyPathGetsNoSeparator)
{
    // With nothing to append, a separator at the end would leave an empty entry, which shells on
    // Unix take as the current directory.
    env.set("PATH", "");
    bool ok = false;
    std::string logPath;
    compile("m.c", ok, logPath);
    std::string D = dir.file("tc");
    std::string log = TempDirectory::read(logPath);
    EXPECT_NE(log.find("modified: PATH=" + D + "/bin:" + D + "/lib\n"), std::string::npos) << log;
}

TEST_F(ToolsDirectoryTest, FailedCompileIsReported)
{
    // Starts as true, so the check below shows that the failure was really passed back.
    bool ok = true;
    std::string logPath;
    // The file name "fail.c" makes the script exit with 1. The report names the file and the log,
    // and the exit status itself is in the log.
    EXPECT_EQ(compile("fail.c", ok, logPath),
        "Error: Failed to compile the file : fail.c\nsee the CML compiler log : " +
            dir.file("m_gcc.log") + "\n");
    EXPECT_FALSE(ok);
    EXPECT_NE(TempDirectory::read(logPath).find(
                  "'" + dir.file("tc") + "/bin/gcc' failed with exit with status 1.\n"),
        std::string::npos);
}

// A compiler that reports success without writing the object: the compile failed, and the
// report names the object, the C file and the log.
TEST_F(ToolsDirectoryTest, CompileWithoutObjectIsReported)
{
    // Replaces the script of the fixture with one that ignores -o, so m.o never comes into being
    // although the exit status is 0.
    writeScript(dir, "tc/bin/gcc", "exit 0\n");
    bool ok = true;
    std::string logPath;
    EXPECT_EQ(compile("m.c", ok, logPath),
        "Error: The compiler " + dir.file("tc") + "/bin/gcc succeeded but wrote no object file : " +
            dir.file("m.o") + "\nfor the file : m.c\nCheck the compiler (CML_TOOLS_DIR, PATH) " +
            "and its log : " + dir.file("m_gcc.log") + "\n");
    EXPECT_FALSE(ok);
}

TEST_F(ToolsDirectoryTest, MissingToolsAreReported)
{
    // This directory does not exist, so neither tool can be found at the path the settings give.
    settings.toolsDir = dir.file("elsewhere");
    bool ok = true;
    std::string logPath;
    EXPECT_EQ(compile("m.c", ok, logPath),
        "Error: Failed to find " + dir.file("elsewhere") + "/bin/gcc in the system path.\n");
    EXPECT_FALSE(ok);
    // No compiler was started, so there is no log to point to.
    EXPECT_EQ(logPath, "");
    LinkerCommand linker(nullptr, settings);
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(linker.link(dir.file("lib/lib_pxm.so"), {"a.o"}, false));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
        "Error: Failed to find " + dir.file("elsewhere") + "/bin/g++ in the system path.\n");
}

TEST_F(ToolsDirectoryTest, LinkLogSitsBesideTheLibraryAndEchoesToTheCallback)
{
    // The script is found through -o like the compiler's, prints one line for the log and then
    // writes a library that passes the check made after the link.
    writeScript(dir, "tc/bin/g++",
        "echo linking\nfor a in \"$@\"; do [ \"$prev\" = -o ] && out=$a; prev=$a; done\n" +
            writeLoadableLibrary());
    std::string echoed;
    LinkerCommand linker([&echoed](const std::string& text) { echoed += text; }, settings);
    // Neither new nor new/dir exists yet, so the link has to create them for the library and its
    // log.
    std::string library = dir.file("new/dir/lib_pxm.so");
    EXPECT_TRUE(linker.link(library, {"a.o"}, true));
    std::string log = TempDirectory::read(dir.file("new/dir/lib_pxm_g++.log"));
    // The newline in front makes sure that "linking" is a line of output and not a part of some
    // longer line.
    EXPECT_NE(log.find("\nlinking\n"), std::string::npos) << log;
    // The callback must receive the whole log, in the same order and with nothing added.
    EXPECT_EQ(echoed, log);
}

// The linker writes beside the library under a name of its own, which replaces the library
// only when the link succeeded and wrote it: a failed, interrupted or empty-handed link keeps the
// library there was and leaves nothing else behind.
TEST_F(ToolsDirectoryTest, LinkReplacesTheLibraryOnlyWhenItSucceeded)
{
    // The scripts take the output name from the arguments, since the linker is given another name
    // than lib_pxm.so.
    const std::string writeOutput =
        "for a in \"$@\"; do [ \"$prev\" = -o ] && out=$a; prev=$a; done\n";
    struct LinkCase {
        const char* name;
        std::string script;
        bool linked;
        const char* message; // the start of the report on standard output
    };
    // An exit status of 0 is not enough: the output must exist and be a loadable library, so the
    // text "new" is refused. Those two cases blame the linker, while a bad exit status and a kill
    // by signal are reported as a failed link.
    const LinkCase cases[] = {
        {"succeeds", writeOutput + writeLoadableLibrary(), true, ""},
        {"writes nothing", "exit 0\n", false, "Error: The linker "},
        {"writes no library", writeOutput + "echo new > \"$out\"\n", false,
            "Error: The linker "},
        {"fails", writeOutput + "echo half > \"$out\"\nexit 1\n", false,
            "Error: Failed to link the library : "},
        {"is killed", writeOutput + ": > \"$out\"\nkill -9 $$\n", false,
            "Error: Failed to link the library : "},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a directory that holds only the old library, so files of the case
        // before cannot disturb the listing below.
        std::filesystem::remove_all(dir.file("lib"));
        std::filesystem::create_directories(dir.file("lib"));
        dir.write("lib/lib_pxm.so", "old\n");
        writeScript(dir, "tc/bin/g++", c.script);
        LinkerCommand linker(nullptr, settings);
        ::testing::internal::CaptureStdout();
        bool linked = linker.link(dir.file("lib/lib_pxm.so"), {"a.o"}, false);
        std::string output = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(linked, c.linked);
        // Searching backwards from position 0 can match only at the start, so this tests the
        // beginning of the report. The empty message of the successful case matches any output.
        EXPECT_EQ(output.rfind(c.message, 0), 0u) << output;
        if (!c.linked) {
            EXPECT_NE(output.find(dir.file("lib/lib_pxm.so") +
                          "\nsee the CML linker log : " + dir.file("lib/lib_pxm_g++.log")),
                std::string::npos)
                << output;
        }
        // The old content "old\n" is no library, so passing the check proves the replacement, and
        // finding the same text proves that the file was kept.
        if (c.linked)
            EXPECT_EQ(VLX::checkSharedObject(dir.file("lib/lib_pxm.so")), "");
        else
            EXPECT_EQ(TempDirectory::read(dir.file("lib/lib_pxm.so")), "old\n");
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.file("lib")))
            names.push_back(entry.path().filename().string());
        // The directory iterator gives the names in no fixed order.
        std::sort(names.begin(), names.end());
        // The file the linker wrote under its own name must be gone in every case, while the log
        // stays, also after a successful link.
        EXPECT_EQ(names, (std::vector<std::string> {"lib_pxm.so", "lib_pxm_g++.log"}));
    }
}

TEST_F(ToolsDirectoryTest, VerboseAboveTwoDumpsTheEnvironment)
{
    // The values lie on both sides of the limit: 2 must not write the environment to the log, 3
    // must.
    for (int verbose : {2, 3}) {
        settings.verbose = verbose;
        bool ok = false;
        std::string logPath;
        compile("m.c", ok, logPath);
        bool dumped = TempDirectory::read(logPath).find("+++ environment +++") != std::string::npos;
        EXPECT_EQ(dumped, verbose > 2);
    }
}

} // namespace

namespace {

TEST(ToolChainCommandsTest, MicrosoftCompilerNotOnThePath)
{
    TempDirectory dir;
    EnvironmentGuard env;
    // PATH names only an empty directory, so cl is not found even on a machine that has it. No
    // tools directory is set, so the report gives the bare name.
    env.set("PATH", dir.path());
    VLX::CompilerCommand command(nullptr, settingsFor(ToolChainMsvc));
    std::string logPath;
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(command.compile("m.c", dir.file("m.o"), logPath, false));
    EXPECT_EQ(
        ::testing::internal::GetCapturedStdout(), "Error: Failed to find cl in the system path.\n");
    EXPECT_EQ(logPath, "");
}

} // namespace

} // namespace tool_chain_commands_test
