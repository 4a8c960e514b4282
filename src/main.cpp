// Process entry of the vlxc command-line compiler: checks and prepares the environment, picks
// the configuration search path and runs the driver with the console as host.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "config/AmsConfig.h"
#include "config/ConfigQueries.h"
#include "driver/ground/Diagnostics.h"
#include "driver/ground/HostCallbacks.h"
#include "driver/run/RunDriver.h"

namespace {

void writeMessage(const std::string& text)
{
    StandardStreams::instance().toOutput(text, true);
}
int answerOne()
{
    return 1;
}
void doNothing()
{
}

const HostCallbacks kConsoleHost = {writeMessage, answerOne, answerOne, doNothing};

// The process ends with the run, so the run may leave what it no longer needs to the process's
// end; a checked build frees everything, for the sanitizer to watch.
#ifdef VLXC_CHECKED_HEAP
constexpr bool kRunEndsProcess = false;
#else
constexpr bool kRunEndsProcess = true;
#endif

std::optional<std::string> environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

void setEnvironmentVariable(const char* name, const std::string& value)
{
    ::setenv(name, value.c_str(), 1);
}

} // namespace

int main(int argc, char** argv)
{
    std::optional<std::string> quentarDir = environmentValue("QUENTAR_DIR");
    std::optional<std::string> sorvaneHome = environmentValue("SORVANE_HOME");
    std::string home;
    if (sorvaneHome) {
        home = *sorvaneHome;
    } else if (!quentarDir) {
        std::fputs("QUENTAR_DIR or SORVANE_HOME must be set to use the Sorvane-DA Verilog-AMS "
                   "compiler.\n",
            stderr);
        return 1;
    } else {
        home = *quentarDir + "/sorvaneda";
        setEnvironmentVariable("SORVANE_HOME", home);
    }
    // No configuration has been read yet: the platform is that of the record's default tool
    // chain.
    if (!std::getenv("VLX_CML_TOOLS_DIR"))
        setEnvironmentVariable("VLX_CML_TOOLS_DIR", AmsConfig().platformName());
    // The user's own folder is $HOMEDRIVE$HOMEPATH in the search path; on this platform it is
    // $HOME, taken only when neither part is set, so a set part keeps its meaning. The whole
    // folder goes into the first part: the expansion does not scan the character that follows
    // an empty value, so an empty first part would leave "$HOMEPATH" unexpanded.
    if (!std::getenv("HOMEDRIVE") && !std::getenv("HOMEPATH")) {
        if (std::optional<std::string> userHome = environmentValue("HOME")) {
            setEnvironmentVariable("HOMEDRIVE", *userHome);
            setEnvironmentVariable("HOMEPATH", "");
        }
    }
    std::string searchPath = sorvaneHome
        ? "$SORVANE_HOME/config;$HOMEDRIVE$HOMEPATH;."
        : "$QUENTAR_DIR/sorvaneda/config;$HOMEDRIVE$HOMEPATH/quentar/config;.";
    return runCompiler(
        argc, argv, &kConsoleHost, argv[0] ? argv[0] : "", home, searchPath, false, kRunEndsProcess);
}
