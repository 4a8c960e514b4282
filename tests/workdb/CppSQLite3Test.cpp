// Tests of the SQLite wrapper classes.
#include "workdb/CppSQLite3DB.h"

#include "../support/TempDirectory.h"

#include <gtest/gtest.h>

#include <string>

#include <sqlite3.h>

namespace cpp_sq_lite3_test {

namespace {

// Gives each test a new database file with an empty table t, so row ids and counts start afresh.
class CppSQLite3Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.open(dir.file("t.db").c_str());
        db.execDML("create table t (id INTEGER PRIMARY KEY, name TEXT, n INTEGER);");
    }

    // The directory is declared before the connection, so the connection is destroyed first, while
    // its directory still exists.
    TempDirectory dir;
    CppSQLite3DB db;
};

TEST(CppSQLite3ExceptionTest, MessageNamesTheCode)
{
    // The name and the text are looked up separately: 26 has no name here but still gets SQLite's
    // text, while 1000 is the wrapper's own code and brings its own detail.
    struct Case {
        int code;
        const char* detail;
        const char* message;
    } cases[] = {
        {0, "x", "SQLITE_OK[0]: x"},
        // An error without its own detail gets SQLite's text for the code.
        {1, nullptr, "SQLITE_ERROR[1]: SQL logic error"},
        {19, "c", "SQLITE_CONSTRAINT[19]: c"},
        {25, "r", "SQLITE_RANGE[25]: r"},
        {26, "", "UNKNOWN_ERROR[26]: file is not a database"},
        {99, "", "UNKNOWN_ERROR[99]: unknown error"},
        {100, "", "SQLITE_ROW[100]: another row available"},
        {101, "", "SQLITE_DONE[101]: no more rows available"},
        {1000, "Database not open", "CPPSQLITE_ERROR[1000]: Database not open"},
        {-1, "", "UNKNOWN_ERROR[-1]: unknown error"},
    };
    for (const Case& c : cases) {
        CppSQLite3Exception e(c.code, c.detail);
        EXPECT_EQ(c.code, e.errorCode());
        EXPECT_STREQ(c.message, e.errorMessage());
        // The original and the copy are both destroyed at the end of each round, so the copy must
        // manage its text without freeing the original's.
        CppSQLite3Exception copy = e;
        EXPECT_STREQ(c.message, copy.errorMessage());
        // Caught as any library error, it says the same.
        const std::exception& general = e;
        EXPECT_STREQ(c.message, general.what());
    }
}

TEST(CppSQLite3DBClosedTest, OperationsNeedAnOpenConnection)
{
    CppSQLite3DB db;
    EXPECT_EQ(60000, db.busyTimeout());
    try {
        db.execDML("select 1");
        // FAIL() returns from the test, so a missing exception is reported and the handler's
        // checks are not needed.
        FAIL() << "no exception";
    } catch (const CppSQLite3Exception& e) {
        EXPECT_EQ(1000, e.errorCode());
        EXPECT_STREQ("CPPSQLITE_ERROR[1000]: Database not open", e.errorMessage());
    }
    EXPECT_THROW(db.execQuery("select 1"), CppSQLite3Exception);
    EXPECT_THROW(db.compileStatement("select 1"), CppSQLite3Exception);
}

TEST_F(CppSQLite3Test, TableExists)
{
    // A table that exists and one that does not show that both answers are possible before the
    // quoted name is tried. Spliced into the SQL, that name would make the condition true and the
    // answer with it.
    EXPECT_TRUE(db.tableExists("t"));
    EXPECT_FALSE(db.tableExists("missing"));
    // The name is a bound value: quotes in it are just characters.
    EXPECT_FALSE(db.tableExists("t' or '1'='1"));
}

TEST_F(CppSQLite3Test, ScalarQueryWithoutRowsIsInvalid)
{
    try {
        // The table is still empty, so this select yields no row at all, which is an error and not
        // a zero.
        db.execScalar("select n from t");
        FAIL() << "no exception";
    } catch (const CppSQLite3Exception& e) {
        EXPECT_EQ(1000, e.errorCode());
        EXPECT_STREQ("CPPSQLITE_ERROR[1000]: Invalid scalar query", e.errorMessage());
    }
    // An aggregate without grouping yields one row even over an empty table, so this is a valid 0.
    // The text values below convert by their leading digits: '42abc' gives 42 and 'abc' gives 0.
    EXPECT_EQ(0, db.execScalar("select count(*) from t"));
    EXPECT_EQ(42, db.execScalar("select '42abc'"));
    EXPECT_EQ(0, db.execScalar("select 'abc'"));
}

