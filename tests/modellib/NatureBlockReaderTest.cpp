// Nature and discipline blocks read into their records.
#include <gtest/gtest.h>

#include <string>

#include "modellib/NatureBlockReader.h"
#include "modellib/StructureReader.h"

namespace nature_block_reader_test {

namespace {

using namespace VLX;

// A block in the order the reader expects. The ddt_nature line has no word after it, which must
// give an empty name and not take "string_attrib" from the next line; the attribute lines that
// follow have no field in the record.
const char* const kVoltageBlock = "\n"
                                  "start_nature Voltage\n"
                                  "loc 12 /opt/home/verilogams/include/disciplines.vams\n"
                                  "abstol 1.2345678901234567e-06\n"
                                  "access V\n"
                                  "units V\n"
                                  "idt_nature Flux\n"
                                  "ddt_nature \n"
                                  "string_attrib 1\n"
                                  "huge_attrib \"x\"\n"
                                  "real_attrib 0\n"
                                  "end_nature\n";

// Reads one block from a text that is often a temporary. That text is gone when the tests look at
// the record, so the record must hold its own copies of the words.
std::unique_ptr<NatureDescriptor> nature(const std::string& text)
{
    const char* cursor = text.c_str();
    StructureReader reader(cursor);
    return readNatureBlock(reader);
}

TEST(NatureBlock, ReadsTheWritersLayout)
{
    auto voltage = nature(kVoltageBlock);
    ASSERT_NE(voltage, nullptr);
    EXPECT_EQ(voltage->name, "Voltage");
    EXPECT_EQ(voltage->line, 12);
    EXPECT_EQ(voltage->file, "/opt/home/verilogams/include/disciplines.vams");
    // Exact equality is intended: 17 significant digits identify a double, so a reader that parsed
    // with less precision would fail here.
    EXPECT_EQ(voltage->abstol, 1.2345678901234567e-06);
    EXPECT_EQ(voltage->access, "V");
    EXPECT_EQ(voltage->units, "V");
    EXPECT_EQ(voltage->idtNature, "Flux");
    EXPECT_EQ(voltage->ddtNature, "");
}

// After the start line the fields are taken by line order and the first word is ignored: "first I"
// is the access and "second milli amps" the units. The blank line doesn't count, so "third" is the
// idt line, with no name, and "fourth Charge" the ddt line. Were the blank counted, ddt would come
// out empty.
TEST(NatureBlock, LinesBeforeTheStartAreSkippedAndOrderAloneDecides)
{
    auto current =
        nature("junk line\nother\n\nstart_nature Current extra\nloc 3 f.vams\nabstol 1e-12\n"
               "first I\nsecond milli amps\n\nthird\nfourth Charge\n");
    EXPECT_EQ(current->name, "Current");
    EXPECT_EQ(current->abstol, 1e-12);
    EXPECT_EQ(current->access, "I");
    EXPECT_EQ(current->units, "milli") << "the units are cut to their first word";
    EXPECT_EQ(current->idtNature, "");
    EXPECT_EQ(current->ddtNature, "Charge");
}

TEST(NatureBlock, MissingLocationAndToleranceKeepTheirDefaults)
{
    // An unreadable number keeps the default but still uses up its line, which is why "access A"
    // lands in the right field. With "loc x f" the file is dropped together with the line number.
    auto n = nature("start_nature N\nloc x f\nabstol big\naccess A\n");
    EXPECT_EQ(n->line, -1);
    EXPECT_EQ(n->file, "");
    EXPECT_EQ(n->abstol, -1.0);
    EXPECT_EQ(n->access, "A");
    EXPECT_EQ(n->units, "");
    // Text without a start line still gives a record, with its defaults, and not null.
    auto empty = nature("");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->name, "");
    EXPECT_EQ(empty->line, -1);
}

// A word of 100000 characters would overrun or be cut by a fixed buffer. The word ends at the
// blank, so " tail" is not part of the file name.
TEST(NatureBlock, LocationWordHasNoLengthLimit)
{
    std::string longFile(100000, 'f');
    auto n = nature("start_nature N\nloc 7 " + longFile + " tail\n");
    EXPECT_EQ(n->line, 7);
    EXPECT_EQ(n->file, longFile);
}

// What a read left behind: the record, null when a named nature was not found, and the text
// printed meanwhile.
struct DisciplineRead {
    std::unique_ptr<DisciplineDescriptor> record;
    std::string output;
};

// Only the discipline read is captured, not the building of the table. The returned record points
// to natures in the table, so the caller must keep the table alive while it uses them.
DisciplineRead discipline(const std::string& text, const NatureTable& natures)
{
    const char* cursor = text.c_str();
    StructureReader reader(cursor);
    ::testing::internal::CaptureStdout();
    auto record = readDisciplineBlock(reader, natures);
    // Initializers in braces are evaluated from left to right; the read itself is already
    // finished, so the capture holds its whole output.
    return {std::move(record), ::testing::internal::GetCapturedStdout()};
}

NatureTable voltageAndCurrent()
{
    NatureTable natures;
    natures["Voltage"] = nature(kVoltageBlock);
    // A start line is enough here, since the disciplines need just the key and the address of the
    // record.
    natures["Current"] = nature("start_nature Current\n");
    return natures;
}

TEST(DisciplineBlock, ResolvesItsNatures)
{
    NatureTable natures = voltageAndCurrent();
    DisciplineRead read = discipline(
        "\nstart_discipline electrical\nloc 40 /x/disciplines.vams\ndomain CONTINUOUS_DOMAIN\n"
        "poten_nature Voltage\nflow_nature Current\nend_discipline\n",
        natures);
    ASSERT_NE(read.record, nullptr);
    EXPECT_EQ(read.output, "");
    EXPECT_EQ(read.record->name, "electrical");
    EXPECT_EQ(read.record->line, 40);
    EXPECT_EQ(read.record->file, "/x/disciplines.vams");
    EXPECT_EQ(read.record->domain, 1);
    // Compares addresses: the discipline refers to the table's own record and holds no copy.
    EXPECT_EQ(read.record->potentialNature, natures["Voltage"].get());
    EXPECT_EQ(read.record->flowNature, natures["Current"].get());
}

struct DomainCase {
    std::string word;
    int domain;
};

class DisciplineDomain : public ::testing::TestWithParam<DomainCase> { };

TEST_P(DisciplineDomain, ExactWords)
{
    // The nature lines carry no names, so an empty table is enough and the domain word is the one
    // thing that varies.
    DisciplineRead read = discipline("start_discipline d\nloc 1 f\ndomain " + GetParam().word +
            "\npoten_nature \nflow_nature \n",
        NatureTable {});
    ASSERT_NE(read.record, nullptr);
    EXPECT_EQ(read.record->domain, GetParam().domain);
}

// An unknown word, one in the wrong case and an empty one all give 0, the same value as
// UNSPECIFIED_DOMAIN, so the record doesn't tell them apart.
INSTANTIATE_TEST_SUITE_P(Table, DisciplineDomain,
    ::testing::Values(DomainCase {"UNSPECIFIED_DOMAIN", 0}, DomainCase {"CONTINUOUS_DOMAIN", 1},
        DomainCase {"DISCRETE_DOMAIN", 2}, DomainCase {"continuous_domain", 0},
        DomainCase {"", 0}));

// A line without a name means that the discipline has no such nature: the pointer stays null,
// nothing is printed and the record is kept. A name that can't be found is treated differently, as
// the next test shows.
TEST(DisciplineBlock, PotentialLineWithoutNameHasNoNature)
{
    NatureTable natures = voltageAndCurrent();
    DisciplineRead read =
        discipline("start_discipline flowonly\nloc 2 f\ndomain CONTINUOUS_DOMAIN\npoten_nature \n"
                   "flow_nature Current\nend_discipline\n",
            natures);
    ASSERT_NE(read.record, nullptr);
    EXPECT_EQ(read.output, "");
    EXPECT_EQ(read.record->potentialNature, nullptr);
    EXPECT_EQ(read.record->flowNature, natures["Current"].get());
}

// The potential nature resolves and the flow nature doesn't. One missing name discards the whole
// record, so callers must expect null.
TEST(DisciplineBlock, NatureOfAnotherFileIsNotFound)
{
    NatureTable natures;
    natures["Voltage"] = nature(kVoltageBlock);
    DisciplineRead read = discipline(
        "start_discipline electrical\nloc 40 f\ndomain CONTINUOUS_DOMAIN\npoten_nature Voltage\n"
        "flow_nature Current\nend_discipline\n",
        natures);
    EXPECT_EQ(read.record, nullptr);
    EXPECT_EQ(read.output, "Error: Unable to find nature 'Current' in the database.\n\n");
}

// The text stops after the potential line, and exactly one message is expected, so the absent flow
// line adds none.
TEST(DisciplineBlock, NatureNamesAreCaseSensitive)
{
    NatureTable natures = voltageAndCurrent();
    DisciplineRead read = discipline(
        "start_discipline e\nloc 1 f\ndomain CONTINUOUS_DOMAIN\npoten_nature voltage\n", natures);
    EXPECT_EQ(read.record, nullptr);
    EXPECT_EQ(read.output, "Error: Unable to find nature 'voltage' in the database.\n\n");
}

} // namespace

} // namespace nature_block_reader_test
