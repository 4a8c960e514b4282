// Text, number and path helpers and the MD5 digest.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "driver/ground/Md5.h"
#include "driver/ground/PathHelpers.h"
#include "driver/ground/TextHelpers.h"

namespace helpers_test {

namespace {

// The buffer takes 32 hex digits and the terminator. The result must become a std::string in the
// return itself, since hex ends with the call.
std::string md5Of(const std::string& text)
{
    Md5Context context;
    md5Init(&context);
    md5Update(&context, text.data(), static_cast<uint32_t>(text.size()));
    char hex[33];
    return md5FinalHex(&context, hex);
}

// The lengths matter as well as the texts: 62 bytes plus MD5's padding byte and 8-byte length no
// longer fit one 64-byte block, and 80 bytes fill a block before the end.
TEST(Md5, Rfc1321Vectors)
{
    const std::pair<std::string, std::string> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
            "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
            "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& v : vectors) EXPECT_EQ(md5Of(v.first), v.second) << v.first;
}

TEST(Md5, PiecewiseFeedingEqualsOneFeedAndFinishClears)
{
    std::string text(200, 'q');
    Md5Context context;
    md5Init(&context);
    // 200 bytes go in as 28 pieces of 7 and a last one of 4. As 64 is no multiple of 7, pieces
    // straddle the block ends: the one at 63 covers bytes 63 to 69.
    for (size_t i = 0; i < text.size(); i += 7)
        md5Update(
            &context, text.data() + i, static_cast<uint32_t>(std::min<size_t>(7, text.size() - i)));
    EXPECT_EQ(md5FinalHex(&context, nullptr), nullptr); // no buffer: context unchanged
    char hex[33];
    // This has to follow the call without a buffer, because a finish that writes the digest also
    // clears the context.
    EXPECT_EQ(std::string(md5FinalHex(&context, hex)), md5Of(text));
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&context);
    for (size_t i = 0; i < sizeof context; ++i) ASSERT_EQ(bytes[i], 0) << i;
}

TEST(TextHelpers, NumbersAndText)
{
    // The magnitude of INT32_MIN does not fit an int32_t, so a conversion that simply negates the
    // number would overflow here.
    EXPECT_EQ(intToString(INT32_MIN), "-2147483648");
    EXPECT_EQ(intToString(42), "42");
    EXPECT_EQ(uintToString(4294967295u), "4294967295");
    EXPECT_EQ(sizeToString(0), "0");
    EXPECT_EQ(concatCString("ab", "cd"), "abcd");
    EXPECT_EQ(doubleBackslashes("a\\b\\\\"), "a\\\\b\\\\\\\\");
    const char* text = "hello";
    // The second pointer names the last character itself, not the one after it: equal pointers
    // give one character, and a last before the first gives an empty text.
    EXPECT_EQ(stringFromRange(text + 1, text + 1), "e");
    EXPECT_EQ(stringFromRange(text + 1, text + 3), "ell");
    EXPECT_EQ(stringFromRange(text + 3, text + 1), "");
    EXPECT_EQ(trimString(" \tab c\t ", " \t"), "ab c");
    EXPECT_EQ(trimString(" \t ", " \t"), "");
}

// Halves round away from zero (2.5 to 3, -2.5 to -3), values outside the int32_t range stop at its
// ends, and NaN gives 0.
TEST(TextHelpers, RoundToInt)
{
    const std::pair<double, int32_t> cases[] = {
        {2.5, 3},
        {-2.5, -3},
        {0.0, 0},
        {1e300, INT32_MAX},
        {-1e300, INT32_MIN},
        {2.4, 2},
        {-2.4, -2},
        {2147483646.6, INT32_MAX},
        {-2147483648.4, INT32_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(roundToInt(c.first), c.second) << c.first;
    EXPECT_EQ(roundToInt(std::nan("")), 0);
}

// A newline becomes the escape \n followed by a backslash and a real newline, so the literal
// continues on the next source line. A "\r\n" or "\r" at the end is dropped, a lone "\n" there is
// kept as an escape, and a "\r" inside is escaped.
TEST(TextHelpers, CStringEscaping)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"a\\b\"c\n", "a\\\\b\\\"c\\n\\\n"},
        {"line\r\n", "line"},
        {"line\r", "line"},
        {"a\rb", "a\\rb"},
        {"x\ny", "x\\n\\\ny"},
    };
    for (const auto& c : cases) {
        std::string text = c.first;
        escapeCStringInPlace(text);
        EXPECT_EQ(text, c.second);
    }
    std::string original = "\\\"\n";
    EXPECT_EQ(quoteCString(original), "\"\\\\\\\"\\n\\\n\"");
    // quoteCString must leave its argument as it was, unlike escapeCStringInPlace above.
    EXPECT_EQ(original, "\\\"\n");
}

