// The configuration record of a run: construction state, the load of every key, file
// kinds by extension and the configuration summary.
#include "config/AmsConfig.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <sstream>

#include "config/ConfigExpansion.h"
#include "config/ConfigFile.h"
#include "driver/ground/Diagnostics.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/PathHelpers.h"
#include "driver/ground/VersionInfo.h"

namespace {

// Converts like C atoi: leading white space, an optional sign, decimal digits; anything else
// gives 0. Values beyond 32 bits are clamped.
int32_t toInt32(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    // The comparison also moves past the sign, whichever it is, so "+5" gives 5 and "-5" gives -5.
    // A second sign is not a digit and leaves 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        value = value * 10 + (text[i++] - '0');
        // The clamp sits inside the loop so that a long run of digits cannot overflow the
        // multiplication. It stops at 2147483648, one above INT_MAX, because "-2147483648" needs
        // that magnitude to reach the lowest 32-bit value. A positive number is cut to 2147483647
        // after the sign is applied.
        if (value > 1LL + INT_MAX) value = 1LL + INT_MAX;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int32_t>(value);
}

// Looks at the first character alone: "1" and "10" are true, while "01", " 1", "2" and an empty
// text are false. The integer switches are looser, since they take a nonzero number as on.
bool firstCharIsOne(const std::string& text)
{
    return !text.empty() && text[0] == '1';
}

// Reads keys of the reader in the kinds the record uses.
class KeyReader {
public:
    // The reader is held by reference, so the ConfigFile must outlive this object. In load() both
    // are locals and the file is declared first.
    explicit KeyReader(const ConfigFile& reader) : reader_(reader) { }

    // Stored value, expanded; the default (also expanded) when the key is absent.
    std::string text(const char* key, const std::string& defaultValue) const
    {
        return expandVariables(raw(key, defaultValue), &reader_, key);
    }
    // Gives the text before expandVariables has run, for callers that add to it, inspect its
    // references or expand it later themselves.
    std::string raw(const char* key, const std::string& defaultValue) const
    {
        std::string value;
        reader_.getString(value, key, defaultValue);
        return value;
    }
    bool present(const char* key) const { return reader_.find(key) != nullptr; }
    // On means a nonzero integer: "1", "2" and "-1" are on. Words such as "true" or "yes" convert
    // to 0 and so are off, as is an empty default.
    bool switchValue(const char* key, const char* defaultValue) const
    {
        return toInt32(text(key, defaultValue)) != 0;
    }
    int32_t number(const char* key, const char* defaultValue) const
    {
        return toInt32(text(key, defaultValue));
    }
    // The reader converts the number itself, and the text does not pass through expandVariables
    // here as it does in number().
    int32_t streamNumber(const char* key, int defaultValue) const
    {
        int value = 0;
        reader_.getInt(value, key, defaultValue);
        return value;
    }
    double real(const char* key, double defaultValue) const
    {
        double value = 0.0;
        reader_.getDouble(value, key, defaultValue);
        return value;
    }
    // Tests the unexpanded text, so a value written as a variable reference starts with '$' and
    // counts as off, whatever the variable holds.
    bool firstCharFlag(const char* key, const char* defaultValue) const
    {
        return firstCharIsOne(raw(key, defaultValue));
    }

private:
    const ConfigFile& reader_;
};

// Changes the bits given in the mask and leaves the rest of the word as it was, so flags from
// different keys can share one word.
void setBit(uint32_t& word, uint32_t bit, bool on)
{
    if (on)
        word |= bit;
    else
        word &= ~bit;
}

const char kWorkDatabaseDefault[] = "work.db";
const char kWorkingDirDefault[] = ".ams_work";

// Takes the unexpanded directory, because the second test needs the reference itself. For
// "$UNSET/work" the whole text expands to "/work", which is not empty. The leading "$UNSET" is
// then cut out and expanded alone, and its empty result makes the answer true. A reference further
// in, as in "data/$UNSET", is not tested that way.
bool workingDirectoryIsEmpty(const std::string& workDir, const ConfigFile& reader)
{
    if (expandVariables(workDir, &reader, "AMS_WORKING_DIR").empty()) return true;
    std::size_t end = 0;
    std::string name;
    if (workDir.empty() || workDir[0] != '$' || !findReference(workDir, 0, end, name)) return false;
    return expandVariables(workDir.substr(0, end), &reader, "AMS_WORKING_DIR").empty();
}

} // namespace

// The strings and tables start empty by construction, so the scalar defaults are what remains to
// be set. reset() masks compatFlags instead of assigning it, so that word must already hold a
// value here.
AmsConfig::AmsConfig()
{
    reset();
}

AmsConfig::~AmsConfig()
{
    clear();
}

