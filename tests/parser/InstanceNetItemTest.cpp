// Declare operations of module instantiations (hierarchical system parameters, instances,
// connection expressions), ground items and digital net items, and the `wire` forms the
// grammar reads.
#include "../lexer/ScannerTestSupport.h"
#include "../support/SourceUnderTest.h"
#include "../support/TextLines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ExprTreeText.h"
#include "ast/stmt/NamedBlock.h"
#include "module/Design.h"
#include "module/ModuleRep.h"
#include "module/ParamsetRep.h"
#include "parser/GramAttribute.h"
#include "parser/GramGroundDecl.h"
#include "parser/GramModuleInst.h"
#include "parser/GramRegVarDecl.h"
#include "module/InheritedConnection.h"

namespace instance_net_item_test {

using scannertest::ScanSession;
using scannertest::TempDir;
using treetext::rangeText;
using treetext::tree;

namespace {

using testsupport::firstLine;

// One parsed module body: the first line of the error, or the module. The items stay as the grammar
// built them.
using Parsed = testsupport::ParsedModule;

// Overrides the module's declare operations so that each one appends a line of text to `calls`;
// the shown overrides never pass on to the base class. Tests compare the whole vector, so they
// check the order of the operations and the absence of extra ones as well as the arguments. A
// change to the wording of a line here has to be made in the expected texts below too.
class RecordingModule : public VLX::ModuleRep {
public:
    explicit RecordingModule(ParseContext* context)
        : VLX::ModuleRep(context, "rec", nullptr, SourceLocation())
    {
    }
    std::vector<std::string> calls;
    // While this is null, `findVectorRange` answers null for every name, so an item sees only the
    // ranges it was written with.
    const char* rangedName = nullptr; // a name with a declared vector range
    RangePair declaredRange {};

