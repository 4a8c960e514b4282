// The model library reading a work database back, and the names of its files.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../support/TempDirectory.h"
#include "driver/ground/PathHelpers.h"
#include "modellib/ModuleDatabase.h"
#include "modellib/ModuleStructure.h"
#include "workdb/WorkDatabase.h"

namespace module_database_test {

namespace {

using namespace VLX;

// This is the text stored in the body column of a nature row. The discipline text refers to this
// nature by name, so the name after start_nature and the one a test passes to insertNature have to
// agree.
const char* const kVoltage =
    "\nstart_nature Voltage\nloc 1 d.vams\nabstol 1.0000000000000000e-06\naccess V\nunits V\n"
    "idt_nature \nddt_nature \nstring_attrib 0\nreal_attrib 0\nend_nature\n";
const char* const kCurrent =
    "\nstart_nature Current\nloc 2 d.vams\nabstol 1.0000000000000000e-12\naccess I\nunits A\n"
    "idt_nature \nddt_nature \nstring_attrib 0\nreal_attrib 0\nend_nature\n";

// The flow nature is a parameter so that a test can name one that is not stored. The potential
// nature stays Voltage, and the discipline calls itself electrical whatever row name it is
// inserted under.
std::string discipline(const std::string& flow)
{
    return "start_discipline electrical\nloc 3 d.vams\ndomain CONTINUOUS_DOMAIN\n"
           "poten_nature Voltage\nflow_nature " +
        flow + "\nend_discipline\n";
}

// Builds a full module body with its sections in the order they are read back. Name and word
// appear on both the module line and the endmodule line. The two ports, t0 and t1, are both bound
// to electrical, so a module whose discipline is absent has two terminals to complain about.
std::string moduleText(const std::string& name, const std::string& word, const std::string& flags)
{
    return "module " + name + " " + word + "\n\n\"/lib/amp.va\"\nflags " + flags +
        "\nallocs 1 0 0 0 0 2 \nattrs \n\n"
        "params 1\n0 p0 $mfactor VLX_REAL_PARAM_TYPE 0 S (_default r{1.0})\n\n"
        "param_dependency 0\n\naliasparams 0\n\n"
        "oomr_param 0\n\noomr_net 0\n\ndefparams 0\n\nstructural_params 0\n\n"
        "structural_cond_ctrl_params 0\n\nstructural_cond_ctrl_exprs 0\n\n"
        "static_check\n\nstatic_check_end\n\n"
        "ext_conn 2\n0 extName=in t0\n1 extName=out t1\n\ninh_conn 0\n\n"
        "vectors 0\nstate_vars 0\n\nreg_vars 0\n\nvector_regs\n\nports 2\n"
        "t0 in 1 0 1 0 scalar\nt1 out 2 0 1 0 scalar\n\n"
        "nodes 0\n\nvector_concats 0\n\ngrounds 0\n\n"
        "disciplines 2\nin t0 electrical\nout t1 electrical\n\next_disciplines 0\n\n"
        "funcdefs 0\n\nchildren 0\n\n\ngenerate_region\n\nend_generate_region\n\n"
        "endmodule " +
        name + " " + word + "\n";
}

// GoogleTest builds a new fixture for each test, so no test sees another's directory or
// descriptors. A test first writes the work database, lets that object go out of scope, and then
// opens the library on the same directory.
class ModuleDatabaseTest : public ::testing::Test {
protected:
    // Includes the file name, unlike ModuleDatabase::databasePath(), which stops at the version
    // directory. The path has to match the one the library derives from dir.path(), or the library
    // finds no database.
    std::string databasePath() const { return dir.path() + "/2.91.101/work.db"; }

    // A work database with the schema and no rows.
    std::unique_ptr<WorkDatabase> makeDatabase()
    {
        auto database = std::make_unique<WorkDatabase>(databasePath());
        // EXPECT is used here because the ASSERT macros return without a value and so do not
        // compile in a function that returns a pointer.
        EXPECT_TRUE(database->openOrCreate());
        return database;
    }

