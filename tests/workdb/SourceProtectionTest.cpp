// Tests of protected source files, protected stored text and the Base64 codec.
#include "workdb/SourceProtection.h"

#include "workdb/Base64.h"

#include "../support/TempDirectory.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

namespace source_protection_test {

namespace {

// The explicit length keeps the bytes behind the embedded null: built from the pointer alone, the
// string would end at "end", after 41 bytes. Line ends of both kinds, the tab and the null make
// any text-mode or C-string handling on the way show up as a difference.
const std::string kSource("module m;\r\nanalog begin\n\tV(a) <+ 1.0;\nend\0endmodule\n", 49);

TEST(Base64Test, EncodesAndDecodesRfcVectors)
{
    // Lengths 0 to 6 cover each remainder modulo 3, and so each amount of padding. The last vector
    // reaches the top of the alphabet: ff fe 00 splits into the six-bit values 63, 63, 56 and 0,
    // which are "/", "/", "4" and "A". Its size of 3 is given because the zero byte would
    // otherwise end the string.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xff\xfe\x00", 3), "//4A"},
    };
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(text, base64Encode(bytes));
        EXPECT_EQ(bytes, base64Decode(text));
    }
}

TEST(Base64Test, DecodingStopsAtTheFirstCharacterOutsideTheAlphabet)
{
    // Without padding, the leftover characters decide what is still written: "Yg" holds 12 bits,
    // 011000 100000, of which the first 8 are 0x62, "b", and the other 4 are dropped. "YmE" holds
    // 18 bits and gives two bytes, while a lone "Y" has only 6 bits, too few for one.
    const std::pair<std::string, std::string> cases[] = {
        {"Zm9v=Zm9v", "foo"},
        {"Zm9v\nYmFy", "foo"},
        {"Zm9v Zm9v", "foo"},
        {"Zm9vY", "foo"}, // a single leftover character gives nothing
        {"Zm9vYg", "foob"}, // two characters give one byte
        {"Zm9vYmE", "fooba"},
    };
    for (const auto& [text, bytes] : cases) EXPECT_EQ(bytes, base64Decode(text)) << text;
}

TEST(SourceProtectionTest, ProtectedFileRoundTrip)
{
    TempDirectory dir;
    // Both rounds use the same two paths, so the second also shows that an existing output is
    // replaced: had the bytes of the first round stayed, the size check for the empty source would
    // fail.
    for (const std::string& contents : {kSource, std::string()}) {
        const std::string path = dir.write("a.va", contents);
        testing::internal::CaptureStdout();
        ASSERT_TRUE(encryptSourceFile(path));
        EXPECT_EQ("Created verilog encrypted file \"" + path + "x\".\n",
            testing::internal::GetCapturedStdout());
        const std::string protectedBytes = TempDirectory::read(path + "x");
        // Protection adds 16 bytes and no padding to a block size: 49 bytes become 65, and an
        // empty source still gives a file of 16.
        EXPECT_EQ(contents.size() + 16, protectedBytes.size());
        if (!contents.empty()) {
            EXPECT_EQ(std::string::npos, protectedBytes.find("module"));
        }

        // The old value shows that the read replaces the text; with an empty source it must end up
        // empty, not left at "stale".
        std::string text = "stale";
        testing::internal::CaptureStderr();
        EXPECT_TRUE(readEncryptedSource(path + "x", text));
        EXPECT_EQ("", testing::internal::GetCapturedStderr());
        EXPECT_EQ(contents, text);

        // The same input protects to the same bytes.
        testing::internal::CaptureStdout();
        ASSERT_TRUE(encryptSourceFile(path));
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(protectedBytes, TempDirectory::read(path + "x"));
    }
}

TEST(SourceProtectionTest, AlteredProtectedFilesFailTheTagCheck)
{
    TempDirectory dir;
    const std::string path = dir.write("a.va", kSource);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(encryptSourceFile(path));
    testing::internal::GetCapturedStdout();
    const std::string good = TempDirectory::read(path + "x");

    std::string flippedFirst = good;
    // One changed bit is enough, at the very start here and in the last byte below, so the check
    // has to cover the file from end to end.
    flippedFirst[0] ^= 1;
    std::string flippedTag = good;
    flippedTag[good.size() - 1] ^= 0x80;
    // The cut files lose one byte, keep 10, or keep none. The last two are shorter than the 16
    // bytes that even an empty source produces, so the length has to be dealt with before a tag
    // can be split off.
    for (const std::string& bad : {flippedFirst, flippedTag, good.substr(0, good.size() - 1),
             good.substr(0, 10), std::string()}) {
        const std::string altered = dir.write("b.vax", bad);
        std::string text = "stale";
        testing::internal::CaptureStderr();
        EXPECT_FALSE(readEncryptedSource(altered, text));
        std::string err = testing::internal::GetCapturedStderr();
        // A failed read empties the caller's text, so neither the old value nor partly decrypted
        // bytes can be taken for source.
        EXPECT_EQ("", text);
        // Searching backwards from position 0 can match only at position 0, which makes this a
        // test of how the report starts. The reason after the colon is left open here;
        // FailuresAreToldInPlainWords compares it in full.
        EXPECT_EQ(0u, err.rfind("Error occurred during file decryption " + altered + " : ", 0))
            << err;
        EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << err;
    }
}

