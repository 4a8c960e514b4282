// The tool runner: locating a tool, the log of a run, the child's output line by line, the
// environment edits, and the small services splitFlags, currentEnvValue and uniqueName.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "ToolTestSupport.h"
#include "modellib/Tool.h"
#include "modellib/ToolRunner.h"
#include "modellib/ToolServices.h"

namespace tool_runner_test {

namespace {

using namespace VLX;

// Runs small shell scripts as tools and compares the exact text that reaches the log file and the
// output callback, then checks the free functions that search directories, split options, build
// names and recognise leftovers. The fixture puts a private bin directory in front of PATH, so a
// test writes the script t there before it makes a Tool for it. A runner's text comes in a fixed
// order: reportTool gives the header, run the command line and the child's output, finish the
// closing separator. The expected strings are built in that order.
const std::string kSeparator(77, '=');

class ToolRunnerTest : public ::testing::Test {
protected:
    // The private directory comes before the inherited PATH, so t resolves to the test's script
    // while the scripts still find head, tr and sleep. The guard restores PATH afterwards.
    void SetUp() override
    {
        std::filesystem::create_directories(dir.file("bin"));
        const char* path = std::getenv("PATH");
        env.set("PATH", dir.file("bin") + ":" + (path ? path : "/usr/bin:/bin"));
    }

    // The test program "t" in the searched directory.
    void program(const std::string& body) { writeScript(dir, "bin/t", body); }

    // Runs t with the arguments through a runner whose log is log.txt; the callback collects
    // every text.
    bool runLogged(const std::vector<std::string>& arguments, ToolRunner* configured = nullptr)
    {
        Tool tool("t");
        ToolRunner own(tool);
        // A runner passed in already carries its environment edits; the local tool and runner are
        // then built but not used.
        ToolRunner& runner = configured ? *configured : own;
        runner.logFileName = dir.file("log.txt");
        runner.outputCallback = [this](const std::string& text) { texts.push_back(text); };
        runner.reportTool();
        bool ok = runner.run(arguments);
        // The closing separator comes from finish: a test that calls run without it sees the text
        // end after the output.
        runner.finish();
        return ok;
    }

    std::string log() const { return TempDirectory::read(dir.file("log.txt")); }
    std::string header() const
    {
        return kSeparator + "\nt\nFull path: " + dir.file("bin/t") + "\n";
    }

