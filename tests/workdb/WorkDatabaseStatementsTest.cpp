// Tests of the work database's inserts, queries, updates and deletes.
#include "workdb/WorkDatabase.h"

#include "workdb/SourceProtection.h"

#include "../support/TempDirectory.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <stdlib.h>

#include <functional>

namespace work_database_statements_test {

namespace {

// Exercises the work database through its public calls and checks the outcome with raw SQL on the
// same connection, so both the stored row and the value read back are covered. Every test starts
// from an open database file in its own temporary directory, which the fixture creates before the
// test body runs. Tests that compare row totals fill files through one helper and count them with
// another, so the expected numbers depend on both staying in step. The tests on failures capture
// stderr or catch exceptions, and then check which rows remain.
class WorkDatabaseTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a database that
    // did not open.
    void SetUp() override { ASSERT_TRUE(db.openOrCreate()); }

    // Reads the first column of the first result row as an int, so tests use it for ids and flags
    // as well as for row counts.
    int count(const std::string& sql) { return db.connection().execScalar(sql.c_str()); }
    // Answers "<null>" both for a NULL value and for a query without rows, which keeps these two
    // apart from a stored empty string.
    std::string column(const std::string& sql)
    {
        CppSQLite3Query query = db.connection().execQuery(sql.c_str());
        const char* text = query.eof() ? nullptr : query.getStringField(0, nullptr);
        return text ? text : "<null>";
    }
    // A file with one row in every table that a file owns.
    int addFileWithRows(const std::string& path)
    {
        int id = db.insertFile(path);
        db.insertModule(id, "m", "structure of " + path, "code");
        db.insertNature(id, "n", "nature");
        db.insertDiscipline(id, "d", "discipline");
        db.insertParamset(id, "p", "def", "body");
        // The sources row is written with plain SQL, bypassing WorkDatabase, with line count 1,
        // text 'src' and secured 0 whatever setSecured was given.
        CppSQLite3Statement source =
            db.connection().compileStatement("insert into sources (fileid, path, linecnt, source, "
                                             "secured) values(?, ?, 1, 'src', 0);");
        source.bind(1, id);
        source.bind(2, path.c_str());
        source.execDML();
        return id;
    }
    // Adds up the rows tied to one file id. A file fresh from addFileWithRows gives 6: one in each
    // of the five tables listed here plus its files row. A table added to that helper must be
    // added here too, and the expected totals changed.
    int rowsOfFile(int id)
    {
        int rows = 0;
        for (const char* table : {"modules", "natures", "disciplines", "paramsets", "sources"})
            rows += count(std::string("select count(*) from ") + table +
                " where fileid=" + std::to_string(id));
        // A dependency row counts for the file on either side of it; a row naming the file on both
        // sides counts once, because the condition is a single "or".
        rows += count("select count(*) from dependency where parent=" + std::to_string(id) +
            " or fileid=" + std::to_string(id));
        return rows + count("select count(*) from files where id=" + std::to_string(id));
    }

