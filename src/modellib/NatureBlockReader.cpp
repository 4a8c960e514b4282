// Nature and discipline blocks: the lines up to the natures they name are read by their order.
#include "modellib/NatureBlockReader.h"

#include <cstdlib>
#include <string>

#include "modellib/RuntimeMessages.h"
#include "modellib/StructureReader.h"

namespace VLX {

namespace {

// Skips lines up to the one whose first token is the start keyword (or up to an empty first
// token) and gives the token after it on that line.
std::string findStartLine(StructureReader& reader, const std::string& keyword)
{
    for (;;) {
        std::string line = readStructureLine(reader);
        std::size_t pos = 0;
        std::string first = readStructureToken(line, pos);
        if (first == keyword || first.empty()) return readStructureToken(line, pos);
    }
}

// "loc <line> <file>": the line number stays -1 and the file empty when they are not read.
void readLocation(StructureReader& reader, std::int32_t& lineNumber, std::string& file)
{
    std::string line = readStructureLine(reader);
    if (line.compare(0, 3, "loc") != 0) return;
    std::size_t pos = 3;
    int value = 0;
    if (!scanInteger(line, pos, value)) return;
    lineNumber = value;
    file = readStructureToken(line, pos);
}

int domainCode(const std::string& word)
{
    if (word == "CONTINUOUS_DOMAIN") return 1;
    if (word == "DISCRETE_DOMAIN") return 2;
    return 0; // "UNSPECIFIED_DOMAIN" and any other word
}

// The named nature of the table; a missing one is reported and gives false.
bool resolveNature(const NatureTable& natures, const std::string& name,
    const NatureDescriptor*& target, const Console& console)
{
    if (name.empty()) return true;
    auto found = natures.find(name);
    if (found == natures.end()) {
        console.reportError("Unable to find nature '" + name + "' in the database.\n");
        return false;
    }
    target = found->second.get();
    return true;
}

} // namespace

std::unique_ptr<NatureDescriptor> readNatureBlock(StructureReader& reader)
{
    auto nature = std::make_unique<NatureDescriptor>();
    nature->name = findStartLine(reader, "start_nature");
    readLocation(reader, nature->line, nature->file);

    std::string line = readStructureLine(reader);
    if (line.compare(0, 6, "abstol") == 0) {
        const char* start = line.c_str() + 6;
        char* end = nullptr;
        double value = std::strtod(start, &end);
        if (end != start) nature->abstol = value;
    }

    nature->access = readKeywordValue(reader);
    nature->units = readKeywordValue(reader);
    nature->idtNature = readKeywordValue(reader);
    nature->ddtNature = readKeywordValue(reader);
    return nature;
}

std::unique_ptr<DisciplineDescriptor> readDisciplineBlock(
    StructureReader& reader, const NatureTable& natures)
{
    auto discipline = std::make_unique<DisciplineDescriptor>();
    discipline->name = findStartLine(reader, "start_discipline");
    readLocation(reader, discipline->line, discipline->file);
    std::string domain = readKeywordValue(reader);
    std::string potential = readKeywordValue(reader);
    std::string flow = readKeywordValue(reader);
    discipline->domain = domainCode(domain);
    if (!resolveNature(natures, potential, discipline->potentialNature, reader.console))
        return nullptr;
    if (!resolveNature(natures, flow, discipline->flowNature, reader.console)) return nullptr;
    return discipline;
}

} // namespace VLX
