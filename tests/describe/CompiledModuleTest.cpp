// Structure texts of modules compiled from source: the header facts, parameters, ports, nodes,
// disciplines, functions and children that the compiled module records reach the text, and the
// model library's structure reader reads the text back as written.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "../lexer/ScannerTestSupport.h"
#include "DescribeTestSupport.h"
#include "ast/expr/ConcatExpr.h"
#include "ast/expr/ConnTerm.h"
#include "describe/StructureWriter.h"
#include "module/ChildInstance.h"
#include "driver/ground/CompilerError.h"
#include "modellib/ChildDef.h"
#include "modellib/NetRecords.h"
#include "modellib/ParamDef.h"
#include "modellib/StructureReader.h"
#include "module/Design.h"
#include "module/ModuleInstanceRecords.h"
#include "module/ModuleRep.h"
#include "parser/ParseContext.h"

namespace compiled_module_test {

using namespace describetest;
using scannertest::ScanSession;
using scannertest::TempDir;

namespace {

// The two natures supply the access functions V and I, and the discipline ties them together, so a
// test module can declare electrical nets and write branch contributions without declarations of
// its own. The text is three lines long and goes in front of each body, so a body starts on the
// fourth line of a.va.
const char* const kDisciplines =
    "nature Volt; units = \"V\"; access = V; abstol = 1e-6; endnature\n"
    "nature Amp; units = \"A\"; access = I; abstol = 1e-12; endnature\n"
    "discipline electrical; potential Volt; flow Amp; enddiscipline\n";

// Compiles the source (after the disciplines) and keeps the session for the modules it made.
class CompiledSource {
public:
    // Compiles while being constructed. A CompilerError is kept as text instead of escaping, so a
    // test must assert that error() is empty before it touches a module; otherwise a failed
    // compile shows up later as a null module or an empty text.
    explicit CompiledSource(const std::string& body) : session_(dir_)
    {
        // The file has to be written before context() is asked for it, and the disciplines have to
        // precede the body that uses them.
        dir_.write("a.va", std::string(kDisciplines) + body);
        try {
            result_ = session_.context("a.va").parse();
        } catch (const CompilerError& error) {
            error_ = error.what();
        }
    }
    std::string error() const { return error_; }
    int result() const { return result_; }
    // The module is reached through the session's design, so keep this object alive while the
    // pointer is in use. A null result means the name was not found.
    ModuleRep* module(const std::string& name)
    {
        return session_.unit().design()->findModule(name);
    }
    // The module's structure text, as storing the module writes it.
    std::string text(const std::string& name)
    {
        // An unknown module gives an empty text rather than a null dereference; the searches for
        // expected lines then fail as ordinary test failures.
        ModuleRep* found = module(name);
        if (!found) return std::string();
        // The eligibility check runs afresh on each call, and its result is handed to the writer
        // along with the module.
        return moduleStructureText(*found, found->checkCompactModelEligibility());
    }

private:
    // Declaration order matters: session_ is constructed from dir_, so dir_ must come first.
    // Destruction runs in reverse, which ends the session before the directory object it was
    // given.
    TempDir dir_;
    ScanSession session_;
    // Stays -1 when parse() throws, because the assignment is then not reached.
    int result_ = -1;
    std::string error_;
};

// Reads the text back; the reader's format errors land in `errors`.
std::unique_ptr<ModuleStructure> readBack(const std::string& text, std::string& errors)
{
    // The reader is given a pointer into the caller's string, so that string must outlive the
    // read. A temporary argument, as in the concatenation test, lives until the whole call
    // expression has finished, which is long enough.
    const char* cursor = text.c_str();
    StructureReader reader(cursor);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // Both output streams are captured around this call because the reader reports format errors
    // by printing. Google Test allows one capture per stream at a time, so both must be ended
    // before readBack is called again.
    std::unique_ptr<ModuleStructure> structure = readModuleStructure(reader);
    // Standard output comes first in the result, then standard error. An empty string means the
    // reader printed nothing on either stream, which is what the tests take as a clean read.
    errors = ::testing::internal::GetCapturedStdout();
    errors += ::testing::internal::GetCapturedStderr();
    return structure;
}

// The ports are named in the header and declared in the body, and there is one analog block and
// one typed parameter with one range. The two resistor tests depend on each of these facts, so
// changing the source changes their expected flags and counts.
const char* const kResistor = "module res(p, n);\n"
                              "  inout p, n;\n"
                              "  electrical p, n;\n"
                              "  parameter real r = 1k from [0:inf);\n"
                              "  analog V(p, n) <+ r * I(p, n);\n"
                              "endmodule\n";

TEST(CompiledModuleTest, ResistorHeaderCarriesCompiledCodeAndItsCounts)
{
    CompiledSource source(kResistor);
    ASSERT_EQ(source.error(), "");
    std::vector<std::string> lines = linesOf(source.text("res"));
    // Guards the fixed line indices below, so that a short or empty text stops the test instead of
    // being indexed past its end.
    ASSERT_GT(lines.size(), 8u);
    // Six flags are read back from this line in the next test. The last 11 characters hold five
    // one-digit flags with a space before each and one at the end (5 * 2 + 1), which are flags 1
    // to 5; the first flag is left unchecked here.
    EXPECT_EQ(lines[3].substr(0, 6), "flags ");
    // Ports listed by name: no port declarations in the header; an analog block: compiled code.
    EXPECT_EQ(lines[3].substr(lines[3].size() - 11), " 0 0 1 0 0 ");
    EXPECT_EQ(lines[4], "allocs 0 0 0 0 0 0 ");
}

TEST(CompiledModuleTest, ResistorParametersPortsAndDisciplinesReadBack)
{
    CompiledSource source(kResistor);
    ASSERT_EQ(source.error(), "");
    std::string text = source.text("res");
    std::string errors;
    std::unique_ptr<ModuleStructure> structure = readBack(text, errors);
    EXPECT_EQ(errors, "") << text;
    ASSERT_TRUE(structure);
    ASSERT_EQ(structure->flags.size(), 6u);
    // Indices count from zero, so in the line ending 0 0 1 0 0 flag 3 is the 1 for compiled code
    // and flag 4 is the 0 for ports not declared in the header.
    EXPECT_EQ(structure->flags[3], 1);
    EXPECT_EQ(structure->flags[4], 0);

    // Position 0 is taken by $mfactor, which the source does not declare, so the module's own
    // first parameter is at position 1. The size is a lower bound, which leaves room for further
    // entries.
    ASSERT_GE(structure->paramsByPosition.size(), 2u);
    ASSERT_TRUE(structure->paramsByPosition[0]);
    EXPECT_EQ(structure->paramsByPosition[0]->name.get(), "$mfactor");
    ASSERT_TRUE(structure->paramsByPosition[1]);
    const ParamDef& r = *structure->paramsByPosition[1];
    EXPECT_EQ(r.name.get(), "r");
    // The single entry comes from the clause from [0:inf).
    EXPECT_EQ(r.range.size(), 1u);
    // r is declared with the type real, so it is not marked weak; the untyped parameter c of the
    // next test is the opposite case.
    EXPECT_FALSE(r.wFlag);
    // A position may be empty, so each entry is tested before its offset is read.
    for (const auto& parameter : structure->paramsByPosition)
        if (parameter) {
            EXPECT_GE(parameter->offset, 0) << parameter->name.get();
        }
    EXPECT_NE(text.find(" r VLX_REAL_PARAM_TYPE "), std::string::npos) << text;

    ASSERT_EQ(structure->ports.size(), 2u);
    EXPECT_EQ(structure->ports[0]->name, "p");
    // Direction 3 is what an inout port reads back as.
    EXPECT_EQ(structure->ports[0]->direction, 3);
    EXPECT_EQ(structure->ports[1]->name, "n");
    EXPECT_EQ(structure->externalConnections.size(), 2u);
    EXPECT_EQ(structure->disciplines.size(), 2u);
    // Discipline lines follow the order of the names, not of the ports: n comes before p although
    // p is port t0 and n is port t1.
    EXPECT_NE(text.find("\nn t1 electrical\np t0 electrical\n"), std::string::npos) << text;
}

TEST(CompiledModuleTest, DeclaredHeaderPortsAndModulesWithoutBehaviour)
{
    // The two modules differ in the two flags under test: cap declares its port directions in the
    // header and has an analog block, while top lists x by name and contains nothing but a child.
    CompiledSource source("module cap(inout a, b);\n"
                          "  electrical a, b;\n"
                          "  parameter c = 1p;\n"
                          "  analog I(a, b) <+ c * ddt(V(a, b));\n"
                          "endmodule\n"
                          "module top(x);\n"
                          "  inout x;\n"
                          "  electrical x, y;\n"
                          "  cap c1(x, y);\n"
                          "endmodule\n");
    ASSERT_EQ(source.error(), "");
    std::vector<std::string> cap = linesOf(source.text("cap"));
    ASSERT_GT(cap.size(), 8u);
    // Compared with the resistor, flag 4 has turned to 1 because the header itself says inout.
    EXPECT_EQ(cap[3].substr(cap[3].size() - 11), " 0 0 1 1 0 ");
    std::string capText = source.text("cap");
    // An untyped parameter is weakly typed.
    EXPECT_NE(capText.find(" c VLX_REAL_PARAM_TYPE "), std::string::npos) << capText;
    EXPECT_NE(capText.find(" W (_default "), std::string::npos) << capText;

    std::string topText = source.text("top");
    std::vector<std::string> top = linesOf(topText);
    ASSERT_GT(top.size(), 8u);
    // With no analog block flag 3 is 0, and with x declared in the body flag 4 is 0 as well.
    EXPECT_EQ(top[3].substr(top[3].size() - 11), " 0 0 0 0 0 ");
    std::string errors;
    std::unique_ptr<ModuleStructure> structure = readBack(topText, errors);
    EXPECT_EQ(errors, "") << topText;
    ASSERT_TRUE(structure);
    ASSERT_EQ(structure->children.size(), 1u);
    EXPECT_EQ(structure->childMasters, (std::vector<std::string> {"cap"}));
    EXPECT_EQ(structure->children[0]->termCount, 2);
    // The connected internal node y (a continuous net) has a register line and a node line.
    EXPECT_NE(topText.find("\nreg_vars 1\nr 0 y 1 0 0\n"), std::string::npos) << topText;
    // The port x is not counted among the nodes, so y is the one entry left.
    ASSERT_EQ(structure->nodes.size(), 1u);
    EXPECT_EQ(structure->nodes[0]->name, "y");
}

TEST(CompiledModuleTest, ConnectionsAreBoundInTheModule)
{
    // The source mixes the kinds of connection that binding must tell apart: a concatenation, the
    // undeclared name u, the port p and the parameter k.
    CompiledSource source("module cap(a, b);\n"
                          "  inout a, b;\n"
                          "  electrical a, b;\n"
                          "  analog I(a, b) <+ ddt(V(a, b));\n"
                          "endmodule\n"
                          "module top(p);\n"
                          "  inout p;\n"
                          "  electrical p, a, b;\n"
                          "  parameter real k = 1;\n"
                          "  cap c1({a, b}, u);\n"
                          "  cap c2(p, k);\n"
                          "endmodule\n");
    ASSERT_EQ(source.error(), "");
    // The symbols are examined before the text is asked for, so what is checked here was already
    // done by the parse and not by the writer.
    ModuleRep* top = source.module("top");
    ASSERT_NE(top, nullptr);
    // The concatenation has a net of its own, named after the child and the position.
    std::string net = "__CC_" + top->childInstances()[0]->cName + "_0";
    const Symbol* joined = top->findSymbol(net);
    ASSERT_NE(joined, nullptr);
    // Kind 9 is a vector node and kind 8, expected for u below, a scalar one. The net of a
    // concatenation is a vector.
    EXPECT_EQ(joined->kind(), 9);
    // An undeclared connected name becomes a node; every named net is marked connected.
    const Symbol* u = top->findSymbol("u");
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->kind(), 8);
    EXPECT_TRUE(u->childRef());
    EXPECT_TRUE(top->findSymbol("a")->childRef());
    // A parameter passed to a port is a value, not a net.
    EXPECT_FALSE(top->findSymbol("k")->childRef());