    const RangePair* findVectorRange(const std::string& name) const override
    {
        // The null test has to come first, because comparing a std::string with a null pointer is
        // undefined. The result is the address of the member, which `addRegArray` later
        // recognizes.
        return rangedName && std::string(name) == rangedName ? &declaredRange : nullptr;
    }
    void declareNetOrReg(const char* name, int type, const VLX::AttributeList& attributes,
        VLX::NamedBlock* block, bool flag) override
    {
        // The " block" and " flag" endings appear only when those arguments are set. An expected
        // line without them, such as "declareNetOrReg c 9 attrs=0", therefore also checks that the
        // block was null and the flag false.
        calls.push_back("declareNetOrReg " + std::string(name) + " " + std::to_string(type) +
            " attrs=" + std::to_string(attributes.size()) + (block ? " block" : "") +
            (flag ? " flag" : ""));
    }
    void addRegArray(const char* name, int type, const RangePair* range, const RangeList* ranges,
        const VLX::AttributeList&, VLX::NamedBlock*) override
    {
        // The range is compared by address, not by value: "declared" means the item handed on the
        // very pointer it got from `findVectorRange`, while a range written in the source is
        // printed, as in "[3:0]". A null list of array ranges and an empty one both print
        // ranges=0.
        calls.push_back("addRegArray " + std::string(name) + " " + std::to_string(type) + " " +
            (range == &declaredRange ? "declared" : rangeText(range)) +
            " ranges=" + std::to_string(ranges ? ranges->size() : 0));
    }
    void markInheritedConnection(
        const char* name, const VLX::InheritedConnection& connection) override
    {
        calls.push_back("markInheritedConnection " + std::string(name) + " " +
            connection.propertyName + " " + connection.defaultValue);
    }
    void declarePortDirection(const char* name, int direction, const RangePair* range) override
    {
        calls.push_back("declarePortDirection " + std::string(name) + " " +
            std::to_string(direction) + " " + rangeText(range));
    }
    void declareGround(const char* name) override
    {
        calls.push_back("declareGround " + std::string(name));
    }
    void addConnectionExpression(VLX::ConnTerm* term) override
    {
        // A term without an expression is taken to hold a concatenation. The cast gives both arms
        // of the conditional one pointer type that `tree` accepts.
        calls.push_back("addConnectionExpression " +
            tree(term->expression() ? term->expression()
                                    : static_cast<VLX::GenericExpr*>(term->concatenation())));
    }
    void addInstance(const char* name, const VLX::InstanceEntry& entry,
        const VLX::ExprList* ordered, VLX::NamedParamValueList& named, const char* moduleName,
        int flag, int number, const SourceLocation& location,
        const VLX::AttributeList& attributes) override
    {
        // A null ordered list counts as 0. The names are compared as pointers, so " entry?" would
        // show up if the name passed were a copy and not the entry's own text, even with equal
        // characters.
        calls.push_back("addInstance " + std::string(name) + " " + moduleName + " " +
            std::to_string(flag) + " " + std::to_string(number) +
            " ordered=" + std::to_string(ordered ? ordered->size() : 0) + " named=" +
            std::to_string(named.size()) + " line=" + std::to_string(location.beginLine) +
            " attrs=" + std::to_string(attributes.size()) + (entry.name == name ? "" : " entry?"));
    }
};

// Declares every item in a recording module (inside a named block when asked): the calls, or
// the first line of the error after them.
std::vector<std::string> declare(Parsed& parsed, bool inBlock = false)
{
    // The "parse: " prefix keeps a syntax error apart from an error raised while declaring, which
    // is returned without a prefix.
    if (!parsed.error.empty()) return {"parse: " + parsed.error};
    RecordingModule module(parsed.context());
    VLX::NamedBlock block(parsed.context(), "b", SourceLocation());
    // The first refusal ends the loop, so later items are not declared. Calls recorded before it
    // stay in the vector and the error line comes last, which is why a test can read it with
    // `back()`.
    try {
        for (VLX::DeclarationItem* item : *parsed.module->items())
            item->declareInModule(&module, inBlock ? &block : nullptr);
    } catch (const VLX::CompilerError& e) {
        module.calls.push_back(firstLine(e.what()));
    }
    return module.calls;
}

// Parses the text as a module body, then declares the resulting items in a paramset instead of a
// module. Returns the first line of the first refusal, or an empty string when every item was
// accepted.
std::string paramsetError(const std::string& body)
{
    Parsed parsed(body);
    if (!parsed.error.empty()) return "parse: " + parsed.error;
    VLX::ParamsetRep paramset(parsed.context(), "ps", nullptr, SourceLocation());
    try {
        for (VLX::DeclarationItem* item : *parsed.module->items())
            item->declareInParamset(&paramset);
    } catch (const VLX::CompilerError& e) {
        return firstLine(e.what());
    }
    return "";
}

using Calls = std::vector<std::string>;

// --- Hierarchical system parameters ---------------------------------------------------------

// The named values after the instance item declared itself: "name=tree" in order.
std::vector<std::string> namedValuesAfterDeclare(
    const std::string& instantiation, std::vector<std::string> options = {})
{
    Parsed parsed(instantiation, options);
    EXPECT_EQ(parsed.error, "");
    // Only the first item is looked at, so the instantiation has to open the text; anything else
    // gives the single entry "no instance".
    auto* inst = dynamic_cast<VLX::GramModuleInst*>(parsed.item(0));
    if (inst == nullptr) return {"no instance"};
    RecordingModule module(parsed.context());
    inst->declareInModule(&module, nullptr);
    std::vector<std::string> values;
    // The list is read from the item itself, after the declaration, because declaring changes it:
    // inherited parameters are put in front and written system parameters are replaced by combined
    // expressions. Read earlier, it would show only what the source wrote.
    for (const VLX::NamedParamValue& value : inst->namedValues())
        values.push_back(std::string(value.name) + "=" + tree(value.value.get()));
    return values;
}

// One instantiation, the options it is parsed with and the expected "name=tree" texts in list
// order.
struct SystemParamCase {
    std::string instantiation;
    std::vector<std::string> options;
    std::vector<std::string> values;
};

class HierarchicalSystemParamTest : public ::testing::TestWithParam<SystemParamCase> { };

TEST_P(HierarchicalSystemParamTest, NamedValuesAfterDeclaring)
{
    EXPECT_EQ(
        namedValuesAfterDeclare(GetParam().instantiation, GetParam().options), GetParam().values);
}

// Parameters that are not written are inherited as a plain reference and stand before the written
// ones, which keep their source order. Written ones combine with the parent's value: factors and
// flips multiply, positions add, and angles add modulo 360, so a parent at 300 with `.$angle(90)`
// gives (300 + 90) % 360 = 30. An ordinary parameter such as `w` is left alone. With -Xno-hp only
// `$mfactor` is still inherited.
INSTANTIATE_TEST_SUITE_P(Forms, HierarchicalSystemParamTest,
    ::testing::Values(SystemParamCase {"sub #(.$mfactor(2)) x(p);", {},
                          {"$yposition=$yposition", "$xposition=$xposition", "$vflip=$vflip",
                              "$hflip=$hflip", "$angle=$angle", "$mfactor=(* $mfactor 2)"}},
        SystemParamCase {"sub #(.$mfactor(2)) x(p);", {"-Xno-hp"}, {"$mfactor=(* $mfactor 2)"}},
        SystemParamCase {"sub x(p);", {"-Xno-hp"}, {"$mfactor=$mfactor"}},
        SystemParamCase {"sub #(.w(1), .$angle(90), .$hflip(-1), .$xposition(5)) x(p);", {},
            {"$yposition=$yposition", "$vflip=$vflip", "$mfactor=$mfactor", "w=1",
                "$angle=(% (+ $angle 90) 360)", "$hflip=(* $hflip (- 1))",
                "$xposition=(+ $xposition 5)"}},
        // Written values combine even when the placement parameters are not inherited.
        SystemParamCase {
            "sub #(.$vflip(1)) x(p);", {"-Xno-hp"}, {"$mfactor=$mfactor", "$vflip=(* $vflip 1)"}}));

TEST(HierarchicalSystemParamTest, InheritedValuesStandAtTheModuleNameLine)
{
    Parsed parsed("real r;\n  sub\n  #(.w(1)) x(p);");
    auto* inst = dynamic_cast<VLX::GramModuleInst*>(parsed.item(1));
    ASSERT_NE(inst, nullptr);
    RecordingModule module(parsed.context());
    inst->declareInModule(&module, nullptr);
    // Inherited values are put at the front of the list, so the first is an added one and the last
    // is the written `w`.
    const VLX::GenericExpr* inherited = inst->namedValues().front().value.get();
    EXPECT_EQ(inherited->location().beginLine, 3);
    // An inherited value takes over the line of the module name but not its column: `sub` stands
    // in column 3, yet the value reports 0.
    EXPECT_EQ(inherited->location().beginColumn, 0);
    const VLX::GenericExpr* written = inst->namedValues().back().value.get();
    EXPECT_EQ(written->location().beginLine, 4);
}

TEST(HierarchicalSystemParamTest, ValueWithoutExpressionIsRefused)
{
    Parsed parsed("");
    auto* named = new VLX::NamedParamValueList;
    // The item is built by hand to get a named value whose expression is null. The empty body is
    // parsed only to obtain a context for it.
    named->push_back(VLX::NamedParamValue {parsed.context()->internText("$xposition"), nullptr});
    VLX::GramModuleInst inst(parsed.context(), "sub", nullptr, named, nullptr, SourceLocation());
    try {
        // Called directly, without `declareInModule`, so nothing but this step can raise the
        // error.
        inst.addHierarchicalSystemParameters(SourceLocation());
        FAIL() << "accepted";
    } catch (const VLX::CompilerError& e) {
        EXPECT_EQ(firstLine(e.what()), "Error: '$xposition' must be a scalar quantity.");
    }
}

// --- Instances --------------------------------------------------------------------------------

TEST(InstanceDeclareTest, InstancesAndConnectionExpressions)
{
    // Plain nets such as `p`, the hierarchical name `top.n` and the empty `.z()` are not reported;
    // only computed expressions and concatenations are, each ahead of the instance it belongs to.
    // The value 3 gives ordered=1. The six named values are the inherited system parameters, and
    // the count is still 6 for `u2`, so they are added once for the item and not again for each
    // instance.
    Parsed parsed("(* a = 1 *) sub #(3) u1(p, p + q, {p, q}), u2(.x(top.n), .y(q * 2), .z());");
    EXPECT_EQ(declare(parsed),
        (Calls {"addConnectionExpression (+ p q)", "addConnectionExpression {p,q}",
            "addInstance u1 sub 0 0 ordered=1 named=6 line=2 attrs=1",
            "addConnectionExpression (* q 2)",
            "addInstance u2 sub 0 0 ordered=1 named=6 line=2 attrs=1"}));
}

TEST(InstanceDeclareTest, NamedBlockRefusesInstancesAtTheInstanceName)
{
    // The module name and the instance name are on different lines, 2 and 3, so that the reported
    // line shows which of them the error points at.
    Parsed parsed("sub\n  u1(p);");
    Calls calls = declare(parsed, true);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "Error: Instances may not be declared inside named blocks.");
    // The item is declared again without the `declare` helper, because that helper keeps only the
    // first line of the message and the position has to be searched for in the full text.
    RecordingModule module(parsed.context());
    VLX::NamedBlock block(parsed.context(), "b", SourceLocation());
    try {
        parsed.item(0)->declareInModule(&module, &block);
    } catch (const VLX::CompilerError& e) {
        EXPECT_NE(std::string(e.what()).find("a.va',3]"), std::string::npos) << e.what();
    }
}

// --- Ground and digital nets ------------------------------------------------------------------

TEST(GroundDeclareTest, EveryNameBecomesGround)
{
    // One parsed body serves both calls, since `declare` makes a new recording module each time.
    // In the second call the error is the only entry: the block is refused before the first name
    // is declared.
    Parsed parsed("ground g1, g2;");
    EXPECT_EQ(declare(parsed), (Calls {"declareGround g1", "declareGround g2"}));
    EXPECT_EQ(declare(parsed, true),
        (Calls {"Error: Ground declarations may not be declared inside named blocks."}));
}

// The expected message is kept without its "Error: " prefix, which the test adds.
struct ParamsetCase {
    std::string body;
    std::string error;
};

class ParamsetRefusalTest : public ::testing::TestWithParam<ParamsetCase> { };

TEST_P(ParamsetRefusalTest, RejectsTheItem)
{
    EXPECT_EQ(paramsetError(GetParam().body), "Error: " + GetParam().error);
}

// `wire` and `reg` share one item class and therefore one message, which speaks of reg variables
// for both. The two spaces after "reg" are part of the text, and the comparison is exact.
INSTANTIATE_TEST_SUITE_P(Messages, ParamsetRefusalTest,
    ::testing::Values(
        ParamsetCase {"ground g;", "Ground declarations are not allowed inside paramsets."},
        ParamsetCase {"sub u1(p);", "Module instantiations are not allowed inside paramsets."},
        ParamsetCase {"wire w;", "reg  variables are not supported inside paramsets."},
        ParamsetCase {"reg [1:0] r;", "reg  variables are not supported inside paramsets."}));

// The range is given as `rangeText` prints it, with "none" for an item that has no vector range.
struct WireForm {
    std::string source;
    std::string range;
    std::vector<std::string> entries; // name and the count of its array ranges
};

class WireFormTest : public ::testing::TestWithParam<WireForm> { };

TEST_P(WireFormTest, GivesOneNetItem)
{
    Parsed parsed("  " + GetParam().source);
    ASSERT_EQ(parsed.error, "");
    auto* item = dynamic_cast<VLX::GramRegVarDecl*>(parsed.item(0));
    ASSERT_NE(item, nullptr);
    // All `wire` forms share type 9, where the register forms further down give 6. Direction 0
    // means that the declaration names no port direction.
    EXPECT_EQ(item->type(), 9);
    EXPECT_EQ(item->direction(), 0);
    EXPECT_EQ(rangeText(item->range()), GetParam().range);
    std::vector<std::string> entries;
    for (const VLX::VarDeclEntry& entry : item->variables())
        entries.push_back(std::string(entry.name) + "/" +
            std::to_string(entry.ranges ? entry.ranges->size() : 0));
    EXPECT_EQ(entries, GetParam().entries);
    EXPECT_EQ(item->location().beginLine, 2);
    EXPECT_EQ(item->location().beginColumn, 3);
}

// `signed`, `vectored` and `scalared` are accepted but leave no trace in the type, range or
// entries. The vector range belongs to the whole item and array ranges to a single name: `a,
// c[0:1][2:3]` gives "a/0" and "c/2".
INSTANTIATE_TEST_SUITE_P(Forms, WireFormTest,
    ::testing::Values(WireForm {"wire [3:0] a, b[0:1];", "[3:0]", {"a/0", "b/1"}},
        WireForm {"wire signed a;", "none", {"a/0"}}, WireForm {"wire a;", "none", {"a/0"}},
        WireForm {"wire vectored [1:0] a;", "[1:0]", {"a/0"}},
        WireForm {"wire scalared signed [1:0] a, c[0:1][2:3];", "[1:0]", {"a/0", "c/2"}},
        WireForm {"wire signed [7:0] a;", "[7:0]", {"a/0"}}));

// `logic` is a keyword of SystemVerilog only; elsewhere it is a name.
TEST(WireItemTest, LogicIsDroppedInSystemVerilog)
{
    TempDir dir;
    // The keyword directive covers only module `m`. There `logic` is read as a keyword and
    // dropped, leaving the net `a`; after `end_keywords` the file's own keyword set applies again
    // and `logic` is the name of the net in `n`.
    dir.write("a.va",
        "`begin_keywords \"1800-2005\"\nmodule m(p);\n  wire logic signed a;\nendmodule\n"
        "`end_keywords\nmodule n(p);\n  wire logic;\nendmodule\n");
    ScanSession session(dir);
    ASSERT_EQ(session.context("a.va").parse(), 0);
    const auto& modules = session.unit().design()->modules();
    ASSERT_EQ(modules.size(), 2u);
    std::vector<std::string> names;
    for (const VLX::ModuleRep* module : modules) {
        auto* item = dynamic_cast<VLX::GramRegVarDecl*>(module->items()->at(0));
        ASSERT_NE(item, nullptr);
        // Exactly one variable is required, so `logic` cannot pass as a second name beside `a`.
        ASSERT_EQ(item->variables().size(), 1u);
        names.push_back(item->variables()[0].name);
    }
    EXPECT_EQ(names, (std::vector<std::string> {"a", "logic"}));
}

TEST(WireItemTest, NonstandardAttributeAttachesToTheItem)
{
    // The attribute stands between the keyword and the name and ends in a semicolon, yet it is
    // attached to the whole item and not to `a`.
    Parsed parsed("wire (* x ; *) a;");
    ASSERT_EQ(parsed.error, "");
    auto* item = dynamic_cast<VLX::GramRegVarDecl*>(parsed.item(0));
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->attributes().size(), 1u);
    EXPECT_STREQ(item->attributes()[0]->name(), "x");
    // For this form the item keeps no position of its attribute; the line stays at -1.
    EXPECT_EQ(item->attributeLocation().beginLine, -1);
}

