// The directories searched for the files named by include directives.
#pragma once

#include <string>
#include <vector>

class IncludePath {
public:
    IncludePath() : userDirs_ {"."} { }

    // Appends every ";"-separated part that names an existing directory.
    void addSystemDirectories(const std::string& text);
    // Appends the standard headers' folder of the installation home (SORVANE_HOME, which the
    // entry point sets to the home in every run) when it exists, and keeps the home.
    void addInstallationHome(const std::string& home);
    // Why the installation home gives no standard headers, naming SORVANE_HOME; empty when its
    // folder of standard headers exists or no home was added.
    std::string installationHomeProblem() const;
    // Appends the directory when it exists; false and no change otherwise.
    bool addUserDirectory(const std::string& directory);
    bool findInUserDirs(const std::string& name, std::string& outPath) const;
    bool findInSystemDirs(const std::string& name, std::string& outPath) const;
    void toString(std::string& out) const;

    const std::vector<std::string>& systemDirs() const { return systemDirs_; }
    const std::vector<std::string>& userDirs() const { return userDirs_; }

private:
    static bool findIn(
        const std::vector<std::string>& dirs, const std::string& name, std::string& outPath);

    std::vector<std::string> systemDirs_;
    bool homeAdded_ = false;
    std::string home_;
    std::vector<std::string> userDirs_;
};

// True when the name begins with "/" or "\", or with a letter, ":" and "/" or "\".
bool isAbsoluteFileName(const std::string& name);