    TempDirectory dir;
    EnvironmentGuard env;
    std::vector<std::string> texts;
};

// The log joins the arguments with spaces and no quotes, so "b c" looks like two arguments there.
// The script prints $1|$2 to show that it still arrived as one.
TEST_F(ToolRunnerTest, FailedRunLogLayout)
{
    program("echo first\necho \"arg: $1|$2\"\nexit 2\n");
    EXPECT_FALSE(runLogged({"a", "b c"}));
    EXPECT_EQ(log(),
        header() + " >t a b c\nfirst\narg: a|b c\n't' failed with exit with status 2.\n" +
            kSeparator + "\n");
    // The callback receives the same texts as the log.
    std::string joined;
    for (const std::string& text : texts) joined += text;
    EXPECT_EQ(joined, log());
}

// With one pipe for both streams the lines keep the order in which they were written; two pipes
// would not guarantee that.
TEST_F(ToolRunnerTest, StandardErrorSharesThePipe)
{
    program("echo out\necho err >&2\nexit 0\n");
    EXPECT_TRUE(runLogged({}));
    EXPECT_EQ(log(), header() + " >t\nout\nerr\n" + kSeparator + "\n");
}

TEST_F(ToolRunnerTest, TextAfterTheLastLineEndIsWrittenWhenTheRunEnds)
{
    program("printf 'one\\ntwo'\n");
    EXPECT_TRUE(runLogged({}));
    EXPECT_EQ(log(), header() + " >t\none\ntwo\n" + kSeparator + "\n");
}

TEST_F(ToolRunnerTest, LineSplitOverTwoReadsIsOneText)
{
    // The pause lets the runner read ab before cd exists. A part without a line end has to be held
    // back and joined to the next read, so the callback gets abcd and not ab.
    program("printf 'ab'\nsleep 0.3\nprintf 'cd\\nef\\n'\n");
    EXPECT_TRUE(runLogged({}));
    // The two lines completed by the second read arrive in one call: a text may hold several
    // lines.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "abcd\nef\n"), texts.end());
    // The first part alone is never a text of its own.
    for (const std::string& text : texts) EXPECT_NE(text, "ab");
    EXPECT_EQ(log(), header() + " >t\nabcd\nef\n" + kSeparator + "\n");
}

// Output without line ends is carried, not searched again for every block read: 32 MB in one
// line take a fraction of a second (searching the whole carried text each time took minutes).
TEST_F(ToolRunnerTest, LongOutputWithoutLineEndsTakesLinearTime)
{
    const std::size_t length = 32u << 20;
    program("head -c " + std::to_string(length) + " /dev/zero | tr '\\0' x\nprintf '\\nend'\n");
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(runLogged({}));
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 20.0);
    const std::string expected =
        header() + " >t\n" + std::string(length, 'x') + "\nend\n" + kSeparator + "\n";
    const std::string logged = log();
    // The sizes are compared first and the contents inside EXPECT_TRUE, so that a mismatch does
    // not print two strings of 32 MB.
    EXPECT_EQ(logged.size(), expected.size());
    EXPECT_TRUE(logged == expected);
}

TEST_F(ToolRunnerTest, ChildKilledBySignalFails)
{
    program("echo going\nkill -9 $$\n");
    EXPECT_FALSE(runLogged({}));
    EXPECT_EQ(log(), header() + " >t\ngoing\n't' was ended by signal 9.\n" + kSeparator + "\n");
}

TEST_F(ToolRunnerTest, ChildSeesItsFullPathFirst)
{
    // For a script with a #! line the kernel gives the interpreter the executed path, so $0 shows
    // the full path although the logged command line says t.
    program("echo \"$0\"\n");
    EXPECT_TRUE(runLogged({}));
    // The header holds this path too, but after "Full path: "; the line end in front limits the
    // match to the script's own output.
    EXPECT_NE(log().find("\n" + dir.file("bin/t") + "\n"), std::string::npos) << log();
}

TEST_F(ToolRunnerTest, PathAgainstPathOfAnotherCaseIsAdded)
{
    program("echo \"PATH=$PATH\"\necho \"Path=$Path\"\n");
    Tool tool("t");
    ASSERT_TRUE(tool.found());
    // The tool was found while PATH still held the bin directory. The Tool that runLogged makes
    // for itself can no longer be found that way, which does not matter because a runner is
    // passed.
    env.remove("PATH");
    env.set("Path", "/mixed/case");
    ToolRunner runner(tool);
    runner.setEnv("PATH", "/usr/bin:/bin");
    runner.setEnv("PATH", "/ignored"); // the first value stays
    runner.removeEnv("VLXC_NOT_SET_ANYWHERE");
    runLogged({}, &runner);
    EXPECT_EQ(log(),
        header() +
            " >t\nModifying environment:\n    added: PATH=/usr/bin:/bin\n"
            "PATH=/usr/bin:/bin\nPath=/mixed/case\n" +
            kSeparator + "\n");
}

TEST_F(ToolRunnerTest, EnvironmentEditsReachTheChildOnly)
{
    // ${NAME-unset} prints unset just when the variable does not exist, so a removed variable
    // differs from an empty one.
    program("echo \"A=${VLXC_A-unset} B=${VLXC_B-unset}\"\n");
    env.set("VLXC_A", "old");
    env.set("VLXC_B", "gone");
    Tool tool("t");
    ToolRunner runner(tool);
    // The removal is requested first, yet the log shows the modified VLXC_A before the removed
    // VLXC_B: the order of the calls does not decide the order of the lines.
    runner.removeEnv("VLXC_B");
    runner.setEnv("VLXC_A", "new");
    runLogged({}, &runner);
    EXPECT_EQ(log(),
        header() +
            " >t\nModifying environment:\n    modified: VLXC_A=new\n"
            "    removed: VLXC_B\nA=new B=unset\n" +
            kSeparator + "\n");
    EXPECT_STREQ(std::getenv("VLXC_A"), "old");
    EXPECT_STREQ(std::getenv("VLXC_B"), "gone");
}

TEST_F(ToolRunnerTest, DumpEnvironmentListsThisProgramsVariablesInOrder)
{
    program("exit 0\n");
    // B is set before A, so finding A directly in front of B below shows that the dump is sorted
    // by name.
    env.set("VLXC_DUMP_B", "2");
    env.set("VLXC_DUMP_A", "1=x");
    Tool tool("t");
    ToolRunner runner(tool);
    runner.logFileName = dir.file("log.txt");
    runner.setEnv("VLXC_DUMP_C", "3");
    runner.dumpEnvironment();
    std::string text = log();
    EXPECT_EQ(text.rfind("\n +++ +++ +++ environment +++ +++ +++ \n\n", 0), 0u);
    EXPECT_NE(text.find("\nVLXC_DUMP_A=1=x\nVLXC_DUMP_B=2\n"), std::string::npos);
    EXPECT_EQ(text.find("VLXC_DUMP_C"), std::string::npos);
    const std::string end = "\n +++ +++ end environment +++ +++ +++ \n\n";
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
}

TEST_F(ToolRunnerTest, WithoutALogFileTheCallbackStillReceivesEverything)
{
    program("echo hi\n");
    Tool tool("t");
    ToolRunner runner(tool);
    std::string received;
    runner.outputCallback = [&received](const std::string& text) { received += text; };
    runner.reportTool();
    EXPECT_TRUE(runner.run({"x"}));
    runner.finish();
    EXPECT_EQ(received, header() + " >t x\nhi\n" + kSeparator + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("log.txt")));
}

