// The run driver: creates the session, parses the command line and runs one mode.
#pragma once

#include <memory>
#include <string>

#include "driver/ground/HostCallbacks.h"

class Session;

// Answers the exit status of the run. endsProcess: the caller ends its process when the run
// returns (see Session::setEndsProcess).
int runCompiler(int argc, const char* const* argv, const HostCallbacks* callbacks,
    const std::string& programPath, const std::string& home, const std::string& searchPath,
    bool disableAms, bool endsProcess = false);

// The session of a run; its designs write the module descriptions of describe/.
std::unique_ptr<Session> createSession(int argc, const char* const* argv, const std::string& home,
    const std::string& searchPath, const HostCallbacks* callbacks, bool disableAms,
    bool openDatabase);

// The word after the first "-amswork" / "-session" (from index 1), or an empty text.
std::string prescanAmsWork(int argc, const char* const* argv);
std::string prescanSession(int argc, const char* const* argv);
