// Warnings and errors raised for a parse context: located at a syntax item, at the origin of an
// interned name, and turned into errors under -strict.
#include "DriverTestSupport.h"

#include <functional>
#include <vector>

#include "driver/session/CompilationUnit.h"
#include "driver/ground/CompilerError.h"
#include "driver/session/SourceFile.h"
#include "driver/run/SourceSet.h"
#include "parser/ParseContext.h"

namespace context_messages_test {

namespace {

// Raises warnings and errors through a parse context built for a chosen command line, then
// compares the exact text that reached the session or was thrown. A test calls context with its
// words, which builds a session, a unit, a source file and the context on top of one another;
// teardown releases them from the top down. A message given a location prints its file and line. A
// message given a name prints them only if the unit has recorded an origin for that name, and
// otherwise consists of the text alone.
class ContextMessagesTest : public SessionTest {
protected:
    // May be called again within a test to change the command line. That destroys the previous
    // context, so a reference returned earlier must not be used afterwards.
    ParseContext& context(std::vector<const char*> words)
    {
        context_.reset(); // the context refers to its file, the file to its unit
        unit_.reset();
        Session& session = makeSession(words);
        unit_ = std::make_unique<CompilationUnit>(&session);
        SourceFile* file = unit_->sourceSet(true)->add("m.va");
        context_ = std::make_unique<ParseContext>(file);
        return *context_;
    }
    void TearDown() override
    {
        // Released before the base class tears down, because the unit holds a pointer to the
        // session. Left to the fixture's destructor, both would go only after
        // SessionTest::TearDown had run.
        context_.reset();
        unit_.reset();
        SessionTest::TearDown();
    }
    static SourceLocation at(const char* file, int line)
    {
        SourceLocation location;
        location.beginFile = std::make_shared<const std::string>(file);
        location.beginLine = line;
        return location;
    }
    // Declared before context_ so that implicit destruction, which runs in reverse order, also
    // drops the context first.
    std::unique_ptr<CompilationUnit> unit_;
    std::unique_ptr<ParseContext> context_;
};

TEST_F(ContextMessagesTest, RelaxableWarningOrStrictError)
{
    ParseContext& relaxed = context({"vlxc"});
    warnOrStrictErrorAtLocation(&relaxed, at("m.va", 3), "odd %s", "thing");
    EXPECT_EQ(messages(), std::vector<std::string> {"Warning: odd thing\n    ['m.va',3]\n"});

    ParseContext& strict = context({"vlxc", "-strict"});
    // Removes the warning of the relaxed half, so that the final check sees only what the strict
    // half sent.
    messages().clear();
    try {
        warnOrStrictErrorAtLocation(&strict, at("m.va", 3), "odd %s", "thing");
        // Reached only if nothing was thrown. FAIL records the failure and returns from the test;
        // it does not end up in the handler below.
        FAIL();
    } catch (const VLX::CompilerError& error) {
        EXPECT_STREQ(error.what(), "Error: odd thing\n    ['m.va',3]\n");
    }
    // Under -strict the text travels in the exception alone and is not also sent as a message.
    EXPECT_TRUE(messages().empty());
}

// An error keeps the catalogue row it was raised with, through every raising entry and the
// strict form of a warning; a text of the call site's own has none.
TEST_F(ContextMessagesTest, ErrorsKeepTheirCatalogueId)
{
    // Runs the call and returns a copy of the error it threw. If nothing was thrown it records a
    // failure and returns an empty error, because FAIL cannot be used in a function that returns a
    // value.
    auto raised = [](const std::function<void()>& raise) -> VLX::CompilerError {
        try {
            raise();
        } catch (const VLX::CompilerError& error) {
            return error;
        }
        ADD_FAILURE() << "nothing raised";
        return VLX::CompilerError("");
    };
    // The cases below capture this reference, so the context must not be rebuilt before they have
    // run.
    ParseContext& strict = context({"vlxc", "-strict"});
    struct Case {
        const char* what;
        std::function<void()> raise;
        MessageId id;
    };
    // Each case reaches the catalogue row by another path: with the row's own format, or with the
    // row's text passed as the argument of a bare "%s". In the second form the format itself says
    // nothing about the row, so the id has to come from the argument.
    const std::vector<Case> cases = {
        {"at a location",
            [&] { raiseCompileError(at("m.va", 3), VLX_MSG(UnrecognizedDomainType), "x"); },
            MessageId::UnrecognizedDomainType},
        {"at a name",
            [&] { raiseErrorAtName(&strict, "gain", VLX_MSG(UnrecognizedDomainType), "x"); },
            MessageId::UnrecognizedDomainType},
        {"without location", [&] { raiseError(VLX_MSG(UnrecognizedDomainType), "x"); },
            MessageId::UnrecognizedDomainType},
        {"strict warning at a location",
            [&] { warnOrStrictErrorAtLocation(&strict, at("m.va", 3), VLX_MSG(RedefiningMacro)); },
            MessageId::RedefiningMacro},
        {"strict warning at a name",
            [&] { warnOrStrictErrorAtName(&strict, "gain", VLX_MSG(RedefiningMacro)); },
            MessageId::RedefiningMacro},
        // A catalogue text handed on through a variable, as the one argument of "%s".
        {"handed on, at a location",
            [&] { raiseCompileError(at("m.va", 3), "%s", VLX_MSG(RedefiningMacro)); },
            MessageId::RedefiningMacro},
        {"handed on, at a name",
            [&] { raiseErrorAtName(&strict, "gain", "%s", VLX_MSG(RedefiningMacro)); },
            MessageId::RedefiningMacro},
        {"handed on, without location", [&] { raiseError("%s", VLX_MSG(RedefiningMacro)); },
            MessageId::RedefiningMacro},
        {"handed on, strict warning at a location",
            [&] { warnOrStrictErrorAtLocation(&strict, at("m.va", 3), "%s", "Redefining macro"); },
            MessageId::RedefiningMacro},
        {"handed on, strict warning at a name",
            [&] { warnOrStrictErrorAtName(&strict, "gain", "%s", VLX_MSG(RedefiningMacro)); },
            MessageId::RedefiningMacro},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VLX::CompilerError error = raised(c.raise);
        EXPECT_TRUE(error.is(c.id));
        // Must stop the test on null, since the next line reads through the pointer.
        ASSERT_NE(error.entry(), nullptr);
        EXPECT_STREQ(error.entry()->format, messageFormat(c.id));
    }
    // The same text written out at a call site is still the catalogue's row.
    EXPECT_TRUE(raised([] { raiseError("Redefining macro"); }).is(MessageId::RedefiningMacro));
    EXPECT_EQ(raised([] { raiseError("odd %s", "thing"); }).entry(), nullptr);
    // A finished text of the caller's own handed on has none either.
    EXPECT_EQ(raised([] { raiseError("%s", "Redefining macro 'x'"); }).entry(), nullptr);
}

TEST_F(ContextMessagesTest, LongRelaxableTextsAreWhole)
{
    // Longer than a typical fixed formatting buffer, so a cut would show when the whole strings
    // are compared.
    std::string longText(5000, 'y');
    ParseContext& relaxed = context({"vlxc"});
    warnOrStrictErrorAtLocation(&relaxed, at("m.va", 3), "odd %s", longText.c_str());
    warnOrStrictErrorAtName(&relaxed, "gain", "odd %s", longText.c_str());
    // The second warning has no location line because no origin was recorded for "gain" in this
    // unit.
    EXPECT_EQ(messages(),
        (std::vector<std::string> {
            "Warning: odd " + longText + "\n    ['m.va',3]\n", "Warning: odd " + longText + "\n"}));
    ParseContext& strict = context({"vlxc", "-strict"});
    try {
        warnOrStrictErrorAtName(&strict, "gain", "odd %s", longText.c_str());
        FAIL();
    } catch (const VLX::CompilerError& error) {
        EXPECT_EQ(std::string(error.what()), "Error: odd " + longText + "\n");
    }
}

TEST_F(ContextMessagesTest, NoContextNoCrash)
{
    // Without a parse context there is no session to send a warning to: nothing happens.
    warnAtName(nullptr, "gain", "unused %s", "gain");
    // Without a context there is no -strict setting to consult either, so this must not throw; an
    // exception would fail the test.
    warnOrStrictErrorAtName(nullptr, "gain", "odd");
    EXPECT_TRUE(messages().empty());
}

TEST_F(ContextMessagesTest, MessagesAtNames)
{
    ParseContext& ctx = context({"vlxc", "-W", "2"});
    // Two arrays with equal text but different addresses. Only the first gets an origin, and the
    // second must print without a location, which shows that origins belong to the pointer and not
    // to the spelling. Two string literals would not do, since they may share one address.
    static const char known[] = "gain";
    static const char unknown[] = "gain";
    unit_->recordNameOrigin(known, 7, "lib.va");
    warnAtName(&ctx, known, "unused %s", known);
    warnAtName(&ctx, unknown, "unused %s", unknown);
    // A null name is allowed: the warning is still sent, just without a location.
    warnAtName(&ctx, nullptr, "no name");
    warn(&ctx, "plain");
    // Level 1 is within the default status level, so the text is shown, and it carries no prefix.
    statusMessage(1, &ctx, "status");
    EXPECT_EQ(messages(),
        (std::vector<std::string> {"Warning: unused gain\n    ['lib.va',7]\n",
            "Warning: unused gain\n", "Warning: no name\n", "Warning: plain\n", "status\n"}));
    try {
        raiseErrorAtName(&ctx, known, "bad %s", known);
        FAIL();
    } catch (const VLX::CompilerError& error) {
        EXPECT_STREQ(error.what(), "Error: bad gain\n    ['lib.va',7]\n");
    }
    try {
        // Building the strict context destroys the one behind ctx, which must not be used from
        // here on. The new unit has no recorded origins, so the error consists of the text alone.
        warnOrStrictErrorAtName(&context({"vlxc", "-strict"}), unknown, "bad");
        FAIL();
    } catch (const VLX::CompilerError& error) {
        EXPECT_STREQ(error.what(), "Error: bad\n");
    }
}

} // namespace

} // namespace context_messages_test
