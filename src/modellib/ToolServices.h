// Small services of the tool runs: a configured option string split into arguments, one
// variable of this program's environment, and a name that differs between runs and machines.
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace VLX {

// Appends the words of the option string to the list: a backslash before a line end is
// dropped, blanks separate words, double quotes keep blanks inside one word, and "`" escapes
// "`", a blank, a double quote or "n" (a line end). Raises std::runtime_error ("cannot end with
// escape", "unknown escape sequence") for a misplaced escape character. Answers true.
bool splitFlags(const std::string& options, std::vector<std::string>& words);

// The value of the variable of exactly that name in this program's environment; empty when
// there is none.
std::string currentEnvValue(const std::string& name);

// The path as a message shows it: in double quotes, "&" before every double quote or "&" inside.
std::string quotedPath(const std::string& path);

// The host name, the process id and the milliseconds since local midnight, joined by ".".
std::string uniqueName();

// True for a file name that begins with a unique name of this host whose process has ended (a
// scratch directory or link output that a killed run left behind): the host name, the process
// id and the milliseconds, then the end of the name or "." and more. The run has ended when no
// process has the id, or when the process that has it started well after the entry was last
// changed (lastChanged, seconds since the epoch): that process reuses the id of the ended run.
bool isLeftoverOfEndedRun(const std::string& fileName, std::time_t lastChanged);

} // namespace VLX
