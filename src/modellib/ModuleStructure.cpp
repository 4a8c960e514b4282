// Binding a module structure to its descriptor, and the parameter lookup by name.
#include "modellib/ModuleStructure.h"

#include <algorithm>

#include "modellib/RuntimeMessages.h"
#include "modellib/StructureReader.h"

namespace VLX {

namespace {

// Only the ASCII letters A to Z change, whatever the locale: 'Q' (81) gives 81 - 65 + 97 = 113,
// 'q'. Bytes above 127 stay as they are and, being unsigned, sort after the ASCII ones.
unsigned char foldCase(char c)
{
    unsigned char byte = static_cast<unsigned char>(c);
    return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

// A list shorter than expected reads as zeros, so absent entries leave their flags clear.
int flagValue(const std::vector<int>& values, std::size_t index)
{
    return index < values.size() ? values[index] : 0;
}

// Clears as well as sets, so binding a descriptor again leaves no old bit behind.
void setStructureBit(unsigned& bits, unsigned mask, bool on)
{
    if (on)
        bits |= mask;
    else
        bits &= ~mask;
}

const ParamDef* slotAt(const ModuleStructure& structure, int position)
{
    if (position < 0 || static_cast<std::size_t>(position) >= structure.paramsByPosition.size())
        return nullptr;
    return structure.paramsByPosition[static_cast<std::size_t>(position)].get();
}

// The value of the first entry in the case-insensitive range of the name whose key is exactly
// the name; none when there is none.
template <typename Multimap>
const typename Multimap::mapped_type* findExact(const Multimap& map, const std::string& name)
{
    // The range holds the names that differ only in case, such as "Gain" and "gain"; the exact
    // comparison then picks one of them.
    auto range = map.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
        if (it->first == name) return &it->second;
    return nullptr;
}

} // namespace

bool CaseInsensitiveLess::operator()(const std::string& left, const std::string& right) const
{
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
        [](char a, char b) { return foldCase(a) < foldCase(b); });
}

ModuleStructure::ModuleStructure(const std::string& moduleName) : name(moduleName)
{
}

// An unknown discipline is reported and makes the answer false, but the loop goes on, so one call
// reports each of them and still fills in the descriptor. The structure keeps the descriptor's
// address, so the descriptor must not move afterwards.
bool ModuleStructure::bindToDescriptor(
    ModuleDescriptor& target, const DisciplineTable& disciplineTable, const Console& console)
{
    descriptor = &target;

    bool bound = true;
    for (const DisciplineBinding& binding : disciplines) {
        if (binding.netName.empty() || binding.netName[0] != 't') continue;
        int terminal = indexFromName(binding.netName);
        auto found = disciplineTable.find(binding.discipline);
        if (found == disciplineTable.end()) {
            console.reportError(
                "Unable to find discipline '" + binding.discipline + "' in the database.\n");
            bound = false;
            continue;
        }
        // A terminal number outside the port list names no port.
        if (terminal >= 0 && static_cast<std::size_t>(terminal) < ports.size() &&
            ports[static_cast<std::size_t>(terminal)])
            ports[static_cast<std::size_t>(terminal)]->discipline = found->second.get();
    }

    // Compares the first seven characters only, so a longer word that begins with "_module" also
    // leaves the descriptor without a module word.
    if (moduleWord.compare(0, 7, "_module") == 0)
        target.moduleWord.reset();
    else
        target.moduleWord = moduleWord;

    // Flags {0, 0, 2, 1, 0} give variant 2, which sets 0x01 and 0x04; the 1 at index 3 adds 0x10
    // (hasCompiledCode), 0x15 in all.
    int variant = flagValue(flags, 2);
    setStructureBit(target.flags, 0x01, flagValue(flags, 1) == 1 || variant == 2);
    setStructureBit(target.flags, 0x02, variant == 1);
    setStructureBit(target.flags, 0x04, variant == 2);
    setStructureBit(target.flags, 0x10, (flagValue(flags, 3) & 1) != 0);
    setStructureBit(target.flags, 0x20, (flagValue(flags, 4) & 1) != 0);

    for (std::size_t i = 0; i < target.allocs.size(); ++i) target.allocs[i] = flagValue(allocs, i);

    target.paramLookup = &findParamByName;
    target.runtimeSlot = runtimeSlot;
    return bound;
}

// Parameter names go before aliases: once a name is in paramIndex its slot is the answer, even
// when that is null, and the aliases are not tried.
const ParamDef* findParamByName(const RuntimeModuleRef* object, const char* name)
{
    // The name is tested here because building a std::string from a null pointer is undefined.
    if (!object || !object->descriptor || !object->descriptor->structure || !name) return nullptr;
    const ModuleStructure& structure = *object->descriptor->structure;
    const std::string key(name);
    if (const auto* entry = findExact(structure.paramIndex, key))
        return slotAt(structure, entry->second);
    if (const int* target = findExact(structure.aliasParams, key))
        return slotAt(structure, *target);
    return nullptr;
}

} // namespace VLX
