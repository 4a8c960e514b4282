// One outside tool of the C tool chain (the compiler or the linker), located on the executable
// search path or taken from the path it was given as.
#pragma once

#include <string>

namespace VLX {

struct Tool {
    // A name with a directory part is taken as it is when anything exists there; a plain name
    // is looked for in the directories of PATH, never in the current directory.
    explicit Tool(const std::string& toolName);

    bool found() const { return !fullPath.empty(); }

    std::string name; // as the caller gave it; shown in the log and in failure texts
    std::string fullPath; // the located executable; empty when not found
    std::string fileName; // the last component of the name; log file names use it
    std::string outputPrefix; // put before every output line by ToolRunner::filterOutput
    std::string description; // extra text for the log header
};

// The first regular, executable file of that name in the absolute directories of the
// ":"-separated list; empty when there is none. Empty and relative entries (which would name
// the current directory) are passed over.
std::string findInSearchPath(const std::string& name, const std::string& searchPath);

} // namespace VLX
