// The link of a model library's object files into the shared library with the configured
// linker, logged beside the library.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "driver/ground/Console.h"
#include "modellib/MessageCallback.h"
#include "modellib/ToolChainSettings.h"

namespace VLX {

class LinkerCommand {
public:
    // Raises std::runtime_error when the option string does not split.
    LinkerCommand(MessageCallback callback, const ToolChainSettings& settings);

    // Links the objects, in their order, into the library file; with toCallback the log text
    // also goes to the callback. A failure is reported as an error. A child that cannot be
    // started raises the process library's exception.
    bool link(
        const std::string& libraryFile, const std::vector<std::string>& objects, bool toCallback);

    // The functions the linked library must export (the registration function of each module
    // it holds): a library without one of them does not replace the library.
    void requireExports(std::vector<std::string> names) { exports_ = std::move(names); }
    // Where the failure reports go; by default the run's console.
    void setConsole(const Console& console) { console_ = console; }

    const std::string& tool() const { return tool_; }
    const std::vector<std::string>& options() const { return options_; }
    const std::vector<std::string>& libraries() const { return libraries_; }
    // The whole argument list of one link.
    std::vector<std::string> argumentsFor(
        const std::string& libraryFile, const std::vector<std::string>& objects) const;

private:
    std::string loadProblem(const std::string& linkedFile) const;
    std::string exportProblem(const std::string& linkedFile) const;

    MessageCallback callback_;
    ToolChainSettings settings_;
    std::string tool_;
    std::vector<std::string> options_;
    std::vector<std::string> libraries_;
    std::vector<std::string> exports_;
    Console console_;
};

} // namespace VLX