    // Must stay declared before db: members are initialised in declaration order and db takes its
    // path from dir. Destruction runs the other way, so db goes while the directory object still
    // exists.
    TempDirectory dir;
    WorkDatabase db {dir.file("work.db")};
};

TEST_F(WorkDatabaseTest, FileRowsAndLookups)
{
    // Lookups of absent rows answer a default instead of failing: id 0, an empty path, and a
    // compiled flag of true.
    EXPECT_EQ(0, db.selectFileId("/src/none.va"));
    EXPECT_TRUE(db.selectCompiledFlag(99));
    EXPECT_EQ("", db.selectFilePath(99));

    int id = db.insertFile("/src/a.va");
    EXPECT_EQ(1, id);
    EXPECT_EQ(id, db.selectFileId("/src/a.va"));
    EXPECT_EQ("/src/a.va", db.selectFilePath(id));
    // Without a hash argument the column is NULL, which selectFileHash hands back as an empty
    // string, so a caller cannot tell the two apart.
    EXPECT_EQ("<null>", column("select hash from files where id=1"));
    EXPECT_EQ("", db.selectFileHash(id));
    EXPECT_TRUE(db.selectCompiledFlag(id));

    // The setters answer the number of rows changed: 1 for an existing id, 0 for id 42, which has
    // no row.
    EXPECT_EQ(1, db.setFileHash(id, "0123abcd"));
    EXPECT_EQ("0123abcd", db.selectFileHash(id));
    EXPECT_EQ(1, db.setFileCompiled(id, false));
    EXPECT_FALSE(db.selectCompiledFlag(id));
    EXPECT_EQ(0, db.setFileHash(42, "x")) << "no such row";

    // A NULL flag in an existing row reads as false, whereas a missing row, such as id 99 above,
    // reads as true.
    db.connection().execDML("update files set compiled=NULL");
    EXPECT_FALSE(db.selectCompiledFlag(id));

    EXPECT_EQ(2, db.insertFile("/src/b.va", "hash"));
    EXPECT_EQ("hash", db.selectFileHash(2));
}

TEST_F(WorkDatabaseTest, ValuesWithApostrophesAreData)
{
    const std::string path = "/home/o'neil/it's.va";
    int id = db.insertFile(path);
    EXPECT_EQ(id, db.selectFileId(path));
    EXPECT_EQ(1, db.setFileHash(id, "it's a hash"));
    EXPECT_EQ("it's a hash", db.selectFileHash(id));
    db.insertModule(id, "m", "s", nullptr);
    db.insertNature(id, "n", "b");
    db.insertDiscipline(id, "d", "b");
    EXPECT_FALSE(db.selectModulesOfFile(path).eof());
    EXPECT_FALSE(db.selectNatures(path).eof());
    EXPECT_FALSE(db.selectDisciplines(path).eof());
    db.insertSessionKey("bob's run", id);
    std::map<int, bool> members;
    // The map starts empty, so the query itself adds the entry for the file and sets it to true.
    db.selectSessionFiles("bob's run", members);
    EXPECT_EQ((std::map<int, bool> {{id, true}}), members);
    // Joined into SQL text between quotes, this string would make the condition true for every
    // row. Taken as a value it equals no stored path, so the answer is 0.
    EXPECT_EQ(0, db.selectFileId("' or '1'='1"));
}

TEST_F(WorkDatabaseTest, QueriesOfAFile)
{
    int a = db.insertFile("/src/a.va");
    int b = db.insertFile("/src/b.va", "hb");
    db.insertModule(a, "m1", "s1", "c1");
    db.insertModule(a, "m2", "s2", nullptr);
    db.insertModule(b, "m3", "s3", "c3");
    db.insertNature(a, "Voltage", "nature Voltage; endnature");
    db.insertDiscipline(a, "electrical", "discipline electrical; enddiscipline");

    // Callers read these columns by position: 1 is the name, 2 the file id and 3 a value that is
    // -1 here. The fallback of 0 passed to getIntField differs from both expected numbers, so a
    // NULL could not pass for either. The module m3 of the other file must not appear.
    CppSQLite3Query modules = db.selectModulesOfFile("/src/a.va");
    std::vector<std::string> names;
    for (; !modules.eof(); modules.nextRow()) {
        names.push_back(modules.getStringField(1, ""));
        EXPECT_EQ(a, modules.getIntField(2, 0));
        EXPECT_EQ(-1, modules.getIntField(3, 0));
    }
    EXPECT_EQ((std::vector<std::string> {"m1", "m2"}), names);

    CppSQLite3Query natures = db.selectNatures("/src/a.va");
    ASSERT_FALSE(natures.eof());
    EXPECT_STREQ("Voltage", natures.getStringField(1, ""));
    EXPECT_STREQ("nature Voltage; endnature", natures.getStringField(2, ""));
    CppSQLite3Query disciplines = db.selectDisciplines("/src/a.va");
    ASSERT_FALSE(disciplines.eof());
    EXPECT_STREQ("electrical", disciplines.getStringField(1, ""));
    // The second file has modules but no nature, so its query is at the end at once instead of
    // returning the rows of the first file.
    EXPECT_TRUE(db.selectNatures("/src/b.va").eof());

    // Files come in the order they were inserted, with the path in column 1 and the hash in column
    // 2.
    CppSQLite3Query files = db.selectAllFiles();
    ASSERT_FALSE(files.eof());
    EXPECT_STREQ("/src/a.va", files.getStringField(1, ""));
    files.nextRow();
    EXPECT_STREQ("hb", files.getStringField(2, ""));
    files.nextRow();
    EXPECT_TRUE(files.eof());
}

// Either condition is enough for protection: the .vax file is protected with the switch off, and
// the .va file only with the switch on. The reading calls return the original text in all three
// cases, so callers need not know how a row was stored.
TEST_F(WorkDatabaseTest, ModuleRowsPlainOrProtected)
{
    struct Case {
        const char* path;
        bool secured;
        bool protectedRow;
    } cases[] = {
        {"/src/plain.va", false, false},
        {"/src/hidden.vax", false, true},
        {"/src/plain2.va", true, true},
    };
    for (const Case& c : cases) {
        db.setSecured(c.secured);
        int file = db.insertFile(c.path);
        db.insertModule(file, "m", "structure text", "c text");
        // Must be read right after the module insert, because a later insert on this connection
        // would replace the value.
        int id = static_cast<int>(db.connection().lastRowId());
        std::string where = " from modules where id=" + std::to_string(id);
        // Reads the raw column, since selectStructure would decode it and hide whether the stored
        // text is a cipher block.
        std::string structure = column("select structure" + where);
        std::string code = column("select analog_code" + where);
        EXPECT_EQ(c.protectedRow, isCipherBlock(structure)) << c.path;
        EXPECT_EQ(c.protectedRow, isCipherBlock(code)) << c.path;
        // Both columns have the same values for plain and protected rows, so the secured column
        // does not tell which kind a row is; the text itself does.
        EXPECT_EQ(0, count("select compiled" + where));
        EXPECT_EQ(-1, count("select secured" + where));
        EXPECT_EQ("structure text", db.selectStructure(id)) << c.path;
        EXPECT_EQ("c text", db.selectAnalogCode(id)) << c.path;
    }
}

// Storing a module, nature or discipline again for its file and name (a run with parameter
// overrides keeps the file's rows) replaces the row it had, plain or protected; a module keeps its
// row id, which names its object file. Rows of other names stay, and a dependency is recorded once.
TEST_F(WorkDatabaseTest, StoringAnItemAgainReplacesItsRow)
{
    int plain = db.insertFile("/src/a.va");
    int hidden = db.insertFile("/src/b.vax");
    for (int file : {plain, hidden}) {
        db.insertModule(file, "other", "other structure", "other code");
        // The third run passes no C text, so the code stored by the first two must be cleared, not
        // kept. The structure changes on each run, which shows that the last one wins.
        for (int run = 1; run <= 3; ++run) {
            std::string structure = "structure " + std::to_string(run);
            db.insertModule(file, "m", structure, run < 3 ? "code" : nullptr);
            db.insertNature(file, "n", "nature " + std::to_string(run));
            db.insertDiscipline(file, "d", "discipline " + std::to_string(run));
            // Called six times with the same pair, three runs for each of two files, yet one
            // dependency row is expected at the end.
            db.insertDependency(plain, hidden, 1);
        }
        std::string ofFile = " where fileid=" + std::to_string(file);
        EXPECT_EQ(2, count("select count(*) from modules" + ofFile)) << file;
        int id = count("select id from modules" + ofFile + " and name='m'");
        // The module "other" is stored first and takes the lowest id of the file, so "m" gets the
        // next one. It must still have that id after three runs, which a replacement under a new
        // id would break.
        EXPECT_EQ(count("select min(id) from modules" + ofFile) + 1, id) << "the first row id";
        EXPECT_EQ("structure 3", db.selectStructure(id)) << file;
        EXPECT_EQ("", db.selectAnalogCode(id)) << file;
        EXPECT_EQ(-1, count("select secured from modules where id=" + std::to_string(id)));
        for (const char* table : {"natures", "disciplines"})
            EXPECT_EQ(1, count(std::string("select count(*) from ") + table + ofFile)) << table;
        EXPECT_EQ("nature 3", column("select body from natures" + ofFile));
    }
    // Each file has a module of this name, and the scalar query takes the first row; either will
    // do, as both hold the same code.
    EXPECT_EQ(
        "other code", db.selectAnalogCode(count("select id from modules where name='other'")));
    EXPECT_EQ(1, count("select count(*) from dependency"));
}

// Values bound to an SQLite statement survive a reset until they are bound again or cleared. A
// module without C text therefore needs an explicit NULL, or it could be stored with the code of
// the module before it.
TEST_F(WorkDatabaseTest, ModuleWithoutCTextAfterOneWithCText)
{
    for (bool secured : {false, true}) {
        db.setSecured(secured);
        // The second pass inserts the same path again and gets another files row, since the table
        // does not require paths to be unique.
        int file = db.insertFile("/src/a.va");
        EXPECT_GT(db.insertModulePlain(file, "m1", "s", "code"), 0);
        db.insertModule(file, "m2", "s", nullptr);
        int id = static_cast<int>(db.connection().lastRowId());
        // The column stays NULL with protection on as well: absent text is not turned into a
        // cipher block.
        EXPECT_EQ(
            "<null>", column("select analog_code from modules where id=" + std::to_string(id)));
        EXPECT_EQ("", db.selectAnalogCode(id));
        EXPECT_EQ("s", db.selectStructure(id));
    }
}

TEST_F(WorkDatabaseTest, StoredCipherBlockTexts)
{
    int file = db.insertFile("/src/a.va");
    std::string good;
    ASSERT_TRUE(encodeCipherBlock("module text\n", good));
    // Puts a line break after the first 30 characters, leaving the rest of the valid block
    // unchanged.
    std::string wrapped = good.substr(0, 30) + "\n" + good.substr(30);
    struct Case {
        std::string stored;
        std::string answer;
        bool reported;
    } cases[] = {
        {"__cipherblock__", "__cipherblock__", false}, // the marker alone is not a cipher block
        {good, "module text\n", false},
        {"__cipherblock__AAAA", "", true}, // too short for a tag
        {wrapped, "", true}, // decoding stops at the line break
        {"plain text", "plain text", false},
    };
    // Inserts directly so that the columns hold exactly the text of each case, which insertModule
    // could encrypt first. The same text goes into both columns, as both reading calls must treat
    // it alike.
    CppSQLite3Statement insert = db.connection().compileStatement(
        "insert into modules (name, fileid, structure, analog_code) values('m', ?, ?, ?);");
    for (const Case& c : cases) {
        insert.bind(1, file);
        insert.bind(2, c.stored.c_str());
        insert.bind(3, c.stored.c_str());
        insert.execDML();
        int id = static_cast<int>(db.connection().lastRowId());
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.answer, db.selectStructure(id));
        EXPECT_EQ(c.answer, db.selectAnalogCode(id));
        std::string err = testing::internal::GetCapturedStderr();
        // Searching backwards from position 0 can match only at the start, so this checks the
        // prefix and leaves the rest of the message open. Text that is not reported must leave
        // stderr empty.
        if (c.reported)
            EXPECT_EQ(0u, err.rfind("Error occurred during text decryption : ", 0)) << err;
        else
            EXPECT_EQ("", err);
    }
}

