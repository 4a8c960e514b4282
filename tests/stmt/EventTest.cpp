// Analog events: argument checks, binding and registration, the C calls that signal them with
// and without derivatives, creation texts, and copies.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ParsedModule.h"
#include "ast/expr/GenericExpr.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/StringConst.h"
#include "ast/stmt/Event.h"
#include "ast/stmt/EventBlockStmnt.h"

namespace event_test {

using stmttest::errorOf;
using stmttest::ParsedModule;

namespace {

// A module with the real variables x and y whose analog block is the given event control; its
// events bound and registered in order.
struct EventModule : ParsedModule {
    // Stays null if parsing fails or the analog statement is no event block. The accessors below
    // use it unchecked, so a test has to assert that error is empty before it calls them.
    VLX::EventBlockStmnt* block = nullptr;

    // The control text is pasted into a small source: "cross(x)" becomes "real x, y;" followed by
    // "analog @(cross(x)) ;". Several events are given in one string, joined by "or".
    explicit EventModule(const std::string& control)
        : ParsedModule("real x, y;\nanalog @(" + control + ") ;")
    {
        // A parse error is kept as it is, since the tests of refused events read its text from
        // here.
        if (!error.empty()) return;
        // The variables are declared before any event is bound, because the arguments refer to x
        // and y by name.
        error = declareItems();
        block = dynamic_cast<VLX::EventBlockStmnt*>(analogStatement());
        if (block == nullptr) return;
        for (VLX::Event* event : block->events()) {
            // Arguments are resolved before the event is registered. The tests rely on
            // registration in block order for the indexes: in "initial_step or cross(...)" the
            // step gets 0 and the cross gets 1.
            event->resolveArguments(module, block);
            module->addEvent(event);
        }
    }
    VLX::Event& event(size_t index = 0) const { return *block->events().at(index); }
    // Gives the plain signal call and drops the code that would have to precede it. A test
    // interested in that code calls the emitting method itself.
    std::string signal(size_t index = 0) const
    {
        std::string result, preCode;
        event(index).emitSignal(result, preCode, nullptr);
        return result;
    }
    // The C text of the argument in the slot order of the event.
    std::string argument(size_t position, size_t index = 0) const
    {
        // Positions count the slots the event holds, not the arguments as written: slot 1 of
        // "above(x)" is the direction, which the source does not mention. A position or index out
        // of range throws.
        return event(index).argumentExpressions().at(position)->toCText();
    }
};

TEST(EventSignalTest, CrossOnOneArgument)
{
    EventModule parsed("cross(x)");
    ASSERT_EQ(parsed.error, "");
    ASSERT_NE(parsed.block, nullptr);
    EXPECT_EQ(parsed.event().index(), 0);
    EXPECT_EQ(parsed.event().indexText(), "0");
    // The expected call is put together from the argument's own C text, so the test does not
    // depend on how a variable is spelled in C.
    const std::string x = parsed.argument(0);
    EXPECT_FALSE(x.empty());
    // Slots 1 to 4 were not written and are filled with 0, 0, 0 and 1.0. The six zeros and the -1
    // after them are the same when all five arguments are given.
    EXPECT_EQ(parsed.signal(),
        "VLX_crossEventSignal(pInst->pEvents[0], " + x +
            ", 0, 0, 0, 1.0, 0, 0, 0, 0, 0, 0, -1, ldr)");
    EXPECT_EQ(parsed.event().simEventTypeName(), "SimEvent_cross");
    EXPECT_EQ(parsed.event().extraArgumentText(), "");
}

TEST(EventSignalTest, AboveHoldsTheDirectionOne)
{
    EventModule parsed("above(x)");
    ASSERT_EQ(parsed.error, "");
    // One argument was written but two are held: the event puts the direction in slot 1 itself, as
    // a real constant.
    ASSERT_EQ(parsed.event().argumentExpressions().size(), 2u);
    auto* direction = dynamic_cast<VLX::RealConst*>(parsed.event().argumentExpressions()[1]);
    ASSERT_NE(direction, nullptr);
    // The call has the layout of the cross call, with the held direction in slot 1 and the
    // defaults 0, 0 and 1.0 for slots 2 to 4.
    EXPECT_EQ(parsed.signal(),
        "VLX_aboveEventSignal(pInst->pEvents[0], " + parsed.argument(0) + ", " +
            direction->toCText() + ", 0, 0, 1.0, 0, 0, 0, 0, 0, 0, -1, ldr)");
    EXPECT_TRUE(parsed.event().isSignalEvent());
    EXPECT_TRUE(parsed.event().isNonAlgebraic());
}

TEST(EventSignalTest, SecondEventAndEveryArgumentGiven)
{
    EventModule parsed("initial_step or cross(x, 1, 1e-3, 1e-6, y)");
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.event(1).index(), 1);
    // With all five slots given no default is left in the call, and the index 1 must show up in
    // pEvents. The step event beside it passes no arguments at all.
    EXPECT_EQ(parsed.signal(1),
        "VLX_crossEventSignal(pInst->pEvents[1], " + parsed.argument(0, 1) + ", " +
            parsed.argument(1, 1) + ", " + parsed.argument(2, 1) + ", " + parsed.argument(3, 1) +
            ", " + parsed.argument(4, 1) + ", 0, 0, 0, 0, 0, 0, -1, ldr)");
    EXPECT_EQ(parsed.signal(0), "VLX_eventSignal(pInst->pEvents[0], ldr)");
}

TEST(EventSignalTest, TimerOnItsStartTime)
{
    EventModule parsed("timer(x)");
    ASSERT_EQ(parsed.error, "");
    // A timer has three slots after its start time, defaulting to 0, 0 and 1.0. The run of zeros
    // that ends a cross call is absent.
    EXPECT_EQ(parsed.signal(),
        "VLX_timerEventSignal(pInst->pEvents[0], " + parsed.argument(0) + ", 0, 0, 1.0, ldr)");
    EXPECT_EQ(parsed.event().simEventTypeName(), "SimEvent_timer");
    std::string withDerivs, preCode;
    parsed.event().emitSignalWithDerivs(withDerivs, preCode, nullptr);
    // Asking for derivatives must change nothing for a timer: both ways of emitting give the same
    // call.
    EXPECT_EQ(withDerivs, parsed.signal());
}

// The variable x is a plain real variable, so x - 1.0 depends on no unknown. The call must then
// keep its zero derivative slots, and no derivative code may be put before it.
TEST(EventSignalTest, CrossWithDerivativesOnAnExpressionOfNoUnknown)
{
    EventModule parsed("cross(x - 1.0)");
    ASSERT_EQ(parsed.error, "");
    std::string result, preCode;
    parsed.event().emitSignalWithDerivs(result, preCode, nullptr);
    EXPECT_EQ(preCode.find("crossArgDeriv"), std::string::npos) << preCode;
    // The text of the expression is left open, so the fixed head and the fixed tail of the call
    // are checked apart.
    EXPECT_EQ(result.rfind("VLX_crossEventSignal(pInst->pEvents[0], ", 0), 0u) << result;
    const std::string tail = ", 0, 0, 0, 1.0, 0, 0, 0, 0, 0, 0, -1, ldr)";
    // Must be an assertion that stops the test: on a shorter result the subtraction below would
    // wrap around and substr would throw.
    ASSERT_GE(result.size(), tail.size());
    EXPECT_EQ(result.substr(result.size() - tail.size()), tail) << result;
}

struct StepCase {
    const char* control;
    // A count followed by the quoted analysis names, starting with a comma so that it can be
    // appended to an argument list. Two names give ", 2, "dc", "tran"" and none gives ", 0".
    const char* extraText;
    // True for an initial step without a list or with "dc" or "static" in it. A list holding just
    // "tran" makes it false, and so does final_step, even with "dc".
    bool initialInDc;
};

// GoogleTest finds this through the namespace of its argument and shows the control text as the
// parameter. Without it the structure would be printed as raw bytes.
void PrintTo(const StepCase& value, std::ostream* out)
{
    *out << value.control;
}

class StepEventTest : public ::testing::TestWithParam<StepCase> { };

TEST_P(StepEventTest, CreationTextAndDcQuery)
{
    EventModule parsed(GetParam().control);
    ASSERT_EQ(parsed.error, "") << GetParam().control;
    EXPECT_EQ(parsed.event().extraArgumentText(), GetParam().extraText);
    EXPECT_EQ(parsed.event().isInitialStepInDc(), GetParam().initialInDc);
    EXPECT_TRUE(parsed.event().isStepEvent());
    EXPECT_FALSE(parsed.event().isSignalEvent());
    EXPECT_FALSE(parsed.event().isNonAlgebraic());
    // The analysis names are neither argument expressions nor part of the signal call. They appear
    // in the creation text alone.
    EXPECT_TRUE(parsed.event().argumentExpressions().empty());
    EXPECT_EQ(parsed.signal(), "VLX_eventSignal(pInst->pEvents[0], ldr)");
}

INSTANTIATE_TEST_SUITE_P(Analyses, StepEventTest,
    ::testing::Values(StepCase {"initial_step(\"dc\", \"tran\")", ", 2, \"dc\", \"tran\"", true},
        StepCase {"initial_step(\"tran\")", ", 1, \"tran\"", false},
        StepCase {"initial_step(\"static\")", ", 1, \"static\"", true},
        StepCase {"initial_step", ", 0", true}, StepCase {"final_step", ", 0", false},
        StepCase {"final_step(\"dc\")", ", 1, \"dc\"", false}));

struct RefusedCase {
    const char* control;
    const char* message;
};

class RefusedEventTest : public ::testing::TestWithParam<RefusedCase> { };

TEST_P(RefusedEventTest, ConstructionFails)
{
    EventModule parsed(GetParam().control);
    // The message is searched for within the error, so text around it does not matter. The block
    // is not touched, as it may be null after a failure.
    EXPECT_NE(parsed.error.find(GetParam().message), std::string::npos)
        << GetParam().control << ": " << parsed.error;
}

// The limit is 5 for cross but 4 for above, whose direction takes one of the same five slots.
INSTANTIATE_TEST_SUITE_P(Arguments, RefusedEventTest,
    ::testing::Values(RefusedCase {"cross(x, 1, 1, 1, 1, 1)",
                          "The cross event supports a maximum of 5 arguments."},
        RefusedCase {"above(x, 1, 1, 1, 1)", "The above event supports a maximum of 4 arguments."},
        RefusedCase {"timer(x, 1, 1, 1, 1)", "The timer event supports a maximum of 4 arguments."},
        RefusedCase {"initial_step(x)", "Expressions not allowed as initial_step arguments."},
        RefusedCase {"final_step(\"dc\", x)", "Expressions not allowed as final_step arguments."}));

// Builds the events directly from empty lists, so that the check for a missing argument in the
// constructors themselves is reached.
TEST(EventConstructionTest, EmptyArgumentLists)
{
    ParsedModule parsed("");
    ParseContext* context = parsed.context();
    SourceLocation at;
    EXPECT_NE(errorOf([&] {
        VLX::CrossEvent(context, new VLX::ExprList, "cross", at);
    }).find("The cross event must be called with at least 1 argument."),
        std::string::npos);
    EXPECT_NE(errorOf([&] {
        VLX::TimerEvent(context, new VLX::ExprList, at);
    }).find("The timer event must be called with at least 1 argument."),
        std::string::npos);
}

TEST(EventConstructionTest, AboveWithFourArgumentsHoldsFive)
{
    EventModule parsed("above(x, 1e-3, 1e-6, y)");
    ASSERT_EQ(parsed.error, "");
    // The four arguments written plus the direction: x, direction, 1e-3, 1e-6, y.
    EXPECT_EQ(parsed.event().argumentExpressions().size(), 5u);
}

TEST(EventCopyTest, CopiedAboveSignalsLikeItsOriginal)
{
    EventModule parsed("above(x, 1e-3)");
    ASSERT_EQ(parsed.error, "");
    std::unique_ptr<VLX::Event> copy(parsed.event().clone(VLX::SubstitutionMap()));
    // Holds x, the direction and 1e-3. A copy that went through the insertion of the direction a
    // second time would have four.
    EXPECT_EQ(copy->argumentExpressions().size(), 3u);
    // The copy is bound like an event of EventModule but is not added to the module, so its index
    // has to be set by hand before the signal texts can agree.
    copy->resolveArguments(parsed.module, parsed.block);
    copy->setIndex(parsed.event().index());
    std::string result, preCode;
    copy->emitSignal(result, preCode, nullptr);
    EXPECT_EQ(result, parsed.signal());
}

TEST(EventCopyTest, CopiedStepEventOutlivesItsOriginal)
{
    ParsedModule parsed("");
    ParseContext* context = parsed.context();
    SourceLocation at;
    auto* arguments = new VLX::ExprList {new VLX::StringConst(context, "\"dc\"", at, nullptr)};
    auto original = std::make_unique<VLX::X_StepEvent>(context, "initial_step", arguments, at, 1);
    std::unique_ptr<VLX::Event> copy(original->clone(VLX::SubstitutionMap()));
    // Destroying the original first makes the checks below depend on the copy's own name and
    // arguments. A copy that still pointed into the original would read freed memory.
    original.reset();
    auto* step = dynamic_cast<VLX::X_StepEvent*>(copy.get());
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(step->ownsArguments());
    EXPECT_STREQ(step->name(), "initial_step");
    EXPECT_EQ(step->extraArgumentText(), ", 1, \"dc\"");
    EXPECT_TRUE(step->isInitialStepInDc());
}

// Each event class answers its kind, its copies too, and exactly the events of that class
// answer it.
TEST(EventKindTest, EachClassAnswersItsKindAndCopiesKeepIt)
{
    // The above event has no kind of its own and answers Cross, so code that switches on the kind
    // has to treat both there.
    const struct {
        const char* control;
        VLX::EventKind kind;
    } cases[] = {
        {"cross(x)", VLX::EventKind::Cross},
        {"above(x, 1e-3)", VLX::EventKind::Cross},
        {"timer(1e-3)", VLX::EventKind::Timer},
        {"timer(0, 1e-3, 1e-9, 1)", VLX::EventKind::Timer},
        {"initial_step", VLX::EventKind::Step},
        {"final_step(\"tran\")", VLX::EventKind::Step},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        EventModule parsed(c.control);
        ASSERT_EQ(parsed.error, "");
        std::unique_ptr<VLX::Event> copy(parsed.event().clone(VLX::SubstitutionMap()));
        const VLX::Event* events[] = {&parsed.event(), copy.get()};
        for (const VLX::Event* event : events) {
            EXPECT_EQ(event->kind(), c.kind);
            // Kind and class must agree in both directions, which is what lets code pick a cast by
            // the kind. Each event is tested against the three classes, so a wrong answer fails on
            // either side.
            EXPECT_EQ(event->kind() == VLX::EventKind::Cross,
                dynamic_cast<const VLX::CrossEvent*>(event) != nullptr);
            EXPECT_EQ(event->kind() == VLX::EventKind::Timer,
                dynamic_cast<const VLX::TimerEvent*>(event) != nullptr);
            EXPECT_EQ(event->kind() == VLX::EventKind::Step,
                dynamic_cast<const VLX::X_StepEvent*>(event) != nullptr);
        }
    }
}

} // namespace

} // namespace event_test