TEST(WireItemTest, DeclaresNetsAndArrays)
{
    // A name becomes an array when the item has a vector range or the name has array ranges of its
    // own; otherwise it is a plain net. So `a` and `b` go to `addRegArray` because of [3:0], `d`
    // because of [1:0], and `c`, `e` and `f` to `declareNetOrReg`.
    Parsed parsed("wire [3:0] a, b[0:1];\nwire c, d[1:0], e;\n(* k = 1 *) wire f;");
    EXPECT_EQ(declare(parsed),
        (Calls {"addRegArray a 9 [3:0] ranges=0", "addRegArray b 9 [3:0] ranges=1",
            "declareNetOrReg c 9 attrs=0", "addRegArray d 9 none ranges=1",
            "declareNetOrReg e 9 attrs=0", "declareNetOrReg f 9 attrs=1"}));
}

TEST(WireItemTest, DeclaredVectorRangeMakesAnArray)
{
    Parsed parsed("wire v, w;");
    RecordingModule module(parsed.context());
    // The item is written without a range, but the module already knows one for `v`. The lookup is
    // made for each name, so `v` becomes an array with the known range while `w` stays a plain
    // net.
    module.rangedName = "v";
    parsed.item(0)->declareInModule(&module, nullptr);
    EXPECT_EQ(
        module.calls, (Calls {"addRegArray v 9 declared ranges=0", "declareNetOrReg w 9 attrs=0"}));
    // Declaring nets leaves this mark of the module unset; declaring registers sets it, as the
    // register tests check.
    EXPECT_FALSE(module.declaresDigitalVariables());
}