// With an unusable key, both the direct call and the choice made by insertModule for a .vax file
// must end without a row. The text must not be stored in plain form instead.
TEST_F(WorkDatabaseTest, ModuleTextThatCannotBeEncryptedIsNotStored)
{
    int file = db.insertFile("/src/a.vax");
    setenv(kProtectKeyVariable, "not hex", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(-1, db.insertModuleProtected(file, "m", "s", "c"));
    db.insertModule(file, "m", "s", "c");
    std::string err = testing::internal::GetCapturedStderr();
    // The environment belongs to the whole process, so a key left in place would reach the tests
    // that run later.
    unsetenv(kProtectKeyVariable);
    EXPECT_EQ(0u, err.rfind("Error occurred during text encryption : ", 0)) << err;
    EXPECT_EQ(0, count("select count(*) from modules"));
}

TEST_F(WorkDatabaseTest, SessionRowsSetOnlyTheirEntries)
{
    int a = db.insertFile("/src/a.va");
    int b = db.insertFile("/src/b.va");
    db.insertSessionKey("run1", a);
    db.insertSessionKey("run1", b);
    db.insertSessionKey("run2", a);
    // The map starts with one member of the run and one id that is not. The member b turns true,
    // the missing member a is added, and 7 keeps its false because entries outside the run are
    // left alone.
    std::map<int, bool> members {{b, false}, {7, false}};
    db.selectSessionFiles("run1", members);
    EXPECT_EQ((std::map<int, bool> {{a, true}, {b, true}, {7, false}}), members);
    std::map<int, bool> none;
    db.selectSessionFiles("nobody", none);
    EXPECT_TRUE(none.empty());
}

TEST_F(WorkDatabaseTest, DeleteFileContentsKeepsTheFileRow)
{
    int a = addFileWithRows("/src/a.va");
    int b = addFileWithRows("/src/b.va");
    // With both edges in place each file counts 8 rows. Deleting the contents of a leaves it 1,
    // and b falls from 8 to 6 because both edges also name a.
    db.insertDependency(a, b, 1);
    db.insertDependency(b, a, 1);
    db.deleteFileContents(a);
    EXPECT_EQ(1, rowsOfFile(a)) << "only the files row";
    EXPECT_EQ(6, rowsOfFile(b)) << "b keeps its rows; both dependency rows went";
}

TEST_F(WorkDatabaseTest, DeleteFileRemovesItsDependentsRecursively)
{
    int a = addFileWithRows("/src/a.va");
    int b = addFileWithRows("/src/b.va");
    int c = addFileWithRows("/src/c.va");
    int d = addFileWithRows("/src/d.va");
    int e = addFileWithRows("/src/e.va");
    // The first argument is the file depended on and the second its dependent. Deleting a
    // therefore takes b and c, and then d through b.
    db.insertDependency(a, b, 1);
    db.insertDependency(a, c, 1);
    db.insertDependency(a, c, 1); // a repeated edge
    db.insertDependency(b, d, 2);
    db.insertDependency(e, a, 1); // a depends on e; e is not removed
    // The answer is 1 although four files go: it covers the file asked for, not its dependents. An
    // unknown id answers 0, as at the end of this test.
    EXPECT_EQ(1, db.deleteFile(a));
    for (int id : {a, b, c, d}) EXPECT_EQ(0, rowsOfFile(id)) << id;
    EXPECT_EQ(6, rowsOfFile(e));
    // The edge from e to a goes too, although e itself stays with its 6 rows.
    EXPECT_EQ(0, count("select count(*) from dependency"));

    int f = addFileWithRows("/src/f.va");
    EXPECT_EQ(1, db.deleteFile(f));
    EXPECT_EQ(0, rowsOfFile(f));
    EXPECT_EQ(6, rowsOfFile(e)) << "a file without dependents removes only its own rows";
    EXPECT_EQ(0, db.deleteFile(99));
}

// From b the removal reaches c, then a, and a leads back to b, while c also depends on itself. It
// must end even though following the edges alone never would, and take all three files.
TEST_F(WorkDatabaseTest, DeleteFileEndsOnADependencyCycle)
{
    int a = addFileWithRows("/src/a.va");
    int b = addFileWithRows("/src/b.va");
    int c = addFileWithRows("/src/c.va");
    db.insertDependency(a, b, 1);
    db.insertDependency(b, c, 1);
    db.insertDependency(c, a, 1);
    db.insertDependency(c, c, 1);
    EXPECT_EQ(1, db.deleteFile(b));
    for (int id : {a, b, c}) EXPECT_EQ(0, rowsOfFile(id)) << id;
    EXPECT_EQ(0, count("select count(*) from files"));
}

TEST_F(WorkDatabaseTest, StripForDistribution)
{
    // The switch affects modules stored while it is on, so a gets a protected module and b a plain
    // one, and stripping is tried on both kinds.
    db.setSecured(true);
    int a = addFileWithRows("/src/a.va");
    db.setSecured(false);
    int b = addFileWithRows("/src/b.va");
    db.insertDependency(a, b, 1);
    db.insertSessionKey("s", a);
    db.stripForDistribution();
    CppSQLite3Query modules = db.connection().execQuery("select id, fileid from modules");
    int seen = 0;
    for (; !modules.eof(); modules.nextRow(), ++seen) {
        int id = modules.getIntField(0, 0);
        std::string path = modules.getIntField(1, 0) == a ? "/src/a.va" : "/src/b.va";
        // Only the C text is emptied; the structure can still be read, whether it was protected or
        // plain.
        EXPECT_EQ("", db.selectAnalogCode(id));
        EXPECT_EQ("structure of " + path, db.selectStructure(id));
    }
    // Guards the loop above: had stripping removed the module rows, its checks would not have run
    // at all and the test would pass.
    EXPECT_EQ(2, seen);
    // The source text becomes NULL but its row stays, as do the natures, the dependency and the
    // session entry.
    EXPECT_EQ(0, count("select count(*) from sources where source is not null"));
    EXPECT_EQ(2, count("select count(*) from sources"));
    EXPECT_EQ(2, count("select count(*) from natures"));
    EXPECT_EQ(1, count("select count(*) from dependency"));
    EXPECT_EQ(1, count("select count(*) from session"));
}

TEST_F(WorkDatabaseTest, UpdateColumnReportsAndContinues)
{
    testing::internal::CaptureStderr();
    // The failure is only written to stderr. An exception leaving this call would fail the test.
    db.updateColumn("nosuchtable", "x", nullptr);
    EXPECT_EQ(workDatabaseFailureText(
                  dir.file("work.db"), 1, "SQLITE_ERROR[1]: no such table: nosuchtable"),
        testing::internal::GetCapturedStderr());
}

TEST_F(WorkDatabaseTest, InsertFailuresAnswerMinusOneAndStatementsStayUsable)
{
    // The prepared inserts are compiled with the legacy prepare call, so the index goes in
    // before the database is opened.
    db.close();
    {
        // The inner block closes this connection through its destructor before the database is
        // opened again.
        CppSQLite3DB raw;
        raw.open(dir.file("work.db").c_str());
        raw.execDML("create unique index f on files(path)");
    }
    WorkDatabase indexed(dir.file("work.db"));
    ASSERT_TRUE(indexed.openOrCreate());
    EXPECT_EQ(1, indexed.insertFile("/src/a.va"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(-1, indexed.insertFile("/src/a.va"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(workDatabaseFailureText(dir.file("work.db"), 19,
                  "SQLITE_CONSTRAINT[19]: UNIQUE constraint failed: files.path"),
        err);
    // Getting id 2 shows that the insert statement works again after its failure and that the
    // refused row used up no id.
    EXPECT_EQ(2, indexed.insertFile("/src/b.va"));
}

TEST_F(WorkDatabaseTest, WriteScopesStoreAllOrNothing)
{
    // Opens a second connection for each count, because a connection sees its own uncommitted rows
    // and count() would report them before the commit.
    auto modulesSeenByAnotherRun = [this] {
        CppSQLite3DB other;
        other.open(dir.file("work.db").c_str());
        return other.execScalar("select count(*) from modules");
    };
    // A scope left by an exception stores none of its rows.
    try {
        WorkDatabaseWrite write(db);
        int id = db.insertFile("/src/a.va");
        db.insertModule(id, "m1", "s", "c");
        db.insertModule(id, "m2", "s", "c");
        // Leaves the scope without a commit, so the destructor of write has to roll back the file
        // and both modules.
        throw 1;
    } catch (int) {
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(0, count("select count(*) from files"));
    // Until the commit, another connection sees none of the rows; then all of them.
    {
        WorkDatabaseWrite write(db);
        int id = db.insertFile("/src/a.va");
        db.insertModule(id, "m1", "s", "c");
        db.insertModule(id, "m2", "s", "c");
        EXPECT_TRUE(db.inTransaction());
        EXPECT_EQ(0, modulesSeenByAnotherRun());
        write.commit();
    }
    EXPECT_EQ(2, modulesSeenByAnotherRun());
    // A transaction that SQLite has ended already cannot commit: its rows are gone.
    WorkDatabaseWrite write(db);
    db.insertModule(1, "m3", "s", "c");
    // Ends the transaction behind the back of the write scope. The commit must then throw, since a
    // quiet return would report m3 as stored; the two modules committed earlier remain.
    db.connection().execDML("ROLLBACK;");
    EXPECT_THROW(write.commit(), CppSQLite3Exception);
    EXPECT_EQ(2, count("select count(*) from modules"));
}

TEST_F(WorkDatabaseTest, QueriesOnAClosedDatabaseThrow)
{
    db.close();
    // These three calls pass on the exception of the database layer, unlike setFileHash and
    // setFileCompiled, which raise WorkDatabaseFatalError on a closed database.
    EXPECT_THROW(db.selectFileId("/src/a.va"), CppSQLite3Exception);
    EXPECT_THROW(db.deleteFileContents(1), CppSQLite3Exception);
    EXPECT_THROW(db.deleteFile(1), CppSQLite3Exception);
}

// The updates that leave a file row without its hash, flag or removal raise the fatal error,
// carrying the database layer's "code:message" text; the run's write scope rolls back.
TEST_F(WorkDatabaseTest, FailedHashFlagOrRemovalIsFatal)
{
    // Stored outside the write scopes below and before the triggers exist, so it shows that each
    // rollback removes only the rows of its own scope.
    int kept = db.insertFile("/src/kept.va");
    // The triggers refuse updates and deletes on files but not inserts, so each case can still add
    // its file first. Raise(abort) fails with SQLite code 19 and the given message, which is where
    // the expected texts come from.
    for (const char* table : {"update", "delete"})
        db.connection().execDML((std::string("create trigger refuse_") + table + " before " +
            table + " on files begin select raise(abort, 'no " + table + "'); end;")
                                    .c_str());
    const struct {
        const char* what;
        std::function<void(int)> call;
        const char* text;
    } cases[] = {
        {"hash", [this](int id) { db.setFileHash(id, "h"); },
            "19:SQLITE_CONSTRAINT[19]: no update"},
        {"flag", [this](int id) { db.setFileCompiled(id, true); },
            "19:SQLITE_CONSTRAINT[19]: no update"},
        {"removal", [this](int id) { db.deleteFile(id); }, "19:SQLITE_CONSTRAINT[19]: no delete"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Stays in place if the call does not throw, so the comparison below fails with a readable
        // text.
        std::string text = "<nothing thrown>";
        try {
            // Declared inside the try block so that unwinding destroys it, and rolls back, before
            // the handler and the checks after it run.
            WorkDatabaseWrite write(db);
            c.call(db.insertFile("/src/a.va"));
            write.commit();
        } catch (const WorkDatabaseFatalError& error) {
            text = error.what();
        }
        EXPECT_EQ(text, c.text);
        EXPECT_FALSE(db.inTransaction());
        EXPECT_EQ(0, count("select count(*) from files where path='/src/a.va'"));
        EXPECT_EQ(kept, db.selectFileId("/src/kept.va"));
    }
    // A closed database fails the same way.
    db.close();
    std::string text = "<nothing thrown>";
    try {
        db.setFileHash(1, "h");
    } catch (const WorkDatabaseFatalError& error) {
        text = error.what();
    }
    // The number before the colon is the error code, and the message after it repeats that code in
    // brackets; 1000 is the wrapper's own code, not one of SQLite.
    EXPECT_EQ(text, "1000:CPPSQLITE_ERROR[1000]: Database not open");
    EXPECT_THROW(db.setFileCompiled(1, true), WorkDatabaseFatalError);
}

} // namespace

} // namespace work_database_statements_test