// Empties the text fields and drops both extension tables. load() calls it ahead of reset(), which
// handles the scalar fields.
void AmsConfig::clear()
{
    // The list of addresses lets one loop clear the fields. A new text field of the record has to
    // be added here, or its old value survives a clear().
    for (std::string* field : {&verilogPath, &amsCompiler, &amsCompilerOptions, &workingDirectory,
             &cmlAnalogObjectPool, &customCDir, &digitalSim, &libmapFile, &libFile, &srcFile,
             &vhdlSrcFile, &elabOptsFile, &definesFile, &incdirsFile, &topFile, &spiceFileName,
             &vpiLibDir, &irunOptions, &snapshotName, &ncvlogOptions, &ncelabOptions, &ncsimOptions,
             &vlibOptions, &vlogOptions, &vcomOptions, &vsimOptions, &alibOptions, &alogOptions,
             &acomOptions, &asimOptions, &vcsOptions, &librarySearchOptions, &libmapOptions,
             &outputFileName, &logFileName, &netlistName, &simulatorName, &simulatorOptions,
             &simulatorVersion, &simulatorHelp, &defaultDiscipline, &topVerilogFile,
             &subcircuitVerilogFile, &topTimescale, &timescale, &simulatorLang, &cmlToolsDir,
             &cmlOptFlag, &cmlLinkFlag, &cmlOptFlagOrigin, &cmlLinkFlagOrigin, &cmlIncludeDir,
             &cmlLibDir, &cmlLogfile, &foreignModuleAttribute, &libraryVerboseFile, &topAmsModules,
             &globalTop, &digitalWrapper, &digitalGlobals, &digitalUpdateVar, &designDatabase,
             &svVhdlToolsPath, &directVlog, &directVcom})
        field->clear();
    // Releasing the table differs from emptying it: fileKind() reports a set-up error while the
    // pointer is null, and setExtensionKinds() creates the table again when it is next called.
    extensionKinds.reset();
    foreignExtensions.reset();
}

// These values hold until load() reads the keys. The key defaults in load() are separate and can
// differ: hyperbolicSmoothing is true here, but becomes false after a load that finds no
// HYPERBOLIC_SMOOTHING key. To change a default, look at both places.
void AmsConfig::reset()
{
    forceCompile = false;
    develCacheMode = false;
    digitalSimulator = DigitalSimNone;
    digitalGui = false;
    // The codes are 0 for 32 bits, 1 for 64 bits and 2 for another non-empty setting. Starting at
    // 1 makes 64 bits the choice when VPI_BITNESS is absent or empty.
    vpiBitness = 1;
    detailedDisciplineResolution = 0;
    alwaysErrorOnResolvetoExcludes = false;
    noFunctionsInDigitalParamDefaults = false;
    opMaxIters = 11;
    opStopTime = 0.0;
    oomrMaxIters = 1;
    oomrAccessError = 0;
    randomSeed = 0;
    enableMerge = 1;
    maxMergeMessages = 5;
    allowMultipleAliasparams = 1;
    defaultExtKind = SourceUnknown;
    // Clears the five language bits by mask, so other bits kept in the same word survive a reset.
    compatFlags &=
        ~uint32_t(CompatSystemVlog05 | CompatVlog05 | CompatVlog01 | CompatVlog95 | CompatVaOnly);
    // This word is assigned whole, unlike compatFlags. Rewiring is on, the two-bit field at
    // DigitalXzShift holds 1, and the other flags start at 0.
    digitalFlags = DigitalAllowRewire | (1u << DigitalXzShift);
    outputInventory = 1;
    errorIfMissingCm = 1;
    disableAms = 0;
    cmlMessages = false;
    toolChain = ToolChainMingw;
    useSignedBinaryFormat = false;
    transitionPseudotranFilterTau = 0.0;
    restoreTimestepAfterEventSearch = 1;
    verbose = 0;
    printConfig = 0;
    digitalGround = 0;
    disableNodeAliasing = false;
    hyperbolicSmoothing = true;
    maxSoftExpArg = 0.0;
    branchGminMode = 0;
    invarianceOptimization = true;
    inlineAnalogFunctions = true;
    hierarchicalSystemParams = true;
    idtmodRangeReduction = false;
    outputModuleSummary = false;
    enableExceptionChecking = false;
    enableFpProtection = true;
    enableCompiledTopology = false;
    allowTempInParamInit = false;
    allowContribInGlobalEvent = false;
    allowContribInEvent = false;
    allowInlineAssignments = false;
    fopenExitOnFailure = false;
    feofReturnValue = 0;
    reportLibraries = false;
    reportDebug = false;
    reportInstanceBinding = false;
    reportHierDesign = false;
    reportAnalogExports = false;
    xCmopt = false;
    debugInternals = false;
    minimizeMemory = false;
    noStateVarForDdtNoise = false;
    ignoreExtraPortNodes = true;
    powerMode = 0;
    flattenSubcktBusOnDigital = false;
    spiceVerilogPortMapping = false;
    useSubcktInoutDirection = false;
    enableVerilogSourceFlow = false;
    libCellCheck = false;
    evalStringParamExpr = false;
    useSessionKey = false;
    ngspiceSerializationMode = false;
    newPreprocessor = false;
    svVhdl = false;
    xmlGenOnly = false;
}

