// Tests of opening and creating the work database: directory, schema, pragmas, statements.
#include "workdb/WorkDatabase.h"

#include "../support/TempDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace work_database_schema_test {

namespace {

const std::vector<std::pair<std::string, std::string>> kTables = {
    {"files",
        "create table files   (id INTEGER PRIMARY KEY, path TEXT, hash TEXT, compiled INTEGER)"},
    {"modules",
        "create table modules (id INTEGER PRIMARY KEY, name TEXT, fileid INTEGER, "
        "structure BLOB, analog_code BLOB,compiled INTEGER,secured INTEGER)"},
    {"libs",
        "create table libs    (id INTEGER PRIMARY KEY, name TEXT, fileid INTEGER, def TEXT, "
        "body TEXT)"},
    {"configs",
        "create table configs (id INTEGER PRIMARY KEY, name TEXT, fileid INTEGER, def "
        "TEXT, body TEXT)"},
    {"natures",
        "create table natures (id INTEGER PRIMARY KEY, name TEXT, fileid INTEGER, body TEXT)"},
    {"disciplines",
        "create table disciplines (id INTEGER PRIMARY KEY, name TEXT, fileid "
        "INTEGER, body TEXT)"},
    {"connectrules",
        "create table connectrules (id INTEGER PRIMARY KEY, name TEXT, fileid "
        "INTEGER, def TEXT, body TEXT)"},
    {"sources",
        "create table sources (id INTEGER PRIMARY KEY, fileid INTEGER, path TEXT, "
        "linecnt INTEGER, source BLOB,secured INTEGER)"},
    {"paramsets",
        "create table paramsets (id INTEGER PRIMARY KEY, name TEXT, fileid INTEGER, "
        "def TEXT, body TEXT)"},
    {"dependency", "create table dependency (parent INTEGER, fileid INTEGER,type INTEGER)"},
    {"session", "create table session (key TEXT, fileid INTEGER)"},
};

const std::vector<std::pair<std::string, std::string>> kIndexes = {
    {"modules_by_file_and_name",
        "CREATE INDEX modules_by_file_and_name on modules (fileid, name)"},
    {"natures_by_file_and_name",
        "CREATE INDEX natures_by_file_and_name on natures (fileid, name)"},
    {"disciplines_by_file_and_name",
        "CREATE INDEX disciplines_by_file_and_name on disciplines (fileid, name)"},
};

TEST(WorkDatabaseSchemaTest, CreatesDirectoryChainAndExactSchema)
{
    TempDirectory dir;
    const std::string path = dir.file(".ams_work/2.91.101/sub/work.db");
    WorkDatabase db(path);
    EXPECT_FALSE(db.isOpen());
    EXPECT_FALSE(db.isSecured());
    ASSERT_TRUE(db.openOrCreate());
    EXPECT_TRUE(db.isOpen());
    EXPECT_TRUE(std::filesystem::is_regular_file(path));

    CppSQLite3Query query =
        db.connection().execQuery("select name, sql from sqlite_master order by rowid");
    std::string schemaText;
    for (const auto& [name, sql] : kTables) {
        ASSERT_FALSE(query.eof());
        EXPECT_STREQ(name.c_str(), query.getStringField(0, ""));
        // SQLite keeps the create text as given, except that it writes the leading
        // "create table" in capitals.
        EXPECT_EQ("CREATE TABLE" + sql.substr(12), query.getStringField(1, ""));
        schemaText += sql + ";";
        query.nextRow();
    }
    EXPECT_EQ(1018u, schemaText.size());
    // Then the indexes of the stored items' lookups, and nothing else.
    for (const auto& [name, sql] : kIndexes) {
        ASSERT_FALSE(query.eof());
        EXPECT_STREQ(name.c_str(), query.getStringField(0, ""));
        EXPECT_EQ(sql, query.getStringField(1, ""));
        query.nextRow();
    }
    EXPECT_TRUE(query.eof()) << "no further tables or indexes";

    EXPECT_EQ(0, db.connection().execScalar("PRAGMA synchronous"));
    EXPECT_EQ(1, db.connection().execScalar("PRAGMA auto_vacuum"));
    EXPECT_EQ(2, db.connection().execScalar("PRAGMA temp_store"));

    // A second open changes nothing.
    EXPECT_TRUE(db.openOrCreate());
    db.close();
    EXPECT_FALSE(db.isOpen());
}

TEST(WorkDatabaseSchemaTest, PreparedInsertsWorkAfterOpen)
{
    TempDirectory dir;
    WorkDatabase db(dir.file("work.db"));
    ASSERT_TRUE(db.openOrCreate());
    EXPECT_EQ(1, db.insertFile("/src/a.va"));
    EXPECT_EQ(1, db.insertNature(1, "Voltage", "nature Voltage"));
    EXPECT_EQ(1, db.insertDiscipline(1, "electrical", "discipline electrical"));
    EXPECT_EQ(1, db.insertParamset(1, "ps", "def", "body"));
    db.insertDependency(1, 1, 0);
    db.insertSessionKey("s", 1);
    db.insertModule(1, "m", "structure", "code");
    for (const char* table :
        {"files", "natures", "disciplines", "paramsets", "dependency", "session", "modules"}) {
        EXPECT_EQ(
            1, db.connection().execScalar((std::string("select count(*) from ") + table).c_str()))
            << table;
    }
}

TEST(WorkDatabaseSchemaTest, BareFileNameOpensInCurrentDirectory)
{
    TempDirectory dir;
    ScopedCurrentDirectory cwd(dir.path());
    WorkDatabase db("work.db");
    ASSERT_TRUE(db.openOrCreate());
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("work.db")));
}

