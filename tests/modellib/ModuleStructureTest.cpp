// The module structure model: binding to a descriptor, parameter lookup by name, instance and
// temperature-dependent parameters, net connections and child records.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "modellib/ModuleStructure.h"
#include "modellib/StreamIntToString.h"

namespace module_structure_test {

namespace {

using namespace VLX;

// One row of the flag table: flags is copied into the structure before binding, and bits holds the
// descriptor bits that must then be set among those the binding controls.
struct FlagsCase {
    std::vector<int> flags;
    unsigned bits;
};

class BindingFlags : public ::testing::TestWithParam<FlagsCase> { };

// Binds the same structure twice, first over 0x48 and then over a word of all ones, because a
// binding that could set bits but not clear them would pass the first check alone.
TEST_P(BindingFlags, SetOnlyTheirBits)
{
    ModuleStructure structure("m");
    structure.flags = GetParam().flags;
    ModuleDescriptor descriptor;
    descriptor.flags = 0x48; // bits the binding leaves alone
    DisciplineTable none;
    EXPECT_TRUE(structure.bindToDescriptor(descriptor, none));
    // 0x48 is 0x40 | 0x08, both outside the mask 0x37, so the first row gives 0x35 | 0x48 = 0x7d.
    EXPECT_EQ(descriptor.flags, GetParam().bits | 0x48);
    // With the whole word set beforehand, the bits of 0x37 that the row doesn't name must be
    // cleared and the others kept. For the second row that is 0xffffffc8 | 0x01 = 0xffffffc9.
    descriptor.flags = 0xffffffffu;
    structure.bindToDescriptor(descriptor, none);
    EXPECT_EQ(descriptor.flags, GetParam().bits | ~0x37u);
}

// The fourth row has 9 at both ends and expects 0x02 alone. The last row has no entries, so
// binding must accept a vector shorter than six and clear the bits of 0x37.
INSTANTIATE_TEST_SUITE_P(Table, BindingFlags,
    ::testing::Values(FlagsCase {{0, 0, 2, 1, 1, 0}, 0x01 | 0x04 | 0x10 | 0x20},
        FlagsCase {{0, 1, 0, 0, 0, 0}, 0x01}, FlagsCase {{0, 2, 0, 3, 2, 0}, 0x10},
        FlagsCase {{9, 0, 1, 0, 0, 9}, 0x02}, FlagsCase {{}, 0}));

TEST(Binding, FillsAllocsLookupAndRuntimeSlot)
{
    ModuleStructure structure("m");
    // Six different values, so a swapped or shifted entry shows up in the comparison below.
    structure.allocs = {1, 2, 3, 4, 5, 6};
    ModuleDescriptor descriptor;
    structure.bindToDescriptor(descriptor, DisciplineTable {});
    EXPECT_EQ(structure.descriptor, &descriptor);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(descriptor.allocs, (std::array<int, 6> {1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(descriptor.paramLookup, &findParamByName);
    EXPECT_EQ(descriptor.runtimeSlot, structure.runtimeSlot);
    EXPECT_EQ(structure.runtimeSlot[0], nullptr);
    EXPECT_EQ(structure.runtimeSlot[1], nullptr);
}

// copied tells whether the descriptor must end up holding word; when it is false the descriptor
// must hold no word, which is not the same as an empty one.
struct WordCase {
    std::string word;
    bool copied;
};

class BindingModuleWord : public ::testing::TestWithParam<WordCase> { };

TEST_P(BindingModuleWord, CopiedUnlessItBeginsWithModuleMarker)
{
    ModuleStructure structure("m");
    structure.moduleWord = GetParam().word;
    ModuleDescriptor descriptor;
    // A value left from before separates a reset from an untouched field: for "_module" the
    // descriptor must lose "stale", not merely fail to receive the new word.
    descriptor.moduleWord = "stale";
    structure.bindToDescriptor(descriptor, DisciplineTable {});
    if (GetParam().copied) {
        ASSERT_TRUE(descriptor.moduleWord.has_value());
        EXPECT_EQ(*descriptor.moduleWord, GetParam().word);
    } else {
        EXPECT_FALSE(descriptor.moduleWord.has_value());
    }
}

// The marker is matched as a case-sensitive prefix: "_modules" begins with it and is held back,
// while "_modul" is one letter short and "_MODULE" differs in case, so both are copied. The empty
// word is copied too and leaves a present but empty value.
INSTANTIATE_TEST_SUITE_P(Table, BindingModuleWord,
    ::testing::Values(WordCase {"_module", false}, WordCase {"_modules", false},
        WordCase {"_MODULE", true}, WordCase {"_modul", true}, WordCase {"amp_c", true},
        WordCase {"", true}));

// Makes a record with just its name set. The caller puts it in a table, which owns it; the ports
// receive plain pointers to it, so the table has to outlive their use.
std::unique_ptr<DisciplineDescriptor> discipline(const std::string& name)
{
    auto record = std::make_unique<DisciplineDescriptor>();
    record->name = name;
    return record;
}

// The digits after the prefix select the port, whatever the order of the entries: "t2" goes to
// port 2 and "tb1" to port 1.
TEST(Binding, TerminalDisciplinesBindByNumber)
{
    ModuleStructure structure("m");
    for (int i = 0; i < 3; ++i) structure.ports.push_back(std::make_unique<PortDef>());
    // With three ports the valid numbers are 0 to 2, so "t7" and "t-1" select no port. Both are
    // passed over without a message, as the empty captured output below requires.
    structure.disciplines = {{"t2", "electrical"}, {"n0", "electrical"}, {"tb1", "thermal"},
        {"t7", "electrical"}, {"t-1", "electrical"}};
    DisciplineTable table;
    table["electrical"] = discipline("electrical");
    table["thermal"] = discipline("thermal");
    ModuleDescriptor descriptor;
    ::testing::internal::CaptureStdout();
    structure.bindToDescriptor(descriptor, table);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(structure.ports[0]->discipline, nullptr) << "n0 names a node, not a terminal";
    EXPECT_EQ(structure.ports[1]->discipline, table["thermal"].get());
    EXPECT_EQ(structure.ports[2]->discipline, table["electrical"].get());
}

TEST(Binding, TwoLetterPrefixNamesTheSameTerminal)
{
    DisciplineTable table;
    table["electrical"] = discipline("electrical");
    for (const char* name : {"t2", "tb2"}) {
        // A fresh structure for each spelling, so "tb2" can't pass on the strength of what "t2"
        // bound before it.
        ModuleStructure structure("m");
        for (int i = 0; i < 3; ++i) structure.ports.push_back(std::make_unique<PortDef>());
        structure.disciplines = {{name, "electrical"}};
        ModuleDescriptor descriptor;
        structure.bindToDescriptor(descriptor, table);
        EXPECT_EQ(structure.ports[0]->discipline, nullptr) << name;
        EXPECT_EQ(structure.ports[1]->discipline, nullptr) << name;
        EXPECT_EQ(structure.ports[2]->discipline, table["electrical"].get()) << name;
    }
}

// A missing discipline makes the result false but doesn't stop the loop: t0 and t1 are reported
// separately, although they lack the same name, and t2 after them is still bound.
TEST(Binding, MissingDisciplineIsReportedAndBindingGoesOn)
{
    ModuleStructure structure("m");
    for (int i = 0; i < 3; ++i) structure.ports.push_back(std::make_unique<PortDef>());
    structure.disciplines = {{"t0", "electrical"}, {"t1", "electrical"}, {"t2", "thermal"}};
    DisciplineTable table;
    table["thermal"] = discipline("thermal");
    // Differs from the wanted name by its capital alone, so a lookup that ignored case would find
    // it and lose the expected errors.
    table["Electrical"] = discipline("Electrical");
    ModuleDescriptor descriptor;
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(structure.bindToDescriptor(descriptor, table));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
        "Error: Unable to find discipline 'electrical' in the database.\n\n"
        "Error: Unable to find discipline 'electrical' in the database.\n\n");
    EXPECT_EQ(structure.ports[0]->discipline, nullptr);
    EXPECT_EQ(structure.ports[1]->discipline, nullptr);
    EXPECT_EQ(structure.ports[2]->discipline, table["thermal"].get());
}

// Enters a parameter line's record at its position, growing the slots as needed.
ParamDef* addParam(ModuleStructure& structure, const std::string& name, int position)
{
    // Position 2 in an empty structure gives three slots, with 0 and 1 left null. The position
    // must not be negative, since the cast would turn it into a huge index.
    if (structure.paramsByPosition.size() <= static_cast<std::size_t>(position))
        structure.paramsByPosition.resize(static_cast<std::size_t>(position) + 1);
    auto param = std::make_unique<ParamDef>(name, ParamDef::Real, 0, false);
    // Taken before the move below empties the unique_ptr. The structure owns the record, and the
    // pointer is good for as long as it stays in its slot.
    ParamDef* raw = param.get();
    // Read before the name is entered, so the first parameter gets 0 and the next one 1,
    // independent of their positions.
    raw->seq = structure.paramIndex.size();
    structure.paramIndex.emplace(name, std::make_pair(raw->seq, position));
    structure.paramsByPosition[static_cast<std::size_t>(position)] = std::move(param);
    return raw;
}

// Wires object to descriptor to structure by hand, the chain that findParamByName follows, so
// lookups can be tested without a binding. The members hold each other's addresses, so a copied or
// moved Lookup would still point into the old one.
struct Lookup {
    ModuleStructure structure {"m"};
    ModuleDescriptor descriptor;
    RuntimeModuleRef object;
    Lookup()
    {
        descriptor.structure = &structure;
        object.descriptor = &descriptor;
    }
    const ParamDef* find(const char* name) { return findParamByName(&object, name); }
};

// Other capitals, a mere prefix and the empty name must all give null, not the nearest match.
TEST(FindParamByName, ExactNameOnly)
{
    Lookup lookup;
    ParamDef* vth = addParam(lookup.structure, "Vth", 1);
    EXPECT_EQ(lookup.find("Vth"), vth);
    EXPECT_EQ(lookup.find("VTH"), nullptr);
    EXPECT_EQ(lookup.find("vth"), nullptr);
    EXPECT_EQ(lookup.find("Vt"), nullptr);
    EXPECT_EQ(lookup.find(""), nullptr);
}

TEST(FindParamByName, NamesThatDifferInCaseFindTheirOwn)
{
    Lookup lookup;
    ParamDef* lower = addParam(lookup.structure, "vth", 0);
    ParamDef* upper = addParam(lookup.structure, "VTH", 1);
    EXPECT_EQ(lookup.find("vth"), lower);
    EXPECT_EQ(lookup.find("VTH"), upper);
    EXPECT_EQ(lookup.find("Vth"), nullptr);
}

// An alias leads to a position, and the parameter in that slot is the answer: "vt" gives 0 and so
// vth0. An empty slot, a position past the three slots or a negative one gives null.
TEST(FindParamByName, AliasFindsItsTarget)
{
    Lookup lookup;
    ParamDef* vth = addParam(lookup.structure, "vth0", 0);
    lookup.structure.paramsByPosition.resize(3); // slots 1 and 2 are alias slots
    lookup.structure.aliasParams.emplace("vt", 0);
    lookup.structure.aliasParams.emplace("VT", 2); // its target is an alias slot
    lookup.structure.aliasParams.emplace("far", 9);
    lookup.structure.aliasParams.emplace("neg", -1);
    EXPECT_EQ(lookup.find("vt"), vth);
    EXPECT_EQ(lookup.find("VT"), nullptr);
    // The alias table's own find ignores case, as the alias section test relies on, so the lookup
    // has to insist on the exact spelling itself.
    EXPECT_EQ(lookup.find("Vt"), nullptr);
    EXPECT_EQ(lookup.find("far"), nullptr);
    EXPECT_EQ(lookup.find("neg"), nullptr);
}

// "b" is both the parameter at position 1 and an alias for position 0. The parameter table
// decides, so the alias can't hide a real parameter.
TEST(FindParamByName, ParameterWinsOverAliasOfTheSameName)
{
    Lookup lookup;
    ParamDef* first = addParam(lookup.structure, "a", 0);
    ParamDef* second = addParam(lookup.structure, "b", 1);
    lookup.structure.aliasParams.emplace("b", 0);
    EXPECT_EQ(lookup.find("b"), second);
    EXPECT_NE(lookup.find("b"), first);
}

// The index is filled by hand with positions that have no slot, 5 and -1 against a single slot.
// The lookup must check the range before it indexes the slots.
TEST(FindParamByName, PositionOutsideTheSlotsFindsNothing)
{
    Lookup lookup;
    addParam(lookup.structure, "a", 0);
    lookup.structure.paramIndex.emplace("lost", std::make_pair(std::size_t {1}, 5));
    lookup.structure.paramIndex.emplace("neg", std::make_pair(std::size_t {2}, -1));
    EXPECT_EQ(lookup.find("lost"), nullptr);
    EXPECT_EQ(lookup.find("neg"), nullptr);
}

TEST(FindParamByName, BoundDescriptorCarriesTheLookup)
{
    ModuleStructure structure("m");
    ParamDef* gain = addParam(structure, "gain", 0);
    ModuleDescriptor descriptor;
    structure.bindToDescriptor(descriptor, DisciplineTable {});
    // The test sets this link itself, after the binding; the lookup goes through it to reach the
    // parameters.
    descriptor.structure = &structure;
    RuntimeModuleRef object {&descriptor};
    EXPECT_EQ(descriptor.paramLookup(&object, "gain"), gain);
    // A null object is accepted and finds nothing.
    EXPECT_EQ(descriptor.paramLookup(nullptr, "gain"), nullptr);
}

// A parameter becomes an instance parameter in two ways: by the exact name "$mfactor" at
// construction, or by a vlx_instance_param attribute later.
TEST(ParamDef, MfactorIsAnInstanceParameter)
{
    ParamDef mfactor("$mfactor", ParamDef::Real, 0, false);
    EXPECT_TRUE(mfactor.isInstanceParam);
    // An empty attribute list must not take back the flag that the name has already set.
    applyParamAttributes(mfactor, {});
    EXPECT_TRUE(mfactor.isInstanceParam);
    ParamDef upper("$MFACTOR", ParamDef::Real, 0, false);
    EXPECT_FALSE(upper.isInstanceParam);
    EXPECT_STREQ(upper.nameText, "$MFACTOR");
    AttrItem other;
    other.name = PooledString("desc");
    AttrItem marker;
    marker.name = PooledString("vlx_instance_param");
    applyParamAttributes(upper, {other});
    EXPECT_FALSE(upper.isInstanceParam);
    applyParamAttributes(upper, {other, marker});
    EXPECT_TRUE(upper.isInstanceParam);
    // The second call replaces the list of the first: appending would give 1 + 2 = 3 entries.
    EXPECT_EQ(upper.attributes.size(), 2u);
}

// The opening parenthesis belongs to a node's text, so "($temperature" is the call and
// "$temperature" a plain leaf. The search covers the node itself and its children at greater
// depth, here two levels down in nested.
TEST(ParamDef, TemperatureReferenceNeedsTheCallForm)
{
    SexprNode sum("(+");
    sum.children.emplace_back("i{1}");
    SexprNode call("($temperature");
    sum.children.push_back(call);
    EXPECT_TRUE(hasTemperatureReference(sum));
    SexprNode nested("(*");
    nested.children.emplace_back("r{2.0}");
    nested.children.push_back(sum);
    EXPECT_TRUE(hasTemperatureReference(nested));
    EXPECT_FALSE(hasTemperatureReference(SexprNode("$temperature")));
    EXPECT_FALSE(hasTemperatureReference(SexprNode()));
    SexprNode leafChild("(+");
    leafChild.children.emplace_back("$temperature");
    EXPECT_FALSE(hasTemperatureReference(leafChild));
}

// Builds a tree in one expression; the children are taken by value and moved in, so callers can
// pass temporaries or reuse a named node.
SexprNode node(const std::string& text, std::vector<SexprNode> children = {})
{
    SexprNode result(text);
    result.children = std::move(children);
    return result;
}

// One record goes through the forms in turn, so each assignment must also replace what the
// previous form left behind.
TEST(NetConnection, FormsAndNumbers)
{
    ExtConnDef record;
    assignNetConnection(record, SexprNode());
    EXPECT_EQ(record.connection.kind, NetConnection::None);
    EXPECT_FALSE(connectionNetId(record).has_value());

    assignNetConnection(record, node("t3"));
    EXPECT_EQ(record.connection.kind, NetConnection::Net);
    EXPECT_EQ(connectionNetId(record), 3);
    EXPECT_FALSE(isIndexedConnection(record));

    // The net comes from the first child and the index from the second: "n4" gives 4 and "i{1}" is
    // kept as a tree. A range uses two further children as its bounds in the order written.
    assignNetConnection(record, node("(_ix", {node("n4"), node("i{1}")}));
    EXPECT_EQ(record.connection.kind, NetConnection::IndexedNet);
    EXPECT_EQ(connectionNetId(record), 4);
    EXPECT_EQ(record.connection.index.text, "i{1}");
    EXPECT_TRUE(isIndexedConnection(record));

    assignNetConnection(record, node("(_range", {node("n5"), node("i{3}"), node("i{0}")}));
    EXPECT_EQ(record.connection.kind, NetConnection::RangedNet);
    EXPECT_EQ(connectionNetId(record), 5);
    EXPECT_EQ(record.connection.firstBound.text, "i{3}");
    EXPECT_EQ(record.connection.secondBound.text, "i{0}");

    // The result holds the number 0, unlike the empty node at the start, which gives no number.
    // The form alone decides that there is a net.
    assignNetConnection(record, node("(_ix"));
    EXPECT_EQ(connectionNetId(record), 0) << "missing children read as empty nodes";
}

// Elements are read by the same rules as a whole connection, so a concatenation may hold another
// one. The outer record has no net number of its own; the numbers 1, 2 and 3 sit in the elements.
TEST(NetConnection, NestedConcatenation)
{
    SexprNode inner = node("(_concat", {node("n1"), node("n2")});
    ExtConnDef record;
    assignNetConnection(record, node("(_concat", {inner, node("t3")}));
    const NetConnection& c = record.connection;
    EXPECT_EQ(c.kind, NetConnection::Concatenation);
    EXPECT_FALSE(connectionNetId(record).has_value());
    ASSERT_EQ(c.elements.size(), 2u);
    ASSERT_EQ(c.elements[0].kind, NetConnection::Concatenation);
    ASSERT_EQ(c.elements[0].elements.size(), 2u);
    EXPECT_EQ(c.elements[0].elements[0].netId, 1);
    EXPECT_EQ(c.elements[0].elements[1].netId, 2);
    EXPECT_EQ(c.elements[1].kind, NetConnection::Net);
    EXPECT_EQ(c.elements[1].netId, 3);
}

TEST(ChildDef, StartsEmptyAndIsNoInstanceCard)
{
    ChildDef child("x1", "amp");
    EXPECT_EQ(child.instanceName, "x1");
    EXPECT_EQ(child.masterName.get(), "amp");
    EXPECT_FALSE(child.isInstanceCard());
    // Absent, which differs from a list that is present but empty.
    EXPECT_FALSE(child.termNames.has_value());
    EXPECT_EQ(child.termCount, 0);
    EXPECT_EQ(child.headerNumber, 0);
    InstCard card("c", "m");
    EXPECT_TRUE(card.isInstanceCard());
    EXPECT_TRUE(card.cardValues.empty());
}

TEST(PooledString, EqualTextsShareOneEntry)
{
    PooledString a(std::string("gain"));
    PooledString b(std::string("gain"));
    // Compares addresses, not texts: two separately built strings must lead to the same stored
    // entry.
    EXPECT_EQ(&a.get(), &b.get());
    EXPECT_EQ(PooledString().get(), "");
}

TEST(StreamIntToString, DecimalText)
{
    EXPECT_EQ(streamIntToString(-5), "-5");
    EXPECT_EQ(streamIntToString(0), "0");
    EXPECT_EQ(streamIntToString(1234567), "1234567");
}

} // namespace

} // namespace module_structure_test
