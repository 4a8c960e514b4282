// The configuration values of the model library's C tool chain, taken once from the
// configuration record: which chain, where its tools live, the option strings, the runtime's
// include and library directories, and how much of the tool logs to show.
#pragma once

#include <string>
#include <vector>

#include "config/ConfigQueries.h"
#include "modellib/MessageCallback.h"

class AmsConfig;

namespace VLX {

class ToolRunner;

struct ToolChainSettings {
    ToolChain toolChain = ToolChainMingw; // CML_TOOLS
    std::string toolsDir; // CML_TOOLS_DIR
    std::string optFlag; // CML_OPT_FLAG
    std::string linkFlag; // CML_LINK_FLAG
    // The configuration files that set the option strings (empty when unknown).
    std::string optFlagOrigin;
    std::string linkFlagOrigin;
    std::string includeDir; // CML_INCLUDE_DIR
    std::string libDir; // CML_LIB_DIR
    bool messages = false; // CML_MESSAGES
    int verbose = 0; // VERBOSE

    static ToolChainSettings fromConfig(const AmsConfig& config);

    // The compiler and the linker: the chain's base name, or its path under the tools
    // directory's "bin" (and "amd64" for the Microsoft compiler) when one is configured.
    std::string compilerTool() const;
    std::string linkerTool() const;
};

// Removes GCC_EXEC_PREFIX, COMPILER_PATH and LIBRARY_PATH from the tool's environment and puts
// the tools directory's bin and lib directories at the front of its PATH.
void setToolEnvironment(ToolRunner& runner, const std::string& toolsDir);
// The runner's log text also goes to the callback.
void attachOutputCallback(ToolRunner& runner, const MessageCallback& callback);
// Splits the option string of the configuration key into the words; a string that does not
// split raises std::runtime_error naming the key and the file that set it.
void splitConfiguredFlags(const char* key, const std::string& options, const std::string& origin,
    std::vector<std::string>& words);

} // namespace VLX