// The order of the steps matters. digitalGui and vpiBitness must be known before the simulator
// options, the tool chain before the compiler flags and the library directory, and
// workingDirectory before the database path. The session argument is not used. Bad values are
// reported on the console and replaced by a default, and the result is true in each case.
bool AmsConfig::load(const std::string& workDirArgument, const std::string& /*sessionArgument*/,
    const std::vector<std::string>& files, const std::string& extraText, bool printSummaryRequested)
{
    // With no file and no text the reader is simply empty: every key takes its default, so
    // the record is complete (working directory, database path, file kinds) in that case too.
    const ConfigFile reader(files, extraText, "=", "#", "EndConfigFile");
    const KeyReader key(reader);
    clear();
    reset();

    // Working area, paths and compiler command.
    std::string hdl = key.text("HDL_PATH", "$HOME");
    // The current directory is put ahead of the HDL_PATH entries, and is left out if it cannot be
    // found.
    if (directoryExists(".")) hdlPath.push_back(".");
    splitPathList(hdl, hdlPath, true);
    verilogPath = key.text("VERILOG_PATH", ".");
    amsCompiler = key.text("AMS_COMPILER", "drellic");
    amsCompilerOptions = key.text("AMS_COMPILER_OPTIONS", "");
    // A directory given by the caller wins over the key. The text stays unexpanded at this point,
    // because the emptiness test has to see a leading reference.
    std::string workDir =
        workDirArgument.empty() ? key.raw("AMS_WORKING_DIR", kWorkingDirDefault) : workDirArgument;
    // An empty directory, or one whose leading reference is empty ("$UNSET/work"), would put
    // the work area at the file-system root.
    if (workingDirectoryIsEmpty(workDir, reader)) {
        console_.toOutput(VLX_MSG(ConfigurationValueAMSWORKING), false);
        workDir = kWorkingDirDefault;
    }
    // The version becomes a subdirectory, so different versions work in separate areas:
    // ".ams_work" turns into ".ams_work/" followed by the version text. Expansion comes after
    // this, on the complete path.
    workDir += "/";
    workDir += versionInfo().version;
    workingDirectory = expandVariables(workDir, &reader, "AMS_WORKING_DIR");
    cmlAnalogObjectPool = key.text("CML_ANALOG_OBJECT_POOL", "");
    customCDir = key.text("CUSTOM_C_DIR", "custom_c");
    forceCompile = key.switchValue("FORCE_COMPILE", "0");
    develCacheMode = key.switchValue("DEVEL_CACHE_MODE", "0");

    // Digital co-simulation flow.
    digitalSim = key.text("DIGITAL_SIM", "");
    {
        // The lookup writes its remarks into the stream while it picks the simulator code, and
        // they are passed to the console afterwards.
        std::ostringstream message;
        digitalSimulator = digitalSimulatorKind(digitalSim, message);
        console_.toOutput(message.str(), false);
    }
    // The empty default converts to 0, so GUI mode is off unless asked for. The option lambda
    // further down reads this field, so it must be set first.
    digitalGui = key.switchValue("DIGITAL_GUI", "");
    libmapFile = key.text("LIBMAP_FILE", "ams.map");
    libFile = key.text("LIB_FILE", "_libList.txt");
    srcFile = key.text("SRC_FILE", "_srcList.txt");
    vhdlSrcFile = key.text("VHDL_SRC_FILE", "_srcList_VHDL.txt");
    elabOptsFile = key.text("ELAB_OPTS_FILE", "_elabOpts.txt");
    definesFile = key.text("DEFINES_FILE", "_defines.txt");
    incdirsFile = key.text("INCDIRS_FILE", "_indirs.txt");
    topFile = key.text("TOP_FILE", "_top.txt");
    spiceFileName = key.text("SPICE_FILE_NAME", "spice");
    std::string bitness = key.text("VPI_BITNESS", "");
    // The match is on the exact text. An empty value keeps the 1 set by reset(), and something
    // like "128" gives 2, which later adds no 64-bit switches.
    if (bitness == "32")
        vpiBitness = 0;
    else if (bitness == "64")
        vpiBitness = 1;
    else if (!bitness.empty())
        vpiBitness = 2;
    vpiLibDir = key.text("VPI_LIB_DIR", "");
    // Covers a key that is present but empty as well as an absent one, since both arrive here as
    // an empty text.
    if (vpiLibDir.empty())
        vpiLibDir = expandVariables("$SORVANE_HOME/lib.win64", &reader, "VPI_LIB_DIR");

    // Simulator options: the "_GUI" keys replace the plain ones in GUI mode, and the 64-bit
    // switches are added before expansion.
    const bool wide = vpiBitness == 1;
    // A null GUI key means the tool has a single option set, which then serves both modes. With a
    // GUI key in GUI mode the plain key is not consulted, even if it is set and the GUI key is
    // not. A null suffix means that no 64-bit switch is added for that tool.
    auto simulatorOptionsOf = [&](const char* plainKey, const char* plainDefault,
                                  const char* guiKey, const char* guiDefault,
                                  const char* wideSuffix) {
        std::string value = (digitalGui && guiKey != nullptr) ? key.raw(guiKey, guiDefault)
                                                              : key.raw(plainKey, plainDefault);
        // The switch is appended to a value from the configuration as well as to a default.
        // IRUN_OPTIONS set to "-q" becomes "-q -64BIT " in 64-bit mode. The suffixes begin with a
        // space so that they cannot run into the last option.
        if (wide && wideSuffix != nullptr) value += wideSuffix;
        // The key passed along is the one whose value was really read, GUI or plain.
        return expandVariables(
            value, &reader, (digitalGui && guiKey != nullptr) ? guiKey : plainKey);
    };
    irunOptions = simulatorOptionsOf("IRUN_OPTIONS", "", "IRUN_OPTIONS_GUI", "", " -64BIT ");
    snapshotName = key.text("SNAPSHOT_NAME", "ams_top");
    ncvlogOptions =
        simulatorOptionsOf("NCVLOG_OPTIONS", "-libmap ams.map ", nullptr, nullptr, " -64BIT ");
    ncelabOptions = simulatorOptionsOf("NCELAB_OPTIONS",
        "-libmap ams.map -SN ams_top -access rw -timescale 1ns/1ns %s", nullptr, nullptr,
        " -64BIT ");
    ncsimOptions =
        simulatorOptionsOf("NCSIM_OPTIONS", "-input $SORVANEDA_HOME/etc/run.tcl run ams_top",
            "NCSIM_OPTIONS_GUI", "-gui -input $SORVANEDA_HOME/etc/run.tcl ams_top", " -64BIT ");
    vlibOptions = key.text("VLIB_OPTIONS", "");
    vlogOptions = key.text("VLOG_OPTIONS", "");
    vcomOptions = key.text("VCOM_OPTIONS", "");
    vsimOptions = simulatorOptionsOf("VSIM_OPTIONS", "-c -do \"vsim work.%s; run -all\"",
        "VSIM_OPTIONS_GUI", "-gui -do \"vsim work.%s; run\"", nullptr);
    alibOptions = key.text("ALIB_OPTIONS", "");
    alogOptions = key.text("ALOG_OPTIONS", "");
    acomOptions = key.text("ACOM_OPTIONS", "");
    asimOptions = simulatorOptionsOf("ASIM_OPTIONS", " ", "ASIM_OPTIONS_GUI", " ", nullptr);
    vcsOptions = simulatorOptionsOf("VCS_OPTIONS", "", "VCS_OPTIONS_GUI", "", " -full64 ");
    librarySearchOptions = key.text("LIBRARY_SEARCH_OPTIONS", "");
    libmapOptions = key.text("LIBMAP_OPTIONS", "ams.map");

    // Analog simulator and netlist.
    outputFileName = key.text("OUTPUT_FILE_NAME", "raw");
    logFileName = key.text("LOG_FILE_NAME", "log");
    netlistName = key.text("NETLIST_NAME", "_ams_netlist");
    simulatorName = key.text("SIMULATOR_NAME", "ngspice");
    simulatorOptions = key.text("SIMULATOR_OPTIONS", "-b -M %s -r %s %s");
    simulatorVersion = key.text("SIMULATOR_VERSION", "-v");
    simulatorHelp = key.text("SIMULATOR_HELP", "-h");

    // Parameters, defines, disciplines and top level.
    {
        // name = value pairs; ";" ends a pair, the value's tokens are joined without spaces.
        const std::string text = key.text("DEF_PARAMS", "");
        // The tokens r, =, 1, k, ; give the pair ("r", "1k"). A token between the name and "=" is
        // ignored. Once in the value, a further "=" is part of it, so a, =, b, =, c gives "b=c". A
        // name with no "=" is stored with an empty value.
        enum { ExpectName, HaveName, InValue } state = ExpectName;
        std::string name, value;
        std::size_t cursor = 0;
        for (std::string token = nextListToken(cursor, text); !token.empty();
             token = nextListToken(cursor, text)) {
            if (token[0] == ';') {
                // The name check drops empty pairs, so repeated or leading semicolons add nothing.
                if (!name.empty()) defParams.emplace_back(name, value);
                name.clear();
                value.clear();
                state = ExpectName;
            } else if (state == HaveName && token == "=") {
                state = InValue;
            } else if (state == ExpectName) {
                name = token;
                state = HaveName;
            } else if (state == InValue) {
                value += token;
            }
        }
        // The last pair needs no closing semicolon; it is stored here when the tokens run out.
        if (!name.empty()) defParams.emplace_back(name, value);
    }
    {
        const std::string text = key.text("INCLUDE_DIRS", "");
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t space = text.find(' ', start);
            if (space == std::string::npos) space = text.size();
            // Skips the empty pieces that leading or doubled spaces produce.
            if (space > start) {
                std::string token = text.substr(start, space - start);
                // A separate "-I" is dropped and the directory after it is kept, so "-I inc lib"
                // gives "inc" and "lib". A joined form such as "-Iinc" is stored unchanged.
                if (token != "-I") includeDirs.push_back(token);
            }
            start = space + 1;
        }
    }
    {
        // -D NAME [= VALUE] pairs.
        const std::string text = key.text("DEFINES", "");
        // A definition is stored when the next "-D" arrives or the text ends, not when its value
        // is read. The tokens -D, A, =, 1, -D, B give ("A", "1") and ("B", "").
        enum { Idle, ExpectName, AfterName, ExpectValue } state = Idle;
        std::string name, value;
        std::size_t cursor = 0;
        for (std::string token = nextListToken(cursor, text); !token.empty();
             token = nextListToken(cursor, text)) {
            if (token == "-D") {
                if (!name.empty()) defines.emplace_back(name, value);
                name.clear();
                value.clear();
                state = ExpectName;
            } else if (state == ExpectName) {
                name = token;
                state = AfterName;
            } else if (state == AfterName && token == "=") {
                state = ExpectValue;
            } else if (state == ExpectValue) {
                value = token;
                // A value is a single token here, unlike in DEF_PARAMS. Further tokens are passed
                // over until the next "-D".
                state = Idle;
            } else {
                // Reached by tokens ahead of the first "-D", by extra ones after a value, and by a
                // token other than "=" after a name. In the last case the name is kept and ends up
                // with an empty value.
                state = Idle;
            }
        }
        // Stores the definition still pending at the end, since no further "-D" follows to do it.
        if (!name.empty()) defines.emplace_back(name, value);
    }
    defaultDiscipline = key.text("DEFAULT_DISCIPLINE", "logic");
    detailedDisciplineResolution = key.number("DETAILED_DISCIPLINE_RESOLUTION", "0");
    topVerilogFile = key.text("TOP_VERILOG_FILE", "__mytop.v");
    subcircuitVerilogFile = key.text("SUBCIRCUIT_VERILOG_FILE", "__subcircuits.v");
    topTimescale = key.text("TOP_TIMESCALE", "`timescale 1fs/1fs");
    timescale = key.text("TIMESCALE", "");
    {
        // The rule name is the key of the container, so a name listed twice leaves one entry. The
        // entries start out as false.
        const std::string text = key.text("CONNECT_RULES", "");
        std::size_t cursor = 0;
        for (std::string token = nextListToken(cursor, text); !token.empty();
             token = nextListToken(cursor, text))
            connectRules[token] = false;
    }
    alwaysErrorOnResolvetoExcludes = key.switchValue("ALWAYS_ERROR_ON_RESOLVETO_EXCLUDES", "0");
    noFunctionsInDigitalParamDefaults =
        key.switchValue("NO_FUNCTIONS_IN_DIGITAL_PARAM_DEFAULTS", "0");
    opMaxIters = key.streamNumber("OP_MAX_ITERS", 11);
    opStopTime = key.real("OP_STOP_TIME", 0.0);
    oomrMaxIters = key.streamNumber("OOMR_MAX_ITERS", 1);
    oomrAccessError = key.number("OOMR_ACCESS_ERROR", "1");
    randomSeed = key.streamNumber("RANDOM_SEED", 0);
    enableMerge = key.streamNumber("ENABLE_MERGE", 1);
    maxMergeMessages = key.streamNumber("MAX_MERGE_MESSAGES", 5);
    allowMultipleAliasparams = key.streamNumber("ALLOW_MULTIPLE_ALIASPARAMS", 1);

    // Source-file kinds, in this order: an extension named twice takes the later kind.
    static const struct {
        const char* key;
        SourceFileKind kind;
        const char* defaultList;
    } kExtensionKeys[] = {
        {"SYSTEM_VERILOG_EXT", SourceSystemVerilog, ".sv .SV"},
        {"VERILOG_EXT", SourceVerilog, ".v .vs .V .VS"},
        {"VERILOG_CFG_EXT", SourceVerilogConfig, ".vcfg"},
        {"VERILOG_AMS_EXT", SourceVerilogAms, ".vams .VAMS"},
        {"VERILOG_A_EXT", SourceVerilogA, ".va .VA"},
        {"SPICE_EXT", SourceSpice, ".scs .sp .spice"},
        {"VERILOG_MAP_EXT", SourceLibraryMap, ".map"},
        {"VHDL_EXT", SourceVhdl, ".vhd .vhdl .VHD .VHDL"},
    };
    // A list set in the configuration replaces the default list and does not extend it: with
    // VERILOG_EXT set to ".vlg", "v" is no longer entered by that row. If ".v" stands in both
    // VERILOG_EXT and VERILOG_AMS_EXT, the later row wins and the kind is SourceVerilogAms.
    for (const auto& entry : kExtensionKeys)
        setExtensionKinds(entry.kind, key.raw(entry.key, entry.defaultList));
    {
        // This kind applies to file names without an extension. An empty or unsupported setting
        // leaves the SourceUnknown from reset(), and the unsupported one is also reported.
        const std::string kindName = key.text("DEFAULT_EXT", "");
        if (kindName == "verilog")
            defaultExtKind = SourceVerilog;
        else if (kindName == "verilog-a")
            defaultExtKind = SourceVerilogA;
        else if (kindName == "verilog-ams")
            defaultExtKind = SourceVerilogAms;
        else if (kindName == "vcnf")
            defaultExtKind = SourceVerilogConfig;
        else if (kindName == "spice" || kindName == "scs")
            defaultExtKind = SourceSpice;
        else if (!kindName.empty())
            console_.toOutput(VLX_MSG(UnsupportedTypeGivenDEFAULT), false);
    }

    // Language compatibility and digital-flow flags.
    setBit(compatFlags, CompatSystemVlog05, key.firstCharFlag("SYSTEM_VLOG05COMPAT", "0"));
    // Of the five language switches this is the one that is on by default.
    setBit(compatFlags, CompatVlog05, key.firstCharFlag("VLOG05COMPAT", "1"));
    setBit(compatFlags, CompatVlog01, key.firstCharFlag("VLOG01COMPAT", "0"));
    setBit(compatFlags, CompatVlog95, key.firstCharFlag("VLOG95COMPAT", "0"));
    setBit(compatFlags, CompatVaOnly, key.firstCharFlag("VA_ONLY", "0"));
    setBit(digitalFlags, DigitalSendCommentLines,
        key.firstCharFlag("SEND_COMMENT_LINES_TO_DIGITAL", "0"));
    // The field is emptied before the new value is put in, or old bits would mix with it. The "&
    // 3u" keeps the number inside its two bits, so 5 is stored as 1 and -1 as 3, and neighbouring
    // flags are not touched.
    digitalFlags = (digitalFlags & ~uint32_t(DigitalXzMask)) |
        ((uint32_t(key.number("ALLOW_X_Z_BITS_TO_BE_ZERO", "1")) & 3u) << DigitalXzShift);
    digitalFlags = (digitalFlags & ~uint32_t(DigitalNanInfMask)) |
        ((uint32_t(key.number("IMPORT_DIGITAL_NAN_INF", "0")) & 3u) << DigitalNanInfShift);
    setBit(digitalFlags, DigitalAlwaysRun, key.firstCharFlag("ALWAYS_RUN_DIGITAL", "0"));
    {
        const std::string quoted = key.raw("PARSE_QUOTED_PARAMS", "1");
        // The test is the reverse of firstCharFlag(): a non-empty value is on unless it starts
        // with '0', so "yes" and "2" are on.
        setBit(parseFlags, ParseQuotedParams, !quoted.empty() && quoted[0] != '0');
    }
    simulatorLang = key.text("SIMULATOR_LANG", "spice");
    if (simulatorLang != "spectre" && simulatorLang != "spice") {
        console_.toOutput(VLX_MSG(SIMULATORLANGCanOnly), false);
        simulatorLang = "spice";
    }
    outputInventory = key.streamNumber("OUTPUT_INVENTORY", 1);
    errorIfMissingCm = key.streamNumber("ERROR_IF_MISSING_CM", 1);
    disableAms = key.number("DISABLE_AMS", "0");
    // The lowest bit of the number decides, so "3" is on but "2" is off. This differs from the
    // other integer switches.
    setBit(digitalFlags, DigitalAllowRewire,
        (key.number("ALLOW_DIGITAL_REWIRE_FOR_CM", "1") & 1) != 0);

    // Model-library tool chain.
    cmlMessages = key.switchValue("CML_MESSAGES", "0");
    {
        const std::string tools = key.text("CML_TOOLS", "");
        // An empty setting quietly selects mingw. An unknown name selects it too, but with a
        // message.
        if (tools.empty() || tools == "mingw") {
            toolChain = ToolChainMingw;
        } else if (tools == "msvc") {
            toolChain = ToolChainMsvc;
        } else {
            toolChain = ToolChainMingw;
            console_.toOutput("Invalid value '" + tools +
                    "' for CML_TOOLS variable, default 'mingw' will be used.\n",
                false);
        }
    }
    cmlToolsDir = key.text("CML_TOOLS_DIR", "");
    // The default flags depend on the tool chain, so this must follow the CML_TOOLS block. The two
    // sets are written for different compilers and cannot be exchanged.
    cmlOptFlag =
        key.text("CML_OPT_FLAG", toolChain == ToolChainMsvc ? "/O2 /MD /fp:precise" : "-O3");
    cmlLinkFlag = key.text("CML_LINK_FLAG", "");
    cmlOptFlagOrigin = reader.originOf("CML_OPT_FLAG");
    cmlLinkFlagOrigin = reader.originOf("CML_LINK_FLAG");
    cmlIncludeDir = key.text("CML_INCLUDE_DIR", "$SORVANE_HOME/include");
    if (cmlIncludeDir.empty())
        cmlIncludeDir = expandVariables("$SORVANE_HOME/include", &reader, "CML_INCLUDE_DIR");
    // platformName() reads toolChain, giving "lib.mingw64" or "lib.win64" here. The text is kept
    // in a variable because it serves twice, as the default and as the fallback for an empty key.
    const std::string libDirDefault = "$SORVANE_HOME/lib." + platformName();
    cmlLibDir = key.text("CML_LIB_DIR", libDirDefault);
    if (cmlLibDir.empty()) cmlLibDir = expandVariables(libDirDefault, &reader, "CML_LIB_DIR");
    cmlLogfile = key.text("CML_LOGFILE", "cml_compile.log");
    foreignModuleAttribute = key.text("FOREIGN_MODULE_ATTRIBUTE", "vlx_ams_stub");
    setForeignExtensions(key.raw("FOREIGN_EXT", ""));
    useSignedBinaryFormat = key.firstCharFlag("USE_SIGNED_BINARY_FORMAT", "");
    transitionPseudotranFilterTau = key.real("TRANSITION_PSEUDOTRAN_FILTER_TAU", 0.0);
    restoreTimestepAfterEventSearch = key.streamNumber("RESTORE_TIMESTEP_AFTER_EVENT_SEARCH", 1);
    verbose = key.number("VERBOSE", "0");
    setBit(parseFlags, ParsePrintBindingInfo, key.switchValue("PRINT_BINDING_INFO", "0"));
    // Without a request from the caller the key is not read and printConfig keeps its 0. With a
    // request the default 1 prints the summary, and PRINT_CONFIG set to 0 turns it off.
    if (printSummaryRequested) printConfig = key.streamNumber("PRINT_CONFIG", 1);
    libraryVerboseFile = key.text("LIBRARY_VERBOSE_FILE", "");

    // Top level of the mixed-signal design.
    topAmsModules = key.text("TOP_AMS_MODULES", "");
    globalTop = key.text("GLOBAL_TOP", "vlx_globals");
    digitalWrapper = key.text("DIGITAL_WRAPPER", "");
    digitalGlobals = key.text("DIGITAL_GLOBALS", "__vlx_cm");
    digitalUpdateVar = key.text("DIGITAL_UPDATE_VAR", "__vlx_update");
    {
        const std::string ground = key.raw("DIGITAL_GROUND", "0");
        // Stores the character code, not the digit's value: "0" gives 48 and "1" gives 49. That
        // keeps an explicit '0' apart from the plain 0, which stands for a setting that is
        // neither.
        digitalGround = (!ground.empty() && (ground[0] == '1' || ground[0] == '0')) ? ground[0] : 0;
    }
    {
        // Every separator ends a piece, so empty pieces are kept.
        const std::string modules = key.text("NATIVE_MODULES", "");
        std::size_t start = 0;
        // The text after the last separator is added before the loop ends. Two spaces between a
        // and b therefore give "a", "" and "b", and an absent key gives a single empty entry.
        for (;;) {
            std::size_t stop = modules.find_first_of(" \t\n", start);
            if (stop == std::string::npos) {
                nativeModules.push_back(modules.substr(start));
                break;
            }
            nativeModules.push_back(modules.substr(start, stop - start));
            start = stop + 1;
        }
    }
    {
        const std::string database = key.text("DESIGN_DATABASE", kWorkDatabaseDefault);
        // A relative database path is placed under workingDirectory and so inside the version's
        // own area. An absolute path is taken as it stands.
        if (isAbsolutePath(database.c_str()))
            designDatabase = database;
        else
            joinPath(workingDirectory.c_str(), database.c_str(), designDatabase);
    }
    splitPathList(key.text("COMPILED_DATABASE", ""), compiledDatabases, false);

    // Compiler switches and the remaining keys.
    disableNodeAliasing = key.switchValue("DISABLE_NODE_ALIASING", "0");
    hyperbolicSmoothing = key.switchValue("HYPERBOLIC_SMOOTHING", "0");
    maxSoftExpArg = key.real("MAX_SOFT_EXP_ARG", 0.0);
    branchGminMode = key.number("BRANCH_GMIN_MODE", "0");
    // The valid modes are 0 to 2; a value outside that range, such as 3 or -1, falls back to 0.
    if (branchGminMode < 0 || branchGminMode > 2) branchGminMode = 0;
    invarianceOptimization = key.switchValue("INVARIANCE_OPTIMIZATION", "1");
    // The key disables while the field enables, hence the negation: with the key absent, inlining
    // is on. The next field is handled the same way.
    inlineAnalogFunctions = !key.switchValue("DISABLE_ANALOG_FUNCTION_INLINING", "0");
    hierarchicalSystemParams = !key.switchValue("DISABLE_HIERARCHICAL_SYSTEM_PARAMS", "0");
    idtmodRangeReduction = key.switchValue("IDTMOD_RANGE_REDUCTION", "0");
    outputModuleSummary = key.switchValue("OUTPUT_MODULE_SUMMARY", "0");
    enableExceptionChecking = key.switchValue("ENABLE_EXCEPTION_CHECKING", "0");
    enableFpProtection = key.switchValue("ENABLE_FP_PROTECTION", "1");
    enableCompiledTopology = key.switchValue("ENABLE_COMPILED_TOPOLOGY", "0");
    allowTempInParamInit = key.switchValue("ALLOW_TEMP_IN_PARAM_INIT", "0");
    allowContribInGlobalEvent = key.switchValue("ALLOW_CONTRIB_IN_GLOBAL_EVENTS", "0");
    allowContribInEvent = key.switchValue("ALLOW_CONTRIB_IN_GLOBAL_EVENTS", "0");
    allowInlineAssignments = key.switchValue("ALLOW_INLINE_ASSIGNMENTS", "0");
    fopenExitOnFailure = key.switchValue("FOPEN_EXIT_ON_FAILURE", "0");
    // The number is reduced to 0 or 1, so a setting of 5 is stored as 1.
    feofReturnValue = key.switchValue("FEOF_RETURN_VALUE", "0") ? 1 : 0;
    reportLibraries = key.switchValue("REPORT_LIBRARIES", "0");
    reportDebug = key.switchValue("REPORT_DEBUG", "0");
    reportInstanceBinding = key.switchValue("REPORT_INSTANCE_BINDING", "0");
    reportHierDesign = key.switchValue("REPORT_HIER_DESIGN", "0");
    reportAnalogExports = key.switchValue("REPORT_ANALOG_EXPORTS", "0");
    xCmopt = key.switchValue("X_CMOPT", "0");
    debugInternals = key.switchValue("DEBUG_INTERNALS", "0");
    minimizeMemory = key.switchValue("MINIMIZE_MEMORY", "0");
    noStateVarForDdtNoise = key.switchValue("NO_STATE_VAR_FOR_DDT_NOISE", "0");
    {
        const std::string ignore = key.raw("IGNORE_EXTRA_PORT_NODES", "");
        // On unless the value starts with '0', which makes an absent key mean on. The flags read
        // with an empty default through firstCharFlag() work the other way round.
        ignoreExtraPortNodes = ignore.empty() || ignore[0] != '0';
    }
    powerMode = key.number("POWER_MODE", "0");
    flattenSubcktBusOnDigital = key.firstCharFlag("FLATTEN_SUBCKT_BUS_ON_DIGITAL", "");
    spiceVerilogPortMapping = key.firstCharFlag("SPICE_VERILOG_PORT_MAPPING", "");
    useSubcktInoutDirection = key.firstCharFlag("USE_SUBCKT_INOUT_DIRECTION", "");
    enableVerilogSourceFlow = key.firstCharFlag("ENABLE_VERILOG_SOURCE_FLOW", "");
    libCellCheck = key.firstCharFlag("LIB_CELL_CHECK", "");
    evalStringParamExpr = key.firstCharFlag("EVAL_STRING_PARAM_EXPR", "");
    useSessionKey = key.firstCharFlag("USE_SESSION_KEY", "");
    {
        // This setting comes from the process environment and not from the configuration reader.
        // getenv returns null for an unset variable, so the pointer is tested before a string is
        // built from it. The value must be exactly "1"; "10" does not count.
        const char* serialization = std::getenv("NGSPICE_SERIALIZATION_MODE");
        ngspiceSerializationMode = serialization != nullptr && std::string(serialization) == "1";
    }
    newPreprocessor = key.switchValue("NEW_PREPROCESSOR", "1");
    svVhdl = key.switchValue("SV_VHDL", "0");
    xmlGenOnly = key.switchValue("XML_GEN_ONLY", "0");
    svVhdlToolsPath = key.text("SV_VHDL_TOOLS_PATH", "");
    directVlog = key.raw("DIRECT_VLOG", "");
    directVcom = key.raw("DIRECT_VCOM", "");

    // Stands last so that the summary sees the finished record.
    if (printSummaryRequested && printConfig != 0) printSummary();
    return true;
}