    // Runs raw SQL to set up states the tests need beyond ordinary inserts: rows with a NULL body
    // and a dropped table.
    void execute(WorkDatabase& database, const std::string& sql)
    {
        database.connection().execDML(sql.c_str());
    }

    // Gathers what one opening yields: the return value, the text from the error argument, and
    // what was printed to stdout and stderr, kept apart so that a test can tell which stream a
    // message went to.
    struct Opened {
        bool answer;
        std::string error;
        std::string output;
        std::string warnings;
    };

    // Both captures start before open() and are fetched after it, which also ends them. GoogleTest
    // allows one active capture per stream, so each opening has to finish its pair before another
    // begins. The descriptors land in the fixture's vector.
    Opened openLibrary(ModuleDatabase& library)
    {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        Opened opened;
        opened.answer = library.open(descriptors, opened.error);
        opened.output = ::testing::internal::GetCapturedStdout();
        opened.warnings = ::testing::internal::GetCapturedStderr();
        return opened;
    }

    // Makes a library on the temporary directory without opening it, so a test can still set the
    // library index first. The last flag is false here, which gives file names made of name, word
    // and id; HashedNamesUseTheStoredHashFiltered passes true.
    std::unique_ptr<ModuleDatabase> library()
    {
        return std::make_unique<ModuleDatabase>(
            dir.path(), "analog_files", "custom_c", false, false, false);
    }