TEST_F(ToolRunnerTest, LogThatCannotBeOpenedIsDroppedQuietly)
{
    program("echo hi\n");
    Tool tool("t");
    ToolRunner runner(tool);
    runner.logFileName = dir.file("no/such/dir/log.txt");
    std::string received;
    runner.outputCallback = [&received](const std::string& text) { received += text; };
    EXPECT_TRUE(runner.run({}));
    EXPECT_EQ(received, " >t\nhi\n");
}

TEST_F(ToolRunnerTest, FilterOutputPutsThePrefixBeforeEachLine)
{
    Tool tool("t");
    ToolRunner runner(tool);
    // Without a prefix the result replaces what out held; with one it is appended. The word kept:
    // shows which of the two happened.
    std::string out = "kept:";
    runner.filterOutput("a\n\nb\n", out);
    EXPECT_EQ(out, "a\n\nb\n"); // no prefix: a copy
    // The prefix is set after the runner was made and still takes effect, so the runner refers to
    // this tool instead of a copy.
    tool.outputPrefix = "> ";
    out = "kept:";
    // The empty line is dropped here, and b, which has no line end, gets one.
    runner.filterOutput("a\n\nb", out);
    EXPECT_EQ(out, "kept:> a\n> b\n");
}

TEST_F(ToolRunnerTest, MissingToolIsReportedAndDoesNotRun)
{
    Tool tool("vlxc-no-such-tool");
    EXPECT_FALSE(tool.found());
    EXPECT_EQ(tool.fileName, "vlxc-no-such-tool");
    ToolRunner runner(tool);
    runner.logFileName = dir.file("log.txt");
    runner.reportTool();
    // A missing tool makes run answer false instead of throwing, and the log shows no command line
    // because nothing was started.
    EXPECT_FALSE(runner.run({"a"}));
    EXPECT_EQ(
        log(), kSeparator + "\nvlxc-no-such-tool\n'vlxc-no-such-tool' not found in system path.\n");
}

