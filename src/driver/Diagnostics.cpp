// Routing of the run's messages to the host and to the standard streams.
#include "driver/Diagnostics.h"

#include <atomic>
#include <cstdio>
#include <iostream>
#include <limits>
#include <stdexcept>

#include "driver/CompilerError.h"
#include "driver/CompilerOptions.h"
#include "driver/PrintableText.h"

namespace {

// Filters messages by level, formats them and sends them either to the host callback or to the
// console. The host path runs from vstatus, vwarning or warningText through message, which makes
// the text printable; the static console path runs through runConsole, which picks the standard
// streams or the sink of a living ConsoleRedirect. The redirect state is shared by the whole
// process, so redirects must end in the reverse order of their creation.
void formatWarning(std::string& out, const DiagnosticLocation* location, const char* format, ...)
    VLX_PRINTF(3, 4);

void formatWarning(std::string& out, const DiagnosticLocation* location, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    formatMessage(out, "Warning: ", location, format, args);
    va_end(args);
}

} // namespace

void Diagnostics::message(const std::string& text) const
{
    if (callbacks_ && callbacks_->message) callbacks_->message(printableText(text));
}

void Diagnostics::vstatus(int level, const char* format, va_list args) const
{
    // The level is tested before formatting, so a filtered message costs no text building.
    if (level > statusLevel()) return;
    std::string text;
    formatMessage(text, "", nullptr, format, args);
    message(text);
}

void Diagnostics::vwarning(
    const DiagnosticLocation* location, const char* format, va_list args) const
{
    if (warningLevelOf(raisedEntryOf(format, args)) > warningLevel()) return;
    std::string text;
    formatMessage(text, "Warning: ", location, format, args);
    message(text);
}

void Diagnostics::warningText(
    const MessageEntry* row, const DiagnosticLocation* location, const std::string& text) const
{
    if (warningLevelOf(row) > warningLevel()) return;
    std::string shown;
    // The finished text goes in as an argument of "%s", so a percent sign in it is not read as a
    // conversion.
    formatWarning(shown, location, "%s", text.c_str());
    message(shown);
}

bool Diagnostics::strict() const
{
    return options_ && options_->strict();
}

int Diagnostics::statusLevel() const
{
    // With no options the limit is the smallest int, so any level above it is filtered out, level
    // 0 included.
    return options_ ? options_->statusLevel() : std::numeric_limits<int>::min();
}

int Diagnostics::warningLevel() const
{
    return options_ ? options_->warningLevel() : std::numeric_limits<int>::min();
}

namespace {

// The run's console sink while a redirect lives (none: the standard streams) and the thread
// that made the redirect.
std::atomic<ConsoleSink*> redirectedSink {nullptr};
std::atomic<std::thread::id> consoleOwner {};

ConsoleSink& runConsole()
{
    ConsoleSink* sink = redirectedSink.load();
    if (!sink) return StandardStreams::instance();
    // The thread is checked only while a redirect lives; without one, any thread reaches the
    // standard streams through the return above.
    if (consoleOwner.load() != std::this_thread::get_id())
        throw std::logic_error(
            "Internal error: a console text from a thread that does not run the compiler.");
    return *sink;
}

} // namespace

StandardStreams& StandardStreams::instance()
{
    static StandardStreams streams;
    return streams;
}

void StandardStreams::toOutput(const std::string& message, bool flush)
{
    std::string text = printableText(message);
    // Writing by length keeps the whole text, where a C string write would stop at a zero byte.
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (flush) std::fflush(stdout);
}

void StandardStreams::toError(const std::string& message, bool flushOutputFirst)
{
    std::string text = printableText(message);
    if (flushOutputFirst) std::fflush(stdout);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

std::ostream& StandardStreams::productOutput()
{
    return std::cout;
}

ConsoleRedirect::ConsoleRedirect(ConsoleSink& sink)
    : previous_(redirectedSink.load()), previousOwner_(consoleOwner.load())
{
    // The owner is set before the sink, so that a thread that sees the new sink also finds its
    // owner in place. The destructor goes the other way and takes the sink back first.
    consoleOwner = std::this_thread::get_id();
    redirectedSink = &sink;
}

ConsoleRedirect::~ConsoleRedirect()
{
    redirectedSink = previous_;
    consoleOwner = previousOwner_;
}

void Diagnostics::toOutput(const std::string& message, bool flush)
{
    runConsole().toOutput(message, flush);
}

void Diagnostics::toError(const std::string& message, bool flushOutputFirst)
{
    runConsole().toError(message, flushOutputFirst);
}

void Diagnostics::databaseError(int code, const char* message, bool flushOutputFirst)
{
    toError(std::to_string(code) + ":" + message + "\n", flushOutputFirst);
}