TEST(WireItemTest, InheritedConnectionMarksTheName)
{
    // For the plain net `n` the mark takes the place of `declareNetOrReg`, so only one call is
    // recorded for it. The array `m` carries the same attributes but is declared as usual and not
    // marked.
    Parsed parsed(
        "(* inh_conn_prop_name = \"gnd\", inh_conn_def_value = \"vss\" *) wire n, m[0:1];");
    EXPECT_EQ(declare(parsed),
        (Calls {"markInheritedConnection n \"gnd\" \"vss\"", "addRegArray m 9 none ranges=1"}));
}

TEST(WireItemTest, RegisterTypeAndDirection)
{
    Parsed parsed("");
    auto* entries = new VLX::VarDeclList(2);
    (*entries)[0].name = "r1";
    (*entries)[1].name = "r2";
    // Built by hand with type 6 and direction 2, the values the grammar gives to `output reg`. The
    // entries have neither a vector range nor array ranges.
    VLX::GramRegVarDecl item(6, nullptr, entries, SourceLocation(), 2);
    RecordingModule module(parsed.context());
    item.declareInModule(&module, nullptr);
    // All names are declared first and the directions follow in a second pass, so the calls are
    // not paired name by name.
    EXPECT_EQ(module.calls,
        (Calls {"declareNetOrReg r1 6 attrs=0", "declareNetOrReg r2 6 attrs=0",
            "declarePortDirection r1 2 none", "declarePortDirection r2 2 none"}));
    EXPECT_TRUE(module.declaresDigitalVariables());
}

