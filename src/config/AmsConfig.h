// The configuration record of a run, filled once from the "ams.cfg" files when the session is
// created; the session owns it, and the driver, the settings, the scanner and the code
// generators read it through the session.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "config/ConfigQueries.h"
#include "driver/ground/Console.h"

class AmsConfig {
public:
    // Bits of the compatibility flag word.
    enum CompatFlag : uint32_t {
        CompatSystemVlog05 = 1u << 0,
        CompatVlog05 = 1u << 1,
        CompatVlog01 = 1u << 2,
        CompatVlog95 = 1u << 3,
        CompatVaOnly = 1u << 4,
    };
    // Bits of the digital flag word.
    enum DigitalFlag : uint32_t {
        DigitalSendCommentLines = 1u << 0,
        DigitalAllowRewire = 1u << 1,
        DigitalXzShift = 2, // two bits: 0 error, 1 warn, 2 silent and set to 0
        DigitalXzMask = 3u << 2,
        DigitalNanInfShift = 4, // two bits: 0 error, 1 warn, 2 silent
        DigitalNanInfMask = 3u << 4,
        DigitalAlwaysRun = 1u << 6,
    };
    // Bits of the parse flag word.
    enum ParseFlag : uint32_t {
        ParseQuotedParams = 1u << 0,
        ParsePrintBindingInfo = 1u << 1,
    };

    AmsConfig();
    ~AmsConfig();
    AmsConfig(const AmsConfig&) = delete;
    AmsConfig& operator=(const AmsConfig&) = delete;

    // Reads the listed files, then extraText, into the record. With no file and no text the
    // record takes the defaults of an empty configuration. Raises ConfigError when a listed
    // file cannot be read or a reference refers back to itself. Answers true.
    bool load(const std::string& workDirArgument, const std::string& sessionArgument,
        const std::vector<std::string>& files, const std::string& extraText, bool printSummary);
    // The console the record's reports go to (the notices of a load, the setup error of
    // fileKind, the summary); by default the run's. Kept by reset and clear.
    void setConsole(const Console& console) { console_ = console; }
    const Console& console() const { return console_; }
    // Back to the construction state (list fields are kept).
    void reset();
    // Releases the text fields and both extension tables.
    void clear();

    // The kind of a source file by its extension (or DEFAULT_EXT when it has none).
    SourceFileKind fileKind(const std::string& name) const;
    // Whether the extension is in the foreign-extension set.
    bool isForeignExtension(const std::string& extension) const;
    void setExtensionKinds(SourceFileKind kind, const std::string& listText);
    void setForeignExtensions(const std::string& listText);
    // "mingw64" or "win64" by this record's tool chain, empty for anything else.
    std::string platformName() const;
    // Prints the configuration summary on standard output.
    void printSummary() const;

    // ---- Working area, paths and compiler command
    std::vector<std::string> hdlPath; // HDL_PATH
    std::string verilogPath; // VERILOG_PATH
    std::string amsCompiler; // AMS_COMPILER
    std::string amsCompilerOptions; // AMS_COMPILER_OPTIONS
    std::string workingDirectory; // AMS_WORKING_DIR (or -amswork) + "/" + version
    std::string cmlAnalogObjectPool; // CML_ANALOG_OBJECT_POOL
    std::string customCDir; // CUSTOM_C_DIR
    bool forceCompile = false; // FORCE_COMPILE
    bool develCacheMode = false; // DEVEL_CACHE_MODE

    // ---- Digital co-simulation flow
    std::string digitalSim; // DIGITAL_SIM as given
    DigitalSimulator digitalSimulator = DigitalSimNone;
    bool digitalGui = false; // DIGITAL_GUI
    std::string libmapFile; // LIBMAP_FILE
    std::string libFile; // LIB_FILE
    std::string srcFile; // SRC_FILE
    std::string vhdlSrcFile; // VHDL_SRC_FILE
    std::string elabOptsFile; // ELAB_OPTS_FILE
    std::string definesFile; // DEFINES_FILE
    std::string incdirsFile; // INCDIRS_FILE
    std::string topFile; // TOP_FILE
    std::string spiceFileName; // SPICE_FILE_NAME
    int32_t vpiBitness = 1; // VPI_BITNESS: 0 32-bit, 1 64-bit, 2 other
    std::string vpiLibDir; // VPI_LIB_DIR
    std::string irunOptions; // IRUN_OPTIONS or IRUN_OPTIONS_GUI
    std::string snapshotName; // SNAPSHOT_NAME
    std::string ncvlogOptions; // NCVLOG_OPTIONS
    std::string ncelabOptions; // NCELAB_OPTIONS
    std::string ncsimOptions; // NCSIM_OPTIONS or NCSIM_OPTIONS_GUI
    std::string vlibOptions; // VLIB_OPTIONS
    std::string vlogOptions; // VLOG_OPTIONS
    std::string vcomOptions; // VCOM_OPTIONS
    std::string vsimOptions; // VSIM_OPTIONS or VSIM_OPTIONS_GUI
    std::string alibOptions; // ALIB_OPTIONS
    std::string alogOptions; // ALOG_OPTIONS
    std::string acomOptions; // ACOM_OPTIONS
    std::string asimOptions; // ASIM_OPTIONS or ASIM_OPTIONS_GUI
    std::string vcsOptions; // VCS_OPTIONS or VCS_OPTIONS_GUI
    std::string librarySearchOptions; // LIBRARY_SEARCH_OPTIONS
    std::string libmapOptions; // LIBMAP_OPTIONS

