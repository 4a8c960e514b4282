// Plain console reports that bypass the host callbacks (used by the work database and the
// model library build).
#pragma once

#include <string>

class ConsoleSink;

// "Warning: ", the text and an end of line on standard error.
void reportWarning(const std::string& text);
// "Error: ", the text and an end of line on standard output; returns normally.
void reportError(const std::string& text, bool fatal);
// The same report to the given sink.
void reportError(ConsoleSink& console, const std::string& text);
// The text unchanged on standard error; the message sink of the model library build.
void writeToStandardError(const std::string& text);
