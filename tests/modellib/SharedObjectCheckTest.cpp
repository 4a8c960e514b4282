// The check of a linked library before it replaces the previous one: real shared objects built
// with gcc that load or would not, files that are no shared library, and damaged copies of a
// good library, none of which may be read past its end; the functions a library must export;
// and the check of an object file before it is linked.
#include "modellib/SharedObjectCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "../support/TempDirectory.h"

namespace shared_object_check_test {

namespace {

using VLX::checkSharedObject;

// Compiles the C text with gcc and the arguments in the directory; fails the test when gcc does.
void buildWithGcc(const TempDirectory& dir, const std::string& source, const std::string& text,
    const std::string& arguments)
{
    dir.write(source, text);
    // The libraries named follow the source, as the linker needs them.
    std::string command = "cd '" + dir.path() + "' && gcc " + source + " " + arguments +
        " 2>/dev/null";
    ASSERT_EQ(0, std::system(command.c_str())) << command;
}

TEST(SharedObjectCheck, LibrariesThatLoadAndLibrariesThatWouldNot)
{
    TempDirectory dir;
    // A library of its own that others name, beside them.
    buildWithGcc(dir, "dep.c", "int dep_value(void) { return 7; }\n",
        "-shared -fPIC -o libdep.so");
    struct Case {
        const char* name;
        const char* text;
        const char* arguments;
        const char* problem; // empty: loads
    } cases[] = {
        {"libc_and_libm",
            "#include <math.h>\n#include <stdio.h>\n"
            "double f(double x) { printf(\"%g\", x); return sqrt(x) + exp(x); }\n",
            "-shared -fPIC -lm", ""},
        {"undefined_function",
            "extern void no_such_function(void);\nvoid f(void) { no_such_function(); }\n",
            "-shared -fPIC",
            "it leaves undefined what no library it needs defines: no_such_function"},
        {"undefined_data",
            "extern int no_such_table[];\nint f(void) { return no_such_table[1]; }\n",
            "-shared -fPIC",
            "it leaves undefined what no library it needs defines: no_such_table"},
        {"weak_reference",
            "extern void maybe(void) __attribute__((weak));\n"
            "void f(void) { if (maybe) maybe(); }\n",
            "-shared -fPIC", ""},
        {"dependency_beside_it",
            "int dep_value(void);\nint f(void) { return dep_value(); }\n",
            "-shared -fPIC -L. -ldep -Wl,-rpath,'$ORIGIN'", ""},
        {"dependency_not_found",
            "int dep_value(void);\nint f(void) { return dep_value(); }\n",
            "-shared -fPIC -L. -ldep -Wl,-rpath,/nonexistent",
            "it needs the shared library 'libdep.so', which is not found"},
        {"executable", "int main(void) { return 0; }\n", "-no-pie",
            "it is an ELF file but no shared library"},
        {"object", "int f(void) { return 1; }\n", "-c -fPIC",
            "it is an ELF file but no shared library"},
    };
    for (const Case& test : cases) {
        std::string output = std::string(test.name) + ".so";
        buildWithGcc(dir, std::string(test.name) + ".c", test.text,
            std::string(test.arguments) + " -o " + output);
        EXPECT_EQ(test.problem, checkSharedObject(dir.file(output))) << test.name;
    }
    dir.write("text.so", "garbage\n");
    EXPECT_EQ("it is not an ELF file", checkSharedObject(dir.file("text.so")));
    EXPECT_EQ("it is not an ELF file", checkSharedObject(dir.write("empty.so", "")));
    EXPECT_EQ("it cannot be read", checkSharedObject(dir.file("missing.so")));
}

// A library that loads but lacks one of the functions it must export (a module's registration
// function) is refused, naming what it lacks; hidden and undefined names do not count.
TEST(SharedObjectCheck, LibrariesMustExportTheFunctionsNamed)
{
    TempDirectory dir;
    buildWithGcc(dir, "lib.c",
        "void entry_a(void) { }\n"
        "__attribute__((visibility(\"hidden\"))) void entry_hidden(void) { }\n"
        "static void entry_static(void) { }\nvoid (*keep)(void) = entry_static;\n",
        "-shared -fPIC -o lib.so");
    struct Case {
        std::vector<std::string> exports;
        const char* problem;
    } cases[] = {
        {{}, ""},
        {{"entry_a"}, ""},
        {{"entry_a", "entry_b"}, "it does not export entry_b"},
        {{"entry_hidden", "entry_a", "entry_static"},
            "it does not export entry_hidden, entry_static"},
        {{"e1", "e2", "e3", "e4", "e5", "e6", "e7", "e8", "e9", "e10", "e11", "e12"},
            "it does not export e1, e2, e3, e4, e5, e6, e7, e8, e9, e10 and 2 more"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(test.problem, checkSharedObject(dir.file("lib.so"), test.exports))
            << ::testing::PrintToString(test.exports);
    // A library that would not load is refused for that first.
    EXPECT_EQ("it is not an ELF file", checkSharedObject(dir.write("text.so", "x"), {"entry_a"}));
}

// An object goes into the library only when it is a relocatable object of this machine that
// defines the module's registration function as a global function.
TEST(SharedObjectCheck, ObjectsMustDefineTheirModulesFunction)
{
    TempDirectory dir;
    struct Case {
        const char* name;
        const char* text;
        const char* arguments;
        const char* problem; // empty: taken
    } cases[] = {
        {"defines", "void registerCallbacks_m(void *p) { (void)p; }\n", "-c -fPIC", ""},
        {"other_function", "void registerCallbacks_other(void *p) { (void)p; }\n", "-c -fPIC",
            "it does not define the function registerCallbacks_m"},
        {"only_calls_it",
            "void registerCallbacks_m(void *);\nvoid f(void) { registerCallbacks_m(0); }\n",
            "-c -fPIC", "it does not define the function registerCallbacks_m"},
        {"static_function",
            "static void registerCallbacks_m(void *p) { (void)p; }\n"
            "void (*keep)(void *) = registerCallbacks_m;\n",
            "-c -fPIC", "it does not define the function registerCallbacks_m"},
        {"data_of_the_name", "int registerCallbacks_m = 1;\n", "-c -fPIC",
            "it does not define the function registerCallbacks_m"},
        {"hidden_function",
            "__attribute__((visibility(\"hidden\"))) void registerCallbacks_m(void *p) "
            "{ (void)p; }\n",
            "-c -fPIC", "it does not define the function registerCallbacks_m"},
        {"shared_library", "void registerCallbacks_m(void *p) { (void)p; }\n", "-shared -fPIC",
            "it is an ELF file but no relocatable object"},
        {"link_time_optimised", "void registerCallbacks_m(void *p) { (void)p; }\n",
            "-c -fPIC -flto -fno-fat-lto-objects", ""},
    };
    for (const Case& test : cases) {
        std::string output = std::string(test.name) + ".o";
        buildWithGcc(dir, std::string(test.name) + ".c", test.text,
            std::string(test.arguments) + " -o " + output);
        EXPECT_EQ(
            test.problem, VLX::checkRelocatableObject(dir.file(output), "registerCallbacks_m"))
            << test.name;
    }
    EXPECT_EQ("it is not an ELF file",
        VLX::checkRelocatableObject(dir.write("empty.o", ""), "registerCallbacks_m"));
    EXPECT_EQ("it is not an ELF file",
        VLX::checkRelocatableObject(dir.write("text.o", "garbage\n"), "registerCallbacks_m"));
    EXPECT_EQ("it cannot be read",
        VLX::checkRelocatableObject(dir.file("missing.o"), "registerCallbacks_m"));

    // Prefixes and damaged copies of a good object are read without reading past the file.
    std::string bytes = TempDirectory::read(dir.file("defines.o"));
    for (std::size_t size = 0; size < bytes.size(); size += 1 + size / 16)
        EXPECT_NE("", VLX::checkRelocatableObject(dir.write("cut.o", bytes.substr(0, size)),
                          "registerCallbacks_m"))
            << size;
    std::mt19937 random(54321);
    for (int copy = 0; copy < 300; ++copy) {
        std::string damaged = bytes;
        for (int change = 0; change < 8; ++change)
            damaged[random() % damaged.size()] = static_cast<char>(random());
        VLX::checkRelocatableObject(dir.write("damaged.o", damaged), "registerCallbacks_m");
    }
}

// Every prefix of a good library and copies with bytes changed at random are read without
// reading past the file (the sanitized build watches): each is refused or passes, and a copy cut
// short before its section table is always refused.
TEST(SharedObjectCheck, DamagedCopiesAreReadSafely)
{
    TempDirectory dir;
    buildWithGcc(dir, "good.c", "#include <stdio.h>\nvoid f(void) { puts(\"x\"); }\n",
        "-shared -fPIC -o good.so");
    ASSERT_EQ("", checkSharedObject(dir.file("good.so")));
    std::string bytes = TempDirectory::read(dir.file("good.so"));
    ASSERT_GT(bytes.size(), 1000u);
    for (std::size_t size = 0; size < bytes.size(); size += 1 + size / 16)
        EXPECT_NE("", checkSharedObject(dir.write("cut.so", bytes.substr(0, size)))) << size;
    std::mt19937 random(12345);
    for (int copy = 0; copy < 300; ++copy) {
        std::string damaged = bytes;
        for (int change = 0; change < 8; ++change)
            damaged[random() % damaged.size()] = static_cast<char>(random());
        checkSharedObject(dir.write("damaged.so", damaged));
    }
}

} // namespace

} // namespace shared_object_check_test
