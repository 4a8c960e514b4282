// One run of an outside tool: the child process is started with an argument vector and an
// edited copy of this program's environment, everything it writes to standard output and
// standard error is read through one pipe and passed on line by line to the run's log file and
// an optional callback, and the run succeeds when the child exits with status 0. Runs of
// several threads may go on at once; their children are started one at a time, and none of them
// inherits another run's pipe.
#pragma once

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "modellib/MessageCallback.h"
#include "modellib/Tool.h"

namespace VLX {

class ToolRunner {
public:
    // 77 "=" characters: the first line of the log header and the closing line.
    static const std::string separator;

    explicit ToolRunner(const Tool& tool);
    ToolRunner(const ToolRunner&) = delete;
    ToolRunner& operator=(const ToolRunner&) = delete;
    virtual ~ToolRunner();

    // Edits of the child's environment, applied in ascending byte order of the names when the
    // run starts; a name set twice keeps its first value.
    void setEnv(const std::string& name, const std::string& value);
    void removeEnv(const std::string& name);

    // The log header: the separator, the tool name and where the tool was found.
    void reportTool();
    // This program's whole environment, one variable a line in ascending order of the names.
    void dumpEnvironment();
    // Runs the tool with the arguments; true when it exited with status 0. A child that cannot
    // be started raises the process library's exception.
    bool run(const std::vector<std::string>& arguments);
    // The closing separator line.
    void finish();
    // Closes the log file, so that it may be moved; a later write starts it anew.
    void closeLog();
    // Puts the tool's output prefix before each line of the text.
    virtual void filterOutput(const std::string& in, std::string& out);

    // Output text after the last line end read so far.
    const std::string& pendingLine() const { return pendingLine_; }

    MessageCallback outputCallback; // receives every text the log receives
    std::string logFileName; // empty: no log file

private:
    friend class ToolOutputReader;

    // Writes the text to the log (opened and truncated by the first write) and the callback.
    void write(const std::string& text);
    // Takes a block of the child's output: its complete lines are written as one text.
    void receiveOutput(const char* data, std::size_t size);
    void writeOutput(const std::string& text);

    const Tool& tool_;
    std::ofstream log_;
    std::string pendingLine_;
    std::map<std::string, std::string> envSet_;
    std::set<std::string> envRemove_;
};

} // namespace VLX