TEST(SourceProtectionTest, MissingFiles)
{
    TempDirectory dir;
    const std::string missing = dir.file("none.va");
    std::string text = "stale";
    testing::internal::CaptureStderr();
    // A missing file is the one failure that reading leaves unreported: the caller gets false and
    // an emptied text, and has to tell the user itself if that matters. encryptSourceFile below
    // does report it.
    EXPECT_FALSE(readEncryptedSource(missing + "x", text));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ("", text);

    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(encryptSourceFile(missing));
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ(
        "Error occured during verilog file encryption, Input file \"" + missing + "\" not found.\n",
        testing::internal::GetCapturedStderr());
    // The input has to be found before the output is created, or a mistyped name would leave an
    // empty protected file behind.
    EXPECT_FALSE(std::filesystem::exists(missing + "x"));
}

TEST(SourceProtectionTest, UnwritableOutputIsReported)
{
    TempDirectory dir;
    const std::string path = dir.write("a.va", kSource);
    // A folder in the output's place makes the open fail for every user; permission bits would not
    // stop a test run as root.
    std::filesystem::create_directory(path + "x");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(encryptSourceFile(path));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(0u, err.rfind("Error occurred during file open " + path + "x : ", 0)) << err;
}

TEST(SourceProtectionTest, UnreadableInputIsReported)
{
    TempDirectory dir;
    const std::string path = dir.file("sub.va");
    // A folder can be opened for reading on Linux and fails only at the first read, hence a report
    // of "file read" and not of "file open".
    std::filesystem::create_directory(path);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(encryptSourceFile(path));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(0u, err.rfind("Error occurred during file read " + path + " : ", 0)) << err;
}

// Every failure names the file and a reason in the user's words: neither the cipher library's
// class names nor its texts reach the report.
TEST(SourceProtectionTest, FailuresAreToldInPlainWords)
{
    TempDirectory dir;
    const std::string source = dir.write("a.va", kSource);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(encryptSourceFile(source));
    testing::internal::GetCapturedStdout();
    std::string altered = TempDirectory::read(source + "x");
    altered[0] ^= 1;
    const std::string tampered = dir.write("t.vax", altered);
    const std::string shortened = dir.write("s.vax", "abc");
    const std::string folderInput = dir.file("folder.va");
    std::filesystem::create_directory(folderInput);
    const std::string blockedOutput = dir.write("b.va", kSource);
    std::filesystem::create_directory(blockedOutput + "x");

    // The calls are stored as functions so that each runs inside its own capture in the loop
    // below. They hold the paths by reference, which works because those locals outlive the loop.
    struct Case {
        const char* name;
        std::function<bool()> run;
        std::string report;
    } cases[] = {
        {"altered",
            [&] {
                std::string text;
                return readEncryptedSource(tampered, text);
            },
            "Error occurred during file decryption " + tampered +
                " : its check value does not match: it was altered or damaged, or protected "
                "with another key\n"},
        {"shorter than a tag",
            [&] {
                std::string text;
                return readEncryptedSource(shortened, text);
            },
            "Error occurred during file decryption " + shortened +
                " : its check value does not match: it was altered or damaged, or protected "
                "with another key\n"},
        {"folder as input", [&] { return encryptSourceFile(folderInput); },
            "Error occurred during file read " + folderInput +
                " : it cannot be read (Is a directory)\n"},
        {"folder as output", [&] { return encryptSourceFile(blockedOutput); },
            "Error occurred during file open " + blockedOutput +
                "x : it cannot be opened for writing (Is a directory)\n"},
        {"altered stored text", [&] { return decryptText(std::string(20, 'z')) != ""; },
            "Error occurred during text decryption : its check value does not match: it was "
            "altered or damaged, or protected with another key\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        // decryptText has no status to return, so its case turns an empty result into false. Its
        // 20 bytes are more than the 16 of a tag, so that case fails on the check value and not on
        // the length.
        EXPECT_FALSE(c.run());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report);
    }
}

