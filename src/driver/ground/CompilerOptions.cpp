// Parsing of the command line into the options, the -X switches and the options fingerprint.
#include "driver/ground/CompilerOptions.h"

#include <cstring>
#include <map>

#include "driver/ground/Diagnostics.h"
#include "driver/ground/PathHelpers.h"
#include "driver/ground/TextHelpers.h"

namespace {

// Turns the argument words of a run into option fields, and the options into a fingerprint text.
// parse walks the words from index 1, takes a word without a leading dash as an input file and
// picks an option by its second character; an option with a value consumes the next word. The
// fixed -X words go through a table to applyXOption, which writes the embedded settings directly,
// while the -X forms with a colon carry a module name inside the word. The first bad word ends the
// walk, and the fields filled up to then keep their values.
enum class XSwitch {
    NoAlias,
    Smooth,
    SmartSmooth,
    NoInline,
    NoOpt,
    DbgLex,
    DbgMang,
    MangRead,
    MangPath,
    DisableAms,
    AllowTempInParamInit,
    AllowContribInGlobalEvent,
    AllowContribInEvent,
    AllowInlineAssn,
    Info,
    CmInfo,
    NoHp,
    SvIdtmod,
    VarCheck,
    DisableFM,
    DbgStrobe
};

const std::map<std::string, XSwitch>& xSwitchTable()
{
    // Built on the first call and shared by later ones. The key is the whole word with its -X, so
    // a longer word such as "-Xinfo2" finds nothing.
    static const std::map<std::string, XSwitch> table = {
        {"-Xno-alias", XSwitch::NoAlias},
        {"-Xsmooth", XSwitch::Smooth},
        {"-Xsmart-smooth", XSwitch::SmartSmooth},
        {"-Xno-inline", XSwitch::NoInline},
        {"-Xno-opt", XSwitch::NoOpt},
        {"-Xdbg-lex", XSwitch::DbgLex},
        {"-Xdbg-mang", XSwitch::DbgMang},
        {"-Xmang-read", XSwitch::MangRead},
        {"-Xmang-path", XSwitch::MangPath},
        {"-Xdisable-ams", XSwitch::DisableAms},
        {"-Xallow-temp-in-param-init", XSwitch::AllowTempInParamInit},
        {"-Xallow-contrib-in-global-event", XSwitch::AllowContribInGlobalEvent},
        {"-Xallow-contrib-in-event", XSwitch::AllowContribInEvent},
        {"-Xallow-inline-assn", XSwitch::AllowInlineAssn},
        {"-Xinfo", XSwitch::Info},
        {"-Xcminfo", XSwitch::CmInfo},
        {"-Xno-hp", XSwitch::NoHp},
        {"-Xsv_idtmod", XSwitch::SvIdtmod},
        {"-Xvarcheck", XSwitch::VarCheck},
        {"-XdisableFM", XSwitch::DisableFM},
        {"-Xdbg-strobe", XSwitch::DbgStrobe},
    };
    return table;
}

bool startsWith(const char* word, const char* prefix)
{
    return std::strncmp(word, prefix, std::strlen(prefix)) == 0;
}

} // namespace

bool CompilerOptions::applyXOption(const std::string& word)
{
    auto it = xSwitchTable().find(word);
    if (it == xSwitchTable().end()) return false;
    CompilerSettings& s = settings_;
    // Each case stores a fixed value, so repeating a switch has no further effect.
    switch (it->second) {
    case XSwitch::NoAlias:
        s.noNodeAliasing_ = true;
        break;
    case XSwitch::Smooth:
        s.smooth_ = true;
        break;
    case XSwitch::SmartSmooth:
        s.smartSmooth_ = true;
        break;
    case XSwitch::NoInline:
        s.inlineAnalogFunctions_ = false;
        break;
    case XSwitch::NoOpt:
        s.invarianceOptimization_ = false;
        break;
    case XSwitch::DbgLex:
        s.debugLexer_ = true;
        break;
    case XSwitch::DbgMang:
        s.debugMangling_ = true;
        break;
    case XSwitch::MangRead:
        // Shares its field with -Xmang-path, so the later of the two on the command line wins.
        s.mangleMode_ = 1;
        break;
    case XSwitch::MangPath:
        s.mangleMode_ = 2;
        break;
    case XSwitch::DisableAms:
        s.amsEnabled_ = false;
        break;
    case XSwitch::AllowTempInParamInit:
        s.allowTempInParamInit_ = true;
        break;
    case XSwitch::AllowContribInGlobalEvent:
        s.allowContribInGlobalEvent_ = true;
        break;
    case XSwitch::AllowContribInEvent:
        s.allowContribInEvent_ = true;
        break;
    case XSwitch::AllowInlineAssn:
        s.allowInlineAssignments_ = true;
        break;
    case XSwitch::Info:
        s.outputModuleSummary_ = true;
        break;
    case XSwitch::CmInfo:
        s.cmInfo_ = true;
        break;
    case XSwitch::NoHp:
        s.hierarchicalSystemParams_ = false;
        break;
    case XSwitch::SvIdtmod:
        s.idtmodRangeReduction_ = true;
        break;
    case XSwitch::VarCheck:
        s.varCheck_ = true;
        break;
    case XSwitch::DisableFM:
        s.disableFileMarkers_ = true;
        break;
    case XSwitch::DbgStrobe:
        s.debugStrobe_ = true;
        break;
    }
    return true;
}

