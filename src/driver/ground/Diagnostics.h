// The ways a message leaves a run. Through the host: the host's message entry receives status
// messages up to the -V level, warnings up to the level of their catalogue row, and every other
// complete message text; -strict makes the strict warnings compile errors. Around the host: the
// run's console (Console.h), standard output and standard error. Either way a text leaves in its
// printable form (PrintableText.h): control bytes that it quotes from a source, a path or a tool
// are escaped.
#pragma once

#include <cstdarg>
#include <string>

#include "driver/ground/Console.h"
#include "driver/ground/DiagnosticLocation.h"
#include "driver/ground/HostCallbacks.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"

class CompilerOptions;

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

private:
    const HostCallbacks* callbacks_;
    const CompilerOptions* options_ = nullptr;
};
