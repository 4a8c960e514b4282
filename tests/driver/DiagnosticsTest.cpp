// The routes of a run's messages: the host entry with the levels and -strict of the options, and
// the order of the two console streams in one log.
#include "driver/ground/Diagnostics.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "driver/ground/CompilerOptions.h"

namespace diagnostics_test {

namespace {

std::vector<std::string>* g_received = nullptr;

void receive(const std::string& text)
{
    if (g_received) g_received->push_back(text);
}

void status(const Diagnostics& diagnostics, int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    diagnostics.vstatus(level, format, args);
    va_end(args);
}

// A warning with the text of a catalogue row of the given level.
void warning(const Diagnostics& diagnostics, int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatTextV(format, args);
    va_end(args);
    const MessageEntry row {MessageId {}, "Test", MessageKind::Warning, level, format};
    diagnostics.warningText(&row, nullptr, text);
}

// Runs the writes with standard output and standard error both in one file, as a log taken with
// 2>&1, and answers the file's text.
std::string oneLog(const std::function<void()>& writes)
{
    std::fflush(stdout);
    std::fflush(stderr);
    char path[] = "/tmp/vlxc_diagnosticsXXXXXX";
    int file = mkstemp(path);
    EXPECT_GE(file, 0);
    if (file < 0) return std::string();
    int savedOut = dup(1);
    int savedErr = dup(2);
    dup2(file, 1);
    dup2(file, 2);
    writes();
    std::fflush(stdout);
    dup2(savedOut, 1);
    dup2(savedErr, 2);
    close(savedOut);
    close(savedErr);
    close(file);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::remove(path);
    return text.str();
}

TEST(Diagnostics, HostRouteFollowsTheOptions)
{
    std::vector<std::string> received;
    g_received = &received;
    HostCallbacks host;
    host.message = receive;
    Diagnostics diagnostics(&host);
    // Before the options are given nothing is shown but plain messages, and nothing is strict.
    status(diagnostics, 0, "s%d", 0);
    warning(diagnostics, 0, "w");
    diagnostics.message("plain\n");
    EXPECT_FALSE(diagnostics.strict());
    EXPECT_EQ(received, std::vector<std::string> {"plain\n"});

    CompilerOptions options;
    const char* words[] = {"vlxc", "-V", "2", "-W", "0", "-strict"};
    ASSERT_TRUE(options.parse(6, words));
    diagnostics.setOptions(&options);
    received.clear();
    status(diagnostics, 2, "s%d", 2);
    status(diagnostics, 3, "s%d", 3);
    warning(diagnostics, 0, "w%d", 0);
    warning(diagnostics, 1, "w%d", 1);
    EXPECT_EQ(received, (std::vector<std::string> {"s2\n", "Warning: w0\n"}));
    EXPECT_TRUE(diagnostics.strict());
    EXPECT_EQ(diagnostics.statusLevel(), 2);
    EXPECT_EQ(diagnostics.warningLevel(), 0);

    // A host without a message entry drops every text.
    HostCallbacks silent;
    Diagnostics quiet(&silent);
    quiet.setOptions(&options);
    received.clear();
    quiet.message("dropped\n");
    status(quiet, 0, "dropped");
    EXPECT_TRUE(received.empty());
    g_received = nullptr;
}

// Standard output keeps its text until it is flushed; a write to standard error lets it go first
// only when asked to, as std::cerr does and fprintf(stderr, ...) does not.
TEST(Diagnostics, ConsoleStreamsKeepTheirOrderInOneLog)
{
    std::string log = oneLog([] {
        const Console console;
        console.toOutput("out1 ", false);
        console.toError("err1 ", false);
        console.toOutput("out2 ", true);
        console.toOutput("out3 ", false);
        console.toError("err2 ", true);
        console.toOutput("out4 ", false);
        console.databaseError(19, "SQLITE_CONSTRAINT[19]: refused", false);
    });
    EXPECT_EQ(log, "err1 out1 out2 out3 err2 19:SQLITE_CONSTRAINT[19]: refused\nout4 ");
}

// Keeps what it is sent, in order, with the flags.
class KeptTexts : public ConsoleSink {
public:
    void toOutput(const std::string& text, bool flush) override
    {
        texts.push_back("out(" + text + (flush ? ",flush)" : ")"));
    }
    void toError(const std::string& text, bool flushOutputFirst) override
    {
        texts.push_back("err(" + text + (flushOutputFirst ? ",flush)" : ")"));
    }
    std::vector<std::string> texts;
};

// A redirect takes the console texts of the thread that made it, unchanged and with their flags;
// an inner redirect hands them back to the outer one when it ends, and the standard streams get
// them once the last one has ended. Another thread's console text while a redirect lives is an
// internal error, and nothing of it reaches a sink.
TEST(Diagnostics, RedirectedConsoleBelongsToItsThread)
{
    KeptTexts outer;
    KeptTexts inner;
    const Console console;
    std::string log = oneLog([&] {
        {
            ConsoleRedirect first(outer);
            console.toOutput("a\x01", false);
            {
                ConsoleRedirect second(inner);
                console.toError("b", true);
                bool refused = false;
                std::thread other([&refused, &console] {
                    try {
                        console.toOutput("lost", true);
                    } catch (const std::logic_error&) {
                        refused = true;
                    }
                });
                other.join();
                EXPECT_TRUE(refused);
            }
            console.databaseError(5, "busy", true);
        }
        console.toOutput("c\x01", true);
    });
    EXPECT_EQ(outer.texts, (std::vector<std::string> {"out(a\x01)", "err(5:busy\n,flush)"}));
    EXPECT_EQ(inner.texts, (std::vector<std::string> {"err(b,flush)"}));
    // The standard streams write the printable form.
    EXPECT_EQ(log, "c\\x01");
}

// A console made with a sink writes there, also while a redirect lives; one made without a sink
// writes to the run's console. The report forms keep their prefixes, streams and flags.
TEST(Diagnostics, ConsoleMadeWithASinkWritesThere)
{
    KeptTexts own;
    KeptTexts redirected;
    {
        ConsoleRedirect redirect(redirected);
        const Console console(own);
        console.reportWarning("careful");
        console.reportError("bad");
        console.databaseError(5, "busy", false);
        Console().toOutput("run", false);
    }
    EXPECT_EQ(own.texts,
        (std::vector<std::string> {
            "err(Warning: careful\n)", "out(Error: bad\n,flush)", "err(5:busy\n)"}));
    EXPECT_EQ(redirected.texts, (std::vector<std::string> {"out(run)"}));
}

} // namespace

} // namespace diagnostics_test
