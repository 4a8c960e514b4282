// The run's console: the sinks that take its texts (the standard streams, or one that keeps
// them), the redirect that hands a run's texts to another sink, and Console, the handle that the
// session owns and hands on to everything that writes the console (the configuration reader, the
// work database, the model-library build and the stages). A text leaves in its printable form
// (PrintableText.h): control bytes that it quotes from a source, a path or a tool are escaped.
#pragma once

#include <iosfwd>
#include <string>
#include <thread>

// Takes the console texts with their flags. The run's console is such a sink: the standard
// streams (StandardStreams) unless a ConsoleRedirect hands the texts to another one, which may
// keep them to be written later in their order.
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

// Where the console texts of a part of the run go: the sink it was made with, or, made without
// one, the run's console (the standard streams unless a ConsoleRedirect lives). A small value:
// whoever receives one keeps a copy.
class Console {
public:
    Console() = default;
    explicit Console(ConsoleSink& sink) : sink_(&sink) { }

    // The text unchanged (see StandardStreams for the flags).
    void toOutput(const std::string& text, bool flush) const;
    void toError(const std::string& text, bool flushOutputFirst) const;
    // The database layer's form of an error on standard error: code, ":" and message, and a
    // line end.
    void databaseError(int code, const char* message, bool flushOutputFirst) const;
    // "Warning: ", the text and a line end on standard error.
    void reportWarning(const std::string& text) const;
    // "Error: ", the text and a line end on standard output, flushed; returns normally.
    void reportError(const std::string& text) const;

private:
    ConsoleSink& sink() const;

    ConsoleSink* sink_ = nullptr;
};
