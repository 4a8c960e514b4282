// The replay of a module's items at `endmodule`: declaration errors of parsed sources, header
// ports, control-parameter overrides, child instances and their parameter lists, vector bounds,
// aliases, and the module's declarations of parameters, variables and analog blocks.
#include "ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ast/expr/IntegerConst.h"
#include "ast/expr/RealConst.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/InitDeclSpec.h"
#include "ast/stmt/NamedBlock.h"
#include "ast/stmt/SequenceBlock.h"
#include "module/ModuleInstanceRecords.h"

namespace module_replay_test {

using moduletest::ModuleUnderTest;
using testsupport::errorOf;

namespace {

// A parsed source: the first line of its error and the last module it made.
struct Compiled : testsupport::SourceUnderTest {
    // The prelude goes in front of each source, which lets the sources use electrical without
    // declaring it. Options are handed on unchanged, an option and its argument being separate
    // strings.
    explicit Compiled(const std::string& source, std::vector<std::string> options = {})
        : SourceUnderTest(std::string(testsupport::continuousElectricalPrelude()) + source,
              FinishedModule, std::move(options))
    {
        // The module under test is the last one, after the modules it instantiates.
        module = lastModule;
    }
    // Warnings leave the error empty, so tests that expect one search this text. The call names no
    // object, so two Compiled objects in one test cannot be told apart by it.
    std::string messages() const { return scannertest::collectedMessages(); }
};

// A child with one terminal and one real parameter p, so that instances can override p by name or
// by position. Sources are appended to it, which makes the module under test the last one.
const char* const kSub = "module sub(a); inout a; electrical a; parameter real p = 1; endmodule\n";

// The message is compared as a whole, and an empty one means that the source is accepted. The
// connection tests further down use the same type.
struct ErrorCase {
    const char* source;
    const char* message;
};

class ReplayErrorTest : public ::testing::TestWithParam<ErrorCase> { };

TEST_P(ReplayErrorTest, IsRefused)
{
    // kSub precedes every source, including those without an instance; it must therefore compile
    // without an error itself.
    Compiled compiled(std::string(kSub) + GetParam().source);
    // The error holds only the first line of the text, which is why one expected message in the
    // table ends at "allowed in".
    EXPECT_EQ(compiled.error, GetParam().message) << GetParam().source;
}

// Most cases put a real variable where a constant or parameter is required. Positions of ordered
// parameters count from zero: in #(1, v) the constant has position 0 and v has position 1, the one
// the message names. The last row repeats a wire and a reg and turns a node into a reg, all of
// which is accepted.
INSTANTIATE_TEST_SUITE_P(Declarations, ReplayErrorTest,
    ::testing::Values(ErrorCase {"module m(a); input a; output a; electrical a; endmodule",
                          "Error: Conflicting port direction specifications for port 'a'."},
        ErrorCase {"module m(a); input b; endmodule",
            "Error: Illegal port direction declaration. 'b' is not a port."},
        ErrorCase {"module m; electrical n; sub x1(n); sub x1(n); endmodule",
            "Error: Instance name collision: 'x1' had been declared previously."},
        ErrorCase {
            "module m; real v; aliasparam a = v; endmodule", "Error: 'v' is not a parameter type."},
        ErrorCase {"module m; aliasparam a = nothing; endmodule",
            "Error: 'nothing' is not a parameter type."},
        ErrorCase {"module m; electrical n; real v; sub x1(n); defparam x1.p = v; endmodule",
            "Error: Invalid (non-static) initialization for defparam 'x1 p'."},
        ErrorCase {"module m(bus); inout [0:v] bus; electrical [0:v] bus; real v; endmodule",
            "Error: Vector bounds for 'bus' must depend on constants and parameters."},
        ErrorCase {"module m; electrical n; real v; sub #(1, v) x1(n); endmodule",
            "Error: Invalid (non-static) initialization in position '1' of ordered parameter "
            "list."},
        ErrorCase {"module m(a[v:0]); real v; endmodule",
            "Error: Invalid (non-static) value for left vector range bound."},
        ErrorCase {"module m(a[0:v]); real v; endmodule",
            "Error: Invalid (non-static) value for right vector range bound."},
        ErrorCase {"module m(a[v]); real v; endmodule",
            "Error: Invalid (non-static) value for port vector index."},
        ErrorCase {
            "module m; parameter real p; endmodule", "Error: Parameter 'p' has no default value."},
        ErrorCase {"module m; parameter string p; endmodule",
            "Error: Parameter 'p' has no default value."},
        ErrorCase {"module m; parameter real a[0:1]; endmodule",
            "Error: Array parameter 'a' has no initializer array."},
        ErrorCase {"module m; parameter string s = \"x\" exclude \"y\" exclude \"z\"; endmodule",
            "Error: Multiple range specifications are not allowed in"},
        // A register or net declared over a name of another kind redefines it; over a node or
        // a register it completes or repeats it.
        ErrorCase {
            "module m; real r; reg r; endmodule", "Error: The variable 'r' being redefined."},
        ErrorCase {
            "module m; real r; reg r[0:1]; endmodule", "Error: The variable 'r' being redefined."},
        ErrorCase {"module m; parameter p = 1; wire p; endmodule",
            "Error: The variable 'p' being redefined."},
        ErrorCase {
            "module m; real r; reg [1:0] r; endmodule", "Error: The variable 'r' being redefined."},
        ErrorCase {"module m; electrical n; reg n; wire w; wire w; reg r; reg r; endmodule", ""}));

TEST(ReplayTest, SameInstanceNameInsideGenerateDoesNotCollide)
{
    // Generate numbers other than 0 make no collision test; the records are all kept.
    ModuleUnderTest module;
    VLX::InstanceEntry entry;
    VLX::NamedParamValueList named;
    SourceLocation at;
    // The last integer is the generate number. With 1 the name x1 may be added twice, and both
    // entries stay in instances() and in childInstances().
    module->addInstance("x1", entry, nullptr, named, "sub", 0, 1, at, VLX::AttributeList());
    module->addInstance("x1", entry, nullptr, named, "sub", 0, 1, at, VLX::AttributeList());
    ASSERT_EQ(module->instances().count("x1"), 2u);
    ASSERT_EQ(module->childInstances().size(), 2u);
    // C names number by declaration order, so none coincide.
    EXPECT_NE(module->childInstances()[0]->cName, module->childInstances()[1]->cName);
    // The suffix is the index in declaration order, so the second instance ends in _1 although
    // both are named x1.
    EXPECT_EQ(module->childInstances()[1]->cName, "_chld" + module->cName() + "_1");
    // The same call with generate number 0 is tested for a collision, and it also finds the names
    // that were added with number 1.
    EXPECT_EQ(errorOf([&] {
        module->addInstance("x1", entry, nullptr, named, "sub", 0, 0, at, VLX::AttributeList());
    }),
        "Error: Instance name collision: 'x1' had been declared previously.");
}

TEST(ReplayTest, InstancesKeepTheirRecordsAndMasters)
{
    // The names are declared in falling order, x2, x1, x0, so a list sorted by name would fail the
    // checks below. One statement makes two instances with a named parameter, the other makes one
    // with an ordered parameter.
    Compiled compiled(std::string(kSub) +
        "module m; electrical n; parameter real q = 2;\n"
        "sub #(.p(q)) x2(n), x1(n);\nsub #(q) x0(n);\nendmodule");
    ASSERT_EQ(compiled.error, "");
    ASSERT_NE(compiled.module, nullptr);
    const auto& order = compiled.module->childInstances();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_STREQ(order[0]->name, "x2");
    EXPECT_STREQ(order[1]->name, "x1");
    // x0 is the third instance over both statements, so the numbering goes on from one statement
    // to the next and gives _2.
    EXPECT_EQ(order[2]->cName, "_chld" + compiled.module->cName() + "_2");
    EXPECT_EQ(order[0]->masterName, "sub");
    // Despite its name the set holds the names of the masters, so three instances of sub leave a
    // single entry.
    EXPECT_EQ(compiled.module->instanceNames(), std::set<std::string>({"sub"}));
    EXPECT_EQ(order[2]->orderedParams->size(), 1u);
    EXPECT_EQ(order[0]->generateDepth, 0);
}

TEST(ReplayTest, ArrayParameterByNameBecomesAReference)
{
    // arr is a whole array and has no single value to pass. The record for p then has a null
    // value, and the name of the array is kept in spare, so code that reads value must allow for
    // null.
    Compiled compiled(std::string(kSub) +
        "module m; electrical n; parameter real arr[0:1] = {1, 2};\n"
        "sub #(.p(arr)) x1(n);\nendmodule");
    ASSERT_EQ(compiled.error, "");
    const VLX::ChildInstance* child = compiled.module->childInstances().at(0);
    ASSERT_NE(child->namedParams, nullptr);
    // Without this flag the test would pass when the list has no entry for p, since the loop would
    // then check nothing.
    bool found = false;
    for (const VLX::NamedParamValue& named : *child->namedParams) {
        if (std::string(named.name) != "p") continue;
        found = true;
        EXPECT_EQ(named.value, nullptr);
        ASSERT_NE(named.spare, nullptr);
        EXPECT_STREQ(named.spare, "arr");
    }
    EXPECT_TRUE(found);
}

TEST(ReplayTest, OrderedParameterMayBeAParameter)
{
    // q is a parameter and so counts as static, unlike the real variable in the error table. sub
    // declares only p, yet the second value is not refused at this point: the check concerns the
    // kind of value, not how many there are.
    Compiled compiled(std::string(kSub) +
        "module m; electrical n; parameter real q = 1; sub #(1, q) x1(n); endmodule");
    EXPECT_EQ(compiled.error, "");
}

TEST(ReplayTest, RealVectorBoundWarnsAndIsAccepted)
{
    // The upper bound 1.5 is constant, so it passes the test that refuses a variable as a bound.
    // Its being real gives a warning only: the error stays empty and the text is found in the
    // collected messages.
    Compiled compiled("module m(bus); inout [0:1.5] bus; electrical [0:1.5] bus; endmodule");
    EXPECT_EQ(compiled.error, "");
    EXPECT_NE(compiled.messages().find(
                  "Real-valued array bounds for 'bus' will be rounded to the nearest integer."),
        std::string::npos)
        << compiled.messages();
}

TEST(ReplayTest, AliasOfAParameter)
{
    Compiled compiled("module m; parameter real p = 1; aliasparam a = p; endmodule");
    ASSERT_EQ(compiled.error, "");
    VLX::Symbol* alias = compiled.module->findSymbol("a");
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(alias->kind(), VLX::SymbolAliasParam);
    EXPECT_EQ(compiled.module->aliasTarget("a"), "p");
    // A name that is no alias, here the parameter p itself, answers with an empty string.
    EXPECT_EQ(compiled.module->aliasTarget("p"), "");
}

TEST(ReplayTest, RestrictedAliasNameIsRefusedBeforeItsTarget)
{
    // The module adds the queue entry the grammar would add for `aliasparam $a = v;`.
    ModuleUnderTest module;
    // Adding the alias only queues it; processDefparams() makes the checks. The target v is never
    // declared, so testing the target first would report that v is not a parameter type. The
    // expected message therefore fixes the order of the two checks.
    module->addAliasParam(module.context().internText("$a"), module.context().internText("v"));
    EXPECT_EQ(errorOf([&] { module->processDefparams(); }),
        "Error: Attempt to use a restricted system name ('$a') as an alias.");
}

TEST(ReplayTest, HeaderPortsAndExternalConnections)
{
    // The header has the five forms a port can take here: a plain name, a named port, an empty
    // position, a concatenation with an indexed net, and a named port without an expression.
    Compiled compiled("module m(a, .e(b), , {c, d[1]}, .f());\n"
                      "electrical a, b, c; electrical [0:1] d;\nendmodule");
    ASSERT_EQ(compiled.error, "");
    const auto& connections = compiled.module->externalConnections();
    // The empty position counts as a connection too, so indices in this list match positions in
    // the header.
    ASSERT_EQ(connections.size(), 5u);
    EXPECT_STREQ(connections[0].name, "a");
    // A plain port has a name and no expression. A null expression alone therefore does not mark
    // an empty port; the name must be empty as well.
    EXPECT_EQ(connections[0].expression, nullptr);
    EXPECT_STREQ(connections[1].name, "e");
    EXPECT_NE(connections[1].expression, nullptr);
    EXPECT_STREQ(connections[2].name, "");
    EXPECT_EQ(connections[2].expression, nullptr);
    // A concatenation has no outer name, so only its expression tells it from an empty port.
    EXPECT_STREQ(connections[3].name, "");
    EXPECT_NE(connections[3].expression, nullptr);
    // A named port with nothing in its parentheses is recorded like the empty position, and its
    // outer name f is not kept.
    EXPECT_STREQ(connections[4].name, "");
    EXPECT_EQ(connections[4].expression, nullptr);
    EXPECT_EQ(compiled.module->findSymbol("e")->kind(), VLX::SymbolNamedPort);
    // b is reached through the expression of .e(b), and d through d[1] inside the concatenation.
    // An indexed use puts the whole net d in the port list, with the kind of a vector port because
    // of its range [0:1].
    EXPECT_TRUE(compiled.module->isInPortList("b"));
    EXPECT_TRUE(compiled.module->isInPortList("d"));
    EXPECT_EQ(compiled.module->findSymbol("d")->kind(), VLX::SymbolVectorPort);
    EXPECT_EQ(compiled.module->findSymbol("a")->kind(), VLX::SymbolScalarPort);
}

// Register declarations give each name its kind by vector range and array dimensions; a name of
// the header's port list becomes a register port. Every one is a register net assigned in the
// digital domain.
TEST(ReplayTest, RegisterDeclarationsGiveTheirKinds)
{
    // q has its direction declared before the reg declaration, while o gets direction and register
    // in one statement. p stays an electrical port and is left out of the table.
    Compiled compiled("module m(p, q, o);\ninout p; inout [1:0] q; electrical p;\n"
                      "reg [1:0] q; output reg o; reg s; reg [3:0] r; reg m[0:1];\n"
                      "reg [3:0] w[0:1]; reg signed [7:0] v;\nendmodule");
    ASSERT_EQ(compiled.error, "");
    // A packed range sets vector, and each range after the name adds a dimension. So r with [3:0]
    // is a vector, m with [0:1] behind it is an array, and w with both has a kind of its own.
    const struct {
        const char* name;
        int kind;
        bool vector;
        int dimensions;
    } cases[] = {{"q", VLX::SymbolRegVectorPort, true, 0}, {"o", VLX::SymbolRegPort, false, 0},
        {"s", VLX::SymbolReg, false, 0}, {"r", VLX::SymbolRegVector, true, 0},
        {"m", VLX::SymbolRegArray, false, 1}, {"w", VLX::SymbolRegVector2, true, 1},
        {"v", VLX::SymbolRegVector, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const VLX::Symbol* symbol = compiled.module->findSymbol(c.name);
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(symbol->kind(), c.kind);
        EXPECT_EQ(symbol->netType(), 6);
        EXPECT_EQ(symbol->assignState(), 2);
        // A range must be present exactly for the vector rows, so scalars and plain arrays have to
        // answer null.
        EXPECT_EQ(compiled.module->findVectorRange(c.name) != nullptr, c.vector);
        EXPECT_EQ(compiled.module->arrayDimensionCount(c.name), c.dimensions);
    }
    // o has no direction statement of its own, so this value can come only from the combined
    // output reg declaration.
    EXPECT_EQ(compiled.module->portDirection("o"), 2);
}

// --- Control-parameter overrides ----------------------------------------------------------------

struct OverrideCase {
    // Name and value joined by an equals sign, as given on the command line. The test takes the
    // parameter name from the text before that sign.
    const char* assignment;
    const char* expected; // C text of the override of the parameter, "" when none is made
};

class ControlOverrideTest : public ::testing::TestWithParam<OverrideCase> { };

TEST_P(ControlOverrideTest, TakesTheValueByTheParameterKind)
{
    // The module name follows the colon of the option and the assignment is the next argument. The
    // three parameters differ in type, and the type decides how the value is taken.
    Compiled compiled(
        "module m; parameter integer i = 1; parameter real r = 1; parameter string s = \"a\";\n"
        "endmodule",
        {"-Xctrlprm:m", GetParam().assignment});
    ASSERT_EQ(compiled.error, "") << GetParam().assignment;
    std::string name(GetParam().assignment);
    // For "i=2.5" this leaves "i", the key under which the override is looked up.
    name = name.substr(0, name.find('='));
    // The overrides are held in a local so that find() and end() refer to the same container.
    auto overrides = compiled.module->paramOverrides();
    auto found = overrides.find(name);
    // An empty expectation means that no entry is made, and the earlier assertion has shown that
    // no error is raised either. The return keeps the end iterator from being dereferenced below.
    if (std::string(GetParam().expected).empty()) {
        EXPECT_EQ(found, overrides.end()) << GetParam().assignment;
        return;
    }
    ASSERT_NE(found, overrides.end()) << GetParam().assignment;
    EXPECT_EQ(found->second->toCText(), GetParam().expected) << GetParam().assignment;
}

// The value 2.5 becomes 2 for the integer i but stays 2.5 for the real r. A number for the string
// parameter s, or a value for a name the module lacks, is dropped without an error.
INSTANTIATE_TEST_SUITE_P(Values, ControlOverrideTest,
    ::testing::Values(OverrideCase {"i=2.5", "2"}, OverrideCase {"i=7", "7"},
        OverrideCase {"r=2.5", "2.5"}, OverrideCase {"s=2", ""}, OverrideCase {"unknown=1", ""}));

TEST(ControlOverrideTest, TextThatIsNoNumberIsRefused)
{
    // The value is all the text after the equals sign, "1);x". It begins with a number, but the
    // whole text has to be one, so it is refused and not cut down to 1.
    Compiled compiled("module m; parameter real r = 1; endmodule", {"-Xctrlprm:m", "r=1);x"});
    EXPECT_EQ(
        compiled.error, "Error: Invalid value '1);x' for parameter 'r' given with -Xctrlprm.");
}

TEST(ControlOverrideTest, OtherModulesAreNotTouched)
{
    // The option names module n and carries a value that would be refused for m. The empty error
    // shows that values for another module are not even examined while m is finished.
    Compiled compiled("module m; parameter real r = 1; endmodule", {"-Xctrlprm:n", "r=1);x"});
    EXPECT_EQ(compiled.error, "");
    EXPECT_TRUE(compiled.module->paramOverrides().empty());
}

// --- Connections of child instances ----------------------------------------------------------

// Nets connected to child ports: single indices and a trailing part-select against the
// net's vector range and array dimensions.
class ConnectionNetTest : public ::testing::TestWithParam<ErrorCase> { };

TEST_P(ConnectionNetTest, ChecksTheSelection)
{
    // The child is declared here with a bare inout port, so kSub and its electrical terminal play
    // no part. Each source supplies the net declaration and the instance inside m.
    Compiled compiled(std::string("module sub(x); inout x; endmodule\nmodule m;\n") +
        GetParam().source + "\nendmodule\n");
    EXPECT_EQ(compiled.error, GetParam().message) << GetParam().source;
}

// A net takes one index for each array dimension, then at most one bit index or part-select if it
// has a vector range. For u, declared [3:0] u[0:1], u[1][2] and u[1][2:0] fit, while u[1][2][0]
// has one index too many. An element of v has no range, so even [0:0] is refused. An array without
// any index gets a message of its own, and a connection by port name is checked like one by
// position.
INSTANTIATE_TEST_SUITE_P(Selections, ConnectionNetTest,
    ::testing::Values(ErrorCase {"wire r; sub x1(r);", ""},
        ErrorCase {"wire r; sub x1(r[0]);",
            "Error: Illegal reference to net 'r' of the child instance 'x1'"},
        ErrorCase {"wire [3:0] w; sub x1(w[1]);", ""},
        ErrorCase {"wire [3:0] w; sub x1(w[1:0]);", ""},
        ErrorCase {"wire [3:0] w; sub x1(w[1][0]);",
            "Error: Illegal reference to net 'w' of the child instance 'x1'"},
        ErrorCase {"wire v[0:1]; sub x1(v[1]);", ""},
        ErrorCase {"wire v[0:1]; sub x1(v);",
            "Error: Array memory 'v' is not allowed as port connection."},
        ErrorCase {"wire v[0:1]; sub x1(v[1][0:0]);",
            "Error: Illegal reference to net array 'v' of the child instance 'x1'"},
        ErrorCase {"wire [3:0] u[0:1]; sub x1(u[1][2]);", ""},
        ErrorCase {"wire [3:0] u[0:1]; sub x1(u[1][2:0]);", ""},
        ErrorCase {"wire [3:0] u[0:1]; sub x1(u[1][2][0]);",
            "Error: Illegal reference to net array 'u' of the child instance 'x1'"},
        ErrorCase {"wire a; sub x1(.x(a[0]));",
            "Error: Illegal reference to net 'a' of the child instance 'x1'"}));

TEST(ConnectionTest, WholeRegArrayIsNoPortConnection)
{
    ModuleUnderTest module;
    ParseContext& c = module.context();
    auto* dimensions = new RangeList;
    auto* range = new RangePair;
    range->left = new VLX::IntegerConst(&c, 0, SourceLocation(), nullptr);
    range->right = new VLX::IntegerConst(&c, 3, SourceLocation(), nullptr);
    dimensions->push_back(range);
    // The test owns the list and the pair it holds. Both are declared after the module and so are
    // destroyed before it, but they remain valid for all the checks below.
    std::unique_ptr<RangeList> ownedDimensions(dimensions);
    std::unique_ptr<RangePair> ownedRange(range);
    // The null vector range together with one dimension gives the plain array kind, as for a reg
    // declared with [0:3] behind its name.
    module->addRegArray(c.internText("mem"), 6, nullptr, dimensions, VLX::AttributeList(), nullptr);
    EXPECT_EQ(module->findSymbol("mem")->kind(), VLX::SymbolRegArray);
    EXPECT_EQ(module->arrayDimensionCount("mem"), 1);
    int type = 0;
    // No selection is passed, so the name stands for the whole array, and the call fails with the
    // same message that a wire array gets from parsed source.
    EXPECT_EQ(errorOf([&] { module->checkPortConnection("mem", nullptr, type, false); }),
        "Error: Array memory 'mem' is not allowed as port connection.");
}

TEST(ConnectionTest, ConnectionTypes)
{
    ModuleUnderTest module;
    ParseContext& c = module.context();
    module->declareNetOrReg(c.internText("r"), 6, VLX::AttributeList(), nullptr, true);
    VLX::Symbol* reg = module->findSymbol("r");
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(reg->kind(), VLX::SymbolReg);
    EXPECT_EQ(reg->assignState(), 2);
    // Only the two low bits are tested, and both must be set; higher bits may hold anything.
    EXPECT_EQ(reg->digRef() & 3, 3);
    // The type is an output of the call. Starting from 0 shows that the 2 expected below was
    // written by it.
    int type = 0;
    // A scalar register without a selection is accepted, and the call answers with the name of the
    // net.
    EXPECT_STREQ(module->checkPortConnection(c.internText("r"), nullptr, type, false), "r");
    EXPECT_EQ(type, 2);
}

TEST(ConnectionTest, ClonedSymbolKeepsKindAndMarks)
{
    ModuleUnderTest module;
    VLX::Symbol* source = module->defineSymbol(std::string("r"), VLX::SymbolReg);
    source->setAssignState(2);
    source->setNetType(6);
    // The count is taken after the source symbol is defined, so only the effect of cloning is
    // measured.
    int before = module->declarationCount(VLX::SymbolReg);
    VLX::Symbol* clone = module->cloneSymbolAs(source, "r[1]");
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->kind(), VLX::SymbolReg);
    EXPECT_EQ(clone->assignState(), 2);
    EXPECT_EQ(clone->netType(), 6);
    // Cloning again under the same name returns the existing symbol, so callers may repeat the
    // request without making duplicates.
    EXPECT_EQ(module->cloneSymbolAs(source, "r[1]"), clone);
    // A clone does not count as a declaration, so code that uses this count sees the declared
    // registers alone.
    EXPECT_EQ(module->declarationCount(VLX::SymbolReg), before);
}

// --- Module declarations --------------------------------------------------------------------

TEST(ModuleDeclarationTest, SystemParametersInTableOrder)
{
    const std::vector<std::string> all = {
        "$mfactor", "$angle", "$hflip", "$vflip", "$xposition", "$yposition"};
    // Even an empty module has these six specifications, so code that walks declSpecs() meets them
    // before any declaration of the source. The comparison covers the order as well as the names.
    Compiled compiled("module m; endmodule");
    ASSERT_EQ(compiled.error, "");
    std::vector<std::string> names;
    for (const auto& spec : compiled.module->declSpecs()) names.push_back(spec->name());
    EXPECT_EQ(names, all);

    // With this option only $mfactor remains, so the other five may not be taken for granted.
    Compiled reduced("module m; endmodule", {"-Xno-hp"});
    ASSERT_EQ(reduced.error, "");
    // The vector is used again, and the names of the first module would otherwise stay in front.
    names.clear();
    for (const auto& spec : reduced.module->declSpecs()) names.push_back(spec->name());
    EXPECT_EQ(names, std::vector<std::string>({"$mfactor"}));
}

TEST(ModuleDeclarationTest, ScalarRealWithAndWithoutInitialiser)
{
    Compiled compiled("module m; real x; real y = 1.0; endmodule");
    ASSERT_EQ(compiled.error, "");
    EXPECT_NE(compiled.module->findSymbol("x"), nullptr);
    // Both variables have a symbol, but only the one with an initialiser gets a declaration
    // specification. A null result here therefore does not mean that the name is undeclared.
    EXPECT_EQ(compiled.module->findDeclSpec("x"), nullptr);
    EXPECT_NE(compiled.module->findSymbol("y"), nullptr);
    EXPECT_NE(compiled.module->findDeclSpec("y"), nullptr);
}

TEST(ModuleDeclarationTest, PowerOutputVariableIsDeclaredOnce)
{
    ModuleUnderTest module;
    // The second call must change nothing. The single attribute expected below shows that it does
    // not add another description.
    module->declarePowerOutVar();
    module->declarePowerOutVar();
    VLX::Symbol* power = module->findSymbol("$pwr");
    ASSERT_NE(power, nullptr);
    EXPECT_EQ(power->kind(), VLX::SymbolReal);
    const VLX::AttributeList* attributes = module->declaredAttributes("$pwr");
    ASSERT_NE(attributes, nullptr);
    ASSERT_EQ(attributes->size(), 1u);
    EXPECT_STREQ((*attributes)[0]->name(), "desc");
    EXPECT_TRUE(module->isOutputVariable(power));
    // The description is the string "pwr", without quotes.
    std::string description;
    // This text has no quotes, unlike attributes parsed from source, which keep theirs, as the
    // next test shows.
    EXPECT_TRUE(module->declaredStringAttribute("$pwr", "desc", description));
    EXPECT_EQ(description, "pwr");
}

TEST(ModuleDeclarationTest, StringAttributeOfDeclaredNameIsTheLastStringOfThatName)
{
    // x gives desc twice and a number for units; y gives units first as a string and then as a
    // number, in two attribute groups. z has no attributes, and w is looked up without being
    // declared.
    Compiled compiled("module m;\n"
                      "(* desc = \"first\", units = 3, desc = \"second\" *) real x;\n"
                      "(* units = \"V\" *) (* units = 2 *) real y;\n"
                      "real z;\nendmodule");
    ASSERT_EQ(compiled.error, "");
    struct Row {
        const char* name;
        const char* attribute;
        bool found;
        const char* value;
    };
    // The last string wins, so x answers "second" for desc. Values that are not strings are passed
    // over: units of x is not found, and units of y is still "V" although 2 comes later.
    // Undeclared names simply answer false.
    const Row rows[] = {
        {"x", "desc", true, "\"second\""},
        {"x", "units", false, ""},
        {"y", "units", true, "\"V\""},
        {"y", "desc", false, ""},
        {"z", "desc", false, ""},
        {"w", "desc", false, ""},
    };
    for (const Row& row : rows) {
        // A fresh string for each row, so that a value left from the row before cannot hide a
        // failed lookup.
        std::string value;
        EXPECT_EQ(compiled.module->declaredStringAttribute(row.name, row.attribute, value),
            row.found)
            << row.name << " " << row.attribute;
        EXPECT_EQ(value, row.value) << row.name << " " << row.attribute;
    }
}

TEST(ModuleDeclarationTest, AnalogBlocksMergeIntoOneUnnamedBlock)
{
    // Three blocks are needed to show that merging is flat: the third must join the block made
    // from the first two and not wrap it again.
    Compiled two("module m(a); electrical a; analog V(a) <+ 1; analog V(a) <+ 2;\n"
                 "analog V(a) <+ 3; endmodule");
    ASSERT_EQ(two.error, "");
    auto* merged = dynamic_cast<VLX::SequenceBlock*>(two.module->analogBlock());
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->blockName(), nullptr);
    ASSERT_EQ(merged->statements().size(), 3u);
    // A nested block would fail this cast, so each entry has to be one of the contributions
    // themselves.
    for (VLX::StatementRep* statement : merged->statements())
        EXPECT_NE(dynamic_cast<VLX::BranchContribStmnt*>(statement), nullptr);

    // A block with a name is not merged into. It is kept whole as the first statement of a new
    // unnamed block, and the later contribution follows it, which makes two statements and leaves
    // the name b on the inner block.
    Compiled named("module m(a); electrical a; analog begin : b V(a) <+ 1; end\n"
                   "analog V(a) <+ 2; endmodule");
    ASSERT_EQ(named.error, "");
    auto* wrapper = dynamic_cast<VLX::SequenceBlock*>(named.module->analogBlock());
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->blockName(), nullptr);
    ASSERT_EQ(wrapper->statements().size(), 2u);
    auto* first = dynamic_cast<VLX::NamedBlock*>(wrapper->statements()[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->blockName(), "b");
}

} // namespace

} // namespace module_replay_test