// --- Register declarations ------------------------------------------------------------------

struct RegForm {
    // One register declaration with the values expected of its item; the range is "none" when no
    // vector range is written.
    std::string source;
    int direction;
    std::string range;
    std::vector<std::string> entries; // name and the count of its array ranges
};

class RegFormTest : public ::testing::TestWithParam<RegForm> { };

TEST_P(RegFormTest, GivesOneRegisterItem)
{
    Parsed parsed("  " + GetParam().source);
    ASSERT_EQ(parsed.error, "") << GetParam().source;
    auto* item = dynamic_cast<VLX::GramRegVarDecl*>(parsed.item(0));
    ASSERT_NE(item, nullptr);
    // A port declared as a register gives one item that carries the direction, not a port item
    // followed by a register item. `item` answers null past the last one.
    ASSERT_EQ(parsed.item(1), nullptr);
    EXPECT_EQ(item->type(), 6);
    EXPECT_EQ(item->direction(), GetParam().direction);
    EXPECT_EQ(rangeText(item->range()), GetParam().range);
    std::vector<std::string> entries;
    for (const VLX::VarDeclEntry& entry : item->variables())
        entries.push_back(std::string(entry.name) + "/" +
            std::to_string(entry.ranges ? entry.ranges->size() : 0));
    EXPECT_EQ(entries, GetParam().entries);
    EXPECT_EQ(item->location().beginLine, 2);
    EXPECT_EQ(item->location().beginColumn, 3);
}