TEST(WorkDatabaseSchemaTest, ExistingDatabaseKeepsItsRows)
{
    TempDirectory dir;
    const std::string path = dir.file("work.db");
    {
        WorkDatabase db(path);
        ASSERT_TRUE(db.openOrCreate());
        db.insertFile("/src/a.va", "abc");
    }
    WorkDatabase db(path);
    ASSERT_TRUE(db.openOrCreate());
    EXPECT_EQ(1, db.selectFileId("/src/a.va"));
    EXPECT_EQ("abc", db.selectFileHash(1));
}

TEST(WorkDatabaseSchemaTest, EmptyFileGetsTheSchema)
{
    TempDirectory dir;
    const std::string path = dir.write("work.db", "");
    WorkDatabase db(path);
    ASSERT_TRUE(db.openOrCreate());
    EXPECT_EQ(11, db.connection().execScalar("select count(*) from sqlite_master where type='table'"));
    EXPECT_EQ(3, db.connection().execScalar("select count(*) from sqlite_master where type='index'"));
}

// A database of an older run has no indexes: the open adds them, keeping the rows, and the
// lookup of a stored item's row then searches the index instead of reading the whole table.
TEST(WorkDatabaseSchemaTest, OpenAddsTheIndexesOfTheLookups)
{
    TempDirectory dir;
    const std::string path = dir.file("work.db");
    {
        CppSQLite3DB raw;
        raw.open(path.c_str());
        for (const auto& [name, sql] : kTables) raw.execDML(sql.c_str());
        raw.execDML("insert into files (path, hash, compiled) values('/a.va', 'h', 1)");
        raw.execDML("insert into modules (name, fileid, structure, analog_code, compiled, secured) "
                    "values('m', 1, 's', 'c', 0, -1)");
    }
    WorkDatabase db(path);
    ASSERT_TRUE(db.openOrCreate());
    for (const auto& [name, sql] : kIndexes)
        EXPECT_EQ(1, db.connection().execScalar(
                         ("select count(*) from sqlite_master where type='index' and name='" +
                             name + "'")
                             .c_str()))
            << name;
    EXPECT_EQ(1, db.selectFileId("/a.va"));
    EXPECT_EQ("s", db.selectStructure(1));
    // Storing the module again keeps its row.
    EXPECT_EQ(1, db.insertModulePlain(1, "m", "s2", "c2"));
    EXPECT_EQ("s2", db.selectStructure(1));
    struct Lookup {
        const char* sql;
        const char* index;
    } lookups[] = {
        {"select min(id) from modules where fileid=1 and name='m'", "modules_by_file_and_name"},
        {"delete from natures where fileid=1 and name='n'", "natures_by_file_and_name"},
        {"delete from disciplines where fileid=1 and name='d'", "disciplines_by_file_and_name"},
    };
    for (const Lookup& lookup : lookups) {
        CppSQLite3Query plan =
            db.connection().execQuery((std::string("explain query plan ") + lookup.sql).c_str());
        std::string details;
        for (; !plan.eof(); plan.nextRow()) details += plan.getStringField(3, "");
        EXPECT_NE(details.find(lookup.index), std::string::npos) << lookup.sql << ": " << details;
    }
}

