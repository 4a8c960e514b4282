// The search for "ams.cfg" files along the configuration search path and the guarded load.
#include <exception>

#include "config/AmsConfig.h"
#include "config/ConfigError.h"
#include "config/ConfigExpansion.h"
#include "driver/ground/FailureText.h"
#include "driver/ground/PathHelpers.h"

bool readConfiguration(const std::string& workDirArgument, const std::string& sessionArgument,
    const char* searchPath, const std::vector<std::string>& extraFiles,
    const std::string& extraText, AmsConfig& config, bool printSummary, const Console& console)
{
    config.setConsole(console);
    try {
        std::vector<std::string> directories;
        splitPathList(searchPath != nullptr ? searchPath : "", directories, true);

        // Every directory contributes its file, in path order; later files override.
        std::vector<std::string> files;
        for (const std::string& directory : directories) {
            std::string file;
            joinPath(directory.c_str(), "ams.cfg", file);
            if (regularFileExists(file.c_str())) files.push_back(file);
        }
        for (const std::string& name : extraFiles) {
            if (name.empty()) continue;
            // Absolute names (including drive paths) are taken as they are.
            std::string file;
            if (isAbsolutePath(name.c_str()))
                file = name;
            else
                joinPath(".", name.c_str(), file);
            if (regularFileExists(file.c_str())) files.push_back(file);
        }
        return config.load(workDirArgument, sessionArgument, files, extraText, printSummary);
    } catch (const std::exception& error) {
        console.toOutput("Error: " + failureText(error) + "\n", true);
        return false;
    }
}