bool CompilerOptions::parseOverride(
    const char* assignment, CompilerSettings::OverrideMap& map, const std::string& module)
{
    std::string text = assignment;
    // The split is at the last equals sign: "a=b=3" gives the name "a=b" and the value "3". An
    // empty value, as in "r=", is accepted; an empty name is not.
    size_t equals = text.rfind('=');
    if (equals == std::string::npos || equals == 0) return false;
    // Creates the module's map on its first override; a repeated name replaces the earlier value.
    map[module][text.substr(0, equals)] = text.substr(equals + 1);
    return true;
}

void CompilerOptions::parseMacroDefinition(const std::string& argument)
{
    std::string text = argument;
    // A text of a single quote character is its own front and back, so the size check yields the
    // empty string before size() - 2 could wrap around.
    if (!text.empty() && text.front() == '"' && text.back() == '"')
        text = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
    size_t equals = text.rfind('=');
    // A bare name is defined as 1: "FOO" is stored as the pair FOO and "1", without trimming.
    if (equals == std::string::npos || equals == 0) {
        addMacroDefinition(text, "1");
        return;
    }
    addMacroDefinition(
        trimString(text.substr(0, equals), " \t"), trimString(text.substr(equals + 1), " \t"));
}

void CompilerOptions::addMacroDefinition(const std::string& name, const std::string& value)
{
    // Appends without looking for an earlier definition of the name, so duplicates stay, in the
    // order they were given.
    macroDefinitions_.emplace_back(name, value);
}