// An open adds exactly the indexes the database lacks; a database that has the whole schema
// is opened without a write, its file staying byte for byte as it was.
TEST(WorkDatabaseSchemaTest, OpenAddsOnlyTheMissingIndexes)
{
    auto bytesOf = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    for (size_t present = 0; present <= kIndexes.size(); ++present) {
        TempDirectory dir;
        const std::string path = dir.file("work.db");
        {
            CppSQLite3DB raw;
            raw.open(path.c_str());
            for (const auto& [name, sql] : kTables) raw.execDML(sql.c_str());
            for (size_t at = 0; at < present; ++at) raw.execDML(kIndexes[at].second.c_str());
            raw.execDML("insert into files (path, hash, compiled) values('/kept.va', 'h', 1)");
        }
        const std::string before = bytesOf(path);
        {
            WorkDatabase db(path);
            ASSERT_TRUE(db.openOrCreate()) << present;
            for (const auto& [name, sql] : kIndexes) {
                CppSQLite3Statement select = db.connection().compileStatement(
                    "select sql from sqlite_master where type='index' and name=?");
                select.bind(1, name.c_str());
                CppSQLite3Query row = select.execQuery();
                ASSERT_FALSE(row.eof()) << present << " " << name;
                EXPECT_EQ(sql, row.getStringField(0, "")) << present << " " << name;
            }
            EXPECT_EQ(static_cast<int>(kTables.size() + kIndexes.size()),
                db.connection().execScalar("select count(*) from sqlite_master"))
                << present;
            EXPECT_EQ(1, db.selectFileId("/kept.va")) << present;
            db.close();
        }
        if (present == kIndexes.size())
            EXPECT_EQ(before, bytesOf(path)) << "a complete database is left as it was";
        else
            EXPECT_NE(before, bytesOf(path)) << present;
    }
}

// An index whose name a table has taken cannot be made: the open tells it as a warning and
// goes on, the other indexes made, since storing works the same without it.
TEST(WorkDatabaseSchemaTest, IndexNameTakenByATableIsAWarning)
{
    for (const auto& [taken, sql] : kIndexes) {
        SCOPED_TRACE(taken);
        TempDirectory dir;
        const std::string path = dir.file("work.db");
        {
            CppSQLite3DB raw;
            raw.open(path.c_str());
            for (const auto& [name, create] : kTables) raw.execDML(create.c_str());
            raw.execDML(("create table " + taken + " (x)").c_str());
        }
        WorkDatabase db(path);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(db.openOrCreate());
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: The work database '" + path + "' cannot hold the index '" + taken +
                "' (1:SQLITE_ERROR[1]: there is already a table named " + taken +
                "); the run goes on without it.\n");
        EXPECT_TRUE(db.isOpen());
        EXPECT_FALSE(db.openFailed());
        EXPECT_EQ(static_cast<int>(kIndexes.size()) - 1,
            db.connection().execScalar("select count(*) from sqlite_master where type='index'"));
        EXPECT_EQ(1, db.insertFile("/src/a.va"));
        EXPECT_EQ(1, db.insertModule(1, "m", "structure", "code"));
        EXPECT_EQ(1, db.insertNature(1, "Voltage", "nature Voltage"));
        EXPECT_EQ(1, db.insertDiscipline(1, "electrical", "discipline electrical"));
    }
}

