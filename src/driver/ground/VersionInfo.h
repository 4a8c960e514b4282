// Version constants of the compiler, the banner and the usage text.
#pragma once

#include <string>

struct VersionInfo {
    int major = 2;
    int minor = 91;
    int patch = 101;
    std::string shortVersion = "2.91";
    std::string version = "2.91.101";
    std::string buildDate = "072119";
    std::string notice;
    std::string banner;
};

// The single version record of the run, built on the first call.
const VersionInfo& versionInfo();

// The usage text shown for an invalid or empty command line.
std::string usageText(const std::string& programPath);