// The direction is 1 for `input`, 2 for `output`, 3 for `inout` and 0 when none is written. As
// with nets, `signed` changes nothing that is checked here.
INSTANTIATE_TEST_SUITE_P(Forms, RegFormTest,
    ::testing::Values(RegForm {"reg r;", 0, "none", {"r/0"}},
        RegForm {"reg [3:0] a, b[0:1];", 0, "[3:0]", {"a/0", "b/1"}},
        RegForm {"reg m[0:1][2:3], s;", 0, "none", {"m/2", "s/0"}},
        RegForm {"reg signed s;", 0, "none", {"s/0"}},
        RegForm {"reg signed [7:0] a;", 0, "[7:0]", {"a/0"}},
        RegForm {"output reg p, q;", 2, "none", {"p/0", "q/0"}},
        RegForm {"inout reg [1:0] p;", 3, "[1:0]", {"p/0"}},
        RegForm {"input reg [0:2] q;", 1, "[0:2]", {"q/0"}}));

// Each pair holds a module body and the first line of the error it has to give.
class RegSyntaxErrorTest : public ::testing::TestWithParam<std::pair<const char*, const char*>> { };

TEST_P(RegSyntaxErrorTest, IsRejected)
{
    Parsed parsed(GetParam().first);
    EXPECT_EQ(parsed.error, GetParam().second) << GetParam().first;
}

