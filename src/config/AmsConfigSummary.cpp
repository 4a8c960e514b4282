// The configuration summary printed on standard output when a load is asked to show it.
#include <sstream>

#include "config/AmsConfig.h"
#include "driver/ground/Diagnostics.h"

namespace {

// Builds a plain-text report of a configuration record and sends it to the record's console. The
// report is collected in one string stream, section by section, and handed over in a single call
// at the end. Two small helpers turn coded values into words: one for the digital simulator
// choice, one for the two-bit handling fields of the digital flag word. The record is only read,
// so the report shows whatever the fields hold at the time of the call, defaults included.
const char* digitalSimulatorName(const AmsConfig& config)
{
    switch (config.digitalSimulator) {
    case DigitalSimNone:
        return "not specified";
    case DigitalSimUnsupported:
        return "unknown";
    default:
        // The pointer refers to the record's own string, so it is valid only while the record
        // lives and digitalSim is unchanged; the caller streams it at once.
        return config.digitalSim.c_str();
    }
}

// Expects a field already masked and shifted down to 0..3. The value 3 fits in two bits but has no
// meaning assigned, so it falls to "unknown". zeroOnSilent only alters the wording for 2, because
// silent X/Z bits are also set to 0.
const char* handlingName(uint32_t value, bool zeroOnSilent)
{
    switch (value) {
    case 0:
        return "error";
    case 1:
        return "warn";
    case 2:
        return zeroOnSilent ? "silent (set to 0)" : "silent";
    default:
        return "unknown";
    }
}

} // namespace

void AmsConfig::printSummary() const
{
    std::ostringstream out;
    out << "\nVerilog-AMS configuration:\n";

    out << "  Digital simulator            : " << digitalSimulatorName(*this) << "\n";
    // Only the option texts of the selected simulator are shown; with none or an unsupported one,
    // the default case adds no lines.
    switch (digitalSimulator) {
    case DigitalSimModelsim:
        out << "    compile options            : " << vlogOptions << "\n";
        out << "    simulate options           : " << vsimOptions << "\n";
        break;
    case DigitalSimAldec:
        out << "    compile options            : " << alogOptions << "\n";
        out << "    simulate options           : " << asimOptions << "\n";
        break;
    case DigitalSimNcsim:
        out << "    compile options            : " << ncvlogOptions << "\n";
        out << "    elaborate options          : " << ncelabOptions << "\n";
        out << "    simulate options           : " << ncsimOptions << "\n";
        break;
    case DigitalSimIrun:
        out << "    simulate options           : " << irunOptions << "\n";
        break;
    case DigitalSimVcs:
        out << "    simulate options           : " << vcsOptions << "\n";
        break;
    default:
        break;
    }
    out << "  HDL path                     : " << joinPathList(hdlPath) << "\n";
    out << "  Verilog path                 : " << verilogPath << "\n";
    out << "  Compiler command             : " << amsCompiler << " " << amsCompilerOptions << "\n";

    // The tests run from the newest standard to the oldest and the first match wins: flags 0x6
    // (CompatVlog05 and CompatVlog01) give "IEEE 1364-2005". With none of the three bits set, the
    // initial text stays.
    const char* keywords = "Verilog-AMS 2.3";
    if (compatFlags & CompatVlog05)
        keywords = "IEEE 1364-2005";
    else if (compatFlags & CompatVlog01)
        keywords = "IEEE 1364-2001";
    else if (compatFlags & CompatVlog95)
        keywords = "IEEE 1364-1995";
    out << "  Verilog keyword compatibility: " << keywords << "\n";
    if (compatFlags & CompatVaOnly) out << "  Verilog-A files get Verilog-A support only\n";

    out << "  Netlister command            : " << buildSimulatorCommand(*this, "") << "\n";
    out << "  Simulator language           : " << simulatorLang << "\n";
    // simulatorVersion holds the argument that follows the simulator name, so without it there is
    // no command to show.
    if (!simulatorVersion.empty())
        out << "  Version command              : " << simulatorName << " " << simulatorVersion
            << "\n";
    if (!defParams.empty()) {
        out << "  Defparams:\n";
        for (const auto& param : defParams)
            out << "    " << param.first << " = " << param.second << "\n";
    }
    // The message limit is printed only with merging on; the defaults give "at most 5 messages".
    if (enableMerge != 0) out << "  Merge enabled, at most " << maxMergeMessages << " messages\n";

    static const struct {
        SourceFileKind kind;
        const char* label;
    } kKinds[] = {
        {SourceVerilog, "Verilog extensions           : "},
        {SourceVerilogA, "Verilog-A extensions         : "},
        {SourceVerilogAms, "Verilog-AMS extensions       : "},
        {SourceVerilogConfig, "Verilog config extensions    : "},
        {SourceSpice, "SPICE extensions             : "},
        {SourceSystemVerilog, "SystemVerilog extensions     : "},
        {SourceVhdl, "VHDL extensions              : "},
    };
    // The table maps extension to kind, so it is scanned once per kind to list it the other way
    // round. The map is ordered, which keeps the extensions sorted within a line.
    for (const auto& entry : kKinds) {
        out << "  " << entry.label;
        // The table is absent until a load has run; the label is then printed with an empty list.
        if (extensionKinds)
            for (const auto& extension : *extensionKinds)
                if (extension.second == entry.kind) out << extension.first << " ";
        out << "\n";
    }

    out << "  Default discipline           : " << defaultDiscipline << "\n";
    out << "  Detailed discipline resolution: " << detailedDisciplineResolution << "\n";
    out << "  Library search options       : " << librarySearchOptions << "\n";
    out << "  Library map options          : " << libmapOptions << "\n";
    out << "  Top AMS modules              : " << topAmsModules << "\n";
    out << "  Top Verilog file             : " << topVerilogFile << "\n";
    out << "  Default top Verilog module   : " << digitalWrapper << "\n";
    out << "  Top timescale                : " << topTimescale << "\n";
    out << "  Operating point max iterations: " << opMaxIters << "\n";
    // Default stream formatting keeps six significant digits, so 1e-6 appears as 1e-06.
    out << "  Operating point stop time    : " << opStopTime << "\n";
    out << "  OOMR max iterations          : " << oomrMaxIters << "\n";
    if (digitalFlags & DigitalSendCommentLines)
        out << "  Comment lines are sent to the digital simulator\n";
    out << "  AMS disabled                 : " << disableAms << "\n";
    if (digitalFlags & DigitalAlwaysRun) out << "  Digital simulator always runs\n";
    // Mask before shifting, so that neighbouring flags do not leak into the value: digitalFlags
    // 0x48 masked with 0xC leaves 8, and shifted by 2 gives 2, "silent (set to 0)".
    out << "  X/Z bits                     : "
        << handlingName((digitalFlags & DigitalXzMask) >> DigitalXzShift, true) << "\n";
    out << "  Digital NaN/Inf              : "
        << handlingName((digitalFlags & DigitalNanInfMask) >> DigitalNanInfShift, false) << "\n";
    out << "  Native modules               : ";
    for (const std::string& module : nativeModules) out << module << " ";
    out << "\n";
    out << "  Design database              : " << designDatabase << "\n";
    out << "  Compiled databases           : " << joinPathList(compiledDatabases) << "\n";

    out << "  Verbose                      : " << verbose << "\n";
    if (!libraryVerboseFile.empty())
        out << "  Library messages are written to " << libraryVerboseFile << "\n";
    out << "\n\n";
    console_.toOutput(out.str(), true);
}
