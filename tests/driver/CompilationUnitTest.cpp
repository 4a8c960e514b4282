// Compilation units: the file hash, the compile flow's work-database rows, name origins and
// the default transition.
#include "DriverTestSupport.h"

// Has to stand before md5.h: Crypto++ offers MD5 under the Weak namespace, as used below, just
// when this is defined, and otherwise warns while compiling.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/hex.h>
#include <cryptopp/md5.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <vector>

#include "ast/expr/GenericExpr.h"
#include "driver/session/CompilationUnit.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/PathHelpers.h"
#include "driver/ground/RunEnded.h"
#include "driver/session/SourceFile.h"
#include "driver/run/SourceSet.h"

namespace compilation_unit_test {

namespace {

// MD5 by another implementation, so the unit's digest is checked independently.
std::string referenceMd5(const std::string& text)
{
    CryptoPP::Weak::MD5 md5;
    // Sixteen raw bytes, which the encoder below turns into 32 hex characters.
    std::string digest(CryptoPP::Weak::MD5::DIGESTSIZE, '\0');
    md5.CalculateDigest(reinterpret_cast<CryptoPP::byte*>(&digest[0]),
        reinterpret_cast<const CryptoPP::byte*>(text.data()), text.size());
    std::string hex;
    // The value true pumps the whole digest through the chain inside the constructor, so the
    // result is complete when the temporary is gone. The source owns the encoder and the encoder
    // owns the sink, so neither is deleted here. The last false asks for lower case letters, which
    // the comparisons rely on.
    CryptoPP::StringSource(
        digest, true, new CryptoPP::HexEncoder(new CryptoPP::StringSink(hex), false));
    return hex;
}

// The text a session with no options feeds into the hash ahead of anything else. The literals join
// without separators; they are split so that a change in one piece is easy to place.
const char* const kDefaultFingerprint = "0000001000000100000000100000"
                                        "0000"
                                        "10000"
                                        "1"
                                        "1"
                                        "2"
                                        "{\"libext\":[],\"paths\":[]}";

using CompilationUnitTest = SessionTest;

// The digest covers the fingerprint, the path and the text pieces joined end to end with nothing
// between them, so two pieces of text count the same as one.
TEST_F(CompilationUnitTest, HashComposesFingerprintPathAndFedText)
{
    Session& session = makeSession({"vlxc"});
    CompilationUnit unit(&session);
    unit.beginHash();
    unit.hashText("/abs/a.va");
    unit.hashText("module a;");
    unit.hashText(" endmodule\n");
    EXPECT_EQ(unit.finishHash(),
        referenceMd5(std::string(kDefaultFingerprint) + "/abs/a.va" + "module a; endmodule\n"));
    EXPECT_EQ(unit.hashTextValue().size(), 32u);

    // Options that enter the fingerprint change every hash.
    Session& defined = makeSession({"vlxc", "-D", "X=2", "-V", "2"});
    // With these options the fourth piece of the fingerprint turns from 1 to 2, and the macro is
    // added after the braces as X2, its name and value without the equals sign.
    CompilationUnit other(&defined);
    other.beginHash();
    other.hashText("/abs/a.va");
    EXPECT_EQ(other.finishHash(),
        referenceMd5("0000001000000100000000100000"
                     "0000"
                     "10000"
                     "2"
                     "1"
                     "2"
                     "{\"libext\":[],\"paths\":[]}"
                     "X2"
                     "/abs/a.va"));
}

// The fed bytes are gathered before they are digested: however they are cut (many small
// pieces, pieces that cross or fill the gathering block, pieces longer than it, a hash begun
// again after an unfinished one), the digest is that of the whole text.
TEST_F(CompilationUnitTest, HashDoesNotDependOnHowTheTextIsCut)
{
    Session& session = makeSession({"vlxc"});
    std::string text;
    // The factor 7919 scatters the numbers (0, 919, 838 and so on) and they repeat after 1000
    // tokens, or 6890 bytes. Neighbouring stretches of 4096 bytes therefore differ, and a block
    // that is lost, doubled or swapped changes the digest.
    for (int i = 0; text.size() < 20000; ++i) text += "tok" + std::to_string(i * 7919 % 1000) + " ";
    const std::string expected = referenceMd5(std::string(kDefaultFingerprint) + text);
    // The sizes lie around 4096: 4095 and 1 add up to exactly 4096 and are followed by a full
    // 4096, while 4097 goes one byte over. In the row 3, 9000, 2 a long piece arrives while a few
    // bytes are still waiting. The last row feeds the text in one go.
    const std::vector<std::vector<size_t>> cuts = {
        {1, 2, 3, 5, 8},
        {4095, 1, 4096},
        {4096, 4097, 1},
        {10000},
        {3, 9000, 2},
        {text.size()},
    };
    for (const std::vector<size_t>& pieces : cuts) {
        CompilationUnit unit(&session);
        unit.beginHash();
        // These bytes must leave no trace: the second beginHash has to drop both what was digested
        // and what was still gathered.
        unit.hashText("left unfinished");
        unit.beginHash();
        size_t at = 0;
        for (size_t i = 0; at < text.size(); ++i) {
            // The sizes are used in turn and start over at the end of the list; the last piece is
            // cut to what is left. A list needs at least one size above zero, or the loop would
            // not end.
            size_t length = std::min(pieces[i % pieces.size()], text.size() - at);
            unit.hashBytes(text.data() + at, length);
            at += length;
        }
        EXPECT_EQ(unit.finishHash(), expected) << "first piece " << pieces.front();
    }
}

// The expected digest is built from what preprocess returns and not from the source, so the macro
// W has to be expanded before the text is hashed. Hashing the raw file would give another digest.
TEST_F(CompilationUnitTest, ListedHashCoversThePreprocessedText)
{
    writeFile("a.va", "`define W 3\nmodule a; parameter real p = `W; endmodule\n");
    Session& session = makeSession({"vlxc", "-H", "a.va"});
    auto units = session.createUnits();
    ASSERT_EQ(units.size(), 1u);
    std::ostringstream preprocessed;
    // The same unit goes through the file twice, here and in listHashes, so the first pass must
    // leave nothing behind, such as a half-fed hash, that changes the second.
    ASSERT_TRUE(units[0]->preprocess(preprocessed));
    std::vector<std::string> hashes;
    ASSERT_TRUE(units[0]->listHashes(false, hashes));
    ASSERT_EQ(hashes.size(), 1u);
    EXPECT_EQ(hashes[0],
        referenceMd5(std::string(kDefaultFingerprint) + dir_ + "/a.va" + preprocessed.str()));
}

TEST_F(CompilationUnitTest, CompileWritesTheFileRow)
{
    writeFile("a.va", "module a; endmodule\n");
    Session& session = makeSession({"vlxc", "-S", "sub/../a.va"});
    auto units = session.createUnits();
    ASSERT_EQ(units.size(), 1u);
    // Taken before the compile and read after it: the compile has to fill in the hash and the
    // compiled mark on this same object for the checks below to hold.
    SourceFile* file = units[0]->sourceSet(false)->files().at(0);
    EXPECT_EQ(file->givenName(), "sub/../a.va");
    EXPECT_EQ(file->path(), dir_ + "/a.va");
    ASSERT_TRUE(units[0]->compile(false));
    auto files = rows("select path, hash, compiled from files");
    ASSERT_EQ(files.size(), 1u);
    // A row is its columns joined by a bar. The path is the normalised one, not the sub/../a.va
    // from the command line, which is kept in givenName.
    EXPECT_EQ(files[0], dir_ + "/a.va|" + file->hash() + "|1");
    EXPECT_EQ(file->hash().size(), 32u);
    EXPECT_TRUE(file->compiledThisRun());
}

TEST_F(CompilationUnitTest, OverrideModeKeepsTheStoredHashAndClearsCompiled)
{
    writeFile("a.va", "module a; endmodule\n");
    {
        // The inner scope ends the first run's units before the source is changed and the second
        // session is made.
        Session& first = makeSession({"vlxc", "-S", "a.va"});
        auto units = first.createUnits();
        ASSERT_TRUE(units[0]->compile(false));
    }
    std::string before = rows("select hash from files").at(0);
    // The text has to differ from the first run. With the same text a newly computed hash would
    // equal the stored one, and the check could not tell keeping from computing.
    writeFile("a.va", "module a(p); endmodule\n");
    Session& second = makeSession({"vlxc", "-S", "-Xparam:a", "p=2", "a.va"});
    auto units = second.createUnits();
    // The argument true asks for override mode: the stored hash stays as it was, and the compiled
    // column goes from 1 to 0.
    ASSERT_TRUE(units[0]->compile(true));
    EXPECT_EQ(rows("select hash, compiled from files"), std::vector<std::string> {before + "|0"});
}

TEST_F(CompilationUnitTest, FailedFileLeavesAnEmptyHashAndNoCompiledFlag)
{
    writeFile("a.va", "module a; endmodule\n\"unterminated\n");
    Session& session = makeSession({"vlxc", "-S", "a.va"});
    auto units = session.createUnits();
    bool threw = false;
    try {
        // The failure may arrive as a compiler error or as the end of the run, and the test
        // accepts either one. An exception of another type is not caught and fails the test.
        units[0]->compile(false);
    } catch (const VLX::CompilerError&) {
        threw = true;
    } catch (const RunEnded&) {
        threw = true;
    }
    ASSERT_TRUE(threw) << "an unterminated string must fail the compile";
    // What matters is that a failed file is not taken for a finished one later: a row, if there is
    // one, has an empty hash and compiled 0. The loop also passes when no row was written.
    for (const std::string& row : rows("select hash, compiled from files")) EXPECT_EQ(row, "|0");
}

// A run numbers what it names (the temporaries of analog function calls among them) from its
// own start: a second run in the same process stores the same code as the first.
TEST_F(CompilationUnitTest, ASecondRunInTheProcessStoresTheSameCode)
{
    // The source calls f twice with an output argument and uses ddx, so the compiler has to make
    // up names for temporaries. Without such names the two runs would be equal in any case.
    writeFile("a.va",
        "nature Current; units = \"A\"; access = I; abstol = 1e-12; endnature\n"
        "nature Voltage; units = \"V\"; access = V; abstol = 1e-6; endnature\n"
        "discipline electrical; potential Voltage; flow Current; enddiscipline\n"
        "module m(a, c);\n"
        "  inout a, c; electrical a, c;\n"
        "  real z, r;\n"
        "  analog function real f; input x; output y; real x, y;\n"
        "    begin y = x; f = 2 * x * x; end\n"
        "  endfunction\n"
        "  analog begin r = f(V(a, c), z) + f(V(a), z); I(a, c) <+ ddx(r, V(a)) * V(a, c); end\n"
        "endmodule\n");
    std::vector<std::vector<std::string>> stored;
    for (int run = 0; run < 2; ++run) {
        Session& session = makeSession({"vlxc", "-S", "a.va"});
        auto units = session.createUnits();
        ASSERT_TRUE(units[0]->compile(false));
        // Both runs use the same database, so the newest row is selected to get the module this
        // run stored.
        stored.push_back(
            rows("select name, structure, analog_code from modules order by id desc limit 1"));
    }
    ASSERT_EQ(stored[0].size(), 1u);
    // Makes sure a numbered temporary is really in the stored text, and that its number starts at
    // 0. The comparison on the next line then shows that the second run began at 0 again.
    EXPECT_NE(stored[0][0].find("_ufnid0_"), std::string::npos) << stored[0][0];
    EXPECT_EQ(stored[1], stored[0]);
}

TEST_F(CompilationUnitTest, NamedSessionRows)
{
    writeFile("a.va", "module a; endmodule\n");
    Session& session = makeSession({"vlxc", "-S", "-V", "2", "-session", "s1", "a.va"});
    auto units = session.createUnits();
    ASSERT_TRUE(units[0]->compile(false));
    EXPECT_EQ(rows("select key, fileid from session"), std::vector<std::string> {"s1|1"});
    ASSERT_TRUE(units[0]->compile(false)); // a second run finds the file recorded already
    // The second compile must not add a second row for the same key and file id.
    EXPECT_EQ(rows("select key, fileid from session"), std::vector<std::string> {"s1|1"});
    // The flags gather over the whole message list, so the order of the two messages is not
    // checked. Each message is compared in full, with its leading tab and its line end.
    bool added = false, ignored = false;
    for (const std::string& m : messages()) {
        added |= m == "\tAdd file file:" + dir_ + "/a.va id:1.\n";
        ignored |= m == "\tIgnoring file:" + dir_ + "/a.va id:1.\n";
    }
    EXPECT_TRUE(added);
    EXPECT_TRUE(ignored);
}

// Units are made per argument, so a.va and ./a.va give two units although they name one file.
// Inside a single set the normalised path decides: the second add returns null and the size stays
// as it was. The test writes none of these files, so neither step may need them to exist.
TEST_F(CompilationUnitTest, OneUnitPerInputAndOneFilePerPath)
{
    Session& session = makeSession({"vlxc", "a.va", "./a.va", "b.va"});
    EXPECT_EQ(session.createUnits().size(), 3u);
    // One unit per input by default; the same path twice in one set is one file.
    CompilationUnit unit(&session);
    SourceSet* set = unit.sourceSet(true);
    EXPECT_NE(set->add("a.va"), nullptr);
    EXPECT_EQ(set->add("./a.va"), nullptr);
    EXPECT_NE(set->add("b.va"), nullptr);
    EXPECT_EQ(set->size(), 2u);
}

TEST_F(CompilationUnitTest, NameOriginsAreKeyedByAddress)
{
    Session& session = makeSession({"vlxc"});
    CompilationUnit unit(&session);
    // Two arrays and not two string literals: the compiler may give equal literals one address,
    // and then nameB would be found under nameA.
    char nameA[] = "x";
    char nameB[] = "x";
    std::string file = "f.va";
    unit.recordNameOrigin(nameA, 3, file.c_str());
    unit.recordNameOrigin(nameA, 4, file.c_str()); // replaces
    NameOrigin origin;
    ASSERT_TRUE(unit.findNameOrigin(nameA, origin));
    EXPECT_EQ(origin.line, 4);
    EXPECT_STREQ(origin.fileName, "f.va");
    // A different pointer with the same text shows that the result does not depend on the caller's
    // string staying alive.
    EXPECT_NE(origin.fileName, file.c_str()); // the unit keeps its own copy
    EXPECT_FALSE(unit.findNameOrigin(nameB, origin));
    unit.clearNameTables();
    EXPECT_FALSE(unit.findNameOrigin(nameA, origin));
}

TEST_F(CompilationUnitTest, NameOriginsSurviveAReusedFileNameAddress)
{
    Session& session = makeSession({"vlxc"});
    CompilationUnit unit(&session);
    char nameA[] = "a";
    char nameB[] = "b";
    // One buffer stands for a file-name string whose memory the next file's name reuses.
    char fileName[] = "one.vh";
    unit.recordNameOrigin(nameA, 3, fileName);
    // Both names have six characters, so the new one fits the buffer exactly and the address stays
    // the same while the text changes.
    std::strcpy(fileName, "two.vh");
    unit.recordNameOrigin(nameB, 7, fileName);
    NameOrigin origin;
    ASSERT_TRUE(unit.findNameOrigin(nameB, origin));
    EXPECT_STREQ(origin.fileName, "two.vh");
    // Looked up after the second recording, so that a file name remembered by its address alone
    // would show up here as two.vh.
    ASSERT_TRUE(unit.findNameOrigin(nameA, origin));
    EXPECT_STREQ(origin.fileName, "one.vh");
    EXPECT_EQ(origin.line, 3);
}

TEST_F(CompilationUnitTest, NameOriginsFromSharedFileNames)
{
    // Shared names and plain texts mixed, before and after a clearing of the tables (which
    // drops the copies the unit made): every origin keeps the text of its own file.
    Session& session = makeSession({"vlxc"});
    CompilationUnit unit(&session);
    FileNameRef one = FileNameRef::make("one.va");
    FileNameRef two = FileNameRef::make("two.vh");
    // Each row is one letter and its terminator, which gives four names with four different
    // addresses. They are used again in the second round.
    char names[4][2] = {"a", "b", "c", "d"};
    struct Step {
        FileNameRef file;
        const char* text; // recorded by text when there is one
        const char* expected;
    };
    // The shared names come back after other names and again after the clearing, so their text
    // must not depend on tables that were emptied. In the second round the first name moves from
    // one.va to two.vh, which would expose an entry left over from the first. An empty reference
    // is expected to give an empty file name, not null.
    const std::vector<std::vector<Step>> rounds = {
        {{one, nullptr, "one.va"}, {two, nullptr, "two.vh"}, {nullptr, "three.va", "three.va"},
            {two, nullptr, "two.vh"}},
        {{two, nullptr, "two.vh"}, {FileNameRef(), nullptr, ""}, {one, nullptr, "one.va"}},
    };
    for (const std::vector<Step>& steps : rounds) {
        unit.clearNameTables();
        for (size_t i = 0; i < steps.size(); ++i) {
            // The type of the last argument picks the overload: plain text goes to the one taking
            // characters, the rest to the one taking a shared file name.
            if (steps[i].text)
                unit.recordNameOrigin(names[i], int(i) + 1, steps[i].text);
            else
                unit.recordNameOrigin(names[i], int(i) + 1, steps[i].file);
        }
        // A separate loop, so each origin is read after the whole round has been recorded; a later
        // recording that damaged an earlier one would be seen.
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(names[i]);
            NameOrigin origin;
            ASSERT_TRUE(unit.findNameOrigin(names[i], origin));
            EXPECT_EQ(origin.line, int(i) + 1);
            EXPECT_STREQ(origin.fileName, steps[i].expected);
        }
    }
}

// An expression with a chosen value, literal mark and line, which are what the default transition
// checks depend on. The helper at is static because it runs for the base class constructor, before
// the members of this class exist.
class Literal : public VLX::GenericExpr {
public:
    Literal(double value, bool numeric, int line)
        : GenericExpr(nullptr, nullptr, at(line)), value_(value), numeric_(numeric)
    {
    }
    bool isNumericLiteral() const override { return numeric_; }
    double evaluateConstant() const override { return value_; }

private:
    static SourceLocation at(int line)
    {
        SourceLocation location;
        location.beginFile = std::make_shared<const std::string>("t.va");
        location.beginLine = line;
        return location;
    }
    double value_;
    bool numeric_;
};

TEST_F(CompilationUnitTest, DefaultTransition)
{
    Session& session = makeSession({"vlxc"});
    CompilationUnit unit(&session);
    EXPECT_EQ(unit.defaultTransition(), 0.0);
    Literal ten(1e-9, true, 10), thirty(2e-9, true, 30);
    unit.setDefaultTransition(&thirty, thirty.location());
    unit.setDefaultTransition(&ten, ten.location());
    EXPECT_EQ(unit.defaultTransition(), 2e-9); // the latest line wins
    EXPECT_EQ(unit.defaultTransition(), 2e-9); // and stays
    unit.setDefaultTransition(nullptr, ten.location()); // resetall
    EXPECT_EQ(unit.defaultTransition(), 0.0);

    // Each value breaks one rule: -1 is a literal but negative, while the other has the value 0,
    // which is not negative, but is no literal.
    Literal negative(-1, true, 5), name(0, false, 6);
    try {
        unit.setDefaultTransition(&negative, negative.location());
        // Reached when no exception was thrown. FAIL records the failure and leaves the test, so
        // the second case is then not tried.
        FAIL();
    } catch (const VLX::CompilerError& error) {
        EXPECT_STREQ(error.what(),
            "Error: Negative arguments to `default_transition are prohibited.\n    ['t.va',5]\n");
    }
    try {
        unit.setDefaultTransition(&name, name.location());
        FAIL();
    } catch (const VLX::CompilerError& error) {
        EXPECT_STREQ(error.what(),
            "Error: `default_transition value must be an explicit numerical constant.\n"
            "    ['t.va',6]\n");
    }
}

} // namespace

} // namespace compilation_unit_test
