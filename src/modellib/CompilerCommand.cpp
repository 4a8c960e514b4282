// The compile command of either tool chain and its run.
#include "modellib/CompilerCommand.h"

#include <filesystem>
#include <utility>

#include "modellib/Tool.h"
#include "modellib/ToolRunner.h"
#include "modellib/ToolServices.h"

namespace VLX {

// Collects the part of the argument list that does not depend on the file, so that argumentsFor
// only adds the file names and compile only runs the tool and judges the outcome. The settings are
// copied, so a later change by the caller does not reach this command.
CompilerCommand::CompilerCommand(MessageCallback callback, const ToolChainSettings& settings)
    : callback_(std::move(callback)), settings_(settings), tool_(settings.compilerTool())
{
    splitConfiguredFlags("CML_OPT_FLAG", settings_.optFlag, settings_.optFlagOrigin, arguments_);
    if (settings_.toolChain == ToolChainMsvc) {
        arguments_.insert(arguments_.end(), {"/c", "/I", settings_.includeDir});
    } else {
        // The objects go into a shared library: position-independent code.
        arguments_.insert(arguments_.end(), {"-m64", "-fPIC", "-c", "-I", settings_.includeDir});
    }
}

std::vector<std::string> CompilerCommand::argumentsFor(
    const std::string& cFile, const std::string& objectFile) const
{
    // Works on a copy, so one command can compile several files without their names piling up in
    // arguments_.
    std::vector<std::string> arguments = arguments_;
    // Both forms name the language, so the file's extension does not decide it: /TP compiles as
    // C++, -x c as C. /Fo must be joined to its path in one argument, while -o takes the path as
    // the next one.
    if (settings_.toolChain == ToolChainMsvc)
        arguments.insert(arguments.end(), {"/TP", cFile, "/Fo" + objectFile});
    else
        arguments.insert(arguments.end(), {"-x", "c", cFile, "-o", objectFile});
    return arguments;
}

bool CompilerCommand::compile(
    const std::string& cFile, const std::string& objectFile, std::string& logPath, bool toCallback)
{
    Tool tool(tool_);
    if (!tool.found()) {
        report("Failed to find " + tool_ + " in the system path.");
        return false;
    }
    std::vector<std::string> arguments = argumentsFor(cFile, objectFile);
    ToolRunner runner(tool);
    if (!settings_.toolsDir.empty()) setToolEnvironment(runner, settings_.toolsDir);
    if (toCallback) attachOutputCallback(runner, callback_);
    std::filesystem::path object(objectFile);
    // The object /w/mod.o and a tool file named gcc give /w/mod_gcc.log.
    logPath = (object.parent_path() / object.stem()).string() + "_" + tool.fileName + ".log";
    runner.logFileName = logPath;
    runner.reportTool();
    if (settings_.verbose > 2) runner.dumpEnvironment();
    bool ok = runner.run(arguments);
    runner.finish();
    const std::string& shownLog = keptLogPath_.empty() ? logPath : keptLogPath_;
    // With an error code, is_regular_file returns false on a file system error instead of
    // throwing, so such an error ends in the report below.
    std::error_code failure;
    if (!ok) {
        report("Failed to compile the file : " + cFile + "\n" +
            "see the CML compiler log : " + shownLog);
    } else if (!std::filesystem::is_regular_file(objectFile, failure)) {
        // A compiler that reports success without its output is no compile.
        report("The compiler " + tool.fullPath + " succeeded but wrote no object file : " +
            objectFile + "\nfor the file : " + cFile + "\nCheck the compiler (CML_TOOLS_DIR, " +
            "PATH) and its log : " + shownLog);
        ok = false;
    }
    return ok;
}

void CompilerCommand::report(const std::string& text) const
{
    console_.reportError(text);
}

} // namespace VLX