    std::string text = source.text("top");
    std::string errors;
    std::unique_ptr<ModuleStructure> structure = readBack(text, errors);
    EXPECT_EQ(errors, "") << text;
    ASSERT_TRUE(structure);
    EXPECT_EQ(structure->vectorConcatNames, (std::vector<std::string> {net})) << text;
    // This is position 1 of c2: the parameter k is written as the expression token e0 instead of a
    // net token.
    EXPECT_NE(text.find("\n1 e0\n"), std::string::npos) << text;
    // The new node has no discipline: its register line carries the wire type, and it keeps
    // its node token.
    EXPECT_NE(text.find("\nr 2 u 9 0 0\n"), std::string::npos) << text;
    // Position 1 of c1 is u. Nodes are numbered by name, and the net of the concatenation gets no
    // node line, so a is n0, b is n1 and u is n2.
    EXPECT_NE(text.find("\n1 n2\n"), std::string::npos) << text;
    ASSERT_EQ(structure->children.size(), 2u);
}

// Every element of a concatenation used as a connection becomes a connection term of its own,
// at any depth, and its net is marked as connected.
TEST(CompiledModuleTest, ConcatenationElementsBecomeConnectionTerms)
{
    const char* cap = "module cap(a, b);\n"
                      "  inout a, b;\n"
                      "  electrical a, b;\n"
                      "  analog I(a, b) <+ ddt(V(a, b));\n"
                      "endmodule\n";
    CompiledSource source(std::string(cap) +
        "module top(p);\n"
        "  inout p;\n"
        "  electrical p, a, b, c;\n"
        "  cap c1({a, {b, c}}, p);\n"
        "endmodule\n");
    ASSERT_EQ(source.error(), "");
    ModuleRep* top = source.module("top");
    ASSERT_NE(top, nullptr);
    const ChildInstance* child = top->childInstances()[0];
    const ConnTermList& terms = *child->instanceItem->ordered;
    // concatenation() gives null for a term that is not a concatenation, hence the check before
    // its elements are used.
    const ConcatExpr* outer = terms[0]->concatenation();
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(outer->elements()->size(), 2u);
    EXPECT_NE(dynamic_cast<const ConnTerm*>((*outer->elements())[0]), nullptr);
    // The nesting is kept: {b, c} stays one element of the outer list and is not flattened into
    // it, so the outer size is 2 and not 3.
    const auto* inner = dynamic_cast<const ConcatExpr*>((*outer->elements())[1]);
    ASSERT_NE(inner, nullptr);
    for (const GenericExpr* element : *inner->elements())
        EXPECT_NE(dynamic_cast<const ConnTerm*>(element), nullptr);
    // b and c sit one level deeper than a, so this fails if marking stops at the outer list.
    for (const char* name : {"a", "b", "c"}) EXPECT_TRUE(top->findSymbol(name)->childRef()) << name;
    std::string errors;
    std::unique_ptr<ModuleStructure> structure = readBack(source.text("top"), errors);
    EXPECT_EQ(errors, "");
    ASSERT_TRUE(structure);

    // An expression element (allowed in mixed-signal mode) is a term with an expression.
    CompiledSource valued(std::string(cap) +
        "module top(p);\n"
        "  inout p;\n"
        "  electrical p, a;\n"
        "  parameter real k = 1;\n"
        "  cap c1({a, k + 1}, p);\n"
        "endmodule\n");
    ASSERT_EQ(valued.error(), "");
    const ConcatExpr* pair =
        (*valued.module("top")->childInstances()[0]->instanceItem->ordered)[0]->concatenation();
    ASSERT_NE(pair, nullptr);
    const auto* term = dynamic_cast<const ConnTerm*>((*pair->elements())[1]);
    ASSERT_NE(term, nullptr);
    // For k + 1 the term has no net name, and the expression takes its place.
    EXPECT_EQ(term->netName(), nullptr);
    EXPECT_NE(term->expression(), nullptr);
}

TEST(CompiledModuleTest, AnalogFunctionsAreListedByName)
{
    CompiledSource source("module f(a);\n"
                          "  inout a;\n"
                          "  electrical a;\n"
                          "  analog function real g;\n"
                          "    input x; output y; real x, y;\n"
                          "    begin y = x; g = x; end\n"
                          "  endfunction\n"
                          "  analog function real add;\n"
                          "    input x, z; real x, z;\n"
                          "    add = x + z;\n"
                          "  endfunction\n"
                          "  real t;\n"
                          "  analog begin t = add(1.0, 2.0); V(a) <+ t; end\n"
                          "endmodule\n");
    ASSERT_EQ(source.error(), "");
    std::string text = source.text("f");
    // Numbers follow the names, so add is fn0 although g is declared first. A function with an
    // output argument is listed as OUTFN in place of its argument count.
    EXPECT_NE(text.find("\nfuncdefs 2\nfn0 add args=2\nfn1 g OUTFN\n"), std::string::npos) << text;
    std::string errors;
    std::unique_ptr<ModuleStructure> structure = readBack(text, errors);
    EXPECT_EQ(errors, "") << text;
}

// The reader's tree as text: a node, then its children in brackets.
std::string treeOf(const SexprNode& node)
{
    // The opening parenthesis belongs to the node's own text, so (_ix n0 i{1}) comes out as
    // (_ix[n0 i{1}] with a square bracket at the end. The expected strings below look unbalanced
    // for this reason.
    std::string text = node.text;
    if (node.children.empty()) return text;
    text += "[";
    for (std::size_t i = 0; i < node.children.size(); ++i)
        text += (i ? " " : "") + treeOf(node.children[i]);
    return text + "]";
}

// A child master with two scalar ports, for the cases that connect single nets.
const char* const kTwoPorts = "module sub(a, b);\n"
                              "  inout a, b;\n"
                              "  electrical a, b;\n"
                              "  analog V(a, b) <+ 0;\n"
                              "endmodule\n";
// Port a is two wide, so that it matches a two-element concatenation such as {bus[1], p}.
const char* const kVectorPort = "module vsub(a, b);\n"
                                "  inout [1:0] a;\n"
                                "  inout b;\n"
                                "  electrical [1:0] a;\n"
                                "  electrical b;\n"
                                "  analog V(a[0], b) <+ 0;\n"
                                "endmodule\n";

// What a stored text says reads back as what was meant: each case compiles a module named top,
// writes its structure text, has the model library's reader read it back and looks at what the
// reader holds.
TEST(CompiledModuleTest, StoredTextReadsBackAsMeant)
{
    // The label in what is attached to failures, source is compiled after the disciplines, and
    // check receives the structure once it has been read without errors. An ASSERT inside a check
    // leaves that function alone, not the whole test.
    struct Case {
        const char* what;
        std::string source;
        std::function<void(const ModuleStructure&)> check;
    };
    const Case cases[] = {
        {"a vector element connected to a port is an element of its vector's node",
            std::string(kTwoPorts) +
                "module top(p);\n"
                "  inout p;\n"
                "  electrical p;\n"
                "  electrical [2:0] bus;\n"
                "  sub x(bus[1], p);\n"
                "endmodule\n",
            [](const ModuleStructure& s) {
                // Selecting one element needs no net of its own, unlike the concatenation in the
                // next case.
                EXPECT_TRUE(s.vectorConcatNames.empty());
                ASSERT_EQ(s.nodes.size(), 1u);
                EXPECT_EQ(s.nodes[0]->name, "bus");
                ASSERT_EQ(s.children.size(), 1u);
                ASSERT_EQ(s.children[0]->termExprs.size(), 2u);
                // bus is the single node, hence n0, and the selected index 1 follows it. The port
                // p is written with its port token t0.
                EXPECT_EQ(treeOf(s.children[0]->termExprs[0]), "(_ix[n0 i{1}]");
                EXPECT_EQ(treeOf(s.children[0]->termExprs[1]), "t0");
            }},
        {"a vector element inside a concatenation",
            std::string(kVectorPort) +
                "module top(p);\n"
                "  inout p;\n"
                "  electrical p;\n"
                "  electrical [2:0] bus;\n"
                "  vsub x({bus[1], p}, p);\n"
                "endmodule\n",
            [](const ModuleStructure& s) {
                ASSERT_EQ(s.vectorConcatNames.size(), 1u);
                // rfind with position 0 tests for a prefix; the rest of the name depends on the
                // child's name in the compiled module.
                EXPECT_EQ(s.vectorConcatNames[0].rfind("__CC_", 0), 0u) << s.vectorConcatNames[0];
                EXPECT_EQ(treeOf(s.vectorConcatExprs[0]), "(_concat[(_ix[n0 i{1}] t0]");
                ASSERT_EQ(s.children.size(), 1u);
                ASSERT_EQ(s.children[0]->termExprs.size(), 2u);
                // The child refers to the concatenation by its stored id, not by its place in the
                // list.
                EXPECT_EQ(treeOf(s.children[0]->termExprs[0]),
                    "v" + std::to_string(s.vectorConcatIds[0]));
            }},
        {"an if with several statements in the static check is one tree",
            "module top(a, b);\n"
            "  inout a, b;\n"
            "  electrical a, b, c;\n"
            "  parameter integer sw = 1;\n"
            "  parameter real r = 1;\n"
            "  real k, g;\n"
            "  analog begin\n"
            "    if (sw > 0) begin\n"
            "      k = r * 2;\n"
            "      g = k + 1;\n"
            "    end else begin\n"
            "      k = 0;\n"
            "      g = 0;\n"
            "    end\n"
            "    if (g > 1)\n"
            "      V(a, c) <+ 0;\n"
            "    else\n"
            "      I(a, c) <+ V(a, c) / r;\n"
            "    I(c, b) <+ V(c, b) / r;\n"
            "  end\n"
            "endmodule\n",
            [](const ModuleStructure& s) {
                // The assignments that decide the collapse, then the collapse itself.
                ASSERT_EQ(s.staticChecks.size(), 2u);
                // The first tree is the choice on sw: condition, then-part and else-part, each
                // part holding its two assignments. With the defaults sw = 1 and r = 1 it gives k
                // = 2 and g = 3, so the later test g > 1 cannot be decided without it.
                const SexprNode& choice = s.staticChecks[0];
                EXPECT_EQ(choice.text, "(if");
                ASSERT_EQ(choice.children.size(), 3u) << treeOf(choice);
                EXPECT_EQ(choice.children[1].children.size(), 2u) << treeOf(choice);
                EXPECT_EQ(choice.children[2].children.size(), 2u) << treeOf(choice);
                EXPECT_EQ(treeOf(s.staticChecks[1]).substr(0, 4), "(if[")
                    << treeOf(s.staticChecks[1]);
            }},
        {"a closing brace inside a string attribute of a child",
            std::string(kTwoPorts) +
                "module top(p);\n"
                "  inout p;\n"
                "  electrical p;\n"
                "  (* desc = \"x}y\", keep *) sub x(p, p);\n"
                "endmodule\n",
            [](const ModuleStructure& s) {
                ASSERT_EQ(s.children.size(), 1u);
                const std::vector<AttrItem>& attributes = s.children[0]->attributes;
                ASSERT_EQ(attributes.size(), 2u);
                EXPECT_EQ(attributes[0].name.get(), "desc");
                // If the value ended at the first closing brace, it would be cut to x and the
                // following attribute keep would be misread.
                EXPECT_EQ(std::get<std::string>(attributes[0].value), "x}y");
                EXPECT_EQ(attributes[1].name.get(), "keep");
            }},
        {"the analog functions with their numbers",
            "module top(a);\n"
            "  inout a;\n"
            "  electrical a;\n"
            "  analog function real g;\n"
            "    input x; output y; real x, y;\n"
            "    begin y = x; g = x; end\n"
            "  endfunction\n"
            "  analog function real add;\n"
            "    input x, z; real x, z;\n"
            "    add = x + z;\n"
            "  endfunction\n"
            "  analog V(a) <+ add(1.0, 2.0);\n"
            "endmodule\n",
            [](const ModuleStructure& s) {
                EXPECT_EQ(s.functions, (std::map<std::string, int> {{"add", 0}, {"g", 1}}));
            }},
    };
    // The ASSERT checks written directly in this loop leave the whole test, so the remaining cases
    // do not run after a failed compile or read.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CompiledSource source(c.source);
        ASSERT_EQ(source.error(), "");
        std::string text = source.text("top");
        std::string errors;
        std::unique_ptr<ModuleStructure> structure = readBack(text, errors);
        EXPECT_EQ(errors, "") << text;
        ASSERT_TRUE(structure) << text;
        c.check(*structure);
        // HasFailure covers the test so far, so after one failing case the texts of later cases
        // are printed too.
        if (::testing::Test::HasFailure()) std::cout << text;
    }
}

} // namespace

} // namespace compiled_module_test
