// The build step after a compile run: opens the work area's model library, selects the stored
// modules to build and has the library compile and link them.
#include "driver/ModelLibraryBuild.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "config/AmsConfig.h"
#include "driver/ConsoleReport.h"
#include "driver/PathHelpers.h"
#include "modellib/ModuleDatabase.h"

namespace {

const char* const kRuleLine =
    "    ============================================================================\n";

} // namespace

bool buildModelLibrary()
{
    const AmsConfig& config = AmsConfig::global();
    std::string parent;
    directoryOfPath(config.workingDirectory, &parent, nullptr);
    std::string directory = makeAbsolutePath(parent);

    if (config.develCacheMode) {
        std::string notice = kRuleLine;
        notice += "\n";
        notice += "       ********* Verilog source cache is running in DEVELOPER mode. *********\n";
        notice += "\n";
        notice += kRuleLine;
        writeToStandardError(notice);
    }

    auto library = std::make_unique<VLX::ModuleDatabase>(
        directory, "analog_files", "custom_c", false, false, false);
    library->setDeveloperMode(config.develCacheMode);
    library->setLibraryIndex(0);
    library->setForceBuild(true);
    library->setToolChainSettings(VLX::ToolChainSettings::fromConfig(config));

    std::vector<std::unique_ptr<VLX::ModuleDescriptor>> descriptors;
    std::string errorText;
    bool answer = false;
    if (!library->open(descriptors, errorText)) {
        writeToStandardError(errorText + "\n");
    } else {
        std::vector<VLX::ModuleDescriptor*> selected;
        for (const auto& descriptor : descriptors)
            if (descriptor->flags & VLX::ModuleDescriptor::hasCompiledCode)
                selected.push_back(descriptor.get());
        if (!library->platformCompile(selected, writeToStandardError, errorText)) {
            writeToStandardError(errorText + "\n");
        } else {
            // Objects of modules that are no longer stored (or are stored under another row
            // id) would stay in the work area for ever.
            std::vector<const VLX::ModuleDescriptor*> stored;
            for (const auto& descriptor : descriptors) stored.push_back(descriptor.get());
            answer = library->removeUnnamedObjects(stored, errorText);
            if (!answer) writeToStandardError(errorText + "\n");
        }
    }
    return answer;
}
