// idt and idtmod, absdelay, transition and slew, and the Laplace and z-domain filters: their
// argument checks, set-up and value texts over stand-in operands, derivative texts, dependency
// maps, Jacobian entries, array checks and array set-up, and the emitted code compiled with
// gcc -c against the runtime headers.
#include "OperatorTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ast/expr/ConcatExpr.h"
#include "ast/expr/RealConst.h"
#include "codegen/expr/CodeValue.h"
#include "codegen/expr/OperatorFactorText.h"
#include "deriv/VarDepState.h"
#include "functions/AnalogOperator.h"
#include "functions/ArrayOrId.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace operator_families_test {

using scannertest::collectedMessages;
using scannertest::TempDir;
using namespace optest;
using namespace VLX;

namespace {

// Config text handed to the Fixture by the reduced idtmod case. It changes the last flag of
// VLX_idtSetArgMod from 0 to 1 and takes the integrand's unknowns out of the value's derivatives.
// IdtTest reaches the same setting through the option -Xsv_idtmod.
const char* const kRangeReduction = "IDTMOD_RANGE_REDUCTION = 1\n";

// The pre-code and the value of the node's code with derivatives.
struct Emitted {
    std::string code;
    std::string value;
};

// Runs generateCode and keeps both results as text. The returned CodeValue is owned here and freed
// on return, so its content is copied out through describe first. The next number given in comes
// back in that text, as in "next 2", followed by one "name:factor" entry per derivative.
Emitted emit(GenericExpr& node, unsigned next = 0)
{
    Emitted out;
    std::unique_ptr<CodeValue> value(node.generateCode(out.code, next));
    out.value = describe(*value);
    return out;
}

// ---- idt and idtmod

struct IdtCase {
    // Printed with a failed expectation to tell the cases apart. It plays no part in building the
    // call.
    const char* what;
    std::string config;
    // 0 builds idt and 1 builds idtmod. The form decides what the third position means: an assert
    // for idt, the modulus for idtmod.
    int form;
    // Which optional positions are filled. A flag that does not belong to the form is ignored:
    // modulus and offset are not looked at for form 0, nor assertion for form 1.
    bool ic, assertion, modulus, offset, tolerance;
    // The pre-code of generateCode, that is the set-up call followed by the lines that pass on
    // derivatives. The field setArg holds the set-up call alone, as emitSetArg writes it.
    std::string code;
    std::string value;
    std::string setArg;
};

class IdtCodeTest : public ::testing::TestWithParam<IdtCase> { };

TEST_P(IdtCodeTest, Emits)
{
    const IdtCase& c = GetParam();
    // Each case gets a fresh module, so the operator under test is the first one bound and its
    // state is _opidt0 in the expected texts.
    Fixture f(c.config);
    // The positions of the form, the trailing empty ones left out.
    std::vector<GenericExpr*> arguments {f.operand("X", {{"a", "dXa"}}, {{"a", 0}}),
        c.ic ? f.operand("I", {{"b", "dIb"}}, {{"b", 0}}) : nullptr};
    // An absent position is pushed as a null entry to keep later arguments in place. For idtmod(x,
    // , m, o, tol) the list is X, null, M, O, tol. Trailing nulls are then popped, and the loop
    // stops at X at the latest because X is never null.
    if (c.form == 0) {
        arguments.push_back(c.assertion ? f.operand("A") : nullptr);
    } else {
        arguments.push_back(c.modulus ? f.operand("M") : nullptr);
        arguments.push_back(c.offset ? f.operand("O") : nullptr);
    }
    // The tolerance is the last position of both forms, so it is pushed after the branch: fourth
    // for idt, fifth for idtmod.
    arguments.push_back(c.tolerance ? f.operand("tol") : nullptr);
    while (arguments.back() == nullptr) arguments.pop_back();
    auto* idt = f.keep(new idtCall(f.context(), f.list(arguments), {}, c.form));
    // Binding gives the operator its state name, so it has to come before any text is asked for.
    // The names __opidt0 and _dbtJ__opidt0_d_a are both built on it.
    idt->bindInModule(nullptr, f.module());
    // The 2 is an arbitrary marker that must reappear as "next 2" in the value, which shows that
    // the number is carried through.
    Emitted out = emit(*idt, 2);
    EXPECT_EQ(out.code, c.code) << c.what;
    EXPECT_EQ(out.value, c.value) << c.what;
    EXPECT_EQ(idt->emitSetArg(), c.setArg) << c.what;
    EXPECT_EQ(idt->toCText(), "VLX_IBR_idt(pPrivateInfo->__opidt0, ldr)");
}

// One such line is expected per derivative of the integrand. X has the derivative dXa in the
// unknown a, which gives the slot _dbtJ__opidt0_d_a and the factor dXa.
const char* const kXDwrt =
    "VLX_idtSetArg_dwrt(pPrivateInfo->__opidt0, pPrivateInfo->_dbtJ__opidt0_d_a, dXa, ldr);\n";
// The initial condition passes its derivatives through a call of its own, VLX_idtSetArgIC_dwrt. It
// reads b where the integrand reads a, so a mix-up of the two operands would show in the text.
const char* const kIcDwrt =
    "VLX_idtSetArgIC_dwrt(pPrivateInfo->__opidt0, pPrivateInfo->_dbtJ__opidt0_d_b, dIb, ldr);\n";
// The operator is an unknown of its own here: the single derivative is 1.0 with respect to
// _opidt0. The dependence on a and b goes through the pre-code instead.
const char* const kPlainValue = "VLX_IBR_idt(pPrivateInfo->__opidt0, ldr) next 2 _opidt0:1.0";
// With a modulus and no range reduction the value has two derivatives: the coefficient call for
// its own state, and dXa times a coefficient for a. The initial condition's unknown b gets no
// entry, even in the case that supplies one.
const char* const kModValue = "VLX_IBR_idt(pPrivateInfo->__opidt0, ldr) next 2 "
                              "_opidt0:VLX_BR_DERIV_COEFF_idtmod(pPrivateInfo->__opidt0) "
                              "a:((dXa)*VLX_DERIV_COEFF_idtmod(pPrivateInfo->__opidt0))";

// The number of arguments picks VLX_idtSetArg2, 3 or 4, and a modulus picks VLX_idtSetArgMod.
// Omitted values are filled in there: idtmod(x, , m, o, tol) gives X, 0.0, M, O, 0, and having no
// initial condition it has no VLX_idtSetArgIC_dwrt line. The tolerance appears in none of the
// texts. An idtmod without a modulus is written like a plain idt.
INSTANTIATE_TEST_SUITE_P(Forms, IdtCodeTest,
    ::testing::Values(IdtCase {"idt(x)", "", 0, false, false, false, false, false,
                          std::string("VLX_idtSetArg2(pPrivateInfo->__opidt0, X, ldr);\n") + kXDwrt,
                          kPlainValue, "VLX_idtSetArg2(pPrivateInfo->__opidt0, X, ldr);\n"},
        IdtCase {"idt(x, ic)", "", 0, true, false, false, false, false,
            std::string("VLX_idtSetArg3(pPrivateInfo->__opidt0, X, I, ldr);\n") + kXDwrt + kIcDwrt,
            kPlainValue, "VLX_idtSetArg3(pPrivateInfo->__opidt0, X, I, ldr);\n"},
        IdtCase {"idt(x, ic, a, tol)", "", 0, true, true, false, false, true,
            std::string("VLX_idtSetArg4(pPrivateInfo->__opidt0, X, I, A, ldr);\n") + kXDwrt +
                kIcDwrt,
            kPlainValue, "VLX_idtSetArg4(pPrivateInfo->__opidt0, X, I, A, ldr);\n"},
        IdtCase {"idtmod(x, ic) is idt(x, ic)", "", 1, true, false, false, false, false,
            std::string("VLX_idtSetArg3(pPrivateInfo->__opidt0, X, I, ldr);\n") + kXDwrt + kIcDwrt,
            kPlainValue, "VLX_idtSetArg3(pPrivateInfo->__opidt0, X, I, ldr);\n"},
        IdtCase {"idtmod(x, ic, m)", "", 1, true, false, true, false, false,
            std::string("VLX_idtSetArgMod(pPrivateInfo->__opidt0, X, I, M, 0, 0, ldr);\n") +
                kXDwrt + kIcDwrt,
            kModValue, "VLX_idtSetArgMod(pPrivateInfo->__opidt0, X, I, M, 0, 0, ldr);\n"},
        IdtCase {"idtmod(x, , m, o, tol)", "", 1, false, false, true, true, true,
            std::string("VLX_idtSetArgMod(pPrivateInfo->__opidt0, X, 0.0, M, O, 0, ldr);\n") +
                kXDwrt,
            kModValue, "VLX_idtSetArgMod(pPrivateInfo->__opidt0, X, 0.0, M, O, 0, ldr);\n"},
        IdtCase {"idtmod(x, ic, m, o) reduced", kRangeReduction, 1, true, false, true, true, false,
            std::string("VLX_idtSetArgMod(pPrivateInfo->__opidt0, X, I, M, O, 1, ldr);\n") +
                kXDwrt + kIcDwrt,
            kPlainValue, "VLX_idtSetArgMod(pPrivateInfo->__opidt0, X, I, M, O, 1, ldr);\n"}));

// The constructor strips the tolerance from the argument list, so no binding is needed to see it.
// Four arguments of idt leave three.
TEST(IdtTest, RolesAndToleranceRemoval)
{
    Fixture f;
    auto* idt = f.keep(new idtCall(f.context(),
        f.list({f.operand("X"), f.operand("I"), f.operand("A"), f.operand("tol")}), {}, 0));
    EXPECT_EQ(idt->arguments().size(), 3u);
    EXPECT_EQ(idt->assertion()->toCText(), "A");
    EXPECT_EQ(idt->modulus(), nullptr);
    // The assert is no role the walks visit.
    EXPECT_EQ(idt->argumentExpressions(),
        (ExprList {idt->operand(), idt->initialCondition(), nullptr, nullptr}));
    auto* mod = f.keep(new idtCall(f.context(),
        f.list({f.operand("X"), nullptr, f.operand("M"), f.operand("O"), f.operand("tol")}), {},
        1));
    // Five positions less the tolerance leave four. The empty initial condition still counts,
    // because it holds the place in front of the modulus.
    EXPECT_EQ(mod->arguments().size(), 4u);
    EXPECT_EQ(mod->assertion(), nullptr);
    EXPECT_EQ(mod->offset()->toCText(), "O");
    // The copy must carry the form along, since without it the third argument would be read as an
    // assert.
    std::unique_ptr<GenericExpr> copy(mod->clone({}));
    EXPECT_TRUE(static_cast<idtCall*>(copy.get())->isIdtmod());
    // Neither the node nor its copy has been bound, so there is no state name yet.
    EXPECT_EQ(static_cast<idtCall*>(copy.get())->stateName(), "");
}

// These refusals come from the constructor, so nothing is bound. In the table, true stands for an
// operand and false for an empty position. An empty first position is reported with the same
// message as a wrong count, which is why {false, true} yields the text about 1 to 4 arguments.
TEST(IdtTest, Refuses)
{
    Fixture f;
    const struct {
        int form;
        std::vector<bool> present;
        std::string message;
    } cases[] = {
        {0, {}, "The idt operator takes between 1 and 4 arguments."},
        {0, {true, true, true, true, true}, "The idt operator takes between 1 and 4 arguments."},
        {1, {true, true, true, true, true, true},
            "The idtmod operator takes between 1 and 5 arguments."},
        {0, {false, true}, "The idt operator takes between 1 and 4 arguments."},
        {1, {false}, "The idtmod operator takes between 1 and 5 arguments."},
        {0, {true, false, true},
            "The idt operator requires an initial condition when an assert argument is given."},
    };
    for (const auto& c : cases) {
        std::vector<GenericExpr*> arguments;
        for (bool present : c.present) arguments.push_back(present ? f.operand("e") : nullptr);
        EXPECT_EQ(errorOf([&] { f.keep(new idtCall(f.context(), f.list(arguments), {}, c.form)); }),
            "Error: " + c.message);
    }
}

// The number beside an unknown is its level: 0 for a linear reading, 1 for a nonlinear one. When
// two operands read the same unknown, the higher level is kept. The operators are bound in the
// order in which their names are expected, _opidt0 to _opidt2, so moving a bind changes the texts
// below.
TEST(IdtTest, DependenciesJacobianEntriesAndExtraNames)
{
    Fixture f;
    f.module()->defineSymbol("a", SymbolInternalNode);
    f.module()->defineSymbol("b", SymbolInternalNode);
    // One name that stands for the two nodes together. extraDependencyNames has to take it apart
    // again into a and b.
    std::string pair = f.module()->dependencyVarName("a", "b");
    // Bound first so that it becomes _opidt0, the name the outer integrand lists among its
    // dependencies.
    auto* inner = f.keep(new idtCall(f.context(), f.list({f.operand("V", {}, {{"c", 0}})}), {}, 0));
    inner->bindInModule(nullptr, f.module());
    EXPECT_EQ(inner->extraDependencyNames(*f.module()), (std::set<std::string> {"c"}));
    // The initial condition's nonlinear reading of an unknown wins over the integrand's.
    auto* outer = f.keep(new idtCall(f.context(),
        f.list({f.operand("X", {}, {{pair, 0}, {"_opidt0", 0}}),
            f.operand("I", {}, {{pair, 1}, {"d", 0}})}),
        {}, 0));
    outer->bindInModule(nullptr, f.module());
    EXPECT_EQ(
        outer->operandDependencies(), (DependencyLevelMap {{pair, 1}, {"_opidt0", 0}, {"d", 0}}));
    // Seen from outside, a plain idt depends on its own state alone. The unknowns of its operands
    // stay behind that state.
    EXPECT_EQ(outer->dependencyLevels(), (DependencyLevelMap {{"_opidt1", 0}}));
    // The pair is replaced by its two nodes and the inner state is kept. The unknown d, read by
    // the initial condition alone, is not in the set.
    EXPECT_EQ(
        outer->extraDependencyNames(*f.module()), (std::set<std::string> {"_opidt0", "a", "b"}));
    // Writes one entry per operand dependency, keyed by state and unknown. The flag follows the
    // level: the pair at level 1 gives true, _opidt0 and d at level 0 give false.
    outer->registerJacobianEntries(*f.module());
    EXPECT_EQ(f.module()->operatorBranches(),
        (ModuleRep::OperatorBranchTable {{{"_opidt1", pair}, true}, {{"_opidt1", "_opidt0"}, false},
            {{"_opidt1", "d"}, false}}));
    // The integrand's operators are referenced through it.
    outer->markNestedOperators(*f.module());

    // Without range reduction the modulus form depends on the integrand's unknowns too.
    auto* mod = f.keep(new idtCall(
        f.context(), f.list({f.operand("X", {}, {{"a", 1}}), nullptr, f.operand("M")}), {}, 1));
    mod->bindInModule(nullptr, f.module());
    EXPECT_EQ(mod->dependencyLevels(), (DependencyLevelMap {{"_opidt2", 0}, {"a", 1}}));
    // State numbers are counted per module, so this second fixture starts again at _opidt0. With
    // range reduction the unknown a drops out of the levels, and the set-up call ends in 1 before
    // ldr.
    Fixture reduced("", "module m; endmodule\n", {"-Xsv_idtmod"});
    auto* modReduced = reduced.keep(new idtCall(reduced.context(),
        reduced.list({reduced.operand("X", {}, {{"a", 1}}), nullptr, reduced.operand("M")}), {},
        1));
    modReduced->bindInModule(nullptr, reduced.module());
    EXPECT_EQ(modReduced->dependencyLevels(), (DependencyLevelMap {{"_opidt0", 0}}));
    EXPECT_EQ(modReduced->emitSetArg(),
        "VLX_idtSetArgMod(pPrivateInfo->__opidt0, X, 0.0, M, 0, 1, ldr);\n");
}

// ---- absdelay

TEST(DelayTest, EmitsTheDelayLine)
{
    // Two unknowns are used to show that each derivative gets its own line, a before b. The
    // omitted maximum delay is written as 0.0.
    Fixture f;
    auto* delay = f.keep(new DelayCall(f.context(),
        f.list({f.operand("V", {{"a", "dVa"}, {"b", "dVb"}}), f.operand("1e-09")}), {}));
    delay->bindInModule(nullptr, f.module());
    Emitted out = emit(*delay, 4);
    // The pre-code has no blank before V while emitSetArg below writes one. Both texts are
    // compared exactly, so a change of spacing in either has to be matched here.
    EXPECT_EQ(out.code,
        "VLX_delaySetArg(pPrivateInfo->__opdelay0,V, 1e-09, 0.0, ldr);\n"
        "VLX_delaySetArg_dwrt(pPrivateInfo->__opdelay0, pPrivateInfo->_dbtJ__opdelay0_d_a, dVa, "
        "ldr);\n"
        "VLX_delaySetArg_dwrt(pPrivateInfo->__opdelay0, pPrivateInfo->_dbtJ__opdelay0_d_b, dVb, "
        "ldr);\n");
    EXPECT_EQ(out.value, "VLX_IBR_delay(pPrivateInfo->__opdelay0, ldr) next 4 _opdelay0:1.0");
    EXPECT_EQ(
        delay->emitSetArg(), "VLX_delaySetArg(pPrivateInfo->__opdelay0, V, 1e-09, 0.0, ldr);\n");
    EXPECT_EQ(delay->stateSuffix(), "_dly");
    // The input and the delay. The 0.0 written for the missing maximum delay is not among the
    // expressions.
    EXPECT_EQ(delay->argumentExpressions().size(), 2u);
}

// The rules about varying delays are checked by markNestedOperators, after construction and
// binding have gone through. The argument count is checked earlier, by the constructor.
TEST(DelayTest, MaximumDelayRules)
{
    Fixture f;
    // Builds and binds a delay. Without a maximum the list has two entries, not an empty third
    // position. Each call takes the next state number, so the third node made here is the one
    // named _opdelay2 below.
    auto make = [&](GenericExpr* delay, GenericExpr* maxDelay) {
        std::vector<GenericExpr*> arguments {f.operand("X", {}, {{"_opddt9", 0}}), delay};
        if (maxDelay) arguments.push_back(maxDelay);
        auto* node = f.keep(new DelayCall(f.context(), f.list(arguments), {}));
        node->bindInModule(nullptr, f.module());
        return node;
    };
    // A varying delay needs a maximum delay.
    auto* varying = make(f.operand("Vc", {{"c", "1.0"}}), nullptr);
    EXPECT_EQ(errorOf([&] { varying->markNestedOperators(*f.module()); }),
        "Error: A maxdelay argument (argument 3) must be provided if a time-varying");
    // Messages pile up across calls, so they are cleared to make the empty check below speak for
    // this delay alone.
    collectedMessages().clear();
    auto* bounded = make(f.operand("Vc", {{"c", "1.0"}}), f.operand("1e-06"));
    EXPECT_EQ(errorOf([&] { bounded->markNestedOperators(*f.module()); }), "");
    EXPECT_EQ(collectedMessages(), "");
    // A varying maximum delay is taken at its initial value, with a warning.
    auto* varyingMax = make(f.operand("1e-09"), f.operand("Vc", {{"c", "1.0"}}));
    EXPECT_EQ(errorOf([&] { varyingMax->markNestedOperators(*f.module()); }), "");
    EXPECT_NE(collectedMessages().find("Warning: The maxdelay argument (argument 3) is not "
                                       "constant.\nFollowing the standard, the initial value "
                                       "will be used."),
        std::string::npos)
        << collectedMessages();
    // The varying expression Vc is passed on unchanged as the maximum. The text holds nothing that
    // freezes it at its first value.
    EXPECT_EQ(varyingMax->emitSetArg(),
        "VLX_delaySetArg(pPrivateInfo->__opdelay2, X, 1e-09, Vc, ldr);\n");

    // One message covers a missing argument, an empty input or delay, and a fourth argument. An
    // empty required position is thus treated as if it had not been given.
    const char* count = "Error: The absdelay operator takes either 2 or 3 arguments.";
    EXPECT_EQ(
        errorOf([&] { f.keep(new DelayCall(f.context(), f.list({f.operand("X")}), {})); }), count);
    EXPECT_EQ(errorOf([&] {
        f.keep(new DelayCall(f.context(), f.list({f.operand("X"), nullptr}), {}));
    }),
        count);
    EXPECT_EQ(errorOf([&] {
        f.keep(new DelayCall(f.context(), f.list({nullptr, f.operand("T")}), {}));
    }),
        count);
    EXPECT_EQ(errorOf([&] {
        f.keep(new DelayCall(f.context(),
            f.list({f.operand("X"), f.operand("T"), f.operand("M"), f.operand("Z")}), {}));
    }),
        count);
}

// ---- transition and slew

struct FilterCase {
    const char* what;
    // The source the module is parsed from. It matters because a `default_transition in front of
    // the module supplies the rise and fall times that a call leaves out.
    std::string source;
    bool slew;
    std::vector<const char*> arguments; // "" for an empty position
    std::string setArg;
    // What createArgsTail adds to the arguments of the call that creates the operator: the default
    // transition time for transition, nothing for slew.
    std::string tail;
};

// The parameterized cases run under the suite name Forms/SimpleOperatorTest. The plain TESTs below
// share the written name but derive from ::testing::Test, so they cannot call GetParam.
class SimpleOperatorTest : public ::testing::TestWithParam<FilterCase> { };

TEST_P(SimpleOperatorTest, SetsUpWithDefaults)
{
    const FilterCase& c = GetParam();
    Fixture f("", c.source);
    std::vector<GenericExpr*> arguments;
    for (const char* text : c.arguments)
        arguments.push_back(*text != '\0' ? f.operand(text) : nullptr);
    // The two classes are unrelated to each other, so one branch is cast to the common base.
    // Without the cast the conditional expression has no type.
    AnalogOperator* node = c.slew
        ? static_cast<AnalogOperator*>(new SlewCall(f.context(), f.list(arguments), {}))
        : new TransitionCall(f.context(), f.list(arguments), {});
    f.keep(node);
    node->bindInModule(nullptr, f.module());
    EXPECT_EQ(node->emitSetArg(), c.setArg) << c.what;
    EXPECT_EQ(node->createArgsTail(), c.tail) << c.what;
}

// The scaled literal 1n has to come out as 1e-09 in the emitted text.
const char* const kDefaultTransition = "`default_transition 1n\nmodule m; endmodule\n";
const char* const kEmpty = "module m; endmodule\n";

// How gaps are filled: an omitted fall time repeats the rise time, so transition(x, 0, r) gives R,
// R, while an empty rise time takes the default even when a fall time follows. For slew a missing
// fall rate is the negated rise rate, (-R), and a missing rise rate is 0.0. The tail follows the
// default and not the rise argument, so it stays ", 0" beside R.
INSTANTIATE_TEST_SUITE_P(Forms, SimpleOperatorTest,
    ::testing::Values(
        FilterCase {"transition(x)", kEmpty, false, {"X"},
            "VLX_transitionSetArg(pPrivateInfo->__optransition0, X, 0.0, 0, 0, 0.0, ldr);\n",
            ", 0"},
        FilterCase {"transition(x) after a default", kDefaultTransition, false, {"X"},
            "VLX_transitionSetArg(pPrivateInfo->__optransition0, X, 0.0, 1e-09, 1e-09, 0.0, "
            "ldr);\n",
            ", 1e-09"},
        FilterCase {"transition(x, 0, r)", kEmpty, false, {"X", "0", "R"},
            "VLX_transitionSetArg(pPrivateInfo->__optransition0, X, 0, R, R, 0.0, ldr);\n", ", 0"},
        FilterCase {"transition(x, d, , f, tol)", kDefaultTransition, false,
            {"X", "D", "", "F", "T"},
            "VLX_transitionSetArg(pPrivateInfo->__optransition0, X, D, 1e-09, F, T, ldr);\n",
            ", 1e-09"},
        FilterCase {"slew(x)", kEmpty, true, {"X"},
            "VLX_slewSetArg(pPrivateInfo->__opslew0, X, 0.0, 0.0, ldr);\n", ""},
        FilterCase {"slew(x, r)", kEmpty, true, {"X", "R"},
            "VLX_slewSetArg(pPrivateInfo->__opslew0, X, R, (-R), ldr);\n", ""},
        FilterCase {"slew(x, r, f)", kEmpty, true, {"X", "R", "F"},
            "VLX_slewSetArg(pPrivateInfo->__opslew0, X, R, F, ldr);\n", ""},
        FilterCase {"slew(x, , f)", kEmpty, true, {"X", "", "F"},
            "VLX_slewSetArg(pPrivateInfo->__opslew0, X, 0.0, F, ldr);\n", ""}));

// Unlike idt and absdelay, these operators are no unknowns of their own. The derivative of the
// input is multiplied by a coefficient read at run time: dVa becomes
// (dVa)*VLX_DERIV_COEFF_transition(...). The pre-code therefore holds the set-up call and no _dwrt
// line.
TEST(SimpleOperatorTest, DerivativesPassThroughTheCoefficient)
{
    Fixture f;
    auto* transition = f.keep(
        new TransitionCall(f.context(), f.list({f.operand("V", {{"a", "dVa"}}, {{"a", 1}})}), {}));
    transition->bindInModule(nullptr, f.module());
    Emitted out = emit(*transition, 3);
    EXPECT_EQ(
        out.code, "VLX_transitionSetArg(pPrivateInfo->__optransition0, V, 0.0, 0, 0, 0.0, ldr);\n");
    EXPECT_EQ(out.value,
        "VLX_VAL_transition(pPrivateInfo->__optransition0) next 3 "
        "a:((dVa)*VLX_DERIV_COEFF_transition(pPrivateInfo->__optransition0))");
    EXPECT_EQ(transition->toCText(), "VLX_VAL_transition(pPrivateInfo->__optransition0)");
    // The value depends on the input's unknowns, and no Jacobian entry is registered.
    EXPECT_EQ(transition->dependencyLevels(), (DependencyLevelMap {{"a", 1}}));
    EXPECT_TRUE(transition->isBiasDependent());
    transition->registerJacobianEntries(*f.module());
    EXPECT_TRUE(f.module()->operatorBranches().empty());

    // Its number is 1 because the transition above took 0: the count is shared between kinds of
    // operator. P has no derivative, so the value has none either and is not bias-dependent.
    auto* slew = f.keep(new SlewCall(f.context(), f.list({f.operand("P")}), {}));
    slew->bindInModule(nullptr, f.module());
    out = emit(*slew);
    EXPECT_EQ(out.value, "VLX_VAL_slew(pPrivateInfo->__opslew1) next 0");
    EXPECT_FALSE(slew->isBiasDependent());
    // One argument was given, yet three expressions are reported, as the omitted rates are filled
    // in. The fall rate 0.0 has to survive copying too.
    EXPECT_EQ(slew->argumentExpressions().size(), 3u);
    std::unique_ptr<GenericExpr> copy(slew->clone({}));
    EXPECT_EQ(static_cast<SlewCall*>(copy.get())->fallRate()->toCText(), "0.0");
}

// Counts outside the range and an empty first position draw the same message per operator. The
// constructor raises it, so no node gets as far as binding.
TEST(SimpleOperatorTest, Refuses)
{
    Fixture f;
    auto many = [&](int count) {
        std::vector<GenericExpr*> arguments;
        for (int i = 0; i < count; ++i) arguments.push_back(f.operand("e"));
        return f.list(arguments);
    };
    const char* transition = "Error: The transition operator takes between 1 and 5 arguments.";
    const char* slew = "Error: The slew operator takes between 1 and 3 arguments.";
    EXPECT_EQ(errorOf([&] { f.keep(new TransitionCall(f.context(), many(6), {})); }), transition);
    EXPECT_EQ(errorOf([&] { f.keep(new TransitionCall(f.context(), many(0), {})); }), transition);
    EXPECT_EQ(errorOf([&] {
        f.keep(new TransitionCall(f.context(), f.list({nullptr, f.operand("d")}), {}));
    }),
        transition);
    EXPECT_EQ(errorOf([&] { f.keep(new SlewCall(f.context(), many(4), {})); }), slew);
    EXPECT_EQ(errorOf([&] { f.keep(new SlewCall(f.context(), f.list({nullptr}), {})); }), slew);
}

// ---- Laplace and z-domain filters

const char* const kArrays = "module m;\n"
                            "  real c[0:1];\n"
                            "  parameter real p[0:1] = {1, 2};\n"
                            "  integer k[0:1];\n"
                            "endmodule\n";

// An array argument: "" omitted, "{" a literal {1, 0}, "name" or "name[0:1]".
ArrayOrId* array(Fixture& f, const std::string& written)
{
    // An omitted array is a record with neither expression nor name, which is different from a
    // null pointer. The filters decide by form whether they accept it.
    auto* record = new ArrayOrId;
    if (written.empty()) return record;
    if (written == "{") {
        record->expression.reset(new ConcatExpr(f.context(),
            new ExprList {new RealConst(f.context(), "1", {}, nullptr),
                new RealConst(f.context(), "0", {}, nullptr)},
            {}, nullptr));
        return record;
    }
    // The names live as long as the program, like interned token texts.
    static std::vector<std::unique_ptr<std::string>> names;
    // Without a bracket, find returns npos and substr keeps the whole text: "c" stays "c", and
    // "c[0:1]" is cut to "c". Each string has its own allocation, so the pointer taken next stays
    // valid when the vector grows.
    names.emplace_back(new std::string(written.substr(0, written.find('['))));
    record->name = names.back()->c_str();
    if (written.find('[') != std::string::npos) {
        // The bounds are fixed at 0 and 1 whatever the brackets say. Their presence is what
        // matters, as a range is refused.
        record->low.reset(new RealConst(f.context(), "0", {}, nullptr));
        record->high.reset(new RealConst(f.context(), "1", {}, nullptr));
    }
    return record;
}

LaplaceXX_Call* laplace(Fixture& f, const char* form, GenericExpr* input, const std::string& num,
    const std::string& den)
{
    return f.keep(new LaplaceXX_Call(f.context(), form, input, array(f, num), array(f, den), {}));
}

// The times follow the arrays in the order of the call, period first. A null entry marks an empty
// position and an empty vector a call without a period.
Z_Call* zi(Fixture& f, const char* form, GenericExpr* input, const std::string& num,
    const std::string& den, std::vector<GenericExpr*> times)
{
    return f.keep(new Z_Call(
        f.context(), form, input, array(f, num), array(f, den), f.list(std::move(times)), {}));
}

// The two flags in the creation tail come from the letters of the form. The first is 1 for z, the
// second is 1 for p: zp gives 1, 1, nd gives 0, 0, np gives 0, 1 and zd gives 1, 0.
TEST(LaplaceTest, EmitsTheArraysAndTheFilter)
{
    Fixture f("", kArrays);
    auto* zp = laplace(f, "zp", f.operand("V", {{"a", "dVa"}}, {{"a", 0}}), "", "{");
    zp->bindInModule(nullptr, f.module());
    // The omitted numerator is a bare 0 and the literal gets a member of its own, _arrayLit0.
    // Array set-up wraps arrays in analogArray, whereas VLX_lapSetArg takes them as they are.
    EXPECT_EQ(zp->emitArrayInit(),
        "VLX_lapInitArrayArg(pPrivateInfo->__oplap0, 0, analogArray(pPrivateInfo->_arrayLit0));\n");
    EXPECT_EQ(zp->createArgsTail(), ", 1, 1");
    Emitted out = emit(*zp, 1);
    EXPECT_EQ(out.code,
        "VLX_lapSetArg(pPrivateInfo->__oplap0, V, 0, pPrivateInfo->_arrayLit0, ldr);\n"
        "VLX_lapSetArg_dwrt(pPrivateInfo->__oplap0, pPrivateInfo->_dbtJ__oplap0_d_a, dVa, "
        "ldr);\n");
    EXPECT_EQ(out.value, "VLX_IBR_lap(pPrivateInfo->__oplap0, ldr) next 1 _oplap0:1.0");
    zp->registerJacobianEntries(*f.module());
    EXPECT_EQ(f.module()->operatorBranches(),
        (ModuleRep::OperatorBranchTable {{{"_oplap0", "a"}, false}}));

    // A real array variable and a real array parameter are passed whole.
    auto* nd = laplace(f, "nd", f.operand("X"), "c", "p");
    nd->bindInModule(nullptr, f.module());
    // The storage names are asked of the module, so the expectations do not depend on how it
    // spells them.
    std::string c = f.module()->getMangledSymbolName("c", nullptr);
    std::string p = f.module()->getMangledSymbolName("p", nullptr);
    EXPECT_EQ(
        nd->emitSetArg(), "VLX_lapSetArg(pPrivateInfo->__oplap1, X, " + c + ", " + p + ", ldr);\n");
    EXPECT_EQ(nd->emitArrayInit(),
        "VLX_lapInitArrayArg(pPrivateInfo->__oplap1, analogArray(" + c + "), analogArray(" + p +
            "));\n");
    EXPECT_EQ(nd->createArgsTail(), ", 0, 0");
    // The tail needs no binding. These two filters are never bound and use up no state number,
    // which is why the copy below becomes _oplap2.
    EXPECT_EQ(laplace(f, "np", f.operand("X"), "c", "p")->createArgsTail(), ", 0, 1");
    EXPECT_EQ(laplace(f, "zd", f.operand("X"), "c", "p")->createArgsTail(), ", 1, 0");
    // A copy is unbound and takes its own state when bound.
    std::unique_ptr<GenericExpr> copy(nd->clone({}));
    auto* copied = static_cast<LaplaceXX_Call*>(copy.get());
    EXPECT_EQ(copied->numeratorText(), "");
    copied->bindInModule(nullptr, f.module());
    EXPECT_EQ(copied->stateName(), "_oplap2");
    EXPECT_EQ(copied->numeratorText(), c);
}

// A named array's storage is asked for when the text is written; an operator that stands
// outside any module by then is an internal error naming the step.
TEST(LaplaceTest, ArrayTextOutsideAModuleIsAnInternalError)
{
    Fixture f("", kArrays);
    auto* nd = laplace(f, "nd", f.operand("X"), "c", "p");
    nd->bindInModule(nullptr, f.module());
    // Bound first and then detached, so the failure comes from writing the text and not from a
    // filter that was never set up.
    nd->setParent(nullptr);
    std::string error = errorOf([&] { nd->emitSetArg(); });
    EXPECT_NE(error.find("Internal error: the storage name of a filter array needs a module; it "
                         "stands outside one."),
        std::string::npos)
        << error;
}

// The check for bias-dependent arrays belongs to registerJacobianEntries and reads the input state
// of the enclosing statement. That is why both filters are bound with the statement as parent and
// not with null.
TEST(LaplaceTest, WarnsOfBiasDependentArraysAndReportsItsLinearScale)
{
    Fixture f("", kArrays);
    // The statement the operator stands in reads c after a bias-dependent assignment.
    VarDepState state(f.context()->session(), nullptr);
    // Makes c depend on a at level 0, so even a linear dependence has to draw the warning. The
    // parameter p is left alone and serves as the array without one.
    state.assign({}, f.module()->findSymbol("c"), {{"a", 0}});
    Statement statement(f.context(), true);
    statement.setInputState(&state);
    auto* dependent = laplace(f, "nd", f.operand("X"), "c", "p");
    dependent->bindInModule(&statement, f.module());
    auto* fixed = laplace(f, "nd", f.operand("X"), "p", "p");
    fixed->bindInModule(&statement, f.module());
    // Cleared after both binds, so what is collected from here on comes from registering the
    // entries.
    collectedMessages().clear();
    fixed->registerJacobianEntries(*f.module());
    EXPECT_EQ(collectedMessages(), "");
    dependent->registerJacobianEntries(*f.module());
    EXPECT_NE(collectedMessages().find("Warning: Laplace numerator may be bias-dependent."),
        std::string::npos)
        << collectedMessages();
    // The denominator is p, so the warning must name the numerator alone.
    EXPECT_EQ(collectedMessages().find("denominator"), std::string::npos);
    // The operator's value scales itself by the constant 1.
    EXPECT_EQ(lapLinearScaleReports(*dependent),
        "VLX_lapReportLinearScale(pPrivateInfo->__oplap0, 1.0);\n");
}

struct ArrayCase {
    const char* family; // "laplace" or "zi"
    const char* form;
    std::string num, den;
    // Without the leading "Error: ", which the test puts in front.
    std::string message;
};

class FilterArrayTest : public ::testing::TestWithParam<ArrayCase> { };

TEST_P(FilterArrayTest, Refuses)
{
    const ArrayCase& c = GetParam();
    Fixture f("", kArrays);
    // Construction and binding both run inside the check, so a case holds whichever of the two
    // steps refuses. The zi filters are given a period to keep the missing-period error out of the
    // way.
    std::string error = errorOf([&] {
        AnalogOperator* node = std::string(c.family) == "zi"
            ? static_cast<AnalogOperator*>(
                  zi(f, c.form, f.operand("X"), c.num, c.den, {f.operand("T")}))
            : laplace(f, c.form, f.operand("X"), c.num, c.den);
        node->bindInModule(nullptr, f.module());
    });
    EXPECT_EQ(error, "Error: " + c.message) << c.family << "_" << c.form;
}

// A null numerator is refused for the n forms shown, where it would be a list of coefficients. A
// null denominator is refused for laplace_zp but accepted for zi_zp, as ZiTest shows. The array k
// is there to be refused for its integer type, on either side.
INSTANTIATE_TEST_SUITE_P(Arrays, FilterArrayTest,
    ::testing::Values(
        ArrayCase {"laplace", "np", "", "{",
            "Null array is an invalid numerator argument for this type of laplace operator."},
        ArrayCase {"laplace", "nd", "", "{",
            "Null array is an invalid numerator argument for this type of laplace operator."},
        ArrayCase {"laplace", "zp", "{", "", "Null array is an invalid denominator argument."},
        ArrayCase {"laplace", "nd", "k", "c",
            "'Numerator' argument ('k') to laplace_nd must be a real-valued array."},
        ArrayCase {"laplace", "nd", "c", "k",
            "'Denominator' argument ('k') to laplace_nd must be a real-valued array."},
        // Both names are looked up before either kind is checked.
        ArrayCase {"laplace", "nd", "k", "nowhere", "Unrecognized identifier 'nowhere'."},
        ArrayCase {"laplace", "nd", "c[0:1]", "p",
            "Array ranges are not supported in filter array arguments ('c')."},
        ArrayCase {
            "zi", "np", "", "{", "Null array is an invalid numerator argument for zi_np operator."},
        ArrayCase {"zi", "zd", "{", "", "Null array is an invalid denominator argument."},
        ArrayCase {"zi", "nd", "{", "", "Null array is an invalid denominator argument."},
        ArrayCase {"zi", "zd", "k", "p",
            "'Numerator' argument ('k') to zi_zd must be a real-valued array."},
        ArrayCase {"zi", "zd", "p", "k",
            "'Denominator' argument ('k') to zi_zd must be a real-valued array."}));

TEST(ZiTest, TimeArgumentsAndDefaults)
{
    Fixture f("", std::string("`default_transition 1e-9\n") + kArrays);
    auto* zp = zi(f, "zp", f.operand("V", {{"a", "dVa"}}, {{"a", 1}}), "", "", {f.operand("T")});
    zp->bindInModule(nullptr, f.module());
    // As in the Laplace filter, the missing numerator is a bare 0, while the missing denominator
    // is still wrapped as analogArray(0).
    EXPECT_EQ(
        zp->emitArrayInit(), "VLX_ziInitArrayArg(pPrivateInfo->__opzi0, 0, analogArray(0));\n");
    // The default transition time goes into the creation tail, after the two form flags. The
    // set-up call below writes 0.0 for the omitted transition position instead.
    EXPECT_EQ(zp->createArgsTail(), ", 1, 1, 1e-09");
    Emitted out = emit(*zp, 5);
    EXPECT_EQ(out.code,
        "VLX_ziSetArg(pPrivateInfo->__opzi0, V, T, 0.0, 0.0, ldr);\n"
        "VLX_ziSetArg_dwrt(pPrivateInfo->__opzi0, pPrivateInfo->_dbtJ__opzi0_d_a, dVa, ldr);\n");
    EXPECT_EQ(out.value, "VLX_IBR_zi(pPrivateInfo->__opzi0, ldr) next 5 _opzi0:1.0");
    // The input and three time positions, though the period was the one time given.
    EXPECT_EQ(zp->argumentExpressions().size(), 4u);
    zp->registerJacobianEntries(*f.module());
    // The input reads a at level 1, hence true. The Laplace filter above reads it at level 0 and
    // registers false.
    EXPECT_EQ(
        f.module()->operatorBranches(), (ModuleRep::OperatorBranchTable {{{"_opzi0", "a"}, true}}));

    // The empty middle position becomes 0.0 and keeps T0 in the last place.
    auto* nd = zi(f, "nd", f.operand("X"), "c", "p", {f.operand("T"), nullptr, f.operand("T0")});
    nd->bindInModule(nullptr, f.module());
    EXPECT_EQ(nd->emitSetArg(), "VLX_ziSetArg(pPrivateInfo->__opzi1, X, T, 0.0, T0, ldr);\n");
    EXPECT_EQ(nd->createArgsTail(), ", 0, 0, 1e-09");

    // At most three times are taken and the first is required. An empty first position counts as a
    // missing period even when a second time follows.
    const struct {
        std::vector<bool> times;
        std::string message;
    } refused[] = {
        {{}, "The zi_nd operator must have a period (T) argument supplied."},
        {{false, true}, "The zi_nd operator must have a period (T) argument supplied."},
        {{true, true, true, true}, "Too many arguments to zi_nd operator."},
    };
    for (const auto& c : refused) {
        std::vector<GenericExpr*> times;
        for (bool present : c.times) times.push_back(present ? f.operand("t") : nullptr);
        auto* node = zi(f, "nd", f.operand("X"), "c", "p", times);
        // The times are checked when the filter is bound. The constructor call stands outside
        // errorOf and has to accept these lists.
        EXPECT_EQ(errorOf([&] { node->bindInModule(nullptr, f.module()); }), "Error: " + c.message);
    }
}

// ---- the emitted code compiles against the runtime headers

TEST(OperatorFamiliesCodeTest, CompilesWithGcc)
{
    Fixture f("", kArrays);
    std::string body;
    // Binds the node and adds each text it can produce to the function body: pre-code, value,
    // derivative factors, set-up, array set-up and the plain C text. States are numbered in the
    // order of these calls, 0 to 8, and the struct members below are written by hand to match, so
    // a reordered or added call needs the members changed too.
    auto add = [&](AnalogOperator* node) {
        node->bindInModule(nullptr, f.module());
        std::string code;
        std::unique_ptr<CodeValue> value(node->generateCode(code, 0));
        body += "    {\n" + code + "    r += " + value->text() + ";\n";
        // A value without derivatives returns null here. Adding each factor to r makes the
        // compiler check it as an arithmetic expression.
        if (value->derivatives())
            for (const auto& entry : *value->derivatives())
                body += "    r += " + entry.second + ";\n";
        body += "    }\n    " + node->emitSetArg() + "    " + node->emitArrayInit() +
            "    r += " + node->toCText() + ";\n";
    };
    // A new operand per use, with the texts V and dV. Those names, and P, are parameters of the
    // generated function, so other operand texts would not compile unless they are constants.
    auto v = [&] { return f.operand("V", {{"a", "dV"}}, {{"a", 0}}); };
    add(f.keep(new idtCall(f.context(), f.list({v(), f.operand("0.0")}), {}, 0)));
    // The same input serves as initial condition, so the _dwrt call for initial conditions is
    // compiled as well.
    add(f.keep(new idtCall(f.context(), f.list({v(), v(), f.operand("P")}), {}, 0)));
    add(f.keep(new idtCall(f.context(), f.list({v(), nullptr, f.operand("1.0")}), {}, 1)));
    add(f.keep(new DelayCall(f.context(), f.list({v(), f.operand("1e-9")}), {})));
    add(f.keep(new TransitionCall(f.context(), f.list({v()}), {})));
    add(f.keep(new SlewCall(f.context(), f.list({v(), f.operand("P")}), {})));
    // Literal arrays are numbered across filters: this denominator is _arrayLit0 and the two of
    // the next filter are _arrayLit1 and _arrayLit2, which explains the three VLX_Array members.
    add(laplace(f, "zp", v(), "", "{"));
    add(laplace(f, "nd", v(), "{", "{"));
    add(zi(f, "zp", v(), "", "", {f.operand("P")}));
    std::string members;
    for (const char* state : {"_opidt0", "_opidt1", "_opidt2"})
        members += "    VLX_OpBranch_idt *_" + std::string(state) + ";\n";
    members +=
        "    VLX_OpBranch_delay *__opdelay3;\n    VLX_OpBranch_transition *__optransition4;\n"
        "    VLX_OpBranch_slew *__opslew5;\n    VLX_OpBranch_lap *__oplap6;\n"
        "    VLX_OpBranch_lap *__oplap7;\n    VLX_OpBranch_zi *__opzi8;\n"
        "    VLX_Array *_arrayLit0;\n    VLX_Array *_arrayLit1;\n"
        "    VLX_Array *_arrayLit2;\n";
    // Slots exist for the operators that emit _dwrt lines. Transition and slew are left out
    // because their derivatives go through coefficients. The ending _d_a is enough, as a is the
    // one unknown used.
    for (const char* state :
        {"_opidt0", "_opidt1", "_opidt2", "_opdelay3", "_oplap6", "_oplap7", "_opzi8"})
        members += "    void *_dbtJ_" + std::string(state) + "_d_a;\n";
    std::string source = "#include <math.h>\n#include <stddef.h>\n#include \"VLX_Interface.h\"\n"
                         "#include \"VLX_SupportLib.h\"\n"
                         "typedef struct {\n" +
        members +
        "} Private;\n"
        "double f(VLX_DeviceInst *pInst, Private *pPrivateInfo, VLX_ContribLoader *ldr, "
        "double V, double P, double dV)\n{\n"
        "    double r = 0.0;\n" +
        body + "    return r;\n}\n";
    TempDir dir;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before gcc opens it.
    std::ofstream(dir.file("emitted.c")) << source;
    // With -c nothing is linked, so the runtime functions need declarations but no library.
    // -Werror turns a warning, such as one for an undeclared function or a mismatched pointer,
    // into a failure.
    int status = testsupport::runProgram({"gcc", "-c", "-Wall", "-Werror", "-I",
        VLXC_RUNTIME_INCLUDE, dir.file("emitted.c"), "-o", dir.file("emitted.o")});
    EXPECT_EQ(status, 0) << source;
}

} // namespace

} // namespace operator_families_test
