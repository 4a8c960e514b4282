// Questions asked of the loaded configuration: file kinds by extension, foreign files, platform
// names, the digital simulator, and the small list helpers the configuration load uses.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

class AmsConfig;

// The kind of a source file, chosen by its extension.
enum SourceFileKind : int {
    SourceUnknown = 0,
    SourceSystemVerilog = 1,
    SourceVerilog = 2,
    SourceVerilogA = 3,
    SourceVerilogAms = 4,
    SourceVerilogConfig = 5,
    SourceSpice = 6,
    SourceLibraryMap = 7,
    SourceVhdl = 8,
};

// The digital simulator named by DIGITAL_SIM.
enum DigitalSimulator : int {
    DigitalSimNone = 0,
    DigitalSimModelsim = 1,
    DigitalSimAldec = 2,
    DigitalSimNcsim = 3,
    DigitalSimIrun = 4,
    DigitalSimVcs = 5,
    DigitalSimUnsupported = 6,
};

// The C tool chain of the model library build (CML_TOOLS).
enum ToolChain : int {
    ToolChainMsvc = 1,
    ToolChainMingw = 2,
};

// The text after the last "." of the name (directory parts included); empty without a ".".
std::string extensionOf(const std::string& name);

// True when the name's extension is one of the configured foreign extensions (FOREIGN_EXT).
bool isForeignFile(const AmsConfig& config, const std::string& name);

// The next token of a list text: "=" and ";" stand alone, white space separates. Advances the
// cursor; answers the empty text at the end.
std::string nextListToken(std::size_t& cursor, const std::string& text);

// The platform word of the host: always "win64".
std::string hostPlatformName();

// Classifies a DIGITAL_SIM name; an unsupported name writes its message into the stream.
DigitalSimulator digitalSimulatorKind(const std::string& name, std::ostream& messages);

// The entries joined with ":".
std::string joinPathList(const std::vector<std::string>& list);

// The analog netlister command line built from the simulator keys.
std::string buildSimulatorCommand(const AmsConfig& config, const std::string& extra);
