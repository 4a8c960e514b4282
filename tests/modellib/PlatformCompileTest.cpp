// The platform compile of the model library with stand-in tools: progress texts, the object
// cache, forced and unforced builds, developer mode's custom C code, the module C file and the
// failures that end the build.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ToolTestSupport.h"
#include "modellib/ModuleDatabase.h"
#include "workdb/WorkDatabase.h"

namespace platform_compile_test {

namespace {

using namespace VLX;
namespace fs = std::filesystem;

// Stand-in compiler and linker: each records its call and writes its "-o" output.
const char* const kTool = "echo \"$(basename \"$0\")\" >> \"$(dirname \"$0\")/../calls\"\n"
                          "for a in \"$@\"; do [ \"$prev\" = -o ] && out=$a; prev=$a; done\n"
                          "for a in \"$@\"; do case \"$a\" in *.c) grep -q broken \"$a\" && "
                          "{ echo 'm.c:1: error: broken'; exit 1; };; esac; done\n"
                          "echo built > \"$out\"\n";

// What the stand-in compiler writes for its "-o" output: an object of this machine that
// defines the registration functions the C file defines (and nothing else),
// as the build takes no other object into the library.
std::string writeRegistrationObject()
{
    return "for a in \"$@\"; do case \"$a\" in *.c) c=$a;; esac; done\n"
           "{ echo 'static int no_registration;'\n"
           "  sed -n 's/^void \\(registerCallbacks_[A-Za-z0-9_]*\\)(.*/void \\1(void *p) { "
           "(void)p; }/p'"
           " \"$c\"; } | '" +
        programOnPath("gcc") + "' -c -fPIC -x c - -o \"$out\"\n";
}

// What the stand-in linker writes: a library of the objects it is given (each once), which
// loads.
std::string writeLibraryOfObjects()
{
    return "objects=$(for a in \"$@\"; do case \"$a\" in *.o) echo \"$a\";; esac; done | "
           "sort -u)\n'" +
        programOnPath("gcc") + "' -shared -fPIC $objects -o \"$out\"\n";
}

// Stand-in compiler of the builds whose compiles run at once: it prints a line when it starts
// and one when it ends. A C text with "meet N" waits until N compiles have started (at most
// 10 s) and notes in waited.<file> how many tenths of a second it waited; "delay N" waits N
// tenths of a second before the compile ends; "broken" fails.
const char* const kTimedTool =
    "dir=$(dirname \"$0\")/..\n"
    "for a in \"$@\"; do [ \"$prev\" = -o ] && out=$a; prev=$a; "
    "case \"$a\" in *.c) c=$a;; esac; done\n"
    "name=$(basename \"$c\" .c)\n"
    "echo \"start $name\"\n"
    "touch \"$dir/started.$name\"\n"
    "meet=$(sed -n 's/.*meet \\([0-9]*\\).*/\\1/p' \"$c\" | head -n 1)\n"
    "if [ -n \"$meet\" ]; then\n"
    "  waited=0\n"
    "  while [ \"$(ls \"$dir\" | grep -c '^started[.]')\" -lt \"$meet\" ] && "
    "[ $waited -lt 100 ]; do sleep 0.1; waited=$((waited + 1)); done\n"
    "  echo $waited > \"$dir/waited.$name\"\n"
    "fi\n"
    "delay=$(sed -n 's/.*delay \\([0-9]*\\).*/\\1/p' \"$c\" | head -n 1)\n"
    "[ -n \"$delay\" ] && sleep $((delay / 10)).$((delay % 10))\n"
    "grep -q broken \"$c\" && { echo \"$name.c:1: error: broken\"; exit 1; }\n"
    "echo \"end $name\"\n"
    "echo built > \"$out\"\n";

class PlatformCompileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(dir.file("tc/bin"));
        std::string compiler = kTool;
        compiler.replace(compiler.find("echo built"), std::string::npos, writeRegistrationObject());
        writeScript(dir, "tc/bin/gcc", compiler);
        // The linker stand-in links a library of the objects, which loads.
        std::string linker = kTool;
        linker.replace(linker.find("echo built"), std::string::npos, writeLibraryOfObjects());
        writeScript(dir, "tc/bin/g++", linker);
        WorkDatabase database(dir.file("2.91.101/work.db"));
        ASSERT_TRUE(database.openOrCreate());
        int file = database.insertFile("/src/a.va", "hash");
        ampId = database.insertModulePlain(
            file, "amp", "", "static void registerCallbacks(VLX_ModuleDescriptor* pMD) {}");
        muxId = database.insertModulePlain(file, "mux", "", "broken");
        makeLibrary(false, false);
    }

