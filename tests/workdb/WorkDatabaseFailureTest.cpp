// Failures of the work database as the run reports them: once, naming the file, with what the
// failure means for the work area and what to do.
#include "workdb/CppSQLite3Exception.h"
#include "workdb/WorkDatabase.h"

#include "../support/TempDirectory.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>

namespace work_database_failure_test {

namespace {

TEST(WorkDatabaseFailure, TextsByKindOfFailure)
{
    // The codes include an extended one: SQLITE_IOERR_WRITE is 778, that is 3 * 256 + 10, with the
    // general I/O error 10 in its low byte. The last two rows get the general wording,
    // CPPSQLITE_ERROR being the wrapper's own code and not one of SQLite's.
    struct Case {
        int code;
        const char* meaning;
        const char* advice;
    } cases[] = {
        {SQLITE_CORRUPT, "is damaged", "Move the file away (or remove it): the next run then starts"},
        {SQLITE_NOTADB, "is damaged", "Move the file away (or remove it): the next run then starts"},
        {SQLITE_READONLY, "cannot be written", "Make the file and its folder writable"},
        {SQLITE_PERM, "cannot be written", "Make the file and its folder writable"},
        {SQLITE_CANTOPEN, "cannot be opened", "Make sure its folder exists"},
        {SQLITE_FULL, "cannot grow: the disk is full", "Free space on the disk"},
        {SQLITE_IOERR_WRITE, "could not be read or written", "Check the disk"},
        {SQLITE_BUSY, "stayed locked by another run", "Run again once the other run has ended."},
        {SQLITE_CONSTRAINT, "failed", "If this happens again, move the file away"},
        {CPPSQLITE_ERROR, "failed", "If this happens again, move the file away"},
    };
    for (const Case& c : cases) {
        std::string text = workDatabaseFailureText("/w/work.db", c.code, "detail");
        // For SQLITE_CORRUPT, code 11, this gives "Error: The work database '/w/work.db' is
        // damaged (11:detail)." and, on the next line, the indented start of the advice.
        std::string head = std::string("Error: The work database '/w/work.db' ") + c.meaning +
            " (" + std::to_string(c.code) + ":detail).\n    " + c.advice;
        EXPECT_EQ(text.rfind(head, 0), 0u) << text;
        EXPECT_EQ(text.back(), '\n');
        // The first line break must be the one before the indented advice, so the failure itself
        // stays on one line.
        EXPECT_EQ(text.find('\n'), text.find("\n    "));
    }
}

// A database that cannot be written, and one that cannot grow: the insert fails with the report,
// and the same failure met again is not reported again.
TEST(WorkDatabaseFailure, WriteFailuresAreReportedOnce)
{
    struct Case {
        const char* name;
        const char* pragma;
        const char* report;
    } cases[] = {
        {"read_only", "PRAGMA query_only = 1",
            "cannot be written (8:SQLITE_READONLY[8]: attempt to write a readonly database).\n"
            "    Make the file and its folder writable, or choose a work area that can be written "
            "(-amswork).\n"},
        {"full", "PRAGMA max_page_count = 1",
            "cannot grow: the disk is full (13:SQLITE_FULL[13]: database or disk is full).\n"
            "    Free space on the disk that holds the work area, then run again.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDirectory dir;
        // Both cases run in one process and both must report, so what has been reported is not
        // remembered across databases.
        WorkDatabase db(dir.file("work.db"));
        ASSERT_TRUE(db.openOrCreate());
        int pages = db.connection().execScalar("PRAGMA page_count");
        std::string pragma = c.pragma;
        // SQLite does not lower the limit below the present size, so the 1 in the table is
        // replaced by the page count after the schema was created: no further page can be added.
        if (pragma.find("max_page_count") != std::string::npos)
            pragma = "PRAGMA max_page_count = " + std::to_string(pages);
        db.connection().execQuery(pragma.c_str());
        // The path has to be far larger than the free space in the existing pages; a short one
        // could still fit, and the insert would succeed despite the limit.
        const std::string text(100000, 'x');
        testing::internal::CaptureStderr();
        EXPECT_EQ(-1, db.insertFile("/src/" + text));
        EXPECT_EQ(-1, db.insertFile("/src/" + text));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error: The work database '" + dir.file("work.db") + "' " + c.report);
    }
}

// A file that is no database: the open reports it, and the uses that fail after it say nothing
// more.
TEST(WorkDatabaseFailure, FailedOpenIsReportedOnceForTheRun)
{
    TempDirectory dir;
    // The file must have contents: SQLite takes an empty one for a new database and would open it.
    std::string path = dir.write("work.db", std::string(20000, 'x'));
    WorkDatabase db(path);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(db.openOrCreate());
    db.reportFailure(SQLITE_NOTADB, "UNKNOWN_ERROR[26]: file is not a database");
    // This failure has another code and text than the first and is still kept back: once the open
    // has failed, later errors only follow from it.
    db.reportFailure(CPPSQLITE_ERROR, "CPPSQLITE_ERROR[1000]: Database not open");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "Error: The work database '" + path +
            "' is damaged (26:UNKNOWN_ERROR[26]: file is not a database).\n"
            "    Move the file away (or remove it): the next run then starts a fresh work area "
            "(and compiles every file again).\n");
}

} // namespace

} // namespace work_database_failure_test