TEST_F(ToolRunnerTest, ToolLocation)
{
    writeScript(dir, "here", "exit 0\n");
    writeScript(dir, "plain", "exit 0\n"); // not executable below
    ::chmod(dir.file("plain").c_str(), 0644);
    std::filesystem::create_directories(dir.file("bin/sub"));
    struct Case {
        std::string searchPath;
        std::string name;
        std::string found;
    };
    const Case cases[] = {
        {dir.file("bin"), "t", ""}, // no t written yet in this case
        {dir.path(), "here", dir.file("here")},
        {"/nonexistent:" + dir.path(), "here", dir.file("here")},
        {dir.path(), "plain", ""}, // not executable
        {dir.file("bin"), "sub", ""}, // a directory
        {":.:relative", "here", ""}, // never the current directory
    };
    std::filesystem::path old = std::filesystem::current_path();
    // The current directory is now the one that holds here, so the last case would find it if an
    // empty entry or "." in the search path were followed.
    std::filesystem::current_path(dir.path());
    for (const Case& c : cases)
        EXPECT_EQ(findInSearchPath(c.name, c.searchPath), c.found) << c.searchPath;
    env.set("PATH", "");
    EXPECT_FALSE(Tool("here").found());
    std::filesystem::current_path(old);
    // A name with a directory part is taken when anything exists there.
    EXPECT_EQ(Tool(dir.file("bin/sub")).fullPath, dir.file("bin/sub"));
    EXPECT_EQ(Tool(dir.file("bin/sub")).fileName, "sub");
    EXPECT_FALSE(Tool(dir.file("missing/gcc")).found());
}

TEST_F(ToolRunnerTest, StartFailureLeavesRunAsAnException)
{
    // A directory passes as found because something exists at that path, but it cannot be
    // executed. The failure therefore appears at the start of the child and is thrown, not
    // answered with false.
    std::filesystem::create_directories(dir.file("notaprogram"));
    Tool tool(dir.file("notaprogram"));
    ASSERT_TRUE(tool.found());
    ToolRunner runner(tool);
    EXPECT_THROW(runner.run({}), std::exception);
}

TEST(ToolServicesTest, SplitFlags)
{
    struct Case {
        std::string options;
        std::vector<std::string> words;
    };
    // Quotes group blanks into one word and are dropped. A backslash before a line end joins the
    // lines, so -a and -b become -a-b unless a blank stands between them. The backtick escapes: `n
    // is a line end, while a doubled backtick, `" and a backtick before a blank give the second
    // character itself.
    const Case cases[] = {
        {"/O2 /MD /fp:precise", {"/O2", "/MD", "/fp:precise"}},
        {"-O3  -g   ", {"-O3", "-g"}},
        {"", {}},
        {"\"-DNAME=a b\" -c", {"-DNAME=a b", "-c"}},
        {"-a\\\n-b", {"-a-b"}},
        {"-a \\\n-b", {"-a", "-b"}},
        {"x`ny ``z `\" a` b", {"x\ny", "`z", "\"", "a b"}},
    };
    for (const Case& c : cases) {
        // The entry kept shows that the words are appended to the vector.
        std::vector<std::string> words {"kept"};
        EXPECT_TRUE(splitFlags(c.options, words));
        std::vector<std::string> want {"kept"};
        want.insert(want.end(), c.words.begin(), c.words.end());
        EXPECT_EQ(words, want) << c.options;
    }
    struct Bad {
        std::string options;
        std::string message;
    };
    const Bad bad[] = {{"-O3 `", "cannot end with escape"}, {"-O3 `x", "unknown escape sequence"}};
    for (const Bad& b : bad) {
        std::vector<std::string> words;
        try {
            splitFlags(b.options, words);
            ADD_FAILURE() << b.options;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), b.message);
        }
    }
}

TEST(ToolServicesTest, CurrentEnvValueIsExact)
{
    EnvironmentGuard env;
    env.set("VLXC_CASE_TEST", "x");
    env.remove("vlxc_case_test");
    EXPECT_EQ(currentEnvValue("VLXC_CASE_TEST"), "x");
    EXPECT_EQ(currentEnvValue("vlxc_case_test"), "");
}

TEST(ToolServicesTest, UniqueNameHasHostProcessAndMilliseconds)
{
    // The zeroed buffer and the byte held back keep the name terminated even when gethostname has
    // to cut it.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    std::string name = uniqueName();
    std::string prefix = std::string(host) + "." + std::to_string(::getpid()) + ".";
    ASSERT_EQ(name.rfind(prefix, 0), 0u) << name;
    std::string milliseconds = name.substr(prefix.size());
    ASSERT_FALSE(milliseconds.empty());
    EXPECT_EQ(milliseconds.find_first_not_of("0123456789"), std::string::npos);
    // The last part is less than the milliseconds of one day, 24 * 60 * 60 * 1000 = 86400000.
    EXPECT_LT(std::stoll(milliseconds), 86400000LL);
}

