// Checks the parameter offsets of a stored structure text against the parameter enumerations of
// the module's stored C text, before the build compiles and links the module.
#include "modellib/ParamOffsetCheck.h"

#include <cctype>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "modellib/ModuleDatabase.h"
#include "modellib/ModuleStructure.h"
#include "modellib/ParamDef.h"

namespace VLX {

namespace {

// One parameter enumeration of the C text: the type code of its parameters in the structure
// text, the start of its head line and the word the messages use.
struct ParamEnumeration {
    int typeCode;
    const char* head;
    const char* what;
};

const ParamEnumeration kEnumerations[] = {
    {ParamDef::Real, "enum _RealParam_", "real"},
    {ParamDef::Integer, "enum _IntParam_", "integer"},
    {ParamDef::RealArray, "enum _RealArrayParam_", "real array"},
    {ParamDef::IntegerArray, "enum _IntArrayParam_", "integer array"},
    {ParamDef::String, "enum _StringParam_", "string"},
};

// What one enumeration of the C text holds: each parameter key (the last word of the comment
// after its enumerator) with its index.
struct Enumerated {
    bool found = false;
    std::map<std::string, long> indices;
    std::string fault; // the first line that is no enumerator line, or a key written twice
};

bool startsWith(const std::string& text, std::size_t at, const char* prefix)
{
    return text.compare(at, std::char_traits<char>::length(prefix), prefix) == 0;
}

// An enumerator line "    <identifier>=<index>, /* [instance_param ]<key> */": false when the
// line has another form.
bool readEntry(const std::string& line, std::string& key, long& index)
{
    if (!startsWith(line, 0, "    ")) return false;
    std::size_t equals = line.find('=', 4);
    if (equals == std::string::npos || equals == 4) return false;
    std::size_t at = equals + 1;
    std::size_t digits = at;
    while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
    if (digits == at || digits - at > 9) return false;
    index = std::stol(line.substr(at, digits - at));
    if (!startsWith(line, digits, ", /* ")) return false;
    std::size_t open = digits + 5;
    std::size_t close = line.rfind(" */");
    if (close == std::string::npos || close <= open) return false;
    std::string comment = line.substr(open, close - open);
    std::size_t blank = comment.rfind(' ');
    key = blank == std::string::npos ? comment : comment.substr(blank + 1);
    return !key.empty();
}

// The enumeration whose head line starts with `head` and ends in "_E {", read up to its
// counter line.
Enumerated readEnumeration(const std::string& text, const char* head)
{
    Enumerated enumeration;
    // The head line is looked for by a search of the text, not line by line: a large module's
    // C text runs to megabytes, and the enumerations stand near its start.
    std::size_t at = 0;
    const std::string lineHead = std::string("\n") + head;
    while (!startsWith(text, at, head)) {
        at = text.find(lineHead, at);
        if (at == std::string::npos) return enumeration;
        ++at;
    }
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!enumeration.found) {
            enumeration.found = startsWith(line, 0, head) && line.size() >= 4 &&
                line.compare(line.size() - 4, 4, "_E {") == 0;
            continue;
        }
        if (startsWith(line, 0, "    _CNT_")) return enumeration;
        std::string key;
        long index = 0;
        if (!readEntry(line, key, index)) {
            enumeration.fault = "the line '" + line + "'";
            return enumeration;
        }
        if (!enumeration.indices.emplace(key, index).second) {
            enumeration.fault = "parameter '" + key + "' twice";
            return enumeration;
        }
    }
    if (enumeration.found) enumeration.fault = "no counter at its end";
    return enumeration;
}

} // namespace

std::string paramOffsetMismatch(const ModuleStructure& structure, const std::string& cText)
{
    const std::string where = "Internal error: the stored module '" + structure.name.get() +
        "' of \"" + structure.sourcePath + "\" ";
    constexpr std::size_t kinds = sizeof kEnumerations / sizeof kEnumerations[0];
    Enumerated enumerated[kinds];
    for (std::size_t i = 0; i < kinds; ++i) {
        const ParamEnumeration& kind = kEnumerations[i];
        enumerated[i] = readEnumeration(cText, kind.head);
        if (!enumerated[i].found)
            return where + "has no " + kind.what + " parameter enumeration in its C text.";
        if (!enumerated[i].fault.empty())
            return where + "has " + enumerated[i].fault + " in the " + kind.what +
                " parameter enumeration of its C text.";
    }
    std::size_t listed[kinds] = {};
    for (const auto& param : structure.paramsByPosition) {
        if (!param) continue;
        const std::string name = param->name.get();
        std::size_t i = 0;
        while (i < kinds && kEnumerations[i].typeCode != param->type) ++i;
        if (i == kinds)
            return where + "gives parameter '" + name +
                "' a type that no C parameter enumeration numbers.";
        ++listed[i];
        const std::string offset = std::to_string(param->offset);
        auto found = enumerated[i].indices.find(name);
        if (found == enumerated[i].indices.end())
            return where + "gives " + kEnumerations[i].what + " parameter '" + name + "' offset " +
                offset + "; its C text enumerates no such parameter.";
        if (found->second != param->offset)
            return where + "gives " + kEnumerations[i].what + " parameter '" + name + "' offset " +
                offset + "; its C text enumerates it at " + std::to_string(found->second) + ".";
    }
    for (std::size_t i = 0; i < kinds; ++i)
        if (listed[i] != enumerated[i].indices.size())
            return where + "lists " + std::to_string(listed[i]) + " " + kEnumerations[i].what +
                " parameter(s); its C text enumerates " +
                std::to_string(enumerated[i].indices.size()) + ".";
    return std::string();
}

bool ModuleDatabase::checkParamOffsets(
    const std::vector<ModuleDescriptor*>& selected, std::string& error) const
{
    for (const ModuleDescriptor* descriptor : selected) {
        if (!descriptor) continue;
        auto code = analogCodes_.find(descriptor->moduleId);
        if (!descriptor->structure || code == analogCodes_.end()) {
            error = "Internal error: the module '" + descriptor->name + "' of \"" +
                descriptor->sourcePath + "\" is built without its stored structure or C text.";
            return false;
        }
        // A module whose structure says it has compiled code and whose stored C text is gone
        // (a row changed behind the compiler's back) is damage of the work database, as a
        // structure text that does not read back is.
        if (code->second.empty()) {
            error = databaseDamageText("the stored module '" + descriptor->name + "' of '" +
                descriptor->sourcePath + "' has lost its C text");
            return false;
        }
        error = paramOffsetMismatch(*descriptor->structure, code->second);
        if (!error.empty()) return false;
    }
    return true;
}

} // namespace VLX