    void makeLibrary(bool developer, bool hashed)
    {
        library = std::make_unique<ModuleDatabase>(
            dir.path(), "analog_files", "custom_c", false, developer, hashed);
        ToolChainSettings settings;
        settings.optFlag = "-O3";
        settings.toolsDir = dir.file("tc");
        settings.includeDir = dir.file("home/include");
        settings.libDir = dir.file("home/lib.mingw64");
        library->setToolChainSettings(settings);
    }

    ModuleDescriptor descriptor(int id, const std::string& name)
    {
        ModuleDescriptor d;
        d.moduleId = id;
        d.name = name;
        d.sourcePath = "/src/a.va";
        return d;
    }

    struct Result {
        bool answer;
        std::string error;
        std::string progress;
        std::string output;
    };

    Result build(const std::vector<ModuleDescriptor*>& selected)
    {
        Result result;
        ::testing::internal::CaptureStdout();
        result.answer = library->platformCompile(
            selected, [&result](const std::string& text) { result.progress += text; },
            result.error);
        result.output = ::testing::internal::GetCapturedStdout();
        return result;
    }

    std::string calls()
    {
        std::string text = TempDirectory::read(dir.file("tc/calls"));
        fs::remove(dir.file("tc/calls"));
        return text;
    }
    std::string platform() const { return dir.file("2.91.101/analog_files/lib.win64"); }

    TempDirectory dir;
    EnvironmentGuard env;
    std::unique_ptr<ModuleDatabase> library;
    int ampId = 0;
    int muxId = 0;
};

TEST_F(PlatformCompileTest, EmptyListSendsNothing)
{
    Result result = build({});
    EXPECT_TRUE(result.answer);
    EXPECT_EQ(result.progress + result.output + result.error, "");
    EXPECT_FALSE(fs::exists(dir.file("2.91.101/analog_files")));
}

TEST_F(PlatformCompileTest, CachedObjectsAndAnUnforcedLibrary)
{
    ModuleDescriptor amp = descriptor(ampId, "amp");
    amp.label = "top";
    ModuleDescriptor second = descriptor(ampId, "amp");
    Result first = build({&amp});
    EXPECT_TRUE(first.answer);
    std::string id = std::to_string(ampId);
    EXPECT_EQ(first.progress,
        "Analog module platform compile:\n    [" + id +
            "] top.amp\n    Linking the analog module design library\n\n");
    EXPECT_EQ(calls(), "gcc\ng++\n");
    // Not forced: the cached object is taken and the library that exists is not relinked,
    // even when another module is compiled.
    fs::remove(platform() + "/module_amp_" + id + ".log");
    Result again = build({&second});
    EXPECT_EQ(again.progress,
        "Analog module platform compile:\n    [" + id +
            "] amp (valid object cache, no platform compile required)\n"
            "    Analog module design library exists, no link required.\n");
    EXPECT_EQ(calls(), "");
    fs::remove(platform() + "/module_amp_" + id + ".o");
    Result compiled = build({&second});
    EXPECT_TRUE(compiled.answer);
    EXPECT_EQ(calls(), "gcc\n");
    // Forced: both are built again.
    library->setForceBuild(true);
    Result forced = build({&second});
    EXPECT_EQ(forced.progress,
        "Analog module platform compile:\n    [" + id +
            "] amp (valid object cache, no platform compile required -- forced compile -- )\n"
            "    Analog module design library exists, no link required. ( -- forced link -- )\n\n");
    EXPECT_EQ(calls(), "gcc\ng++\n");
    // Only the object, its log, the library and the link log stay.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(platform()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
        (std::vector<std::string> {"lib_pxm.so", "lib_pxm_g++.log", "module_amp_" + id + ".log",
            "module_amp_" + id + ".o"}));
}

