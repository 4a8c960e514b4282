// One compile of a module's C file into an object file with the configured C compiler, logged
// beside the object file.
#pragma once

#include <string>
#include <vector>

#include "driver/ground/Console.h"
#include "modellib/MessageCallback.h"
#include "modellib/ToolChainSettings.h"

namespace VLX {

class CompilerCommand {
public:
    // Raises std::runtime_error when the option string does not split.
    CompilerCommand(MessageCallback callback, const ToolChainSettings& settings);

    // Compiles C into O; the log path is handed back (empty when the compiler is not found).
    // With toCallback the log text also goes to the callback. A failure is reported as an
    // error. A child that cannot be started raises the process library's exception.
    bool compile(const std::string& cFile, const std::string& objectFile, std::string& logPath,
        bool toCallback);

    // Where the caller keeps the log after the run; the failure message names that place
    // instead of the log's place during the run.
    void setKeptLogPath(const std::string& path) { keptLogPath_ = path; }
    // Where the failure reports go (a compile that runs for the run on another thread is given
    // the sink of its module's texts); by default the run's console.
    void setConsole(const Console& console) { console_ = console; }

    const std::string& tool() const { return tool_; }
    const std::vector<std::string>& baseArguments() const { return arguments_; }
    // The whole argument list of one compile.
    std::vector<std::string> argumentsFor(
        const std::string& cFile, const std::string& objectFile) const;

private:
    MessageCallback callback_;
    ToolChainSettings settings_;
    std::string tool_;
    std::vector<std::string> arguments_;
    std::string keptLogPath_;
    Console console_;

    void report(const std::string& text) const;
};

} // namespace VLX
