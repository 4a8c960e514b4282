// The include path: seeding, existence checks on add, lookup order and the printed form.
#include "DriverTestSupport.h"

#include <sys/stat.h>

#include "driver/ground/IncludePath.h"

namespace include_path_test {

namespace {

using IncludePathTest = SessionTest;

TEST_F(IncludePathTest, LookupOrder)
{
    // mkdir makes one level at a time, so u1 must come before u1/dir.vams. That last entry is a
    // directory named like a file, put ahead of the real file in u2.
    for (const char* d : {"u1", "u2", "sys1", "sys2", "u1/dir.vams"}) ASSERT_EQ(mkdir(d, 0755), 0);
    writeFile("here.vams", "");
    writeFile("u1/both.vams", "");
    writeFile("u2/both.vams", "");
    writeFile("u2/only2.vams", "");
    writeFile("u2/dir.vams", "");
    writeFile("sys1/sys.vams", "");
    writeFile("sys2/sys.vams", "");
    writeFile("sys2/here.vams", "");

    IncludePath path;
    EXPECT_TRUE(path.addUserDirectory(dir_ + "/u1"));
    EXPECT_FALSE(path.addUserDirectory(dir_ + "/missing"));
    EXPECT_TRUE(path.addUserDirectory(dir_ + "/u2"));
    // Empty entries and the missing directory are skipped silently; the printed form below shows
    // that only sys1 and sys2 remain.
    path.addSystemDirectories(";" + dir_ + "/sys1;" + dir_ + "/nope;;" + dir_ + "/sys2");

    struct Case {
        const char* name;
        bool inUser;
        std::string userPath;
        bool inSystem;
        std::string systemPath;
    } cases[] = {
        {"here.vams", true, "here.vams", true, dir_ + "/sys2/here.vams"}, // "." first, bare name
        {"both.vams", true, dir_ + "/u1/both.vams", false, ""},
        {"only2.vams", true, dir_ + "/u2/only2.vams", false, ""},
        {"dir.vams", true, dir_ + "/u2/dir.vams", false, ""}, // a directory is no hit
        {"sys.vams", false, "", true, dir_ + "/sys1/sys.vams"},
        {"none.vams", false, dir_ + "/u2/none.vams", false, dir_ + "/sys2/none.vams"},
    };
    for (const Case& c : cases) {
        std::string found;
        EXPECT_EQ(path.findInUserDirs(c.name, found), c.inUser) << c.name;
        // An empty expected path means the output is not checked, as for sys.vams among the user
        // directories; the return value is compared in any case.
        if (!c.userPath.empty()) {
            EXPECT_EQ(found, c.userPath) << c.name;
        }
        EXPECT_EQ(path.findInSystemDirs(c.name, found), c.inSystem) << c.name;
        if (!c.systemPath.empty()) {
            EXPECT_EQ(found, c.systemPath) << c.name;
        }
    }
    std::string text;
    path.toString(text);
    EXPECT_EQ(text, ".;" + dir_ + "/u1;" + dir_ + "/u2;" + dir_ + "/sys1;" + dir_ + "/sys2");
    IncludePath fresh;
    // The text still holds the long path from above, so this also shows that toString replaces its
    // output rather than appending to it.
    fresh.toString(text);
    EXPECT_EQ(text, ".");
}

// The directories must exist before makeSession, since missing ones are left out, as "gone" is.
// The relative "inc" is printed with its full path, and user directories come before the system
// one under the session's home.
TEST_F(IncludePathTest, SessionSeedsSystemAndUserDirectories)
{
    ASSERT_EQ(mkdir("home", 0755), 0);
    ASSERT_EQ(mkdir("home/verilogams", 0755), 0);
    ASSERT_EQ(mkdir("home/verilogams/include", 0755), 0);
    ASSERT_EQ(mkdir("inc", 0755), 0);
    Session& session = makeSession({"vlxc", "-I", "inc", "-I", "gone"});
    std::string text;
    session.includePath().toString(text);
    EXPECT_EQ(text, ".;" + dir_ + "/inc;" + dir_ + "/home/verilogams/include");
}

// Unlike isAbsolutePath, this accepts a single leading backslash; a drive letter still needs a
// separator after its colon.
TEST(IncludePath, AbsoluteNames)
{
    const std::pair<const char*, bool> cases[] = {
        {"/x/a.vams", true},
        {"\\x", true},
        {"C:/x/a.vams", true},
        {"C:\\a", true},
        {"C:a.vams", false},
        {"a.vams", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isAbsoluteFileName(c.first), c.second) << c.first;
}

} // namespace

} // namespace include_path_test