// A database that has its whole schema is opened without the write lock: its open does not
// wait for another run that holds the lock (its writes wait at their own transactions).
TEST(WorkDatabaseSchemaTest, CompleteDatabaseOpensWhileAnotherRunWrites)
{
    TempDirectory dir;
    const std::string path = dir.file("work.db");
    {
        WorkDatabase first(path);
        ASSERT_TRUE(first.openOrCreate());
    }
    CppSQLite3DB writer;
    writer.open(path.c_str());
    writer.execDML("BEGIN IMMEDIATE;");
    writer.execDML("insert into files (path, hash, compiled) values('/w.va', 'h', 1)");
    auto start = std::chrono::steady_clock::now();
    WorkDatabase db(path);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(db.openOrCreate());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(0, db.selectFileId("/w.va")) << "the other run's rows are not committed";
    writer.execDML("COMMIT;");
    EXPECT_EQ(1, db.selectFileId("/w.va"));
}

// A database whose open has failed records nothing: no later use writes to it behind the
// reported error.
TEST(WorkDatabaseSchemaTest, FailedOpenLeavesNothingToWriteTo)
{
    TempDirectory dir;
    const std::string path = dir.file("work.db");
    {
        CppSQLite3DB raw;
        raw.open(path.c_str());
        for (const auto& [name, create] : kTables)
            if (name != "session") raw.execDML(create.c_str());
        raw.execDML("create view session as select 1 as key, 2 as fileid");
    }
    WorkDatabase db(path);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(db.openOrCreate());
    EXPECT_EQ(workDatabaseFailureText(path, 1, "SQLITE_ERROR[1]: view session already exists"),
        testing::internal::GetCapturedStderr());
    EXPECT_TRUE(db.openFailed());
    testing::internal::CaptureStderr();
    EXPECT_EQ(-1, db.insertFile("/src/a.va"));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    CppSQLite3DB check;
    check.open(path.c_str());
    EXPECT_EQ(0, check.execScalar("select count(*) from files"));
}

// A path that names no regular file (a device, a folder, a pipe) is refused as such: SQLite
// would take it for a damaged database, and the advice to move it away would be wrong.
TEST(WorkDatabaseSchemaTest, PathOfNoRegularFileIsRefused)
{
    TempDirectory dir;
    const std::string folder = dir.file("folder.db");
    std::filesystem::create_directory(folder);
    const std::string pipe = dir.file("pipe.db");
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
    for (const std::string& path : {std::string("/dev/null"), folder, pipe}) {
        SCOPED_TRACE(path);
        WorkDatabase db(path);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(db.openOrCreate());
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error: The work database '" + path +
                "' is not a regular file.\n    Name a file for it (DESIGN_DATABASE), or choose "
                "another work area (-amswork).\n");
        EXPECT_TRUE(db.openFailed());
        testing::internal::CaptureStderr();
        EXPECT_EQ(-1, db.insertFile("/src/a.va"));
        EXPECT_EQ("", testing::internal::GetCapturedStderr());
    }
}

// Keeps the console texts it is sent, in order, with their stream.
class KeptConsole : public ConsoleSink {
public:
    void toOutput(const std::string& text, bool) override { texts.push_back("out:" + text); }
    void toError(const std::string& text, bool) override { texts.push_back("err:" + text); }
    std::vector<std::string> texts;
};

// The database reports on the console it is given, and writes nothing around it: its failures,
// its warnings and the errors of a database opened for queries.
TEST(WorkDatabaseSchemaTest, ReportsGoToTheConsoleGiven)
{
    TempDirectory dir;
    const std::string folder = dir.file("folder.db");
    std::filesystem::create_directory(folder);
    const std::string missing = dir.file("missing.db");
    KeptConsole kept;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
        WorkDatabase refused(folder, Console(kept));
        EXPECT_FALSE(refused.openOrCreate());
        WorkDatabase absent(missing, Console(kept));
        EXPECT_FALSE(absent.openCompiledDatabase());
        WorkDatabase failed(dir.file("failed.db"), Console(kept));
        failed.reportFailure(11, "database disk image is malformed");
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(kept.texts.size(), 3u);
    EXPECT_EQ(kept.texts[0].rfind("err:Error: The work database '" + folder + "' is not a", 0), 0u)
        << kept.texts[0];
    EXPECT_EQ(kept.texts[1],
        "err:Warning: Compiled module database '" + missing + "'\ndoes not exist.\n");
    EXPECT_EQ(kept.texts[2],
        "err:" +
            workDatabaseFailureText(dir.file("failed.db"), 11, "database disk image is malformed"));
}

