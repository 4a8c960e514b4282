// The ways a message leaves a run. Through the host: the host's message entry receives status
// messages up to the -V level, warnings up to the -W level, and every other complete message
// text; -strict makes the strict warnings compile errors. Around the host: standard output and
// standard error, for the reports written before there is a session or where the run has no
// session at hand. Either way a text leaves in its printable form (PrintableText.h): control
// bytes that it quotes from a source, a path or a tool are escaped.
#pragma once

#include <cstdarg>
#include <string>

#include "driver/DiagnosticLocation.h"
#include "driver/HostCallbacks.h"
#include "driver/Messages.h"

class CompilerOptions;

// Takes the console texts of a thread in place of the standard streams (ConsoleRedirect), with
// the arguments of Diagnostics::toOutput and Diagnostics::toError, so that they can be written
// later in their order.
class ConsoleSink {
public:
    virtual ~ConsoleSink() = default;
    virtual void toOutput(const std::string& text, bool flush) = 0;
    virtual void toError(const std::string& text, bool flushOutputFirst) = 0;
};

// While it lives, the console texts of the thread that made it go to the sink; the thread's
// earlier sink, if any, comes back when it ends.
class ConsoleRedirect {
public:
    explicit ConsoleRedirect(ConsoleSink& sink);
    ConsoleRedirect(const ConsoleRedirect&) = delete;
    ConsoleRedirect& operator=(const ConsoleRedirect&) = delete;
    ~ConsoleRedirect();

private:
    ConsoleSink* previous_;
};

class Diagnostics {
public:
    // The levels and -strict are read from options once they are given (setOptions); without
    // options every status message and warning is filtered out and nothing is strict.
    explicit Diagnostics(const HostCallbacks* callbacks) : callbacks_(callbacks) { }
    void setOptions(const CompilerOptions* options) { options_ = options; }

    const HostCallbacks* callbacks() const { return callbacks_; }

    // --- the host
    // Sends one complete text to the host's message entry when it is set.
    void message(const std::string& text) const;
    void vstatus(int level, const char* format, va_list args) const;
    void vwarning(
        int level, const DiagnosticLocation* location, const char* format, va_list args) const;
    bool strict() const;
    int statusLevel() const;
    int warningLevel() const;

    // --- the console
    // Standard output shares its buffer with every other write to it (printf, std::cout): the
    // text stays there unless flush is set. Standard error is unbuffered; with flushOutputFirst
    // the pending text of standard output goes out first, as a write to std::cerr does, so that
    // both streams keep their order in one log. A thread with a ConsoleRedirect hands the text
    // to its sink instead.
    static void toOutput(const std::string& text, bool flush);
    static void toError(const std::string& text, bool flushOutputFirst);
    // The database layer's form of an error: code, ":" and message, and a line end.
    static void databaseError(int code, const char* message, bool flushOutputFirst);

private:
    const HostCallbacks* callbacks_;
    const CompilerOptions* options_ = nullptr;
};
