// The message layer of the model-library build and of the reading of stored module structures:
// errors with an optional instance context, plain messages, format errors of the structure
// reader, and allocations that report an exhausted heap. Each writes to the console it is given
// ("Error: " on standard output, see Console); by default the run's.
#pragma once

#include <cstddef>
#include <string>

#include "driver/ground/Console.h"

namespace VLX {

// The instance a run-time error is about. Nothing in the compiler makes one; the simulator side
// may hand one to the evaluator.
struct InstanceContext;

// An installed message log and its host sink. Nothing in this program installs one, so every
// message goes to the standard streams and the hook stays empty for the whole run; it is kept
// so that a host that brings its own log has one place to hand it over.
struct MessageLog;
extern MessageLog* const messageLogHook;

// "Error: ", the message and an end of line on standard output, flushed. The instance context
// is not shown and the call returns normally whatever the fatal flag says.
void reportInstanceError(const InstanceContext* instance, const std::string& message, bool fatal,
    const Console& console);
// The text unchanged on standard output: no prefix, no end of line, no flush.
void printMessage(const Console& console, const std::string& text);
// A format error of a stored structure text: the message followed by the fatal-error sentence,
// reported as a fatal error; reading goes on.
void reportStructureFormatError(const Console& console, const std::string& message);
// A zero-filled block of count times size bytes from the C heap (released with free); none for
// a count of 0, and none after an out-of-memory report when the heap cannot give it.
void* checkedCalloc(int count, std::size_t size, const Console& console);
// A C-heap copy of the string with its terminating zero (released with free); none after an
// out-of-memory report when the heap cannot give it.
char* checkedStrdup(const char* text, const Console& console);

} // namespace VLX
