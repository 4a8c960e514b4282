// Questions asked of the loaded configuration and the list helpers of the configuration load.
#include "config/ConfigQueries.h"

#include <cstring>

#include "config/AmsConfig.h"

// Answers questions about configuration values and builds texts from them: extension checks, token
// reading, simulator classification, path joining and a command line. The functions keep no state
// between calls; the token reader's position lives in the caller's cursor. The foreign-file check
// relies on the extension split, and the command builder fills its placeholders through a
// file-local helper.
std::string extensionOf(const std::string& name)
{
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

bool isForeignFile(const AmsConfig& config, const std::string& name)
{
    std::string extension = extensionOf(name);
    if (extension.empty()) return false;
    return config.isForeignExtension(extension);
}

// Repeated calls with the same cursor walk the text: "a = b;c" gives "a", "=", "b", ";", "c", then
// the empty text. No real token is empty, so an empty answer can end the caller's loop.
std::string nextListToken(std::size_t& cursor, const std::string& text)
{
    static const char kSpace[] = " \t\n\v\f\r";
    while (cursor < text.size() && std::strchr(kSpace, text[cursor]) != nullptr) ++cursor;
    if (cursor >= text.size()) return std::string();
    if (text[cursor] == '=' || text[cursor] == ';') return std::string(1, text[cursor++]);
    std::size_t start = cursor;
    while (cursor < text.size() && text[cursor] != '=' && text[cursor] != ';' &&
        std::strchr(kSpace, text[cursor]) == nullptr)
        ++cursor;
    return text.substr(start, cursor - start);
}

std::string hostPlatformName()
{
    return "win64";
}

DigitalSimulator digitalSimulatorKind(const std::string& name, std::ostream& messages)
{
    // An empty name counts as no simulator and writes no message; other names must match exactly,
    // case included.
    if (name.empty()) return DigitalSimNone;
    if (name == "modelsim") return DigitalSimModelsim;
    if (name == "aldec") return DigitalSimAldec;
    if (name == "ncsim") return DigitalSimNcsim;
    if (name == "irun") return DigitalSimIrun;
    if (name == "vcs") return DigitalSimVcs;
    messages << "Unsupported digital simulator '" << name << "' specified. Supported simulators:\n "
             << "    "
             << "aldec irun modelsim ncsim vcs" << '\n';
    return DigitalSimUnsupported;
}

std::string joinPathList(const std::vector<std::string>& list)
{
    std::string joined;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Empty entries still get their separator: "a", "", "b" gives "a::b".
        if (i > 0) joined += ':';
        joined += list[i];
    }
    return joined;
}

namespace {

// Replaces the last "%s" of the text by the value; answers whether there was one.
bool replaceLastPlaceholder(std::string& text, const std::string& value)
{
    std::size_t at = text.rfind("%s");
    if (at == std::string::npos) return false;
    text.replace(at, 2, value);
    return true;
}

} // namespace

std::string buildSimulatorCommand(const AmsConfig& config, const std::string& extra)
{
    std::string command = config.simulatorName + " " + config.simulatorOptions;
    // Placeholders are filled from right to left, so the order of these calls matters: options "%s
    // %s %s" become log file, output file, netlist. Without a placeholder the netlist is appended
    // instead, while the other values are dropped.
    if (!replaceLastPlaceholder(command, config.netlistName)) command += " " + config.netlistName;
    replaceLastPlaceholder(command, config.outputFileName);
    replaceLastPlaceholder(command, config.logFileName);
    replaceLastPlaceholder(command, "._ams.cfg");
    // Placeholders left over after four replacements become blanks.
    for (std::size_t at = command.find("%s"); at != std::string::npos;
         at = command.find("%s", at + 1))
        command.replace(at, 2, " ");
    if (!extra.empty()) command += " " + extra;
    return command;
}
