// The build step after a compile run: opens the work area's model library, selects the stored
// modules to build and has the library compile and link them.
#include "driver/run/ModelLibraryBuild.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "config/AmsConfig.h"
#include "driver/ground/Console.h"
#include "driver/ground/PathHelpers.h"
#include "modellib/ModuleDatabase.h"

namespace {

const char* const kRuleLine =
    "    ============================================================================\n";

// The build lock of a work area: an exclusive advisory lock on a file beside the work database,
// held from the reading of the stored design to the end of the link, so that the builds of
// simultaneous runs never remove each other's objects or link over each other. A run that finds
// the lock taken says so and waits. The lock ends with the process, also a killed one.
class WorkAreaBuildLock {
public:
    WorkAreaBuildLock() = default;
    WorkAreaBuildLock(const WorkAreaBuildLock&) = delete;
    WorkAreaBuildLock& operator=(const WorkAreaBuildLock&) = delete;
    ~WorkAreaBuildLock()
    {
        if (descriptor_ >= 0) ::close(descriptor_); // closing the file releases the lock
    }

    bool acquire(const std::string& path, const Console& console, std::string& error)
    {
        descriptor_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        // Without the work area's folder there is no stored design to guard: reading it fails
        // with its own message.
        if (descriptor_ < 0 && errno == ENOENT) return true;
        if (descriptor_ < 0) return failed("open", path, error);
        if (lockFile(LOCK_EX | LOCK_NB)) return true;
        if (errno != EWOULDBLOCK) return failed("take", path, error);
        console.toError(
            "Waiting for the build of another run in this work area (lock " + path + ").\n", false);
        if (lockFile(LOCK_EX)) return true;
        return failed("take", path, error);
    }

private:
    bool lockFile(int operation)
    {
        int result;
        do result = ::flock(descriptor_, operation);
        while (result != 0 && errno == EINTR);
        return result == 0;
    }

    static bool failed(const char* what, const std::string& path, std::string& error)
    {
        error = std::string("Failed to ") + what + " the build lock of the work area: " + path +
            "\n    error: " + std::strerror(errno);
        return false;
    }

    int descriptor_ = -1;
};

// The report of a failed build step on standard error: an error, whatever part of the build
// raised it. A failure whose messages are out already (a tool's own) has no text here, and
// ends with an empty line.
void reportBuildFailure(const Console& console, const std::string& text)
{
    if (text.empty()) {
        console.toError("\n", false);
        return;
    }
    static const char kPrefix[] = "Error: ";
    static const char kInternal[] = "Internal error: ";
    bool marked = text.compare(0, sizeof kPrefix - 1, kPrefix) == 0 ||
        text.compare(0, sizeof kInternal - 1, kInternal) == 0;
    console.toError((marked ? text : kPrefix + text) + "\n", false);
}

} // namespace

bool buildModelLibrary(const AmsConfig& config, const Console& console)
{
    std::string parent;
    directoryOfPath(config.workingDirectory, &parent, nullptr);
    std::string directory = makeAbsolutePath(parent);

    if (config.develCacheMode) {
        std::string notice = kRuleLine;
        notice += "\n";
        notice += "       ********* Verilog source cache is running in DEVELOPER mode. *********\n";
        notice += "\n";
        notice += kRuleLine;
        console.toError(notice, false);
    }

    auto library = std::make_unique<VLX::ModuleDatabase>(
        directory, "analog_files", "custom_c", false, false, false);
    library->setDeveloperMode(config.develCacheMode);
    library->setLibraryIndex(0);
    library->setForceBuild(true);
    library->setToolChainSettings(VLX::ToolChainSettings::fromConfig(config));
    library->setConsole(console);

    // The texts of the build's tools, unchanged on standard error.
    const VLX::MessageCallback toolTexts = [&console](const std::string& text) {
        console.toError(text, false);
    };
    std::vector<std::unique_ptr<VLX::ModuleDescriptor>> descriptors;
    std::string errorText;
    bool answer = false;
    WorkAreaBuildLock lock;
    if (!lock.acquire(library->databasePath() + "/build.lock", console, errorText)) {
        reportBuildFailure(console, errorText);
    } else if (!library->open(descriptors, errorText)) {
        reportBuildFailure(console, errorText);
    } else {
        std::vector<VLX::ModuleDescriptor*> selected;
        for (const auto& descriptor : descriptors)
            if (descriptor->flags & VLX::ModuleDescriptor::hasCompiledCode)
                selected.push_back(descriptor.get());
        // A module whose stored offsets are not its C's would take its values in other slots.
        if (!library->checkParamOffsets(selected, errorText)) {
            reportBuildFailure(console, errorText);
        } else if (!library->platformCompile(selected, toolTexts, errorText)) {
            reportBuildFailure(console, errorText);
        } else {
            // Objects of modules that are no longer stored (or are stored under another row
            // id) would stay in the work area for ever.
            std::vector<const VLX::ModuleDescriptor*> stored;
            for (const auto& descriptor : descriptors) stored.push_back(descriptor.get());
            answer = library->removeUnnamedObjects(stored, errorText);
            if (!answer) {
                reportBuildFailure(console, errorText);
            } else if (selected.empty()) {
                console.toError("No stored module has compiled code: the work area has no "
                                "model library.\n",
                    false);
            } else {
                // The last line of a build that succeeded names what it built.
                console.toError(
                    "Built the model library '" + library->libraryFileName() + "'.\n", false);
            }
        }
    }
    return answer;
}