// Adds to the table and does not replace it, which lets load() call it once per kind. An extension
// already present takes the new kind.
void AmsConfig::setExtensionKinds(SourceFileKind kind, const std::string& listText)
{
    if (!extensionKinds) extensionKinds = std::make_unique<std::map<std::string, SourceFileKind>>();
    std::size_t cursor = 0;
    for (std::string token = nextListToken(cursor, listText); !token.empty();
         token = nextListToken(cursor, listText)) {
        // One leading dot is removed, so ".sv" and "sv" make the same entry. Case is kept, which
        // is why the default lists name both ".v" and ".V".
        if (token[0] == '.') token.erase(0, 1);
        (*extensionKinds)[token] = kind;
    }
}

// The set is created even for an empty list. The names are stored without their leading dot, in
// the same form as the keys of the kind table.
void AmsConfig::setForeignExtensions(const std::string& listText)
{
    if (!foreignExtensions) foreignExtensions = std::make_unique<std::set<std::string>>();
    std::size_t cursor = 0;
    for (std::string token = nextListToken(cursor, listText); !token.empty();
         token = nextListToken(cursor, listText)) {
        if (token[0] == '.') token.erase(0, 1);
        foreignExtensions->insert(token);
    }
}

// A name with an extension that is not in the table gives SourceUnknown; defaultExtKind is for
// names with no extension at all. The table exists after load(), and without it an error is
// reported for a name that has an extension.
SourceFileKind AmsConfig::fileKind(const std::string& name) const
{
    const std::string extension = extensionOf(name);
    SourceFileKind kind = SourceUnknown;
    if (!extension.empty()) {
        if (extensionKinds) {
            auto found = extensionKinds->find(extension);
            if (found != extensionKinds->end()) kind = found->second;
        } else {
            console_.toError(VLX_MSG(SetupErrorReadingConfiguration), true);
        }
    } else {
        kind = defaultExtKind;
    }
    // The promotion comes after both ways of finding the kind, so with the compatibility bit set a
    // file without an extension also becomes SystemVerilog when the default kind is Verilog. Other
    // kinds pass unchanged.
    if ((compatFlags & CompatSystemVlog05) != 0 && kind == SourceVerilog)
        return SourceSystemVerilog;
    return kind;
}

// The extension must come without its dot, as setForeignExtensions() stores it. Before a load, or
// after clear(), there is no set and the answer is false.
bool AmsConfig::isForeignExtension(const std::string& extension) const
{
    return foreignExtensions && foreignExtensions->count(extension) != 0;
}

// load() puts this name behind "lib." to form the default library directory, so a changed text
// here also changes where that default points.
std::string AmsConfig::platformName() const
{
    switch (toolChain) {
    case ToolChainMingw:
        return "mingw64";
    case ToolChainMsvc:
        return "win64";
    }
    // Reached if toolChain holds a value outside the cases above; the empty name also gives the
    // function a result on that path.
    return std::string();
}