// Without modules to build, the library of the earlier design goes: it must not be loaded for
// a design that no longer has its modules.
TEST_F(PlatformCompileTest, NothingToBuildRemovesTheLibraryOfAnEarlierDesign)
{
    ModuleDescriptor amp = descriptor(ampId, "amp");
    ASSERT_TRUE(build({&amp}).answer);
    ASSERT_TRUE(fs::exists(platform() + "/lib_pxm.so"));
    calls();
    Result empty = build({});
    EXPECT_TRUE(empty.answer);
    EXPECT_EQ(empty.progress + empty.output + empty.error,
        "Analog module design library removed: no analog modules to build.\n");
    EXPECT_FALSE(fs::exists(platform() + "/lib_pxm.so"));
    EXPECT_EQ(calls(), "");
}

// A build first removes what killed runs of this host left: their scratch directories and
// partial link outputs. Those of a run that is still going and of other hosts stay.
TEST_F(PlatformCompileTest, LeftoversOfEndedRunsGoWhenABuildStarts)
{
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    const std::string dead = std::string(host) + "." + std::to_string(ended) + ".1234";
    const std::string running = std::string(host) + "." + std::to_string(::getppid()) + ".5678";
    const std::string elsewhere =
        "elsewhere-" + std::string(host) + "." + std::to_string(ended) + ".9";
    fs::create_directories(platform() + "/" + dead);
    dir.write("2.91.101/analog_files/lib.win64/" + dead + "/module_amp_1.c", "int x;\n");
    dir.write("2.91.101/analog_files/lib.win64/" + dead + ".lib_pxm.so", "");
    fs::create_directories(platform() + "/" + running);
    fs::create_directories(platform() + "/" + elsewhere);
    ModuleDescriptor amp = descriptor(ampId, "amp");
    ASSERT_TRUE(build({&amp}).answer);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(platform()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string id = std::to_string(ampId);
    std::vector<std::string> expected {elsewhere, running, "lib_pxm.so", "lib_pxm_g++.log",
        "module_amp_" + id + ".log", "module_amp_" + id + ".o"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

TEST_F(PlatformCompileTest, ObjectDirectoryIsNotACache)
{
    ModuleDescriptor amp = descriptor(ampId, "amp");
    std::string object = platform() + "/module_amp_" + std::to_string(ampId) + ".o";
    fs::create_directories(object);
    std::string path;
    std::string error;
    EXPECT_FALSE(library->objectCacheValid(amp, path, error));
    EXPECT_EQ(error, "");
    // The compiled object cannot take the directory's place: the build ends with the
    // file system's text.
    Result result = build({&amp});
    EXPECT_FALSE(result.answer);
    EXPECT_NE(result.error, "");
}

TEST_F(PlatformCompileTest, CompileFailureLeavesTheErrorTextEmpty)
{
    ModuleDescriptor amp = descriptor(ampId, "amp");
    ModuleDescriptor mux = descriptor(muxId, "mux");
    Result result = build({&amp, &mux});
    EXPECT_FALSE(result.answer);
    EXPECT_EQ(result.error, "");
    std::string mid = std::to_string(muxId);
    EXPECT_NE(result.output.find("Error: Failed to compile the file : " + platform() + "/"),
        std::string::npos);
    EXPECT_NE(result.output.find("/module_mux_" + mid +
                  ".c\nsee the CML compiler log : " + platform() + "/module_mux_" + mid + ".log\n"),
        std::string::npos)
        << result.output;
    EXPECT_EQ(calls(), "gcc\ngcc\n"); // the first module keeps its object; no link
    EXPECT_TRUE(fs::exists(platform() + "/module_amp_" + std::to_string(ampId) + ".o"));
    EXPECT_NE(TempDirectory::read(platform() + "/module_mux_" + mid + ".log").find("error"),
        std::string::npos);
}

TEST_F(PlatformCompileTest, ModuleSourceText)
{
    ModuleDescriptor amp = descriptor(ampId, "amp");
    WorkDatabase database(dir.file("2.91.101/work.db"));
    ASSERT_TRUE(database.openCompiledDatabase());
    std::string c = dir.file("m.c");
    EXPECT_TRUE(library->writeModuleSource(database, amp, c));
    std::string m = "module_amp_" + std::to_string(ampId);
    EXPECT_EQ(TempDirectory::read(c),
        "#include \"VLX_Interface.h\"\n#include \"VLX_Version.h\"\n"
        "#include \"VLX_SupportLib.h\"\n"
        "static void registerCallbacks(VLX_ModuleDescriptor* pMD) {}\n"
        "#if defined __cplusplus\nextern \"C\" {\n#endif\n\n"
        "#ifndef _WIN32\nvoid registerCallbacks_" +
            m +
            "(VLX_ModuleDescriptor* pMD)\n{\n    registerCallbacks(pMD);\n}\n"
            "#else\n__declspec(dllexport) void registerCallbacks_" +
            m +
            "(VLX_ModuleDescriptor* pMD)\n{\n    registerCallbacks(pMD);\n}\n#endif\n\n"
            "#if defined __cplusplus\n}\n#endif\n");
    EXPECT_FALSE(library->writeModuleSource(database, amp, dir.file("no/such/dir/m.c")));
}

TEST_F(PlatformCompileTest, DeveloperModeCustomCode)
{
    makeLibrary(true, false);
    ModuleDescriptor amp = descriptor(ampId, "amp");
    fs::create_directories(dir.file("2.91.101/custom_c"));
    std::string customC = dir.file("2.91.101/custom_c/amp.c");
    std::string customO = dir.file("2.91.101/custom_c/amp.o");
    dir.write("2.91.101/custom_c/amp.c",
        "int x;\nvoid registerCallbacks_module_amp_" + std::to_string(ampId) + "(void *p)\n");
    dir.write("2.91.101/custom_c/amp.o", "obj");
    auto stamp = fs::last_write_time(customC);
    // Same time stamp: compiled again.
    fs::last_write_time(customO, stamp);
    Result same = build({&amp});
    EXPECT_TRUE(same.answer);
    EXPECT_EQ(calls(), "gcc\ng++\n");
    EXPECT_EQ(same.output,
        "    [" + std::to_string(ampId) + "] amp *** Custom C code found ***\n      C  : \"" +
            customC + "\"\n");
    // Newer object: used as it is.
    fs::last_write_time(customO, stamp + std::chrono::seconds(5));
    fs::remove(dir.file("2.91.101/analog_files/lib.win64/lib_pxm.so"));
    Result newer = build({&amp});
    EXPECT_TRUE(newer.answer);
    EXPECT_EQ(calls(), "g++\n");
    EXPECT_NE(newer.output.find(
                  "      obj: \"" + customO + "\"\n           object file is up to date.\n"),
        std::string::npos)
        << newer.output;
    // A module name that is not a plain file name is never looked up there.
    ModuleDescriptor odd = descriptor(ampId, "../custom_c/amp");
    fs::create_directories(dir.file("2.91.101/custom_c/../custom_c"));
    Result plain = build({&odd});
    EXPECT_EQ(plain.output, "");
    EXPECT_EQ(calls(), "gcc\n"); // the library exists and the build is not forced
}

TEST_F(PlatformCompileTest, HashedNamesTagTheLibrary)
{
    makeLibrary(false, true);
    ModuleDescriptor amp = descriptor(ampId, "amp");
    Result result = build({&amp});
    EXPECT_TRUE(result.answer);
    std::string object = platform() + "/hash_" + md5Hex("amp") + ".o";
    EXPECT_TRUE(fs::exists(object));
    EXPECT_EQ(library->libraryTag(), md5Hex(object));
    EXPECT_TRUE(fs::exists(platform() + "/lib_" + md5Hex(object) + ".so"));
}

TEST_F(PlatformCompileTest, FailuresEndTheBuildWithTheirText)
{
    ModuleDescriptor amp = descriptor(ampId, "amp");
    // A compiler that cannot be started.
    fs::remove(dir.file("tc/bin/gcc"));
    fs::create_directories(dir.file("tc/bin/gcc"));
    Result start = build({&amp});
    EXPECT_FALSE(start.answer);
    EXPECT_NE(start.error, "");
    // An option string that does not split.
    ToolChainSettings settings = library->toolChainSettings();
    settings.optFlag = "-O3 `";
    library->setToolChainSettings(settings);
    Result flags = build({&amp});
    EXPECT_FALSE(flags.answer);
    EXPECT_EQ(flags.error,
        "Invalid value of the configuration key CML_OPT_FLAG: cannot end with escape in '-O3 `'.");
    // No work database.
    fs::remove(dir.file("2.91.101/work.db"));
    ::testing::internal::CaptureStderr();
    Result database = build({&amp});
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(database.answer);
    EXPECT_EQ(database.error, "Failed to open design database, invalid database file.");
    // No scratch directory is left behind by any of them.
    for (const auto& entry : fs::directory_iterator(platform()))
        EXPECT_FALSE(entry.is_directory()) << entry.path();
}

// Modules of one build with the timed compiler, each with its C text; answers their
// descriptors in the order given.
class TimedBuild {
public:
    TimedBuild(const TempDirectory& dir, const std::vector<std::pair<std::string, std::string>>& modules)
    {
        std::string compiler = kTimedTool;
        compiler.replace(compiler.find("echo built"), std::string::npos, writeRegistrationObject());
        writeScript(dir, "tc/bin/gcc", compiler);
        WorkDatabase database(dir.file("2.91.101/work.db"));
        EXPECT_TRUE(database.openOrCreate());
        int file = database.insertFile("/src/timed.va", "hash");
        for (const auto& [name, text] : modules) {
            std::string c = "/* " + text + " */\nstatic void registerCallbacks(VLX_ModuleDescriptor* pMD) {}";
            ModuleDescriptor d;
            d.moduleId = database.insertModulePlain(file, name, "", c.c_str());
            d.name = name;
            d.sourcePath = "/src/timed.va";
            descriptors_.push_back(d);
        }
    }

    std::vector<ModuleDescriptor*> selected()
    {
        std::vector<ModuleDescriptor*> list;
        for (ModuleDescriptor& d : descriptors_) list.push_back(&d);
        return list;
    }
    const ModuleDescriptor& operator[](std::size_t index) const { return descriptors_[index]; }
    std::string fileName(std::size_t index) const
    {
        return "module_" + descriptors_[index].name + "_" +
            std::to_string(descriptors_[index].moduleId);
    }

private:
    std::vector<ModuleDescriptor> descriptors_;
};

// The compiles run at once and end in another order than the list's; the texts still come
// in the list's order, as one compile after the other sends them, and the module that fails
// ends them: the callback gets each module's line and then its compile log (the log receives
// what the callback receives), the console the failed module's error, and nothing is sent of
// the modules after it.
TEST_F(PlatformCompileTest, AFailedModuleEndsTheTextsOfAnOrderedBuild)
{
    ToolChainSettings settings = library->toolChainSettings();
    settings.messages = true;
    library->setToolChainSettings(settings);
    TimedBuild timed(dir, {{"m1", "delay 12"}, {"m2", "delay 6"}, {"m3", "delay 3 broken"},
                              {"m4", "ok"}, {"m5", "ok"}});
    Result result = build(timed.selected());
    EXPECT_FALSE(result.answer);
    EXPECT_EQ(result.error, "");
    std::string expected = "Analog module platform compile:\n";
    for (std::size_t index = 0; index < 3; ++index) {
        expected += "    [" + std::to_string(timed[index].moduleId) + "] " + timed[index].name +
            "\n" + TempDirectory::read(platform() + "/" + timed.fileName(index) + ".log");
    }
    EXPECT_EQ(result.progress, expected);
    for (const std::string name : {"m1", "m2", "m3"})
        EXPECT_NE(result.progress.find("start module_" + name + "_"), std::string::npos) << name;
    EXPECT_NE(result.progress.find("error: broken"), std::string::npos);
    EXPECT_EQ(result.progress.find("m4"), std::string::npos);
    // One error, of the failed module.
    std::string log = platform() + "/" + timed.fileName(2) + ".log";
    EXPECT_EQ(result.output.rfind("Error: Failed to compile the file : " + platform() + "/", 0), 0u)
        << result.output;
    std::string end = "/" + timed.fileName(2) + ".c\nsee the CML compiler log : " + log + "\n";
    ASSERT_GE(result.output.size(), end.size());
    EXPECT_EQ(result.output.substr(result.output.size() - end.size()), end) << result.output;
    EXPECT_EQ(result.output.find("Error:", 1), std::string::npos) << result.output;
    // The modules before it keep their objects; no scratch directory stays, and no library.
    EXPECT_TRUE(fs::exists(platform() + "/" + timed.fileName(0) + ".o"));
    EXPECT_TRUE(fs::exists(platform() + "/" + timed.fileName(1) + ".o"));
    EXPECT_FALSE(fs::exists(platform() + "/" + timed.fileName(2) + ".o"));
    EXPECT_FALSE(fs::exists(platform() + "/lib_pxm.so"));
    for (const auto& entry : fs::directory_iterator(platform()))
        EXPECT_FALSE(entry.is_directory()) << entry.path();
}

// The modules of one build compile at once, as many as there are cores this process may run on
// (under taskset, fewer than the machine's): each compile waits until all of them have started,
// which compiles one after the other never do.
TEST_F(PlatformCompileTest, ModulesCompileAtOnce)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
    std::size_t count = std::min(4, CPU_COUNT(&allowed));
    if (count < 2) GTEST_SKIP() << "one core";
    std::vector<std::pair<std::string, std::string>> modules;
    for (std::size_t index = 0; index < count; ++index)
        modules.emplace_back("m" + std::to_string(index + 1), "meet " + std::to_string(count));
    TimedBuild timed(dir, modules);
    Result result = build(timed.selected());
    EXPECT_TRUE(result.answer) << result.output << result.error;
    std::string expected = "Analog module platform compile:\n";
    for (std::size_t index = 0; index < count; ++index)
        expected += "    [" + std::to_string(timed[index].moduleId) + "] " + timed[index].name + "\n";
    EXPECT_EQ(result.progress, expected + "    Linking the analog module design library\n\n");
    EXPECT_EQ(result.output, "");
    for (std::size_t index = 0; index < count; ++index) {
        std::string name = timed.fileName(index);
        EXPECT_LT(std::stoi(TempDirectory::read(dir.file("tc/waited." + name))), 100) << name;
        EXPECT_TRUE(fs::exists(platform() + "/" + name + ".o")) << name;
    }
    EXPECT_TRUE(fs::exists(platform() + "/lib_pxm.so"));
}

// A module whose files a compile of the same build still writes waits for it and then finds
// what that compile left, as in a build of one compile after the other: the same module twice
// finds its object cached, and two modules of one custom C file find its object up to date.
TEST_F(PlatformCompileTest, FilesOfOneModuleAreWrittenByOneCompile)
{
    ModuleDescriptor amp = descriptor(ampId, "amp");
    ModuleDescriptor again = descriptor(ampId, "amp");
    Result twice = build({&amp, &again});
    EXPECT_TRUE(twice.answer);
    std::string id = std::to_string(ampId);
    EXPECT_EQ(twice.progress,
        "Analog module platform compile:\n    [" + id + "] amp\n    [" + id +
            "] amp (valid object cache, no platform compile required)\n"
            "    Linking the analog module design library\n\n");
    EXPECT_EQ(calls(), "gcc\ng++\n");

    makeLibrary(true, false);
    fs::remove(platform() + "/module_amp_" + id + ".o");
    fs::create_directories(dir.file("2.91.101/custom_c"));
    std::string customC = dir.file("2.91.101/custom_c/amp.c");
    // One custom C file of two modules of one name (of different files) registers both.
    dir.write("2.91.101/custom_c/amp.c",
        "int x;\nvoid registerCallbacks_module_amp_" + id + "(void *p)\n" +
            "void registerCallbacks_module_amp_" + std::to_string(muxId) + "(void *p)\n");
    ModuleDescriptor other = descriptor(muxId, "amp");
    Result custom = build({&amp, &other});
    EXPECT_TRUE(custom.answer);
    std::string found = "] amp *** Custom C code found ***\n      C  : \"" + customC + "\"\n";
    EXPECT_EQ(custom.output,
        "    [" + id + found + "    [" + std::to_string(muxId) + found + "      obj: \"" +
            dir.file("2.91.101/custom_c/amp.o") + "\"\n           object file is up to date.\n");
    EXPECT_EQ(calls(), "gcc\n"); // the library exists and the build is not forced
}

} // namespace

} // namespace platform_compile_test
