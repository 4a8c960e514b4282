// The archive form of the instance-card types and of the model library written to and read
// back from text archives.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>

#include "modellib/ArchiveForms.h"

namespace archive_forms_test {

namespace {

using namespace VLX;
using Card = VamsInstanceCard;

template <typename T>
std::string written(const T& value)
{
    std::ostringstream out;
    {
        // The inner block destroys the archive before the stream's text is taken, so whatever the
        // archive still does to the stream on closing is in the returned string.
        boost::archive::text_oarchive archive(out);
        archive << value;
    }
    return out.str();
}

template <typename T>
void readBack(const std::string& text, T& value)
{
    std::istringstream in(text);
    boost::archive::text_iarchive archive(in);
    archive >> value;
}

TEST(ArchiveForms, SharedStateVarIsWrittenOnceAndReadBackAsOneObject)
{
    Card card;
    card.name = "x1";
    // One object goes into the list twice. If each entry were written as a separate object, the
    // copy would hold two equal but distinct variables, which the pointer comparison below would
    // catch.
    auto var = std::make_shared<Card::StateVar>();
    var->path = std::make_shared<NameList>(NameList {{"top", "x1"}});
    var->name = "vout";
    var->isOutput = true;
    var->index = 4;
    card.stateVars = {var, var};
    card.stateVarCount = 2;
    card.values = {1.5, -2.0};
    // 0 and 255 are the two ends of an unsigned char, so bytes written as raw characters or read
    // as signed ones would show up here.
    card.bytes = {0, 255};
    card.mode = Card::Digital {true, false, "logic"};
    card.scale = 0.25;
    card.flags = -7;

    Card copy;
    readBack(written(card), copy);
    ASSERT_EQ(copy.stateVars.size(), 2u);
    EXPECT_EQ(copy.stateVars[0], copy.stateVars[1]) << "two references to one object";
    // The two list entries must be the only owners, since the reading archive is gone once
    // readBack returns.
    EXPECT_EQ(copy.stateVars[0].use_count(), 2);
    EXPECT_EQ(copy.stateVars[0]->name, "vout");
    EXPECT_EQ(copy.stateVars[0]->path->names, (std::vector<std::string> {"top", "x1"}));
    EXPECT_EQ(copy.stateVars[0]->index, 4);
    EXPECT_EQ(copy.name, "x1");
    EXPECT_EQ(copy.values, (std::vector<double> {1.5, -2.0}));
    EXPECT_EQ(copy.bytes, (std::vector<unsigned char> {0, 255}));
    // This has to stop the test on a mismatch, because std::get throws when the variant holds
    // another alternative.
    ASSERT_EQ(copy.mode.index(), 1u);
    EXPECT_EQ(std::get<Card::Digital>(copy.mode).domain, "logic");
    EXPECT_EQ(copy.scale, 0.25);
    EXPECT_EQ(copy.flags, -7);
}

TEST(ArchiveForms, BusChoiceWritesItsAlternativeNumberFirst)
{
    Card::StateVarAccess access;
    access.position = 5;
    access.kind = Card::StateVarAccess::Kind::Bus;
    Card::StateVarAccess::Bus bus;
    bus.elements = {nullptr};
    bus.first = 77;
    bus.last = 88;
    access.target = bus;

    std::string text = written(access);
    // Position 5, kind 1, the choice's class information, then the alternative number 1
    // before the bus.
    const std::string marker = " 5 1 0 0 1 0 0 ";
    // The spaces at both ends of the marker make its outer numbers match whole: a position of 15
    // would not pass for 5.
    ASSERT_NE(text.find(marker), std::string::npos) << text;

    Card::StateVarAccess copy;
    readBack(text, copy);
    ASSERT_EQ(copy.target.index(), 1u);
    const auto& readBus = std::get<Card::StateVarAccess::Bus>(copy.target);
    EXPECT_EQ(readBus.first, 77);
    EXPECT_EQ(readBus.last, 88);
    ASSERT_EQ(readBus.elements.size(), 1u);
    EXPECT_EQ(readBus.elements[0], nullptr) << "an empty reference stays empty";
    EXPECT_EQ(copy.kind, Card::StateVarAccess::Kind::Bus);

    std::string beyond = text;
    // Just the alternative number changes, from 1 to 2, while position, kind and class information
    // stay as written. The failure can therefore be put down to the choice.
    beyond.replace(beyond.find(marker), marker.size(), " 5 1 0 0 2 0 0 ");
    Card::StateVarAccess bad;
    try {
        readBack(beyond, bad);
        // FAIL records the failure and returns from the test, so the handler below sees just what
        // readBack throws.
        FAIL() << "a number beyond the last alternative must not read";
    } catch (const boost::archive::archive_exception& error) {
        EXPECT_EQ(error.code, boost::archive::archive_exception::unsupported_version);
    }
}

TEST(ArchiveForms, ModuleDatabaseThroughAReference)
{
    ModuleDatabase library("/w/area", "/pool", "custom", true, false, true);
    library.setLibraryIndex(42);
    library.indexList() = {3, -1};
    const ModuleDatabase* reference = &library;
    std::string text = written(reference);

    // Reading through a pointer makes the archive create the object with new. The caller becomes
    // its owner, which is why the result goes straight into a unique_ptr.
    ModuleDatabase* read = nullptr;
    readBack(text, read);
    std::unique_ptr<ModuleDatabase> copy(read);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->directory(), "/w/area");
    EXPECT_EQ(copy->analogFilesDir(), "/pool");
    EXPECT_EQ(copy->databaseFile(), "work.db");
    EXPECT_EQ(copy->libraryIndex(), 42u);
    EXPECT_TRUE(copy->forceBuild());
    EXPECT_FALSE(copy->developerMode());
    EXPECT_TRUE(copy->hashedNames());
    EXPECT_EQ(copy->libraryTag(), "pxm");
    EXPECT_EQ(copy->indexList(), (std::vector<int> {3, -1}));
    // The library was constructed with "custom" here, so the empty string shows that the value is
    // dropped on the way.
    EXPECT_EQ(copy->customCDir(), "") << "not part of the archive form";
    EXPECT_TRUE(copy->naturesByFile().empty());
    EXPECT_TRUE(copy->disciplinesByFile().empty());
}

TEST(ArchiveForms, ListOfLibraries)
{
    ModuleDatabaseList list;
    // The two entries differ in directory and in the fifth argument, developerMode, so swapped or
    // repeated entries would be noticed.
    list.push_back(
        std::make_unique<ModuleDatabase>("/a", "analog_files", "c", false, false, false));
    list.push_back(std::make_unique<ModuleDatabase>("/b", "analog_files", "c", false, true, false));
    ModuleDatabaseList copy;
    readBack(written(list), copy);
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy[0]->directory(), "/a");
    EXPECT_TRUE(copy[1]->developerMode());
}

} // namespace

} // namespace archive_forms_test