// Leading blanks and a sign are accepted, parsing stops at the first other character, and no
// digits give 0. The 20-digit values exceed 64 bits too, so accumulating in a wider integer would
// not be enough to saturate correctly.
TEST(TextHelpers, DecimalParsingSaturates)
{
    const std::pair<const char*, int32_t> cases[] = {
        {"12", 12},
        {"  -7x", -7},
        {"+3", 3},
        {"abc", 0},
        {"", 0},
        {"99999999999999999999", INT32_MAX},
        {"-99999999999999999999", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(parseDecimalInt(c.first), c.second) << c.first;
}

TEST(TextHelpers, InsertIntoLongText)
{
    // Inserting at the start, inside and at the end, into a text with room to spare and into
    // one that must move: the text is the same either way, and one that moved keeps room.
    const struct {
        std::size_t at;
        std::size_t spare;
    } cases[] = {{0, 64}, {20, 64}, {40, 64}, {0, 0}, {20, 0}, {40, 0}};
    for (const auto& c : cases) {
        std::string text;
        for (int i = 0; i < 40; ++i) text += static_cast<char>('a' + i % 26);
        std::string expected = text;
        expected.insert(c.at, "XY");
        // Fixes the room left before the insertion: without spare the capacity should be 40 while
        // 42 are needed; with 64 spare it is at least 104.
        text.shrink_to_fit();
        text.reserve(text.size() + c.spare);
        const bool moves = text.capacity() < text.size() + 2;
        // Checks the setup, not the helper: capacity is up to the library, and a case with
        // unexpected room would test the wrong branch.
        EXPECT_EQ(moves, c.spare == 0) << c.at;
        insertLongText(text, c.at, "XY");
        EXPECT_EQ(text, expected) << c.at << " " << c.spare;
        if (moves) {
            // For the moved text this asks for 42 + 5 = 47 characters of capacity, the new length
            // plus an eighth of it rounded down.
            EXPECT_GE(text.capacity(), 42u + 42u / 8) << c.at;
        }
    }
}

TEST(TextHelpers, AppendPiecesToLongText)
{
    // Into room to spare the pieces go in place; a text that must move gets room beyond them,
    // an eighth of its length, not twice its old room as growing by doubling would give.
    const struct {
        std::size_t spare;
        bool moves;
    } cases[] = {{0, true}, {10, true}, {30000, false}};
    for (const auto& c : cases) {
        std::string text;
        // Reserving before the fill settles the capacity, so the address taken below changes only
        // if the append moves the text.
        text.reserve(100000 + c.spare);
        text.assign(100000, 'x');
        const char* data = text.data();
        appendLongTexts(text, {"head", std::string(20000, 'y'), ""});
        EXPECT_EQ(text, std::string(100000, 'x') + "head" + std::string(20000, 'y')) << c.spare;
        EXPECT_EQ(text.data() != data, c.moves) << c.spare;
        if (c.moves) {
            // The pieces add 4 + 20000 + 0 characters, giving 120004, so a moved text needs room
            // for at least 120004 + 15000 = 135004. Doubling the old room would give 200000 or
            // more, which the upper bound rules out.
            EXPECT_GE(text.capacity(), 120004u + 120004u / 8) << c.spare;
            EXPECT_LT(text.capacity(), 200000u) << c.spare;
        }
    }
}

// A drive letter counts only with a separator after the colon, and a backslash start only when
// doubled, so "C:x" and "\x" are both relative.
TEST(PathHelpers, Predicates)
{
    const std::pair<const char*, bool> absolute[] = {
        {"/usr/x", true}, // host rule
        {"//server/x", true},
        {"\\\\server\\x", true},
        {"C:\\x", true},
        {"C:/x", true},
        {"C:", false},
        {"C:x", false},
        {"a/b", false},
        {"", false},
        {"\\x", false},
    };
    for (const auto& c : absolute) EXPECT_EQ(isAbsolutePath(c.first), c.second) << c.first;
    EXPECT_FALSE(isEncryptedSourceName(""));
    EXPECT_FALSE(isEncryptedSourceName(nullptr));
    EXPECT_TRUE(isEncryptedSourceName("a.vax"));
    EXPECT_FALSE(isEncryptedSourceName("a.va"));
    EXPECT_TRUE(directoryExists("/"));
    EXPECT_FALSE(regularFileExists("/"));
    EXPECT_TRUE(pathExists("/"));
    EXPECT_FALSE(pathExists(""));
    EXPECT_FALSE(directoryExists("/nope/nope"));
}

// joinPath adds "/" only when the directory does not already end in a separator of either kind,
// and an absolute name replaces the directory. "C:" is not absolute, so it is joined like a plain
// name.
TEST(PathHelpers, JoinAndSplit)
{
    std::string out;
    const struct {
        const char *dir, *name, *expected;
    } joins[] = {
        {nullptr, "n", "n"},
        {"d", nullptr, "d"},
        {"d", "n", "d/n"},
        {"d/", "n", "d/n"},
        {"d\\", "n", "d\\n"},
        {"", "n", "n"},
        {"d", "C:/x", "C:/x"},
        {"d", "C:", "d/C:"},
    };
    for (const auto& j : joins) {
        EXPECT_TRUE(joinPath(j.dir, j.name, out));
        EXPECT_EQ(out, j.expected)
            << (j.dir ? j.dir : "(none)") << " + " << (j.name ? j.name : "(none)");
    }
    const struct {
        const char *path, *dir, *file;
    } splits[] = {
        {"a/b/c.v", "a/b", "c.v"},
        {"a//b", "a", "b"},
        {"/c.v", "/", "c.v"},
        {"a/b/", "a/b", ""},
        {"c.v", "", "c.v"},
        {"", "", ""},
        {"//c", "//", "c"},
        // "\" separates in the Windows forms only; in a host path it belongs to a name.
        {"C:\\a\\b", "C:\\a", "b"},
        {"\\\\server\\x", "\\\\server", "x"},
        {"a\\b", "", "a\\b"},
        {"/d/a\\b.va", "/d", "a\\b.va"},
        {"/d\\/c.v", "/d\\", "c.v"},
    };
    for (const auto& s : splits) {
        // The junk values show that both outputs are overwritten even when a part is empty, as the
        // file is for "a/b/".
        std::string dir = "junk", file = "junk";
        // The split is at the last separator and a run of slashes before the name is dropped
        // ("a//b" gives "a"), unless the directory is nothing but slashes, which stay ("//c" gives
        // "//").
        directoryOfPath(s.path, &dir, &file);
        EXPECT_EQ(dir, s.dir) << s.path;
        EXPECT_EQ(file, s.file) << s.path;
    }
}

// Dots are resolved on the text alone: nothing here creates x or y, yet "x/y/.." gives x under the
// working directory. ".." cannot climb above the root, and an empty path stays empty instead of
// becoming the working directory.
TEST(PathHelpers, MakeAbsolutePath)
{
    char buffer[4096];
    ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
    std::string cwd = buffer;
    EXPECT_EQ(makeAbsolutePath(""), "");
    EXPECT_EQ(makeAbsolutePath("/a/./b/../c"), "/a/c");
    EXPECT_EQ(makeAbsolutePath("x/y/.."), cwd + "/x");
    EXPECT_EQ(makeAbsolutePath("."), cwd);
    EXPECT_EQ(makeAbsolutePath("C:\\x\\..\\y"), "C:/y");
    EXPECT_EQ(makeAbsolutePath("\\\\server\\share\\..\\x"), "//server/x");
    EXPECT_EQ(makeAbsolutePath("/d/a\\b.va"), "/d/a\\b.va");
    // Backslashes belong to the name in a host path, so this is one single component and the ".."
    // inside it is not resolved.
    EXPECT_EQ(makeAbsolutePath("a\\..\\b"), cwd + "/a\\..\\b");
    EXPECT_EQ(makeAbsolutePath("//server/share/../x"), "//server/x");
    EXPECT_EQ(makeAbsolutePath("/a/b/"), "/a/b");
    EXPECT_EQ(makeAbsolutePath("/.."), "/");
}

TEST(PathHelpers, MakeDirectories)
{
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/vlxc_dirsXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string base = pattern;
    EXPECT_TRUE(makeDirectories(""));
    EXPECT_TRUE(makeDirectories(base + "/a/b/c"));
    EXPECT_TRUE(directoryExists((base + "/a/b/c").c_str()));
    EXPECT_TRUE(makeDirectories(base + "/a/b/c")); // existing
    EXPECT_TRUE(makeDirectories(base + "/d/e/"));
    EXPECT_TRUE(directoryExists((base + "/d/e").c_str()));
    // The checks above are EXPECT, not ASSERT, so that a failing one still lets this removal run.
    std::string command = "rm -rf '" + base + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

} // namespace

} // namespace helpers_test
