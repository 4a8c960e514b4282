// Version constants, the banner and the usage text.
#include "driver/ground/VersionInfo.h"

#include "driver/ground/PathHelpers.h"

// Supplies the compiler's identity record and its command-line help as ready-made text. The record
// is filled once, from the defaults in its struct plus a notice and a banner, and then shared
// read-only; the help text is built anew on each call and takes nothing from the record.
const VersionInfo& versionInfo()
{
    static const VersionInfo info = [] {
        VersionInfo v;
        v.notice = "Compiler for analog behavioural models in Verilog-A and Verilog-AMS.";
        // The notice must be set first, because its text is copied in here. The number comes from
        // the version string, "2.91.101", not from major, minor and patch, so changing those
        // integers alone leaves the banner as it was.
        v.banner = "Veltrane Technologies Verilog-A Compiler Version " + v.version + "." +
            v.buildDate + "\n" + v.notice + "\n";
        return v;
    }();
    return info;
}

std::string usageText(const std::string& programPath)
{
    std::string file;
    directoryOfPath(programPath, nullptr, &file);
    // Adjacent literals join without a separator, so the two pieces of the -encrypt entry print as
    // one line.
    return "\nUsage: " + file +
        " [options...] [inputfile] \n\n"
        "Options:\n"
        "    -I dir         prepend dir to the include search path\n"
        "    -D x           define preprocessor macro x with value 1\n"
        "    -D x=y         define preprocessor macro x with value y\n"
        "    -E             run the prepro, output to stdout\n"
        "    -P file        run the prepro, output to file\n"
        "    -V level       status message reporting level, 0 -> 2, default 1\n"
        "    -W level       warning message reporting level, 0 -> 2, default 1\n"
        "    -U depth       unroll genvar loops to level 'depth' (0 -> no unrolling)\n"
        "    -N             suppress banner reporting\n"
        "    -G             make all variables available for output\n"
        "    -B             make all branch and port currents available for output\n"
        "    -f             enable run-time floating point checking\n"
        "    -amswork dir   directory for caching intermediate simulation files\n"
        "    -distribute    prepare for compiled model distribution\n"
        "    -noEncryptWorkDB  do not encrypt work database\n"
        "    -encrypt       encrypts input verilog files, and all other compiler arguments "
        "will be ignored\n";
}