TEST_F(CppSQLite3Test, CompilationErrorsCarrySQLitesDetail)
{
    struct Case {
        const char* sql;
        const char* message;
    } cases[] = {
        {"selec 1", "SQLITE_ERROR[1]: near \"selec\": syntax error"},
        {"select from where", "SQLITE_ERROR[1]: near \"from\": syntax error"},
        {"insert into nosuch values(1)", "SQLITE_ERROR[1]: no such table: nosuch"},
    };
    for (const Case& c : cases) {
        try {
            // The statements fail while being compiled, before anything runs. The message must
            // carry the connection's specific detail, not the general "SQL logic error" that code
            // 1 gets without one.
            db.compileStatement(c.sql);
            FAIL() << c.sql;
        } catch (const CppSQLite3Exception& e) {
            EXPECT_EQ(1, e.errorCode());
            EXPECT_STREQ(c.message, e.errorMessage());
        }
    }
}

TEST_F(CppSQLite3Test, StatementsAreReusedAndReportChanges)
{
    CppSQLite3Statement insert = db.compileStatement("insert into t (name, n) values(?, ?);");
    for (int i = 1; i <= 3; ++i) {
        insert.bind(1, "row");
        insert.bind(2, i);
        EXPECT_EQ(1, insert.execDML());
        insert.reset();
        // The insert leaves out id, which as an INTEGER PRIMARY KEY is the row id, so the empty
        // table hands out 1, 2 and 3.
        EXPECT_EQ(i, db.lastRowId());
    }
    // The cast selects the text overload for a null pointer, which has to be stored as NULL; the
    // last count checks this.
    insert.bind(1, static_cast<const char*>(nullptr));
    insert.bind(2, 7);
    insert.execDML();
    // Three rows from the loop and the one with the null name make four changed rows.
    EXPECT_EQ(4, db.execDML("update t set n=n+1"));
    EXPECT_EQ(1, db.execScalar("select count(*) from t where name is null"));
}

TEST_F(CppSQLite3Test, BorrowedTextIsReadWhenTheStatementRunsUntilTheBindingsAreCleared)
{
    CppSQLite3Statement insert = db.compileStatement("insert into t (name, n) values(?, ?);");
    std::string text = "borrowed";
    insert.bindBorrowed(1, text.c_str());
    insert.bind(2, 1);
    text[0] = 'B'; // no copy was taken: the row gets the text as it is when the insert runs
    insert.execDML();
    insert.reset();
    // A reset keeps the bindings, so without this call the next insert would store the borrowed
    // text again. Once cleared, both parameters are NULL.
    insert.clearBindings();
    insert.execDML();
    insert.reset();
    insert.bindBorrowed(1, nullptr);
    insert.bind(2, 3);
    insert.execDML();
    // SQLite compares text case-sensitively by default, so 'Borrowed' matches only if the changed
    // letter was read. The three counts tell the rows apart: ('Borrowed', 1), (NULL, NULL) and
    // (NULL, 3).
    EXPECT_EQ(1, db.execScalar("select count(*) from t where name='Borrowed' and n=1"));
    EXPECT_EQ(1, db.execScalar("select count(*) from t where name is null and n is null"));
    EXPECT_EQ(1, db.execScalar("select count(*) from t where name is null and n=3"));
}

TEST_F(CppSQLite3Test, FailingStepThrowsTheSpecificCodeAndStatementStaysUsable)
{
    db.execDML("create table u (k TEXT UNIQUE);");
    CppSQLite3Statement insert = db.compileStatement("insert into u values(?);");
    insert.bind(1, "a");
    insert.execDML();
    try {
        // The binding is still "a", so the second run breaks the UNIQUE rule. There is no reset in
        // between: execDML has to leave the statement ready to run again.
        insert.execDML();
        FAIL() << "no exception";
    } catch (const CppSQLite3Exception& e) {
        // The code must be the specific 19, not the general 1 of SQLITE_ERROR.
        EXPECT_EQ(SQLITE_CONSTRAINT, e.errorCode());
        EXPECT_NE(std::string::npos, std::string(e.errorMessage()).find("UNIQUE"));
    }
    // Binding straight after the failure works only if the failed run has also reset the
    // statement, as SQLite refuses to bind while one is in progress.
    insert.bind(1, "b");
    EXPECT_EQ(1, insert.execDML());
}