// Names that killed runs of this host left: the host, the id of a process that has ended and
// the milliseconds, alone or followed by "." and more (each entry changed just now).
TEST(ToolServicesTest, LeftoversOfEndedRuns)
{
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    pid_t ended = ::fork();
    // _exit skips the exit handlers and buffers inherited from the test program. The waitpid below
    // matters as well: an ended child that is not waited for remains a zombie, and its id still
    // exists.
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    const std::string h = host;
    const std::string dead = std::to_string(ended);
    // A leftover needs the exact host, one dot, the id, one dot and at least one digit, followed
    // by the end or another dot. 99999999999 is too large for a 32-bit process id and must not be
    // taken for some other id.
    const struct {
        std::string name;
        bool leftover;
    } cases[] = {
        {h + "." + dead + ".1234", true},
        {h + "." + dead + ".1234.lib_pxm.so", true},
        {h + "." + std::to_string(::getpid()) + ".1234", false}, // this run
        {h + "." + std::to_string(::getppid()) + ".1234", false}, // a run still going
        {"x" + h + "." + dead + ".1234", false}, // another host
        {h + "." + dead, false},
        {h + "." + dead + ".", false},
        {h + "." + dead + ".12x", false},
        {h + ".." + dead + ".1234", false},
        {h + ".99999999999.1234", false},
        {"lib_pxm.so", false},
    };
    // With the time of change at now, the entries of this process and its parent are newer than
    // those processes, so age cannot make them leftovers.
    const std::time_t now = std::time(nullptr);
    for (const auto& c : cases) EXPECT_EQ(isLeftoverOfEndedRun(c.name, now), c.leftover) << c.name;
}

// The id of an ended run may have gone to a later process: an entry last changed well before
// the process that now has the id started is a leftover, while one changed since, or within
// the slack of the clocks, belongs to that process and stays; so for the id of this run.
TEST(ToolServicesTest, LeftoversOfRunsWhoseIdWentToALaterProcess)
{
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    // Taken before the fork, so an entry changed at now can be slightly older than the child. The
    // slack has to cover that, and the case of 10 seconds too.
    const std::time_t now = std::time(nullptr);
    pid_t later = ::fork();
    if (later == 0) {
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(later, 0);
    // Ends the paused child however the test is left, a failed assertion or an exception included;
    // the waitpid then removes the zombie.
    struct Reaper {
        pid_t child;
        ~Reaper()
        {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
    } reaper {later};
    const std::string h = host;
    const std::string id = std::to_string(later);
    const struct {
        std::string name;
        std::time_t changed;
        bool leftover;
    } cases[] = {
        {h + "." + id + ".1234", now - 86400, true},
        {h + "." + id + ".1234.lib_pxm.so", now - 3600, true}, {h + "." + id + ".1234", now, false},
        {h + "." + id + ".1234", now + 3600, false}, {h + "." + id + ".1234", now - 10, false},
        // an earlier run whose id this run has now
        {h + "." + std::to_string(::getpid()) + ".1234", now - 86400, true},
        {h + "." + std::to_string(::getpid()) + ".1234", now, false}, // this run
        {h + ".1.1234", now, false}, // the first process, started at boot
    };
    for (const auto& c : cases)
        EXPECT_EQ(isLeftoverOfEndedRun(c.name, c.changed), c.leftover)
            << c.name << " changed " << now - c.changed << " s before the process started";
}

TEST(ToolServicesTest, QuotedPath)
{
    EXPECT_EQ(quotedPath("/a b/c"), "\"/a b/c\"");
    // Inside the quotes an ampersand is the escape character: the quote becomes &" and the
    // ampersand &&, so a"&b is written as "a&"&&b".
    EXPECT_EQ(quotedPath("a\"&b"), "\"a&\"&&b\"");
}

} // namespace

} // namespace tool_runner_test
