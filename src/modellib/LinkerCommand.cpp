// The link command of either tool chain and its run.
#include "modellib/LinkerCommand.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "modellib/SharedObjectCheck.h"
#include "modellib/Tool.h"
#include "modellib/ToolRunner.h"
#include "modellib/ToolServices.h"

namespace VLX {

LinkerCommand::LinkerCommand(MessageCallback callback, const ToolChainSettings& settings)
    : callback_(std::move(callback)), settings_(settings), tool_(settings.linkerTool())
{
    splitConfiguredFlags("CML_LINK_FLAG", settings_.linkFlag, settings_.linkFlagOrigin, options_);
    const std::string& lib = settings_.libDir;
    if (settings_.toolChain == ToolChainMsvc) {
        options_.push_back("/DLL");
        libraries_ = {lib + "/vlx_dsl.lib", lib + "/vlx_utils.lib",
            lib + "/boost_filesystem-1_53.lib", lib + "/boost_system-1_53.lib",
            lib + "/boost_date_time-1_53.lib"};
    } else {
        options_.insert(options_.end(), {"-m64", "-shared"});
        // The simulator runtime's support libraries of the installation home.
        libraries_ = {lib + "/libvlx_dsl.a", lib + "/libvlx_utils.a"};
    }
}

std::vector<std::string> LinkerCommand::argumentsFor(
    const std::string& libraryFile, const std::vector<std::string>& objects) const
{
    std::vector<std::string> arguments = options_;
    if (settings_.toolChain == ToolChainMsvc)
        arguments.push_back("/OUT:" + libraryFile);
    else
        arguments.insert(arguments.end(), {"-o", libraryFile});
    arguments.insert(arguments.end(), objects.begin(), objects.end());
    arguments.insert(arguments.end(), libraries_.begin(), libraries_.end());
    return arguments;
}

// Why the linked file would not load in the simulator; empty when it loads with every symbol
// resolved. The file is read, never loaded: loading it would run its code in the compiler. The
// Microsoft chain's libraries are not read here.
std::string LinkerCommand::loadProblem(const std::string& linkedFile) const
{
    if (settings_.toolChain == ToolChainMsvc) return std::string();
    return checkSharedObject(linkedFile);
}

// Which of the functions the library must export it lacks; empty when it has them all.
std::string LinkerCommand::exportProblem(const std::string& linkedFile) const
{
    if (settings_.toolChain == ToolChainMsvc || exports_.empty()) return std::string();
    return checkSharedObject(linkedFile, exports_);
}

bool LinkerCommand::link(
    const std::string& libraryFile, const std::vector<std::string>& objects, bool toCallback)
{
    Tool tool(tool_);
    if (!tool.found()) {
        console_.reportError("Failed to find " + tool_ + " in the system path.");
        return false;
    }
    std::filesystem::path library(libraryFile);
    std::filesystem::path directory = library.parent_path();
    std::error_code failure;
    if (!directory.empty() && !std::filesystem::exists(directory, failure)) {
        std::filesystem::create_directories(directory, failure);
        if (failure) {
            console_.reportError("Failed to create design CML directory\n    " +
                quotedPath(directory.string()) + "\n     error: " + failure.message() + "\n");
            return false;
        }
    }
    // The linker writes a temporary file beside the library, which replaces the library only
    // once the link has succeeded: an interrupted or failed link leaves the previous library.
    std::filesystem::path partial = directory / (uniqueName() + "." + library.filename().string());
    std::vector<std::string> arguments = argumentsFor(partial.string(), objects);
    ToolRunner runner(tool);
    if (toCallback) attachOutputCallback(runner, callback_);
    if (!settings_.toolsDir.empty()) setToolEnvironment(runner, settings_.toolsDir);
    std::string logPath = (directory / library.stem()).string() + "_" + tool.fileName + ".log";
    // The log too is written under a name of this run and replaces the previous log by rename:
    // a link planted under the log's name is replaced, never written through.
    std::filesystem::path partialLog =
        directory / (uniqueName() + "." + std::filesystem::path(logPath).filename().string());
    runner.logFileName = partialLog.string();
    runner.reportTool();
    if (settings_.verbose > 2) runner.dumpEnvironment();
    bool ok = false;
    try {
        ok = runner.run(arguments);
    } catch (...) {
        std::filesystem::remove(partial, failure);
        runner.closeLog();
        std::filesystem::rename(partialLog, logPath, failure);
        throw;
    }
    runner.finish();
    runner.closeLog();
    if (std::filesystem::exists(std::filesystem::symlink_status(partialLog, failure))) {
        std::filesystem::rename(partialLog, logPath, failure);
        if (failure) {
            console_.reportError("Failed to write the CML linker log : " + logPath +
                "\n    error: " + failure.message());
            std::filesystem::remove(partialLog, failure);
            std::filesystem::remove(partial, failure);
            return false;
        }
    }
    if (!ok) {
        console_.reportError("Failed to link the library : " + libraryFile + "\n" +
            "see the CML linker log : " + logPath);
    } else if (!std::filesystem::is_regular_file(partial, failure)) {
        console_.reportError("The linker " + tool.fullPath +
            " succeeded but wrote no library for : " + libraryFile +
            "\nsee the CML linker log : " + logPath);
        ok = false;
    } else if (std::string problem = loadProblem(partial.string()); !problem.empty()) {
        console_.reportError("The linker " + tool.fullPath +
            " succeeded but wrote a library that would " + "not load (" + problem +
            "); it does not replace the library : " + libraryFile +
            "\nsee the CML linker log : " + logPath);
        ok = false;
    } else if (std::string missing = exportProblem(partial.string()); !missing.empty()) {
        console_.reportError("The linker " + tool.fullPath +
            " succeeded but wrote a library without " + "every module it must hold (" + missing +
            "); it does not replace the library : " + libraryFile +
            "\nsee the CML linker log : " + logPath);
        ok = false;
    } else {
        std::filesystem::rename(partial, library, failure);
        if (failure) {
            console_.reportError("Failed to replace the library : " + libraryFile +
                "\n    error: " + failure.message());
            ok = false;
        }
    }
    if (!ok) std::filesystem::remove(partial, failure);
    return ok;
}

} // namespace VLX