TEST_F(CppSQLite3Test, MovedStatementLeavesTheSourceEmpty)
{
    CppSQLite3Statement first = db.compileStatement("select 1");
    CppSQLite3Statement second;
    second = std::move(first);
    // The source is inspected after the move on purpose: it must know that it is empty, so that
    // bind below throws the wrapper's own error instead of using a statement it gave away.
    EXPECT_FALSE(first.isCompiled());
    EXPECT_TRUE(second.isCompiled());
    try {
        first.bind(1, 1);
        FAIL() << "no exception";
    } catch (const CppSQLite3Exception& e) {
        EXPECT_STREQ("CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer", e.errorMessage());
    }
}

TEST_F(CppSQLite3Test, QueryCursorWalksRowsAndReadsNulls)
{
    // One execDML call runs both statements, separated by the semicolon.
    db.execDML(
        "insert into t (name, n) values('a', 1);insert into t (name, n) values(NULL, NULL);");
    CppSQLite3Query query = db.execQuery("select name, n from t order by id");
    ASSERT_FALSE(query.eof());
    EXPECT_EQ(2, query.numFields());
    // The given defaults replace only NULL: the first row answers "a" and 1, the second "none" and
    // -5. Without a default, a NULL text reads as a null pointer.
    EXPECT_STREQ("a", query.getStringField(0, "none"));
    EXPECT_EQ(1, query.getIntField(1, -5));
    query.nextRow();
    ASSERT_FALSE(query.eof());
    EXPECT_EQ(SQLITE_NULL, query.fieldDataType(0));
    EXPECT_STREQ("none", query.getStringField(0, "none"));
    EXPECT_EQ(nullptr, query.getStringField(0));
    EXPECT_EQ(-5, query.getIntField(1, -5));
    query.nextRow();
    EXPECT_TRUE(query.eof());
    // At the end every column reads as NULL.
    EXPECT_EQ(0, query.getIntField(0, 0));
    // With two columns the valid indexes are 0 and 1, so these are the nearest ones outside. The
    // index is checked even though the cursor is past the last row.
    for (int column : {-1, 2}) {
        try {
            query.fieldDataType(column);
            FAIL() << column;
        } catch (const CppSQLite3Exception& e) {
            EXPECT_STREQ("CPPSQLITE_ERROR[1000]: Invalid field index requested", e.errorMessage());
        }
    }
    query.finalize();
    // A finalized query differs from one at its end: even asking for eof throws.
    EXPECT_THROW(query.eof(), CppSQLite3Exception);
}

TEST_F(CppSQLite3Test, FileThatIsNotADatabase)
{
    // The content is longer than SQLite's 100-byte file header, so there is a full header to read
    // and reject.
    std::string path = dir.write("junk.db", std::string(2048, 'j'));
    CppSQLite3DB other;
    // SQLite does not read the content when opening a file, so the error first appears with the
    // query in tableExists.
    EXPECT_NO_THROW(other.open(path.c_str()));
    try {
        other.tableExists("files");
        FAIL() << "no exception";
    } catch (const CppSQLite3Exception& e) {
        EXPECT_EQ(26, e.errorCode());
        // Searching backwards from position 0 tests only whether the message begins with this
        // prefix; the text behind it is left open.
        EXPECT_EQ(0, std::string(e.errorMessage()).rfind("UNKNOWN_ERROR[26]: ", 0));
    }
}

TEST_F(CppSQLite3Test, FailedNextRowLeavesQueryUnusableAndDestroysQuietly)
{
    // A runtime error on the second row (the first row is produced before it).
    db.execDML("insert into t (name, n) values('a', 1);insert into t (name, n) values('b', 2);");
    {
        // The smallest 64-bit integer has no positive counterpart, so abs raises an overflow error
        // for n=2, while n=1 gives 1. Ordering by the primary key needs no sorting step that would
        // evaluate the second row early.
        CppSQLite3Query query =
            db.execQuery("select case when n=2 then abs(-9223372036854775807-1) else n end from t "
                         "order by id");
        // execQuery has already stepped to the first row, so the failure can come only from
        // nextRow.
        ASSERT_FALSE(query.eof());
        EXPECT_THROW(query.nextRow(), CppSQLite3Exception);
        try {
            // The failed step has released the statement, so the query reports a null one instead
            // of looking like a normal end of rows.
            query.eof();
            FAIL() << "no exception";
        } catch (const CppSQLite3Exception& e) {
            EXPECT_STREQ("CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer", e.errorMessage());
        }
    } // destroying it does not throw
    SUCCEED();
}

} // namespace

} // namespace cpp_sq_lite3_test
