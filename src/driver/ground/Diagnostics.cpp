// Routing of the run's messages to the host: the -V and -W levels and -strict.
#include "driver/ground/Diagnostics.h"

#include <cstdio>
#include <limits>

#include "driver/ground/CompilerError.h"
#include "driver/ground/CompilerOptions.h"
#include "driver/ground/PrintableText.h"

namespace {

// Drops status messages and warnings above the current level, formats the others and hands them to
// the host. vstatus, vwarning and warningText each compare levels before they build a text, and
// what passes goes through message, which makes it printable or drops it when the host has set no
// entry. Levels are read from the options at each call, so setOptions takes effect from the next
// message.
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
    // The finished text is passed as an argument of "%s", so a percent sign in it is not read as a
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
    // Without options the limit is the smallest int, so even level 0 lies above it and is dropped.
    return options_ ? options_->statusLevel() : std::numeric_limits<int>::min();
}

int Diagnostics::warningLevel() const
{
    return options_ ? options_->warningLevel() : std::numeric_limits<int>::min();
}