// A pipe, a socket or a device is refused before it is opened, as its compile refuses it: an
// open of a pipe without a writer would wait for ever. So is a pipe in place of the output.
TEST(SourceProtectionTest, SpecialFilesAreRefusedUnopened)
{
    TempDirectory dir;
    const std::string pipeInput = dir.file("p.va");
    ASSERT_EQ(0, ::mkfifo(pipeInput.c_str(), 0600));
    const std::string pipeProtected = dir.file("q.vax");
    ASSERT_EQ(0, ::mkfifo(pipeProtected.c_str(), 0600));
    const std::string source = dir.write("r.va", kSource);
    // The output name is derived from the source, so the pipe must stand at exactly that path.
    // Opening it for writing would wait for a reader, and the test would hang instead of failing.
    ASSERT_EQ(0, ::mkfifo((source + "x").c_str(), 0600));

    struct Case {
        const char* name;
        std::function<bool()> run;
        std::string report;
    } cases[] = {
        {"pipe to protect", [&] { return encryptSourceFile(pipeInput); },
            "Error occurred during file open " + pipeInput + " : it is not a regular file\n"},
        {"pipe to read",
            [&] {
                std::string text;
                return readEncryptedSource(pipeProtected, text);
            },
            "Error occurred during file decryption " + pipeProtected +
                " : it is not a regular file\n"},
        {"pipe to check", [&] { return checkProtectedSourceFile(pipeProtected); },
            "Error occurred during file decryption " + pipeProtected +
                " : it is not a regular file\n"},
        {"pipe as output", [&] { return encryptSourceFile(source); },
            "Error occurred during file open " + source + "x : it is not a regular file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(c.run());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report);
    }
    // The refusal must also leave the pipe in place, neither removed nor replaced by a regular
    // file.
    EXPECT_EQ(std::filesystem::status(source + "x").type(), std::filesystem::file_type::fifo);
}

// A source that is protected already is checked as its compile would read it, and said to
// stay as it is.
TEST(SourceProtectionTest, ProtectedSourcesAreCheckedNotProtectedAgain)
{
    TempDirectory dir;
    const std::string source = dir.write("a.va", kSource);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(encryptSourceFile(source));
    testing::internal::GetCapturedStdout();
    const std::string good = TempDirectory::read(source + "x");

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(checkProtectedSourceFile(source + "x"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
        "Verilog file \"" + source + "x\" is encrypted already; it is left as it is.\n");
    EXPECT_EQ(TempDirectory::read(source + "x"), good);

    const std::string missing = dir.file("none.vax");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Unlike readEncryptedSource, the check reports a missing file, in the same words as
    // encryptSourceFile, so the user sees one message whichever of the two handles the name.
    EXPECT_FALSE(checkProtectedSourceFile(missing));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "Error occured during verilog file encryption, Input file \"" + missing +
            "\" not found.\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(SourceProtectionTest, CipherBlocks)
{
    EXPECT_FALSE(isCipherBlock(""));
    // The marker is 15 characters long and is no block by itself: at least one character has to
    // follow it.
    EXPECT_FALSE(isCipherBlock("__cipherblock__"));
    EXPECT_FALSE(isCipherBlock("__cipherblock_"));
    EXPECT_TRUE(isCipherBlock("__cipherblock__x"));

    for (const std::string& text : {kSource, std::string()}) {
        std::string block;
        ASSERT_TRUE(encodeCipherBlock(text, block));
        ASSERT_TRUE(isCipherBlock(block));
        // The block must stay on one line however long it is: 49 bytes of source become 65 and
        // then 88 Base64 characters. A line break inside would also cut the decoding short, since
        // base64Decode stops at it.
        EXPECT_EQ(std::string::npos, block.find('\n'));
        // Skips the 15 characters of the marker; decryptText takes the raw bytes, not the block.
        std::string bytes = base64Decode(block.substr(15));
        EXPECT_EQ(text.size() + 16, bytes.size());
        EXPECT_EQ(text, decryptText(bytes));
    }
}

TEST(SourceProtectionTest, KeyAndIvComeFromTheSetting)
{
    // This is the reference for the comparisons below, so neither variable may be set when the
    // test starts. Comparing works because equal text, key and IV give equal bytes.
    const std::string builtIn = encryptText("text");
    ASSERT_FALSE(builtIn.empty());
    {
        // The setting is read at each call, so a change within the process takes effect at once.
        // The second half of the key is in capitals to show that both cases of hexadecimal digits
        // are accepted.
        ScopedEnv key(kProtectKeyVariable,
            "00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF");
        const std::string withKey = encryptText("text");
        EXPECT_NE(builtIn, withKey);
        EXPECT_EQ("text", decryptText(withKey));
        testing::internal::CaptureStderr();
        EXPECT_EQ("", decryptText(builtIn));
        EXPECT_EQ(0u,
            testing::internal::GetCapturedStderr().rfind(
                "Error occurred during text decryption : ", 0));
    }
    {
        ScopedEnv iv(kProtectIvVariable, "0f0e0d0c0b0a09080706050403020100");
        const std::string withIv = encryptText("text");
        EXPECT_NE(builtIn, withIv);
        EXPECT_EQ("text", decryptText(withIv));
    }
    {
        ScopedEnv empty(kProtectKeyVariable, "");
        // This equality also needs the IV of the block before to have been undone at the end of
        // its scope.
        EXPECT_EQ(builtIn, encryptText("text")) << "an empty setting keeps the built-in key";
    }
    // The first value is too short; the second has the full 64 characters but starts with two that
    // are not hexadecimal.
    for (const char* bad :
        {"0011", "zz112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"}) {
        ScopedEnv key(kProtectKeyVariable, bad);
        testing::internal::CaptureStderr();
        // A malformed key stops the encryption; falling back to the built-in key would protect the
        // text with a key the user did not choose.
        EXPECT_EQ("", encryptText("text"));
        EXPECT_EQ("Error occurred during text encryption : VLXC_PROTECT_KEY must hold 64 "
                  "hexadecimal digits\n",
            testing::internal::GetCapturedStderr());
    }
}

} // namespace

} // namespace source_protection_test