// The list of expected tokens is compared too, so a grammar change that allows one more token at
// these places alters the message even if the text is still rejected. After a vector range only a
// name may follow, and a register takes no initial value.
INSTANTIATE_TEST_SUITE_P(Forms, RegSyntaxErrorTest,
    ::testing::Values(
        // Registers take neither net keywords nor delays; a port declared reg is no array.
        std::make_pair("reg vectored [3:0] r;",
            "Error: syntax error, unexpected 'vectored', expecting 'signed' or 'IDENTIFIER' or "
            "'['"),
        std::make_pair("reg #1 r;",
            "Error: syntax error, unexpected '#', expecting 'signed' or 'IDENTIFIER' or '['"),
        std::make_pair(
            "output reg p[0:1];", "Error: syntax error, unexpected '[', expecting ',' or ';'"),
        std::make_pair("reg [3:0];", "Error: syntax error, unexpected ';', expecting 'IDENTIFIER'"),
        std::make_pair("reg r = 1;", "Error: syntax error, unexpected '=', expecting ',' or ';'")));

TEST(RegItemTest, DeclaresRegistersArraysAndPorts)
{
    Parsed parsed("reg [3:0] a, b[0:1];\nreg c, d[1:0];\n(* k = 1 *) reg f;\n"
                  "output reg [1:0] p;\ninout reg q;");
    RecordingModule module(parsed.context());
    // Relies on `item` giving null after the last item, which ends the loop.
    for (std::size_t i = 0; parsed.item(i) != nullptr; ++i)
        parsed.item(i)->declareInModule(&module, nullptr);
    // The direction call is made with no range even for `output reg [1:0] p`: the vector range
    // goes only to `addRegArray`. Each item finishes before the next begins, so the direction of
    // `p` is recorded before `q` is declared.
    EXPECT_EQ(module.calls,
        (Calls {"addRegArray a 6 [3:0] ranges=0", "addRegArray b 6 [3:0] ranges=1",
            "declareNetOrReg c 6 attrs=0", "addRegArray d 6 none ranges=1",
            "declareNetOrReg f 6 attrs=1", "addRegArray p 6 [1:0] ranges=0",
            "declarePortDirection p 2 none", "declareNetOrReg q 6 attrs=0",
            "declarePortDirection q 3 none"}));
    EXPECT_TRUE(module.declaresDigitalVariables());
}

// --- Inherited connections ------------------------------------------------------------------

// The record keeps the string constants' texts with their double quotes, the form in which the
// module structure text writes them.
TEST(InheritedConnectionTest, OnlyAStringPropertyNameMakesARecord)
{
    // The first item leaves out the default value, which gives an empty text rather than a
    // refusal. The second has a string default but a number as its property name, and so yields no
    // record at all.
    Parsed parsed("(* inh_conn_prop_name = \"gnd\" *) real a;\n"
                  "(* inh_conn_prop_name = 1, inh_conn_def_value = \"x\" *) real b;");
    ASSERT_EQ(parsed.error, "");
    auto first = VLX::readInheritedConnection(&parsed.item(0)->attributes());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->propertyName, "\"gnd\"");
    EXPECT_EQ(first->defaultValue, "");
    EXPECT_EQ(VLX::readInheritedConnection(&parsed.item(1)->attributes()), nullptr);
}

} // namespace

} // namespace instance_net_item_test