TEST(WorkDatabaseSchemaTest, PartialSchemaIsCompletedOnOpen)
{
    // A run stopped while an older program created the tables one by one left some of them.
    struct Case {
        const char* name;
        std::vector<std::string> present;
    } cases[] = {
        {"FilesOnly", {"files"}},
        {"AllButTheLast",
            {"files", "modules", "libs", "configs", "natures", "disciplines", "connectrules",
                "sources", "paramsets", "dependency"}},
        {"WithoutFiles", {"modules", "session"}},
    };
    for (const Case& c : cases) {
        TempDirectory dir;
        const std::string path = dir.file("work.db");
        {
            CppSQLite3DB raw;
            raw.open(path.c_str());
            for (const auto& [name, sql] : kTables)
                if (std::find(c.present.begin(), c.present.end(), name) != c.present.end())
                    raw.execDML(sql.c_str());
            if (c.present.front() == "files")
                raw.execDML("insert into files (path, hash, compiled) values('/kept.va', 'h', 1)");
        }
        WorkDatabase db(path);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(db.openOrCreate()) << c.name;
        EXPECT_EQ("", testing::internal::GetCapturedStderr()) << c.name;
        for (const auto& [name, sql] : kTables)
            EXPECT_TRUE(db.connection().tableExists(name.c_str())) << c.name << " " << name;
        const bool kept = c.present.front() == "files";
        EXPECT_EQ(kept ? 1 : 0, db.selectFileId("/kept.va")) << c.name;
        EXPECT_EQ(kept ? 2 : 1, db.insertFile("/new.va")) << c.name;
    }
}

// Tables lost from a database that holds a design (dropped, or the whole file emptied beside a
// library built from it) are damage: the open fails with one message that says so and what to
// do, and creates nothing, so that no later build goes on without what they held.
TEST(WorkDatabaseSchemaTest, LostTablesAreDamageNotASchemaToComplete)
{
    struct Case {
        const char* name;
        std::vector<std::string> dropped; // from a database with one stored module
        bool emptied; // the file cut to zero length instead
        bool built; // the library folder beside the file
        const char* lost; // empty: the open completes the schema
    } cases[] = {
        {"DroppedFiles", {"files"}, false, false, "it lacks the tables files"},
        {"DroppedNatures", {"natures"}, false, false, "it lacks the tables natures"},
        {"DroppedTwo", {"disciplines", "natures"}, false, false,
            "it lacks the tables natures, disciplines"},
        {"DroppedModules", {"modules"}, false, false, "it lacks the tables modules"},
        {"DroppedLastTable", {"session"}, false, false, "it lacks the tables session"},
        {"EmptiedBesideALibrary", {}, true, true,
            "it holds no table, but the work area holds a library built from it"},
        // A file emptied before anything was built, as a run stopped at its very start leaves
        // it, starts afresh.
        {"EmptiedBeforeAnyBuild", {}, true, false, ""},
    };
    for (const Case& c : cases) {
        TempDirectory dir;
        const std::string path = dir.file("work.db");
        {
            WorkDatabase db(path);
            ASSERT_TRUE(db.openOrCreate()) << c.name;
            int file = db.insertFile("/kept.va", "h");
            ASSERT_GT(db.insertModule(file, "m", "module m\n", "int x;"), 0) << c.name;
        }
        if (c.built) std::filesystem::create_directories(dir.file("analog_files/lib.win64"));
        if (c.emptied) {
            dir.write("work.db", "");
        } else {
            CppSQLite3DB raw;
            raw.open(path.c_str());
            for (const std::string& table : c.dropped)
                raw.execDML(("drop table " + table).c_str());
        }
        WorkDatabase db(path);
        testing::internal::CaptureStderr();
        bool opened = db.openOrCreate();
        std::string told = testing::internal::GetCapturedStderr();
        if (*c.lost == '\0') {
            EXPECT_TRUE(opened) << c.name;
            EXPECT_EQ("", told) << c.name;
            continue;
        }
        EXPECT_FALSE(opened) << c.name;
        const std::string detail = std::string("SQLITE_CORRUPT[11]: ") + c.lost;
        EXPECT_EQ(workDatabaseFailureText(path, 11, detail.c_str()), told) << c.name;
        CppSQLite3DB check;
        check.open(path.c_str());
        EXPECT_EQ(c.emptied ? 0 : 11 - static_cast<int>(c.dropped.size()),
            check.execScalar("select count(*) from sqlite_master where type='table'"))
            << c.name;
    }
}

