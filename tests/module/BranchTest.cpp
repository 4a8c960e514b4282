// Branches of a module: declarations and their messages, named, element, port and unnamed
// branches, probes and contributions, classification, the end-of-module branch steps and the
// matrix entries of classified branches.
#include "ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/BranchValue.h"
#include "ast/expr/IntegerConst.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/CondStmnt.h"
#include "codegen/ModuleCodeGen.h"
#include "module/Branch.h"
#include "module/SymbolKind.h"

namespace branch_test {

using namespace VLX;
using moduletest::ModuleUnderTest;
using testsupport::errorOf;

namespace {

// Literal bounds and indices, owned by the test.
class Exprs {
public:
    explicit Exprs(ModuleUnderTest& m) : m_(m) { }
    // The pointer stays valid as long as this object: when the vector grows it moves the
    // unique_ptrs, not the expressions they own.
    GenericExpr* number(int value)
    {
        owned_.emplace_back(new IntegerConst(&m_.context(), value, SourceLocation(), nullptr));
        return owned_.back().get();
    }
    // 1 + 1: an index that is no literal.
    GenericExpr* expression()
    {
        owned_.emplace_back(new AddExpr(&m_.context(),
            new IntegerConst(&m_.context(), 1, SourceLocation(), nullptr),
            new IntegerConst(&m_.context(), 1, SourceLocation(), nullptr), SourceLocation(),
            nullptr));
        return owned_.back().get();
    }
    // An identifier that is not bound: not static.
    GenericExpr* variable(const char* name)
    {
        owned_.emplace_back(new SymbolicIdentifier(&m_.context(),
            m_.session().unit().design()->internString(name), nullptr, SourceLocation(), nullptr));
        return owned_.back().get();
    }
    // The range just points to its bounds; owned_ keeps those alive and ranges_ the pair itself,
    // so both last as long as this object. The left bound may be the larger one, as in range(3,
    // 0).
    RangePair* range(int left, int right)
    {
        ranges_.push_back(std::make_unique<RangePair>());
        ranges_.back()->left = number(left);
        ranges_.back()->right = number(right);
        return ranges_.back().get();
    }

private:
    // Its context makes the expressions, so the module has to be declared before the Exprs in a
    // test and is then destroyed after it.
    ModuleUnderTest& m_;
    std::vector<std::unique_ptr<GenericExpr>> owned_;
    std::vector<std::unique_ptr<RangePair>> ranges_;
};

// Looks up or creates the unnamed branch between two nodes given without indices; a null second
// node stands for ground. When swapped is given it is written in both cases, so a caller sees
// false as well as true.
Branch* unnamed(ModuleRep& m, const char* first, const char* second, bool* swapped = nullptr,
    const char* access = "V")
{
    bool flag = false;
    Branch* branch =
        m.getUnnamedBranch(access, first, nullptr, second, nullptr, flag, SourceLocation());
    if (swapped) *swapped = flag;
    return branch;
}

struct MessageCase {
    // Becomes the test's name once the generator has replaced the characters that gtest does not
    // accept.
    const char* label;
    std::function<void(ModuleRep&, Exprs&)> action;
    // Compared with the whole text; an empty string means that the action must raise nothing.
    std::string error;
};

class BranchMessageTest : public ::testing::TestWithParam<MessageCase> { };

TEST_P(BranchMessageTest, RaisesTheMessage)
{
    const MessageCase& test = GetParam();
    ModuleUnderTest m;
    Exprs e(m);
    // The nodes differ in what the cases need: a and b share a discipline, t has another, bare has
    // none, and v is a vector with the indices 0 to 3.
    m->declareNode("a", "el", nullptr, nullptr);
    m->declareNode("b", "el", nullptr, nullptr);
    m->declareNode("t", "th", nullptr, nullptr);
    m->declareNode("bare", nullptr, nullptr, nullptr);
    m->declareVectorNode("v", "el", e.range(3, 0));
    EXPECT_EQ(errorOf([&] { test.action(m.module(), e); }), test.error);
}

// The cases also show where a check sits. An index on a scalar and a whole vector in a scalar
// branch are refused by declareVectorBranch, while bounds and indices that are not static are
// refused by addBranch.
INSTANTIATE_TEST_SUITE_P(Messages, BranchMessageTest,
    ::testing::Values(MessageCase {"indexed scalar node",
                          [](ModuleRep& m, Exprs& e) {
                              m.declareVectorBranch("br", nullptr, "a", e.number(1), "b", nullptr);
                          },
                          "Error: Attempt to index non-vector quantity 'a'."},
        MessageCase {"indexed scalar second node",
            [](ModuleRep& m, Exprs& e) {
                m.declareVectorBranch("br", nullptr, "a", nullptr, "b", e.number(1));
            },
            "Error: Attempt to index non-vector quantity 'b'."},
        MessageCase {"whole vector in a scalar branch",
            [](ModuleRep& m, Exprs&) {
                // Without a range br is scalar, so v would need an index to name one of its
                // elements.
                m.declareVectorBranch("br", nullptr, "a", nullptr, "v", nullptr);
            },
            "Error: A vector node ('v') cannot be used in declaring scalar branch 'br'."},
        MessageCase {"a vector branch over whole vectors is fine",
            [](ModuleRep& m, Exprs& e) {
                // The range 0 to 3 has as many elements as v, though v was declared from 3 down to
                // 0, and the scalar a is accepted as the other end.
                m.declareVectorBranch("br", e.range(0, 3), "v", nullptr, "a", nullptr);
            },
            ""},
        MessageCase {"non-static branch bound",
            [](ModuleRep& m, Exprs& e) {
                // One bound is replaced and the other stays a constant: a single bound that is not
                // static is enough for the error.
                RangePair* range = e.range(0, 3);
                range->left = e.variable("x");
                m.addBranch("br", range, "v", nullptr, "a", nullptr);
            },
            "Error: Vector bounds for branch 'br' can only use parameters and constants."},
        MessageCase {"non-static first node index",
            [](ModuleRep& m, Exprs& e) {
                m.addBranch("br", nullptr, "v", e.variable("x"), "a", nullptr);
            },
            "Error: Bounds for vector net 'v' caon only use parameters and constants."},
        MessageCase {"non-static second node index",
            [](ModuleRep& m, Exprs& e) {
                m.addBranch("br", nullptr, "a", nullptr, "v", e.variable("x"));
            },
            "Error: Bounds for vector net 'v' can only use parameters and constants."},
        MessageCase {"node without discipline",
            [](ModuleRep& m, Exprs&) { m.declareBranch("br", "bare", "a"); },
            "Error: Nodes in a branch declaration must have a discipline specified."},
        MessageCase {"different disciplines",
            [](ModuleRep& m, Exprs&) { m.declareBranch("br", "a", "t"); },
            "Error: Currently, both nodes in a branch declaration must have the same "
            "discipline."},
        MessageCase {"unknown branch",
            [](ModuleRep& m, Exprs&) { m.resolveAccess("nob", SourceLocation()); },
            "Error: Unable to access nob."},
        MessageCase {"accessed node without discipline",
            [](ModuleRep& m, Exprs&) { unnamed(m, "bare", "a"); },
            "Error: Nodes which are accessed must have a discipline specified."},
        MessageCase {"incompatible access", [](ModuleRep& m, Exprs&) { unnamed(m, "a", "t"); },
            "Error: Incompatible access specifiers in access operation 'V(a, t)'."},
        MessageCase {"port branch of a node",
            [](ModuleRep& m, Exprs&) { m.getPortBranch("a", SourceLocation()); },
            "Error: There is no port named 'a' in module 'm'."},
        MessageCase {"index out of range",
            [](ModuleRep& m, Exprs& e) {
                bool swapped = false;
                // 4 is the first index past the end. The message gives the range with the lower
                // bound first, [0, 3], although v was declared with 3 on the left.
                m.getUnnamedBranch(
                    "V", "v", e.number(4), nullptr, nullptr, swapped, SourceLocation());
            },
            "Error: In accessing 'v', array index '4' is out of allowed range [0, 3]."}),
    [](const ::testing::TestParamInfo<MessageCase>& info) {
        // gtest accepts letters, digits and underscores in a name, so a blank in the label turns
        // into an underscore. The cast matters because isalnum is undefined for negative char
        // values.
        std::string name;
        for (const char* p = info.param.label; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

} // namespace

namespace {

// A module with ports p and q, nodes a, b and n (internal), ground g, all of discipline el.
class BranchModule {
public:
    explicit BranchModule(std::vector<std::string> options = {}) : m(std::move(options))
    {
        // p and q are entered in the header and then declared like the internal nodes; g is
        // declared as an ordinary node before declareGround marks it.
        m->addHeaderPort("p");
        m->addHeaderPort("q");
        for (const char* node : {"p", "q", "a", "b", "n", "g"})
            m->declareNode(node, "el", nullptr, nullptr);
        m->declareGround("g");
    }
    ModuleRep& operator*() { return m.module(); }
    ModuleRep* operator->() { return &m.module(); }
    // Open to the tests, which take the context and the session from it, as in m.m.context().
    ModuleUnderTest m;
};

// The error text an action raises; "" for none.
std::string errorText(const std::function<void()>& action)
{
    // The text is what() unchanged, with the line end after the message, so tests either search in
    // it or include that line end. Another kind of exception is not caught and fails the test.
    try {
        action();
    } catch (const CompilerError& error) {
        return error.what();
    }
    return "";
}

TEST(UnnamedBranch, GroundIsDroppedSoBothFormsShareOneBranch)
{
    BranchModule m;
    Branch* single = unnamed(*m, "a", nullptr);
    Branch* toGround = unnamed(*m, "a", "g");
    EXPECT_EQ(single, toGround);
    // The name is built as _ub_, the first node, an underscore and _gnd in place of the missing
    // node, which gives the two underscores in a row.
    EXPECT_EQ(single->name(), "_ub_a__gnd");
    EXPECT_EQ(single->secondNode(), "");
    EXPECT_EQ(m->getSymbolKind("_ub_a__gnd"), SymbolBranch);
    EXPECT_EQ(m->findSymbol("_ub_a__gnd")->target(), single);
    EXPECT_FALSE(single->isDeclared());
    EXPECT_EQ(single->potentialAccessName(), "V");
    EXPECT_EQ(single->flowAccessName(), "I");
}

TEST(UnnamedBranch, TheOtherOrderFindsTheBranchAndReportsTheSwap)
{
    BranchModule m;
    // Starts as true so that the check for false shows that the call really sets it.
    bool swapped = true;
    Branch* forward = unnamed(*m, "a", "b", &swapped);
    EXPECT_FALSE(swapped);
    Branch* backward = unnamed(*m, "b", "a", &swapped, "I");
    EXPECT_EQ(forward, backward);
    EXPECT_TRUE(swapped);
    EXPECT_EQ(forward->name(), "_ub_a_b");
    EXPECT_EQ(m->branches().size(), 1u);
}

TEST(UnnamedBranch, NodePairsWithTheSameNameTextStayTwoBranches)
{
    // Both pairs, a_b with c and a with b_c, give the text _ub_a_b_c. Branches are found by their
    // nodes and not by this text, so the second pair gets its own branch, and a 1 is appended to
    // keep its name unique.
    ModuleUnderTest m;
    for (const char* node : {"a_b", "c", "a", "b_c"}) m->declareNode(node, "el", nullptr, nullptr);
    Branch* first = unnamed(m.module(), "a_b", "c");
    Branch* second = unnamed(m.module(), "a", "b_c");
    EXPECT_NE(first, second);
    EXPECT_EQ(first->name(), "_ub_a_b_c");
    EXPECT_EQ(second->name(), "_ub_a_b_c1");
    EXPECT_EQ(unnamed(m.module(), "b_c", "a"), second);
}

TEST(UnnamedBranch, NodesWithoutDisciplineTakeTheAccessNames)
{
    ModuleUnderTest m;
    m->declareNode("h", nullptr, nullptr, nullptr);
    m->findSymbol("h")->setHidden(1); // an inherited connection
    Branch* branch = unnamed(m.module(), "h", nullptr, nullptr, "V");
    EXPECT_EQ(branch->flowAccessName(), "I");
    EXPECT_EQ(branch->potentialAccessName(), "V");
}

TEST(PortBranch, CreatedOnceToTheExternalNodeAndOtherBranchesMove)
{
    BranchModule m;
    // Made before the port branch, so it still starts at p itself.
    Branch* other = unnamed(*m, "p", "a");
    Branch* port = m->getPortBranch("p", SourceLocation());
    EXPECT_EQ(port->name(), "_pb_p");
    EXPECT_EQ(port->firstNode(), "p");
    EXPECT_EQ(port->secondNode(), "_Ext_p");
    EXPECT_TRUE(port->isPortBranch());
    EXPECT_TRUE(port->isDeclared());
    EXPECT_EQ(m->getSymbolKind("_Ext_p"), SymbolInternalNode);
    EXPECT_STREQ(m->nodeDiscipline("_Ext_p")->name(), "el");
    EXPECT_EQ(m->getPortBranch("p", SourceLocation()), port);
    EXPECT_TRUE(m->hasPortBranch("p"));
    EXPECT_FALSE(m->hasPortBranch("q"));
    // Afterwards the other branches on p start at _Ext_p, which places the port branch in series
    // between p and them. The port branch has to keep p as its first node, or it would join _Ext_p
    // with itself.
    for (const auto& entry : m->branches()) entry.second->useExternalPortNodes(*m);
    EXPECT_EQ(other->firstNode(), "_Ext_p");
    EXPECT_EQ(other->secondNode(), "a");
    EXPECT_EQ(port->firstNode(), "p");
}

TEST(PortBranch, AllCurrentsMakeAReadVoltageBranchPerPort)
{
    BranchModule m({"-B"});
    m->createPortBranches();
    ASSERT_NE(m->findBranch("_pb_p"), nullptr);
    ASSERT_NE(m->findBranch("_pb_q"), nullptr);
    Branch* port = m->findBranch("_pb_q");
    // No statement reads or drives this branch. createPortBranches sets the marks itself, and the
    // potential contribution among them is what makes it a voltage branch.
    EXPECT_TRUE(port->isFlowProbed());
    EXPECT_TRUE(port->isFlowProbedElsewhere());
    EXPECT_TRUE(port->hasPotentialContribution());
    EXPECT_EQ(port->branchType(), VoltageBranch);
}

TEST(VectorBranch, AnElementJoinsTheNodeElementsAtTheSameOffset)
{
    ModuleUnderTest m;
    Exprs e(m);
    // The elements are matched by offset, not by index: br[2] is 2 past the start of 0 to 3, so it
    // joins a[0 + 2] and b[4 + 2], that is a[2] and b[6].
    m->declareVectorNode("a", "el", e.range(0, 3));
    m->declareVectorNode("b", "el", e.range(4, 7));
    RangePair* range = e.range(0, 3);
    m->declareVectorBranch("br", range, "a", nullptr, "b", nullptr);
    m->addBranch("br", range, "a", nullptr, "b", nullptr);
    // The vector as a whole is no branch. Its elements are, and they are reached through their
    // encoded names; resolving the same name again gives the same object.
    EXPECT_EQ(m->findBranch("br"), nullptr);
    const char* element = m->encodeVectorElementName("br", e.number(2), SourceLocation());
    Branch* branch = m->resolveAccess(element, SourceLocation());
    ASSERT_NE(branch, nullptr);
    EXPECT_EQ(m->elementDisplayName(branch->firstNode().c_str()), "a[2]");
    EXPECT_EQ(m->elementDisplayName(branch->secondNode().c_str()), "b[6]");
    EXPECT_TRUE(branch->isDeclared());
    EXPECT_EQ(m->resolveAccess(element, SourceLocation()), branch);
}

TEST(VectorBranch, ANodeGivenWithItsIndexIsUsedAsWritten)
{
    ModuleUnderTest m;
    Exprs e(m);
    m->declareVectorNode("a", "el", e.range(0, 3));
    m->declareNode("c", "el", nullptr, nullptr);
    RangePair* range = e.range(1, 2);
    // Index 3 is written with the node, so br[2] uses a[3] and no offset is added to it. The
    // scalar c likewise serves unchanged.
    m->declareVectorBranch("br", range, "a", e.number(3), "c", nullptr);
    m->addBranch("br", range, "a", e.number(3), "c", nullptr);
    Branch* branch = m->resolveAccess(
        m->encodeVectorElementName("br", e.number(2), SourceLocation()), SourceLocation());
    EXPECT_EQ(m->elementDisplayName(branch->firstNode().c_str()), "a[3]");
    EXPECT_EQ(branch->secondNode(), "c");
}

TEST(DeclaredBranch, ScalarBranchBetweenElements)
{
    ModuleUnderTest m;
    Exprs e(m);
    m->declareVectorNode("a", "el", e.range(0, 3));
    m->declareNode("c", "el", nullptr, nullptr);
    // A scalar branch is added without a call to declareVectorBranch. It is stored under its plain
    // name, so findBranch and resolveAccess both find it by br.
    m->addBranch("br", nullptr, "a", e.number(1), "c", nullptr);
    Branch* branch = m->findBranch("br");
    ASSERT_NE(branch, nullptr);
    EXPECT_EQ(m->elementDisplayName(branch->firstNode().c_str()), "a[1]");
    EXPECT_EQ(m->getSymbolKind("br"), SymbolBranch);
    EXPECT_EQ(m->resolveAccess("br", SourceLocation()), branch);
}

// How a branch is classified from its marks.
struct TypeCase {
    const char* label;
    std::vector<std::string> options;
    // True takes the unnamed branch between a and b, false declares br between them. The same
    // marks can classify the two differently, as the cases with -B show.
    bool unnamedBranch;
    // Applied to the new branch before its type is asked for; the marks stand in for the
    // statements of a module.
    std::function<void(Branch&)> marks;
    int type;
};

class BranchTypeTest : public ::testing::TestWithParam<TypeCase> { };

TEST_P(BranchTypeTest, Classifies)
{
    const TypeCase& test = GetParam();
    BranchModule m(test.options);
    Branch* branch = test.unnamedBranch ? unnamed(*m, "a", "b") : m->declareBranch("br", "a", "b");
    test.marks(*branch);
    EXPECT_EQ(branch->branchType(), test.type);
}

// A flow contribution alone leaves an implicit current branch, and reading the flow as well makes
// it a current branch. A potential contribution gives a voltage branch; adding a flow contribution
// to it gives a switch branch.
INSTANTIATE_TEST_SUITE_P(Types, BranchTypeTest,
    ::testing::Values(TypeCase {"nothing", {}, false, [](Branch&) {}, ImplicitCurrentBranch},
        TypeCase {
            "flow read only", {}, true, [](Branch& b) { b.noteFlowProbe(nullptr); }, VoltageBranch},
        TypeCase {"flow contributed", {}, false,
            [](Branch& b) { b.addFlowContribution(nullptr, nullptr); }, ImplicitCurrentBranch},
        TypeCase {"flow contributed all currents", {"-B"}, false,
            [](Branch& b) { b.addFlowContribution(nullptr, nullptr); }, CurrentBranch},
        TypeCase {"unnamed flow contributed all currents", {"-B"}, true,
            [](Branch& b) { b.addFlowContribution(nullptr, nullptr); }, ImplicitCurrentBranch},
        TypeCase {"flow contributed and read", {}, true,
            [](Branch& b) {
                b.addFlowContribution(nullptr, nullptr);
                b.noteFlowProbe(nullptr);
            },
            CurrentBranch},
        TypeCase {"potential", {}, true,
            [](Branch& b) { b.addPotentialContribution(nullptr, nullptr); }, VoltageBranch},
        TypeCase {"zero potential", {}, true,
            [](Branch& b) { b.addZeroPotentialContribution(nullptr, nullptr); }, VoltageBranch},
        TypeCase {"potential and flow", {}, true,
            [](Branch& b) {
                b.addPotentialContribution(nullptr, nullptr);
                b.addFlowContribution(nullptr, nullptr);
            },
            SwitchBranch},
        TypeCase {"potential on some paths", {}, true,
            [](Branch& b) {
                // After the contribution the potential counts as set on all paths. Clearing that
                // leaves paths without it, so the branch has to switch.
                b.addPotentialContribution(nullptr, nullptr);
                b.clearPotentialOnAllPaths();
            },
            SwitchBranch},
        TypeCase {"permanently shorted", {}, true,
            [](Branch& b) {
                // The permanent short outweighs the potential contribution, which alone would give
                // a voltage branch.
                b.addPotentialContribution(nullptr, nullptr);
                b.setPermanentlyShorted();
            },
            ImplicitCurrentBranch}),
    [](const ::testing::TestParamInfo<TypeCase>& info) {
        // Labels that differ just in the replaced characters would give equal names, which gtest
        // refuses.
        std::string name;
        for (const char* p = info.param.label; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// A short in the then-arm of a parameter-decided `if`, a flow source in its else-arm.
struct ShortCase {
    const char* label;
    std::vector<std::string> options;
    // Also decides the expected answer on the short: the test expects a static short exactly when
    // this is ImplicitCurrentBranch.
    int type;
};

class StaticShortTest : public ::testing::TestWithParam<ShortCase> { };

TEST_P(StaticShortTest, ShortInOneArmFlowInTheOther)
{
    BranchModule m(GetParam().options);
    // n is an internal node, which a static short needs at one end: the held case that puts the
    // port p in its place loses the short.
    Branch* branch = unnamed(*m, "p", "n");
    CondStmnt decision(&m.m.context(),
        new IntegerConst(&m.m.context(), 1, SourceLocation(), nullptr), nullptr, nullptr,
        SourceLocation());
    // The two guards name the same decision and condition and differ in the last number, 1 for the
    // then-arm and 2 for the else-arm. This tells the branch that the short and the flow cannot be
    // active together.
    IfBranchGuard thenArm {&decision, decision.condition(), 1};
    IfBranchGuard elseArm {&decision, decision.condition(), 2};
    branch->addZeroPotentialContribution(nullptr, &thenArm);
    branch->addFlowContribution(nullptr, &elseArm);
    EXPECT_EQ(branch->isStaticallyShorted(), GetParam().type == ImplicitCurrentBranch);
    EXPECT_EQ(branch->branchType(), GetParam().type);
}

// The marks are the same in the three cases. By default the short is resolved by aliasing the
// nodes; with -Xno-alias or -B the branch remains a switch branch.
INSTANTIATE_TEST_SUITE_P(Aliasing, StaticShortTest,
    ::testing::Values(ShortCase {"aliasing", {}, ImplicitCurrentBranch},
        ShortCase {"no_alias", {"-Xno-alias"}, SwitchBranch},
        ShortCase {"all_currents", {"-B"}, SwitchBranch}),
    [](const ::testing::TestParamInfo<ShortCase>& info) { return info.param.label; });

TEST(StaticShort, NotWithTheFlowInTheSameArmOrAParallelBranch)
{
    BranchModule m;
    CondStmnt decision(&m.m.context(),
        new IntegerConst(&m.m.context(), 1, SourceLocation(), nullptr), nullptr, nullptr,
        SourceLocation());
    IfBranchGuard thenArm {&decision, decision.condition(), 1};
    IfBranchGuard elseArm {&decision, decision.condition(), 2};
    // Flow and short share the then-arm here, so the flow is present while the short holds, and
    // the branch cannot simply be dropped.
    Branch* sameArm = unnamed(*m, "p", "n");
    sameArm->addZeroPotentialContribution(nullptr, &thenArm);
    sameArm->addFlowContribution(nullptr, &thenArm);
    EXPECT_FALSE(sameArm->isStaticallyShorted());

    Branch* shorted = unnamed(*m, "q", "n");
    shorted->addZeroPotentialContribution(nullptr, &thenArm);
    shorted->addFlowContribution(nullptr, &elseArm);
    EXPECT_TRUE(shorted->isStaticallyShorted());
    // The new branch joins the same two nodes in the other order. Its existence alone ends the
    // static short, though it has no contributions yet.
    m->declareBranch("par", "n", "q");
    EXPECT_FALSE(shorted->isStaticallyShorted());
}

// From the checked stage on and while the completion runs, each branch keeps its answer; every
// change to the branches that can turn a shorted branch into a loaded one has to reach the kept
// answer, also for a branch made while the answers are kept (the parallel one). The completed
// module keeps none.
struct HeldShortCase {
    const char* label;
    // Gets the module, the shorted branch and the guard of the arm with the short, and must leave
    // the branch no longer statically shorted.
    std::function<void(ModuleRep&, Branch&, const IfBranchGuard&)> change;
};

class HeldShortTest : public ::testing::TestWithParam<HeldShortCase> { };

TEST_P(HeldShortTest, AChangeUnderTheHoldIsSeen)
{
    BranchModule m;
    CondStmnt decision(&m.m.context(),
        new IntegerConst(&m.m.context(), 1, SourceLocation(), nullptr), nullptr, nullptr,
        SourceLocation());
    IfBranchGuard thenArm {&decision, decision.condition(), 1};
    IfBranchGuard elseArm {&decision, decision.condition(), 2};
    Branch* shorted = unnamed(*m, "q", "n");
    shorted->addZeroPotentialContribution(nullptr, &thenArm);
    shorted->addFlowContribution(nullptr, &elseArm);
    m->enterStage(ModuleStage::checked);
    // This call stores the answer true. Without it the change below would meet no kept answer, and
    // a missed update would go unnoticed.
    EXPECT_TRUE(shorted->isStaticallyShorted());
    EXPECT_EQ(shorted->branchType(), ImplicitCurrentBranch);
    GetParam().change(*m, *shorted, thenArm);
    EXPECT_FALSE(shorted->isStaticallyShorted());
    // The question is asked again after each later stage, so that neither the remaining hold nor
    // its end at completion brings the old answer back.
    m->enterStage(ModuleStage::derived);
    EXPECT_FALSE(shorted->isStaticallyShorted());
    m->enterStage(ModuleStage::completed);
    EXPECT_FALSE(shorted->isStaticallyShorted());
}

// A kept answer stays while nothing tells the branch of a change, and the completed module has
// forgotten it: the answer is found again from the branch as it is.
TEST(HeldShort, TheCompletedModuleKeepsNoAnswer)
{
    BranchModule m;
    CondStmnt decision(&m.m.context(),
        new IntegerConst(&m.m.context(), 1, SourceLocation(), nullptr), nullptr, nullptr,
        SourceLocation());
    IfBranchGuard thenArm {&decision, decision.condition(), 1};
    IfBranchGuard elseArm {&decision, decision.condition(), 2};
    Branch* shorted = unnamed(*m, "q", "n");
    shorted->addZeroPotentialContribution(nullptr, &thenArm);
    shorted->addFlowContribution(nullptr, &elseArm);
    // Nothing changes the branch in this test, so the answer has to be the same before the hold,
    // under it and after it.
    EXPECT_TRUE(shorted->isStaticallyShorted());
    m->enterStage(ModuleStage::checked);
    EXPECT_TRUE(shorted->isStaticallyShorted());
    EXPECT_FALSE(shorted->isIndependentSource());
    m->enterStage(ModuleStage::completed);
    EXPECT_TRUE(shorted->isStaticallyShorted());
    EXPECT_FALSE(shorted->isIndependentSource());
}

// The end of the module enters each stage once and in order; a step that needs a later stage
// than the module has reached is refused. Both are internal errors at the module's header.
TEST(ModuleStageOrder, EachStageOnceAndInOrder)
{
    BranchModule m;
    EXPECT_EQ(m->stage(), ModuleStage::items);
    std::string name = m->name();
    // A new module is still at its items, so checked is refused. The message names the step that
    // asked, the module, the stage needed and the stage reached; find is used because more text
    // may surround it.
    EXPECT_NE(errorText([&] { m->requireStage(ModuleStage::checked, "the test"); })
                  .find("Internal error: the test needs the module '" + name +
                      "' checked; it is only with its items."),
        std::string::npos);
    m->enterStage(ModuleStage::declared);
    m->enterStage(ModuleStage::checked);
    // Having reached exactly the required stage is enough.
    EXPECT_EQ(errorText([&] { m->requireStage(ModuleStage::checked, "the test"); }), "");
    // Entering the current stage again is refused just like going back to an earlier one, which
    // the next check covers.
    EXPECT_NE(errorText([&] { m->enterStage(ModuleStage::checked); })
                  .find("Internal error: the module '" + name +
                      "' is checked already and cannot become checked."),
        std::string::npos);
    EXPECT_NE(errorText([&] { m->enterStage(ModuleStage::declared); }).find("Internal error"),
        std::string::npos);
    // The refused calls have left the stage as it was.
    EXPECT_EQ(m->stage(), ModuleStage::checked);
    // derived is passed over here without an error: a stage may be skipped, but not repeated or
    // entered backwards.
    m->enterStage(ModuleStage::completed);
    EXPECT_EQ(m->stage(), ModuleStage::completed);
}

// Each change breaks a different condition of the static short: no parallel branch, no reading of
// the flow, flow confined to the other arm, no potential besides the zero one, and an internal
// node at one end.
INSTANTIATE_TEST_SUITE_P(Changes, HeldShortTest,
    ::testing::Values(
        HeldShortCase {"parallel_branch",
            [](ModuleRep& m, Branch&, const IfBranchGuard&) { m.declareBranch("par", "n", "q"); }},
        HeldShortCase {"flow_probe",
            [](ModuleRep&, Branch& b, const IfBranchGuard&) { b.noteFlowProbe(nullptr); }},
        HeldShortCase {"unguarded_flow",
            [](ModuleRep&, Branch& b, const IfBranchGuard&) {
                // Without a guard the flow is present on every path, including the one where the
                // short holds.
                b.addFlowContribution(nullptr, nullptr);
            }},
        HeldShortCase {"potential_contribution",
            [](ModuleRep&, Branch& b, const IfBranchGuard& arm) {
                b.addPotentialContribution(nullptr, &arm);
            }},
        HeldShortCase {"internal_node_replaced_by_a_port",
            [](ModuleRep&, Branch& b, const IfBranchGuard&) { b.setSecondNode("p"); }}),
    [](const ::testing::TestParamInfo<HeldShortCase>& info) { return info.param.label; });

TEST(ProbeBranch, ReadingFlowAndPotentialWithoutContributionsFails)
{
    BranchModule m;
    Branch* named = m->declareBranch("br", "a", "b");
    // Both quantities are read while nothing contributes to either, so the branch has no equation
    // from which the two could follow.
    named->notePotentialProbe();
    named->noteFlowProbe(nullptr);
    EXPECT_NE(errorText([&] { named->checkProbeAccess(*m); })
                  .find("Accessing both the flow and potential of a probe branch\n      ( branch "
                        "'br', module 'm' ) is prohibited."),
        std::string::npos);
    // An unnamed branch is described by its nodes, and the missing second node is printed as 0.
    Branch* toGround = unnamed(*m, "a", nullptr);
    toGround->notePotentialProbe();
    toGround->noteFlowProbe(nullptr);
    EXPECT_NE(errorText([&] {
        toGround->checkProbeAccess(*m);
    }).find("( Unnamed branch (a, 0), module 'm' ) is prohibited."),
        std::string::npos);
    // One contribution is enough: the branch is no longer a probe branch, and the same two reads
    // are accepted.
    toGround->addFlowContribution(nullptr, nullptr);
    EXPECT_EQ(errorText([&] { toGround->checkProbeAccess(*m); }), "");
}

TEST(BranchSteps, GroundNodesAreDropped)
{
    BranchModule m;
    Branch* branch = m->declareBranch("br", "a", "g");
    // A declared branch keeps the name of the ground node until dropGroundNodes runs. An unnamed
    // branch differs: its ground node is already dropped when the branch is looked up.
    EXPECT_EQ(branch->secondNode(), "g");
    branch->dropGroundNodes(*m);
    EXPECT_EQ(branch->firstNode(), "a");
    EXPECT_EQ(branch->secondNode(), "");
}

TEST(BranchSteps, SolutionVariableTexts)
{
    BranchModule m;
    // Three forms are told apart. 0 stays as it is, _netoomr3 becomes an index into netOOMR with
    // its digits as the subscript, and a symbol of the module gives its mangled name. An unknown
    // name is an internal error, not an empty text.
    EXPECT_EQ(branchVarText(*m, "0"), "0");
    EXPECT_EQ(branchVarText(*m, "_netoomr3"), "pInst->netOOMR[3]");
    EXPECT_EQ(branchVarText(*m, "a"), m->getMangledSymbolName("a", nullptr));
    EXPECT_NE(errorText([&] {
        branchVarText(*m, "nothing");
    }).find("Internal error: the solution variable 'nothing' has no C text."),
        std::string::npos);
}

TEST(BranchEquations, VoltageBranchGetsItsRowsAndColumns)
{
    BranchModule m;
    m->addAnalogStatement(new CondStmnt(&m.m.context(),
        new IntegerConst(&m.m.context(), 1, SourceLocation(), nullptr), nullptr, nullptr,
        SourceLocation()));
    Branch* voltage = unnamed(*m, "a", "b");
    voltage->addPotentialContribution(nullptr, nullptr);
    Branch* implicit = unnamed(*m, "a", nullptr);
    implicit->addFlowContribution(nullptr, nullptr);
    m->registerBranchEquations();
    std::string own = m->dependencyVarName("_ub_a_b");
    // The index is the position of a registered pair, and -1 means that there is none. The node
    // pair of the voltage branch comes first, then the row of the branch itself; the implicit
    // branch from a to ground adds no pair.
    EXPECT_EQ(m->rhsPairIndex("a", "b"), 0);
    EXPECT_EQ(m->rhsPairIndex("_ub_a_b", nullptr), 1);
    EXPECT_EQ(m->rhsPairIndex("a", nullptr), -1);
    // The node pair depends on the branch's own unknown, and the branch's row depends on the
    // voltage between a and b. That row has no entry for its own unknown, hence the -1 below.
    EXPECT_GE(m->derivQuartetIndex("a", "b", own), 0);
    EXPECT_GE(m->derivQuartetIndex("_ub_a_b", nullptr, m->dependencyVarName("a", "b")), 0);
    EXPECT_EQ(m->derivQuartetIndex("_ub_a_b", nullptr, own), -1);
}

} // namespace

namespace {

// Accesses as the expression binding makes them, in the module under test.
std::unique_ptr<BranchValue> access(
    BranchModule& m, const char* accessName, const char* first, const char* second = nullptr)
{
    // For a named branch second stays null and first holds the branch's name. Nothing is looked up
    // here; the branch is known after bindInModule.
    Design* design = m.m.session().unit().design();
    return std::make_unique<BranchValue>(&m.m.context(), design->internString(accessName),
        design->internString(first), nullptr, second ? design->internString(second) : nullptr,
        nullptr, SourceLocation(), nullptr);
}

TEST(BranchAccess, BoundAccessesFindAndMarkTheirBranches)
{
    BranchModule m;
    auto potential = access(m, "V", "a", "b");
    potential->bindInModule(nullptr, &*m);
    auto reversed = access(m, "I", "b", "a");
    // I(b, a) finds the branch that V(a, b) made. The first access fixed the direction, so the
    // later one is the reversed one.
    reversed->bindInModule(nullptr, &*m);
    EXPECT_EQ(potential->branch(), reversed->branch());
    EXPECT_FALSE(potential->isReversed());
    EXPECT_TRUE(reversed->isReversed());
    // Binding sets these marks, one from each access. They meet on the shared branch, which is why
    // the probe check below refuses it.
    EXPECT_TRUE(potential->branch()->isPotentialProbed());
    EXPECT_TRUE(potential->branch()->isFlowProbed());
    auto grounded = access(m, "V", "a", "g");
    grounded->bindInModule(nullptr, &*m);
    EXPECT_EQ(grounded->branch()->name(), "_ub_a__gnd");
    // Both quantities of a branch without contributions are read: refused at completion.
    EXPECT_NE(errorText([&] {
        potential->branch()->checkProbeAccess(*m);
    }).find("( Unnamed branch (a, b), module 'm' ) is prohibited."),
        std::string::npos);
}

TEST(BranchAccess, NamedBranchReadBothWaysGivesTheProbeBranchText)
{
    BranchModule m;
    m->declareBranch("br", "a", "b");
    auto potential = access(m, "V", "br");
    auto flow = access(m, "I", "br");
    potential->bindInModule(nullptr, &*m);
    flow->bindInModule(nullptr, &*m);
    EXPECT_EQ(potential->branch(), m->findBranch("br"));
    // The whole text is compared here, including the line end that closes the message.
    EXPECT_EQ(errorText([&] { m->findBranch("br")->checkProbeAccess(*m); }),
        "Error: Accessing both the flow and potential of a probe branch\n      ( branch 'br', "
        "module 'm' ) is prohibited.\n");
    auto wrong = access(m, "Temp", "br");
    EXPECT_NE(errorText([&] {
        wrong->bindInModule(nullptr, &*m);
    }).find("Unrecognized access name 'Temp'."),
        std::string::npos);
}

} // namespace

} // namespace branch_test
