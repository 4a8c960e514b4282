// Routing of the run's messages to the host and to the standard streams.
#include "driver/Diagnostics.h"

#include <cstdio>
#include <limits>

#include "driver/CompilerOptions.h"
#include "driver/PrintableText.h"

void Diagnostics::message(const std::string& text) const
{
    if (callbacks_ && callbacks_->message) callbacks_->message(printableText(text));
}

void Diagnostics::vstatus(int level, const char* format, va_list args) const
{
    if (level > statusLevel()) return;
    std::string text;
    formatMessage(text, "", nullptr, format, args);
    message(text);
}

void Diagnostics::vwarning(
    int level, const DiagnosticLocation* location, const char* format, va_list args) const
{
    if (level > warningLevel()) return;
    std::string text;
    formatMessage(text, "Warning: ", location, format, args);
    message(text);
}

bool Diagnostics::strict() const
{
    return options_ && options_->strict();
}

int Diagnostics::statusLevel() const
{
    return options_ ? options_->statusLevel() : std::numeric_limits<int>::min();
}

int Diagnostics::warningLevel() const
{
    return options_ ? options_->warningLevel() : std::numeric_limits<int>::min();
}

namespace {

thread_local ConsoleSink* consoleSink = nullptr;

} // namespace

ConsoleRedirect::ConsoleRedirect(ConsoleSink& sink) : previous_(consoleSink)
{
    consoleSink = &sink;
}

ConsoleRedirect::~ConsoleRedirect()
{
    consoleSink = previous_;
}

void Diagnostics::toOutput(const std::string& message, bool flush)
{
    if (consoleSink) {
        consoleSink->toOutput(message, flush);
        return;
    }
    std::string text = printableText(message);
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (flush) std::fflush(stdout);
}

void Diagnostics::toError(const std::string& message, bool flushOutputFirst)
{
    if (consoleSink) {
        consoleSink->toError(message, flushOutputFirst);
        return;
    }
    std::string text = printableText(message);
    if (flushOutputFirst) std::fflush(stdout);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void Diagnostics::databaseError(int code, const char* message, bool flushOutputFirst)
{
    toError(std::to_string(code) + ":" + message + "\n", flushOutputFirst);
}
