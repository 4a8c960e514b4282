// Tool chain settings from the configuration, tool names and the tools' environment edits.
#include "modellib/ToolChainSettings.h"

#include <stdexcept>

#include "config/AmsConfig.h"
#include "modellib/ToolRunner.h"
#include "modellib/ToolServices.h"

namespace VLX {

ToolChainSettings ToolChainSettings::fromConfig(const AmsConfig& config)
{
    ToolChainSettings settings;
    settings.toolChain = config.toolChain;
    settings.toolsDir = config.cmlToolsDir;
    settings.optFlag = config.cmlOptFlag;
    settings.linkFlag = config.cmlLinkFlag;
    settings.optFlagOrigin = config.cmlOptFlagOrigin;
    settings.linkFlagOrigin = config.cmlLinkFlagOrigin;
    settings.includeDir = config.cmlIncludeDir;
    settings.libDir = config.cmlLibDir;
    settings.messages = config.cmlMessages;
    settings.verbose = config.verbose;
    return settings;
}

namespace {

std::string underToolsDir(
    const std::string& toolsDir, const std::string& middle, const std::string& base)
{
    std::string path = toolsDir;
    if (!path.empty() && path.back() != '/') path += '/';
    return path + middle + "/" + base;
}

} // namespace

// With the tools directory "/opt/t" this gives "/opt/t/bin/gcc", or "/opt/t/bin/amd64/cl" for the
// Microsoft chain. Without one, the bare name has no "/", so Tool looks for it in PATH.
std::string ToolChainSettings::compilerTool() const
{
    bool msvc = toolChain == ToolChainMsvc;
    std::string base = msvc ? "cl" : "gcc";
    if (toolsDir.empty()) return base;
    return underToolsDir(toolsDir, msvc ? "bin/amd64" : "bin", base);
}

std::string ToolChainSettings::linkerTool() const
{
    // Linking goes through g++ rather than gcc because g++ adds the C++ standard library by
    // itself.
    std::string base = toolChain == ToolChainMsvc ? "link" : "g++";
    if (toolsDir.empty()) return base;
    return underToolsDir(toolsDir, "bin", base);
}

void setToolEnvironment(ToolRunner& runner, const std::string& toolsDir)
{
    // GCC reads these variables to find its own subprograms and libraries, so inherited values
    // could mix another installation into the configured one.
    runner.removeEnv("GCC_EXEC_PREFIX");
    runner.removeEnv("COMPILER_PATH");
    runner.removeEnv("LIBRARY_PATH");
    std::string path = toolsDir + "/bin:" + toolsDir + "/lib";
    std::string current = currentEnvValue("PATH");
    // An empty PATH adds no ":", since an empty entry would stand for the current directory. With
    // "/opt/t" and a PATH of "/usr/bin" the result is "/opt/t/bin:/opt/t/lib:/usr/bin".
    if (!current.empty()) path += ":" + current;
    // ToolRunner::setEnv keeps the first value given for a name, so a PATH set on the runner
    // earlier stays in force.
    runner.setEnv("PATH", path);
}

void attachOutputCallback(ToolRunner& runner, const MessageCallback& callback)
{
    // Replaces a callback set before; text already written is not repeated to the new one.
    runner.outputCallback = callback;
}

void splitConfiguredFlags(const char* key, const std::string& options, const std::string& origin,
    std::vector<std::string>& words)
{
    try {
        splitFlags(options, words);
    } catch (const std::runtime_error& failure) {
        std::string where = origin.empty() ? std::string() : " in " + quotedPath(origin);
        throw std::runtime_error("Invalid value of the configuration key " + std::string(key) +
            where + ": " + failure.what() + " in '" + options + "'.");
    }
}

} // namespace VLX