    // ---- Analog simulator and netlist
    std::string outputFileName; // OUTPUT_FILE_NAME
    std::string logFileName; // LOG_FILE_NAME
    std::string netlistName; // NETLIST_NAME
    std::string simulatorName; // SIMULATOR_NAME
    std::string simulatorOptions; // SIMULATOR_OPTIONS
    std::string simulatorVersion; // SIMULATOR_VERSION
    std::string simulatorHelp; // SIMULATOR_HELP

    // ---- Parameters, defines, disciplines and top level
    std::vector<std::pair<std::string, std::string>> defParams; // DEF_PARAMS
    std::vector<std::string> includeDirs; // INCLUDE_DIRS
    std::vector<std::pair<std::string, std::string>> defines; // DEFINES
    std::string defaultDiscipline; // DEFAULT_DISCIPLINE
    int32_t detailedDisciplineResolution = 0; // DETAILED_DISCIPLINE_RESOLUTION
    std::string topVerilogFile; // TOP_VERILOG_FILE
    std::string subcircuitVerilogFile; // SUBCIRCUIT_VERILOG_FILE
    std::string topTimescale; // TOP_TIMESCALE
    std::string timescale; // TIMESCALE
    std::map<std::string, bool> connectRules; // CONNECT_RULES
    bool alwaysErrorOnResolvetoExcludes = false; // ALWAYS_ERROR_ON_RESOLVETO_EXCLUDES
    bool noFunctionsInDigitalParamDefaults = false; // NO_FUNCTIONS_IN_DIGITAL_PARAM_DEFAULTS
    int32_t opMaxIters = 11; // OP_MAX_ITERS
    double opStopTime = 0.0; // OP_STOP_TIME
    int32_t oomrMaxIters = 1; // OOMR_MAX_ITERS
    int32_t oomrAccessError = 0; // OOMR_ACCESS_ERROR
    int32_t randomSeed = 0; // RANDOM_SEED
    int32_t enableMerge = 1; // ENABLE_MERGE
    int32_t maxMergeMessages = 5; // MAX_MERGE_MESSAGES
    int32_t allowMultipleAliasparams = 1; // ALLOW_MULTIPLE_ALIASPARAMS

    // ---- Source-file kinds
    SourceFileKind defaultExtKind = SourceUnknown; // DEFAULT_EXT

    // ---- Language compatibility and digital-flow flags
    uint32_t compatFlags = 0; // CompatFlag bits
    uint32_t digitalFlags = 0; // DigitalFlag bits
    uint32_t parseFlags = 0; // ParseFlag bits
    std::string simulatorLang; // SIMULATOR_LANG
    int32_t outputInventory = 1; // OUTPUT_INVENTORY
    int32_t errorIfMissingCm = 1; // ERROR_IF_MISSING_CM
    int32_t disableAms = 0; // DISABLE_AMS (AMS allowed only when 0)

    // ---- Model-library tool chain
    bool cmlMessages = false; // CML_MESSAGES
    ToolChain toolChain = ToolChainMingw; // CML_TOOLS
    std::string cmlToolsDir; // CML_TOOLS_DIR
    std::string cmlOptFlag; // CML_OPT_FLAG
    std::string cmlLinkFlag; // CML_LINK_FLAG
    // The configuration files that set CML_OPT_FLAG and CML_LINK_FLAG (empty: the default or
    // the text of the command line).
    std::string cmlOptFlagOrigin;
    std::string cmlLinkFlagOrigin;
    std::string cmlIncludeDir; // CML_INCLUDE_DIR
    std::string cmlLibDir; // CML_LIB_DIR
    std::string cmlLogfile; // CML_LOGFILE
    std::string foreignModuleAttribute; // FOREIGN_MODULE_ATTRIBUTE
    bool useSignedBinaryFormat = false; // USE_SIGNED_BINARY_FORMAT
    double transitionPseudotranFilterTau = 0.0; // TRANSITION_PSEUDOTRAN_FILTER_TAU
    int32_t restoreTimestepAfterEventSearch = 1; // RESTORE_TIMESTEP_AFTER_EVENT_SEARCH
    int32_t verbose = 0; // VERBOSE
    int32_t printConfig = 1; // PRINT_CONFIG
    std::string libraryVerboseFile; // LIBRARY_VERBOSE_FILE