TEST(WorkDatabaseSchemaTest, SchemaIsCreatedInOneTransaction)
{
    // A view stands where the third table belongs, so its creation fails: the two tables
    // created before it are rolled back with it, and the error carries SQLite's detail.
    TempDirectory dir;
    const std::string path = dir.file("work.db");
    {
        CppSQLite3DB raw;
        raw.open(path.c_str());
        raw.execDML("create view libs as select 1");
    }
    WorkDatabase db(path);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(db.openOrCreate());
    EXPECT_EQ(workDatabaseFailureText(path, 1, "SQLITE_ERROR[1]: view libs already exists"),
        testing::internal::GetCapturedStderr());
    EXPECT_FALSE(db.isOpen());
    CppSQLite3DB check;
    check.open(path.c_str());
    EXPECT_EQ(0, check.execScalar("select count(*) from sqlite_master where type='table'"));
}

TEST(WorkDatabaseSchemaTest, DirectoryUnderRegularFileCannotBeCreated)
{
    TempDirectory dir;
    dir.write("plain", "x");
    WorkDatabase db(dir.file("plain/sub/work.db"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(db.openOrCreate());
    EXPECT_EQ("While trying to create the design database, unable to create directory '" +
            dir.file("plain/sub") + "'\n",
        testing::internal::GetCapturedStdout());
    EXPECT_FALSE(db.isOpen());
    // Later inserts fail instead of crashing, and say nothing more: the failed open has told why.
    testing::internal::CaptureStderr();
    EXPECT_EQ(-1, db.insertFile("/src/a.va"));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

TEST(WorkDatabaseSchemaTest, OpenCompiledDatabase)
{
    TempDirectory dir;

    const std::string missing = dir.file("none/work.db");
    WorkDatabase absent(missing);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(absent.openCompiledDatabase());
    EXPECT_EQ("Warning: Compiled module database '" + missing + "'\ndoes not exist.\n",
        testing::internal::GetCapturedStderr());
    EXPECT_FALSE(std::filesystem::exists(missing));

    const std::string noSchema = dir.file("other.db");
    {
        CppSQLite3DB raw;
        raw.open(noSchema.c_str());
        raw.execDML("create table t (x)");
    }
    WorkDatabase schemaLess(noSchema);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(schemaLess.openCompiledDatabase());
    EXPECT_EQ("Warning: Compiled module database '" + noSchema +
            "'\ndoes not appear to have a valid schema.\n",
        testing::internal::GetCapturedStderr());

    const std::string junk = dir.write("junk.db", std::string(4096, 'j'));
    WorkDatabase notADatabase(junk);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(notADatabase.openCompiledDatabase());
    EXPECT_EQ("Error: Error while accessing the compiled module database '" + junk +
            "'\n26:UNKNOWN_ERROR[26]: file is not a database\n    " + workDatabaseAdvice(26) + "\n",
        testing::internal::GetCapturedStdout());

    const std::string good = dir.file("good.db");
    {
        WorkDatabase made(good);
        ASSERT_TRUE(made.openOrCreate());
        made.insertFile("/src/a.va", "h");
    }
    WorkDatabase compiled(good);
    ASSERT_TRUE(compiled.openCompiledDatabase());
    EXPECT_EQ(1, compiled.selectFileId("/src/a.va"));
}

} // namespace

} // namespace work_database_schema_test
