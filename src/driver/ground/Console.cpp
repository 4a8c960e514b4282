// The run's console: the standard streams, the redirect of a run's texts to another sink and the
// handle through which the parts of a run write.
#include "driver/ground/Console.h"

#include <atomic>
#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "driver/ground/PrintableText.h"

namespace {

// The run's console sink while a redirect lives (none: the standard streams) and the thread
// that made the redirect.
std::atomic<ConsoleSink*> redirectedSink {nullptr};
std::atomic<std::thread::id> consoleOwner {};

ConsoleSink& runConsole()
{
    ConsoleSink* sink = redirectedSink.load();
    if (!sink) return StandardStreams::instance();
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
    consoleOwner = std::this_thread::get_id();
    redirectedSink = &sink;
}

ConsoleRedirect::~ConsoleRedirect()
{
    redirectedSink = previous_;
    consoleOwner = previousOwner_;
}

ConsoleSink& Console::sink() const
{
    return sink_ ? *sink_ : runConsole();
}

void Console::toOutput(const std::string& text, bool flush) const
{
    sink().toOutput(text, flush);
}

void Console::toError(const std::string& text, bool flushOutputFirst) const
{
    sink().toError(text, flushOutputFirst);
}

void Console::databaseError(int code, const char* message, bool flushOutputFirst) const
{
    toError(std::to_string(code) + ":" + message + "\n", flushOutputFirst);
}

void Console::reportWarning(const std::string& text) const
{
    toError("Warning: " + text + "\n", false);
}

void Console::reportError(const std::string& text) const
{
    toOutput("Error: " + text + "\n", true);
}