    // Declared before the descriptors and therefore destroyed after them.
    TempDirectory dir;
    std::vector<std::unique_ptr<ModuleDescriptor>> descriptors;
};

// Nothing creates the file here. The caller gets a general error text, while the path of the
// absent database goes to stderr as a warning and stdout stays empty.
TEST_F(ModuleDatabaseTest, MissingWorkDatabaseWarnsAndFails)
{
    auto lib = library();
    Opened opened = openLibrary(*lib);
    EXPECT_FALSE(opened.answer);
    EXPECT_EQ(opened.error, "Failed to open design database, invalid database file.");
    EXPECT_EQ(opened.warnings,
        "Warning: Compiled module database '" + databasePath() + "'\ndoes not exist.\n");
    EXPECT_EQ(opened.output, "");
}

TEST_F(ModuleDatabaseTest, EmptyFilesTableGivesNoDescriptors)
{
    // The returned pointer is a temporary that is destroyed at the end of this statement, leaving
    // a file on disk with the schema and no rows.
    makeDatabase();
    auto lib = library();
    Opened opened = openLibrary(*lib);
    EXPECT_TRUE(opened.answer);
    EXPECT_TRUE(descriptors.empty());
    EXPECT_EQ(opened.output + opened.warnings, "");
}

// A NULL body is no error and prints nothing, but the file still gets its entry in both maps, each
// holding an empty collection.
TEST_F(ModuleDatabaseTest, NullBodiesAreSkipped)
{
    {
        auto database = makeDatabase();
        int file = database->insertFile("/lib/a.va", "h");
        execute(*database,
            "insert into natures (name, fileid, body) values ('N', " + std::to_string(file) +
                ", NULL)");
        execute(*database,
            "insert into disciplines (name, fileid, body) values ('D', " + std::to_string(file) +
                ", NULL)");
    }
    auto lib = library();
    Opened opened = openLibrary(*lib);
    EXPECT_TRUE(opened.answer);
    EXPECT_EQ(opened.output + opened.warnings, "");
    // Stops the test if the key is absent, since at() below would otherwise throw.
    ASSERT_EQ(lib->naturesByFile().count("/lib/a.va"), 1u);
    EXPECT_TRUE(lib->naturesByFile().at("/lib/a.va").empty());
    EXPECT_TRUE(lib->disciplinesByFile().at("/lib/a.va").empty());
}

TEST_F(ModuleDatabaseTest, StoredModuleBecomesABoundDescriptor)
{
    {
        auto database = makeDatabase();
        // The row's path has redundant steps in it, while sourcePath is expected as /lib/amp.va,
        // the form that the module text also carries.
        int file = database->insertFile("/lib/./x/../amp.va", "h");
        database->insertNature(file, "Voltage", kVoltage);
        database->insertNature(file, "Current", kCurrent);
        database->insertDiscipline(file, "electrical", discipline("Current"));
        // The two modules differ on purpose: amp has a word starting with _module, a code text and
        // a 1 in its flags, while buf has an ordinary word, no code and a 0 there.
        database->insertModulePlain(
            file, "amp", moduleText("amp", "_module_amp", "3 0 0 1 0 0"), "code");
        database->insertModulePlain(file, "buf", moduleText("buf", "word", "3 0 0 0 0 0"), nullptr);
    }
    auto lib = library();
    // Set before opening, because the descriptors are expected to carry the index when open()
    // returns.
    lib->setLibraryIndex(0);
    Opened opened = openLibrary(*lib);
    EXPECT_TRUE(opened.answer) << opened.error;
    EXPECT_EQ(opened.output + opened.warnings, "");
    ASSERT_EQ(descriptors.size(), 2u);

    // Descriptors come in insertion order and ids start at 1, so amp is module 1 of file 1. Its
    // kind is the first number of the flags line, 3.
    const ModuleDescriptor& amp = *descriptors[0];
    EXPECT_EQ(amp.name, "amp");
    EXPECT_EQ(amp.moduleId, 1);
    EXPECT_EQ(amp.fileId, 1);
    EXPECT_EQ(amp.kind, 3);
    EXPECT_EQ(amp.libraryIndex, 0);
    EXPECT_EQ(amp.sourcePath, "/lib/amp.va");
    EXPECT_FALSE(amp.moduleWord.has_value());
    EXPECT_TRUE(amp.flags & ModuleDescriptor::hasCompiledCode);
    EXPECT_EQ(amp.allocs, (std::array<int, 6> {1, 0, 0, 0, 0, 2}));
    ASSERT_NE(amp.structure, nullptr);
    // The structure points back at its own descriptor. The address stays valid while the vector
    // grows because the vector holds pointers, not the descriptors themselves.
    EXPECT_EQ(amp.structure->descriptor, &amp);
    ASSERT_EQ(amp.structure->ports.size(), 2u);
    // Follows the whole chain of binding: port t1, the disciplines line "out t1 electrical", the
    // stored discipline, and from there the stored nature named by its flow_nature line.
    const DisciplineDescriptor* electrical = amp.structure->ports[1]->discipline;
    ASSERT_NE(electrical, nullptr);
    EXPECT_EQ(electrical->name, "electrical");
    EXPECT_EQ(electrical->flowNature->name, "Current");
    // The parameter lookup takes a module object, so a minimal one holding just the descriptor's
    // address is enough to find $mfactor by name.
    RuntimeModuleRef object {&amp};
    ASSERT_NE(amp.paramLookup(&object, "$mfactor"), nullptr);

    const ModuleDescriptor& buf = *descriptors[1];
    EXPECT_EQ(buf.moduleWord, std::optional<std::string>("word"));
    EXPECT_FALSE(buf.flags & ModuleDescriptor::hasCompiledCode);
}

TEST_F(ModuleDatabaseTest, DisciplineNamingAnotherNatureFailsTheFile)
{
    {
        auto database = makeDatabase();
        int file = database->insertFile("/lib/amp.va", "h");
        database->insertNature(file, "Voltage", kVoltage);
        database->insertNature(file, "Current", kCurrent);
        // Flux has no nature row. That one unresolved name makes the whole file fail: the two good
        // natures are not recorded and the module yields no descriptor.
        database->insertDiscipline(file, "electrical", discipline("Flux"));
        database->insertModulePlain(file, "amp", moduleText("amp", "w", "3 0 0 0 0 0"), nullptr);
    }
    auto lib = library();
    Opened opened = openLibrary(*lib);
    EXPECT_FALSE(opened.answer);
    EXPECT_EQ(opened.error, "Failed to read natures and disciplines.");
    EXPECT_EQ(opened.output, "Error: Unable to find nature 'Flux' in the database.\n\n");
    EXPECT_TRUE(descriptors.empty());
    EXPECT_EQ(lib->naturesByFile().count("/lib/amp.va"), 0u) << "nothing is stored for the file";
}

// A module whose terminals name a discipline that its file's stored disciplines lack fails the
// opening, after every module of the file has been bound and has reported what it lacks.
TEST_F(ModuleDatabaseTest, ModuleWithAMissingDisciplineFailsTheOpening)
{
    {
        auto database = makeDatabase();
        int file = database->insertFile("/lib/amp.va", "h");
        database->insertNature(file, "Voltage", kVoltage);
        database->insertNature(file, "Current", kCurrent);
        // The row is named thermal although its body says electrical. The lookup of electrical is
        // still expected to fail, so the row name is what counts, not the name inside the body.
        database->insertDiscipline(file, "thermal", discipline("Current"));
        database->insertModulePlain(file, "amp", moduleText("amp", "w", "3 0 0 0 0 0"), nullptr);
        database->insertModulePlain(file, "buf", moduleText("buf", "w", "3 0 0 0 0 0"), nullptr);
    }
    auto lib = library();
    Opened opened = openLibrary(*lib);
    EXPECT_FALSE(opened.answer);
    EXPECT_EQ(opened.error, "Failed to read modules.");
    const std::string missing =
        "Error: Unable to find discipline 'electrical' in the database.\n\n";
    // Two modules with two terminals each give four identical messages. Stopping at the first
    // failure would give fewer.
    EXPECT_EQ(opened.output, missing + missing + missing + missing);
    EXPECT_TRUE(descriptors.empty());
}

TEST_F(ModuleDatabaseTest, DatabaseExceptionGivesItsText)
{
    {
        auto database = makeDatabase();
        database->insertFile("/lib/a.va", "h");
        // With the table gone, the query for natures fails inside the database layer, and open()
        // has to turn that into a false return and an error text instead of letting the exception
        // out.
        execute(*database, "drop table natures");
    }
    auto lib = library();
    Opened opened = openLibrary(*lib);
    EXPECT_FALSE(opened.answer);
    // The wrapper's text of the failed query (its code name and number) in the report that
    // names the work database.
    EXPECT_EQ(opened.error.rfind("Error: The work database '", 0), 0u) << opened.error;
    // Searched for at any position, because the temporary directory's path, which varies, stands
    // in front of it.
    EXPECT_NE(opened.error.find("/2.91.101/work.db' failed (1:SQLITE_ERROR[1]"), std::string::npos)
        << opened.error;
    EXPECT_TRUE(descriptors.empty());
}

TEST_F(ModuleDatabaseTest, SamePathTwiceKeepsTheFirstTablesAndReadsBoth)
{
    {
        auto database = makeDatabase();
        for (int copy = 0; copy < 2; ++copy) {
            // The two rows share a path and get ids 1 and 2. The module below belongs to file 1
            // alone, yet is read once for each row, giving two descriptors.
            int file = database->insertFile("/lib/amp.va", "h");
            database->insertNature(file, "Voltage", kVoltage);
            database->insertNature(file, "Current", kCurrent);
            database->insertDiscipline(file, "electrical", discipline("Current"));
        }
        database->insertModulePlain(1, "amp", moduleText("amp", "w", "3 0 0 0 0 0"), nullptr);
    }
    auto lib = library();
    Opened opened = openLibrary(*lib);
    EXPECT_TRUE(opened.answer);
    // Every files row of the path selects the modules of the first row with that path.
    ASSERT_EQ(descriptors.size(), 2u);
    // The second descriptor must be bound too, using the tables kept from the first row. The maps
    // are keyed by path, so one entry serves both.
    EXPECT_NE(descriptors[1]->structure->ports[0]->discipline, nullptr);
    EXPECT_EQ(lib->disciplinesByFile().size(), 1u);
}

// One row of the table: module name, optional word and id go in, and the file name without suffix
// is expected out.
struct FileNameCase {
    std::string name;
    std::optional<std::string> word;
    int id;
    std::string fileName;
};

class ModuleFileNames : public ::testing::TestWithParam<FileNameCase> { };

TEST_P(ModuleFileNames, FilteredNameWordAndId)
{
    ModuleDatabase lib("/w", "analog_files", "custom_c", false, false, false);
    // Never opened. With the hash flag off, the expected names contain nothing that comes from a
    // database.
    WorkDatabase unused("/nowhere/work.db");
    ModuleDescriptor descriptor;
    descriptor.name = GetParam().name;
    descriptor.moduleWord = GetParam().word;
    descriptor.moduleId = GetParam().id;
    EXPECT_EQ(lib.moduleFileName(unused, descriptor), GetParam().fileName);
    EXPECT_EQ(lib.moduleFileNameWithSuffix(unused, descriptor, ".c"), GetParam().fileName + ".c");
}

// Characters that do not suit a file name each become an underscore, byte by byte. The word "../x
// y" turns into "___x_y", and the joining underscore makes four after the a. An accented letter is
// two bytes in UTF-8 and so gives two underscores. The id is not filtered: -5 keeps its sign.
INSTANTIATE_TEST_SUITE_P(Table, ModuleFileNames,
    ::testing::Values(FileNameCase {"amp-2", std::nullopt, 17, "module_amp_2_17"},
        FileNameCase {"cell.sub", std::string("x1"), 3, "module_cell_sub_x1_3"},
        FileNameCase {"a", std::nullopt, -5, "module_a_-5"},
        FileNameCase {"a", std::string("../x y"), 1, "module_a____x_y_1"},
        FileNameCase {"\xc3\xa9t\xc3\xa9", std::nullopt, 0, "module___t___0"}));

TEST_F(ModuleDatabaseTest, ModuleWordStartingWithModuleMarkerAddsNothing)
{
    {
        auto database = makeDatabase();
        int file = database->insertFile("/lib/amp.va", "h");
        database->insertNature(file, "Voltage", kVoltage);
        database->insertNature(file, "Current", kCurrent);
        database->insertDiscipline(file, "electrical", discipline("Current"));
        // Here the word is the bare marker with nothing after it. It adds no part to the name, so
        // amp with id 1 gives module_amp_1.
        database->insertModulePlain(
            file, "amp", moduleText("amp", "_module", "3 0 0 0 0 0"), nullptr);
    }
    auto lib = library();
    Opened opened = openLibrary(*lib);
    ASSERT_EQ(descriptors.size(), 1u);
    WorkDatabase unused("/nowhere/work.db");
    EXPECT_EQ(lib->moduleFileName(unused, *descriptors[0]), "module_amp_1");
}

TEST_F(ModuleDatabaseTest, HashedNamesUseTheStoredHashFiltered)
{
    {
        auto database = makeDatabase();
        // Both rows have the same path, and the first hash is the one used. Its slash and two dots
        // become underscores, giving ab_c__d.
        database->insertFile("/lib/amp.va", "ab/c..d");
        database->insertFile("/lib/amp.va", "second");
    }
    ModuleDatabase lib(dir.path(), "analog_files", "custom_c", false, false, true);
    WorkDatabase database(databasePath());
    ASSERT_TRUE(database.openCompiledDatabase());
    ModuleDescriptor descriptor;
    descriptor.name = "amp";
    descriptor.moduleWord = "w";
    descriptor.sourcePath = "/lib/amp.va";
    // The digest covers name and word joined without a separator, "ampw". The module id plays no
    // part in this form.
    EXPECT_EQ(lib.moduleFileName(database, descriptor), "ab_c__d_" + md5Hex("ampw"));
    descriptor.moduleWord.reset();
    // A path with no files row contributes an empty hash, so the name starts with the joining
    // underscore. Without a word, the name alone is digested.
    descriptor.sourcePath = "/elsewhere.va";
    EXPECT_EQ(lib.moduleFileName(database, descriptor), "_" + md5Hex("amp"));
    // Checks md5Hex against a fixed digest, since the expectations above compute theirs with the
    // same function.
    EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(ModuleDatabasePaths, EmptyDirectoryIsTheWorkAreaHere)
{
    ModuleDatabase lib("", "analog_files", "custom_c", false, false, false);
    // Taken at run time, so the test holds wherever it is started.
    std::string here = std::filesystem::current_path().string();
    EXPECT_EQ(lib.directory(), here + "/.ams_work");
    EXPECT_EQ(lib.databasePath(), here + "/.ams_work/2.91.101");
    // All 64 bits set is the value before setLibraryIndex() is called.
    EXPECT_EQ(lib.libraryIndex(), ~std::uint64_t {0});
    EXPECT_EQ(lib.libraryTag(), "pxm");
    EXPECT_EQ(lib.databaseFile(), "work.db");
}

TEST(ModuleDatabasePaths, RelativeAndAbsoluteAnalogFilesDirectory)
{
    // The directory is normalized first, so "/w/./x/.." becomes /w. A relative analog files
    // directory is then placed under the version directory.
    ModuleDatabase relative("/w/./x/..", "analog_files", "custom_c", false, false, false);
    EXPECT_EQ(relative.databasePath(), "/w/2.91.101");
    EXPECT_EQ(relative.analogFilesPath(), "/w/2.91.101/analog_files");
    EXPECT_EQ(relative.platformDirectory(), "/w/2.91.101/analog_files/lib.win64");
    EXPECT_EQ(relative.libraryFileName(), "/w/2.91.101/analog_files/lib.win64/lib_pxm.so");

    // An absolute directory is used as given, minus its trailing slash, and the platform directory
    // follows it. The library file name does not: it stays under the work area.
    ModuleDatabase absolute("/w", "/pool/objects/", "custom_c", false, false, false);
    EXPECT_EQ(absolute.analogFilesPath(), "/pool/objects");
    EXPECT_EQ(absolute.platformDirectory(), "/pool/objects/lib.win64");
    EXPECT_EQ(absolute.libraryFileName(), "/w/2.91.101/analog_files/lib.win64/lib_pxm.so");
}

TEST(ModuleDatabasePaths, ReadFileHashesKeepsTheFirstHash)
{
    TempDirectory dir;
    WorkDatabase database(dir.file("work.db"));
    ASSERT_TRUE(database.openOrCreate());
    database.insertFile("/a.va", "one");
    database.insertFile("/a.va", "two");
    // A null hash still produces an entry, with an empty text, so the path is not lost from the
    // map.
    database.insertFile("/b.va", nullptr);
    ModuleDatabase lib("/w", "analog_files", "custom_c", false, false, true);
    std::map<std::string, std::string> hashes;
    lib.readFileHashes(database, hashes);
    EXPECT_EQ(hashes, (std::map<std::string, std::string> {{"/a.va", "one"}, {"/b.va", ""}}));
}

TEST(ModuleDatabasePaths, EmptySelectionCompilesNothing)
{
    ModuleDatabase lib("/w", "analog_files", "custom_c", true, false, false);
    std::string sent;
    std::string error;
    // An empty selection counts as success. The callback would append whatever it was sent, so an
    // empty string afterwards shows that no text was passed on.
    EXPECT_TRUE(lib.platformCompile(
        {}, [&](const std::string& text) { sent += text; }, error));
    EXPECT_EQ(sent, "");
    EXPECT_EQ(error, "");
}

} // namespace

} // namespace module_database_test
