// The ways a message leaves a run. Through the host: the host's message entry receives status
// messages up to the -V level, warnings up to the -W level (from the level of their catalogue
// row), and every other complete message
// text; -strict makes the strict warnings compile errors. Around the host: standard output and
// standard error, for the reports written before there is a session or where the run has no
// session at hand. Either way a text leaves in its printable form (PrintableText.h): control
// bytes that it quotes from a source, a path or a tool are escaped.
#pragma once

#include <cstdarg>
#include <iosfwd>
#include <string>
#include <thread>

#include "driver/DiagnosticLocation.h"
#include "driver/HostCallbacks.h"
#include "driver/MessageCatalogue.h"
#include "driver/Messages.h"

class CompilerOptions;

// Takes the console texts (Diagnostics::toOutput, Diagnostics::toError) with their arguments.
// The run's console is such a sink: the standard streams (StandardStreams) unless a
// ConsoleRedirect hands the texts to another one, which may keep them to be written later in
// their order.
class ConsoleSink {
public:
    virtual ~ConsoleSink() = default;
    virtual void toOutput(const std::string& text, bool flush) = 0;
    virtual void toError(const std::string& text, bool flushOutputFirst) = 0;
};

// The process's standard output and standard error: the one sink that writes them. A text
// leaves in its printable form. Standard output shares its buffer with every other write to it:
// the text stays there unless flush is set. Standard error is unbuffered; with flushOutputFirst
// the pending text of standard output goes out first, as a write to std::cerr does, so that
// both streams keep their order in one log.
class StandardStreams : public ConsoleSink {
public:
    static StandardStreams& instance();
    void toOutput(const std::string& text, bool flush) override;
    void toError(const std::string& text, bool flushOutputFirst) override;
    // Standard output as a stream, for output that is the product of a run (the preprocessed
    // text) and is written unchanged.
    std::ostream& productOutput();

private:
    StandardStreams() = default;
};

// While it lives, the run's console texts go to the sink; the earlier sink comes back when it
// ends. The console belongs to the thread that runs the compiler: a thread that works for the
// run is handed the sink its texts go to and never writes the console itself (a console text
// from another thread while a redirect lives is an internal error).
class ConsoleRedirect {
public:
    explicit ConsoleRedirect(ConsoleSink& sink);
    ConsoleRedirect(const ConsoleRedirect&) = delete;
    ConsoleRedirect& operator=(const ConsoleRedirect&) = delete;
    ~ConsoleRedirect();

private:
    ConsoleSink* previous_;
    std::thread::id previousOwner_;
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
    // A warning, shown from the level of its catalogue row: the row of the format, or of the
    // one text a "%s" format is handed (see warningLevelOf for a text without a row).
    void vwarning(const DiagnosticLocation* location, const char* format, va_list args) const;
    // A warning text formatted earlier from the given row (null: a text without a row).
    void warningText(
        const MessageEntry* row, const DiagnosticLocation* location, const std::string& text) const;
    bool strict() const;
    int statusLevel() const;
    int warningLevel() const;

    // --- the console
    // The text goes to the run's console sink: the standard streams (see StandardStreams for
    // the flags) unless a ConsoleRedirect lives.
    static void toOutput(const std::string& text, bool flush);
    static void toError(const std::string& text, bool flushOutputFirst);
    // The database layer's form of an error: code, ":" and message, and a line end.
    static void databaseError(int code, const char* message, bool flushOutputFirst);

private:
    const HostCallbacks* callbacks_;
    const CompilerOptions* options_ = nullptr;
};