bool CompilerOptions::parse(int count, const char* const* words)
{
    // The argument of the word at index i, consumed; none (and the line invalid) at the end.
    auto argument = [&](int& i) -> const char* {
        if (i + 1 >= count) {
            valid_ = false;
            return nullptr;
        }
        // The index is the loop's own, so the walk continues behind the consumed word. That word
        // is taken whatever it looks like: in "-I -E" the directory is "-E".
        return words[++i];
    };
    // Prints through console_, so setConsole has to be called before parse if the text is to go
    // elsewhere. The error is cleared once it is printed.
    auto libraryFailed = [&]() {
        valid_ = false;
        console_.toOutput(librarySearch_.errorText() + "\n", true);
        librarySearch_.clearError();
    };

    // Since valid_ is part of the condition, a later parse on an object that has failed reads no
    // words.
    for (int i = 1; i < count && valid_; ++i) {
        const char* word = words[i];
        if (word[0] != '-') {
            inputFiles_.push_back(word);
            continue;
        }
        const char* arg = nullptr;
        // For a lone "-" this is the terminating null, which reaches the default case and makes
        // the line invalid.
        switch (word[1]) {
        case 'B':
            allCurrentsForOutput_ = true;
            break;
        case 'D':
            if ((arg = argument(i))) parseMacroDefinition(arg);
            break;
        case 'E':
            preprocessOnly_ = true;
            break;
        case 'G':
            allVariablesForOutput_ = true;
            break;
        case 'H':
            hashListing_ = true;
            break;
        case 'I':
            if ((arg = argument(i))) includeDirs_.push_back(makeAbsolutePath(arg));
            break;
        case 'N':
            noBanner_ = true;
            break;
        case 'P':
            if ((arg = argument(i))) {
                preprocessOnly_ = true;
                preprocessOutputFile_ = makeAbsolutePath(arg);
            }
            break;
        case 'S':
            simulatorMode_ = true;
            break;
        case 'T':
            tFlag_ = true;
            break;
        case 'U':
            if ((arg = argument(i))) {
                int32_t value = parseDecimalInt(arg);
                // Zero is a valid depth; a negative result leaves the old depth in place and ends
                // the parse.
                if (value >= 0)
                    unrollDepth_ = value;
                else
                    valid_ = false;
            }
            break;
        case 'V':
        case 'W':
            if ((arg = argument(i))) {
                int32_t value = parseDecimalInt(arg);
                // One assignment serves both options because the conditional yields the field
                // itself: "-V 2" sets statusLevel_ and "-W 0" sets warningLevel_.
                if (value >= 0 && value <= 2)
                    (word[1] == 'V' ? statusLevel_ : warningLevel_) = value;
                else
                    valid_ = false;
            }
            break;
        case 'X':
            // The table is asked first; the prefixes below are tried only for words it does not
            // hold.
            if (applyXOption(word)) break;
            if (startsWith(word, "-Xparam:")) {
                // The offset 8 is the length of "-Xparam:", so "-Xparam:amp" followed by "gain=2"
                // stores "2" under module "amp" and name "gain". The offsets 10 and 9 below match
                // their own prefixes and must change with them.
                if ((arg = argument(i)) && !parseOverride(arg, settings_.paramOverrides_, word + 8))
                    valid_ = false;
            } else if (startsWith(word, "-Xctrlprm:")) {
                if ((arg = argument(i)) &&
                    !parseOverride(arg, settings_.controlParamOverrides_, word + 10))
                    valid_ = false;
            } else if (startsWith(word, "-Xmodsfx:")) {
                // The next word is the suffix as a whole, with no equals sign to split at.
                if ((arg = argument(i))) settings_.moduleSuffixes_[word + 9] = arg;
            }
            break;
        case 'a':
            // The value is consumed and dropped; otherwise the loop would take it for an input
            // file.
            if (std::strcmp(word, "-amswork") == 0) argument(i);
            break;
        case 'c':
            createVerilogXml_ = std::strcmp(word, "-createVerilogXml") == 0;
            break;
        case 'd':
            if (std::strcmp(word, "-distribute") == 0)
                distribute_ = true;
            else
                valid_ = false;
            break;
        case 'e':
            if (std::strcmp(word, "-encrypt") == 0) encryptSources_ = true;
            break;
        case 'f':
            if (std::strcmp(word, "-fast_compact") == 0)
                fastCompact_ = true;
            else
                floatingPointChecking_ = true;
            break;
        case 'l':
            if (std::strcmp(word, "-libext") == 0) {
                if ((arg = argument(i))) librarySearch_.addExtension(arg);
            } else {
                valid_ = false;
            }
            break;
        case 'n':
            if (std::strcmp(word, "-noEncryptWorkDB") == 0) encryptWorkDatabase_ = false;
            break;
        case 's':
            if (std::strcmp(word, "-strict") == 0) {
                strict_ = true;
            } else if (std::strcmp(word, "-session") == 0) {
                if ((arg = argument(i))) sessionName_ = arg;
            } else {
                valid_ = false;
            }
            break;
        case 'v':
            if (i + 1 >= count) {
                valid_ = false;
            } else if (std::strcmp(word, "-v") == 0) {
                if (!librarySearch_.addLibraryFile(words[++i])) libraryFailed();
            }
            break;
        case 'y':
            // When the directory is absent, argument has already made the line invalid, and the
            // short circuit keeps libraryFailed from printing a library error that did not occur.
            if ((arg = argument(i)) && !librarySearch_.addLibraryDirectory(arg)) libraryFailed();
            break;
        default:
            valid_ = false;
            break;
        }
    }
    return valid_;
}

void CompilerOptions::fingerprint(std::string& out) const
{
    // Has to come first, because it clears the text before writing; the parts below append.
    settings_.fingerprint(out);
    // Options that are not listed here, such as strict_ or preprocessOnly_, leave the text the
    // same whether they are set or not.
    for (bool value :
        {allCurrentsForOutput_, allVariablesForOutput_, fastCompact_, floatingPointChecking_})
        out += value ? '1' : '0';
    // The numbers follow each other without separators: the defaults 10000, 1, 1 and 2 add
    // "10000112".
    for (int32_t value : {unrollDepth_, statusLevel_, warningLevel_, reservedLevel_})
        out += std::to_string(value);
    for (const std::string& dir : includeDirs_) out += dir;
    std::string library;
    // Written to a string of its own, so the parts collected so far survive even if the call
    // replaces its argument.
    librarySearch_.fingerprint(library);
    out += library;
    // The stored order counts: A then B adds "A1B1", B then A adds "B1A1".
    for (const MacroDefinition& definition : macroDefinitions_)
        out += definition.first + definition.second;
}