    // ---- Top level of the mixed-signal design
    std::string topAmsModules; // TOP_AMS_MODULES
    std::string globalTop; // GLOBAL_TOP
    std::string digitalWrapper; // DIGITAL_WRAPPER (empty: absent)
    std::string digitalGlobals; // DIGITAL_GLOBALS
    std::string digitalUpdateVar; // DIGITAL_UPDATE_VAR
    char digitalGround = 0; // DIGITAL_GROUND: '1', '0' or the code 0
    std::vector<std::string> nativeModules; // NATIVE_MODULES
    std::string designDatabase; // DESIGN_DATABASE, joined to the working dir
    std::vector<std::string> compiledDatabases; // COMPILED_DATABASE

    // ---- Compiler switches and the remaining keys
    bool disableNodeAliasing = false; // DISABLE_NODE_ALIASING
    bool hyperbolicSmoothing = true; // HYPERBOLIC_SMOOTHING
    double maxSoftExpArg = 0.0; // MAX_SOFT_EXP_ARG
    int32_t branchGminMode = 0; // BRANCH_GMIN_MODE
    bool invarianceOptimization = true; // INVARIANCE_OPTIMIZATION
    bool inlineAnalogFunctions = true; // not DISABLE_ANALOG_FUNCTION_INLINING
    bool hierarchicalSystemParams = true; // not DISABLE_HIERARCHICAL_SYSTEM_PARAMS
    bool idtmodRangeReduction = false; // IDTMOD_RANGE_REDUCTION
    bool outputModuleSummary = false; // OUTPUT_MODULE_SUMMARY
    bool enableExceptionChecking = false; // ENABLE_EXCEPTION_CHECKING
    bool enableFpProtection = true; // ENABLE_FP_PROTECTION
    bool enableCompiledTopology = false; // ENABLE_COMPILED_TOPOLOGY
    bool allowTempInParamInit = false; // ALLOW_TEMP_IN_PARAM_INIT
    bool allowContribInGlobalEvent = false; // ALLOW_CONTRIB_IN_GLOBAL_EVENTS
    bool allowContribInEvent = false; // ALLOW_CONTRIB_IN_GLOBAL_EVENTS (read again)
    bool allowInlineAssignments = false; // ALLOW_INLINE_ASSIGNMENTS
    bool fopenExitOnFailure = false; // FOPEN_EXIT_ON_FAILURE
    int32_t feofReturnValue = 0; // FEOF_RETURN_VALUE (0 or 1)
    bool reportLibraries = false; // REPORT_LIBRARIES
    bool reportDebug = false; // REPORT_DEBUG
    bool reportInstanceBinding = false; // REPORT_INSTANCE_BINDING
    bool reportHierDesign = false; // REPORT_HIER_DESIGN
    bool reportAnalogExports = false; // REPORT_ANALOG_EXPORTS
    bool xCmopt = false; // X_CMOPT
    bool debugInternals = false; // DEBUG_INTERNALS
    bool minimizeMemory = false; // MINIMIZE_MEMORY
    bool noStateVarForDdtNoise = false; // NO_STATE_VAR_FOR_DDT_NOISE
    bool ignoreExtraPortNodes = true; // IGNORE_EXTRA_PORT_NODES
    int32_t powerMode = 0; // POWER_MODE
    bool flattenSubcktBusOnDigital = false; // FLATTEN_SUBCKT_BUS_ON_DIGITAL
    bool spiceVerilogPortMapping = false; // SPICE_VERILOG_PORT_MAPPING
    bool useSubcktInoutDirection = false; // USE_SUBCKT_INOUT_DIRECTION
    bool enableVerilogSourceFlow = false; // ENABLE_VERILOG_SOURCE_FLOW
    bool libCellCheck = false; // LIB_CELL_CHECK
    bool evalStringParamExpr = false; // EVAL_STRING_PARAM_EXPR
    bool useSessionKey = false; // USE_SESSION_KEY
    bool ngspiceSerializationMode = false; // environment NGSPICE_SERIALIZATION_MODE == "1"
    bool newPreprocessor = false; // NEW_PREPROCESSOR
    bool svVhdl = false; // SV_VHDL
    bool xmlGenOnly = false; // XML_GEN_ONLY
    std::string svVhdlToolsPath; // SV_VHDL_TOOLS_PATH
    std::string directVlog; // DIRECT_VLOG
    std::string directVcom; // DIRECT_VCOM

    // Extension text (without its dot) to kind, and the foreign extensions; absent until a
    // load has run.
    std::unique_ptr<std::map<std::string, SourceFileKind>> extensionKinds;
    std::unique_ptr<std::set<std::string>> foreignExtensions;

private:
    Console console_;
};

// Finds every "ams.cfg" along the ";"-separated search path (environment references expanded,
// missing directories skipped), adds the extra files, and loads them with extraText into the
// record. A configuration that cannot be read (a listed file that cannot be opened, a reference
// that refers back to itself) is reported on standard output as an "Error: " line and the
// answer is false; the caller ends the run with status 1. Otherwise the answer is true. The
// reports go to the console given, which the record keeps.
bool readConfiguration(const std::string& workDirArgument, const std::string& sessionArgument,
    const char* searchPath, const std::vector<std::string>& extraFiles,
    const std::string& extraText, AmsConfig& config, bool printSummary, const Console& console);
