// The module-level sections of a stored module structure: out-of-module references,
// defparams, structural parameter lists and conditions, the static-check block, disciplines,
// functions and the generate-region block.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "driver/ground/MessageCatalogue.h"
#include "modellib/ModuleStructure.h"
#include "modellib/RuntimeMessages.h"
#include "modellib/SectionReaders.h"
#include "modellib/StructureReader.h"

namespace VLX {

namespace {

// A count token and up to that many words; a line with fewer words keeps the words it has.
std::vector<std::string> readWordList(const std::string& line, std::size_t& pos)
{
    std::vector<std::string> words;
    int count = leadingInteger(readStructureToken(line, pos));
    for (int k = 0; k < count; ++k) {
        std::string word = readStructureToken(line, pos);
        if (word.empty()) break; // the line ends
        words.push_back(std::move(word));
    }
    return words;
}

bool characterIs(const std::string& text, std::size_t index, char c)
{
    return index < text.size() && text[index] == c;
}

void readOomrParamLines(StructureReader& reader, int count)
{
    for (int i = 0; i < count; ++i) {
        std::string line = readStructureLine(reader);
        if (line.empty()) break; // the text ends
        std::size_t pos = 0;
        readStructureToken(line, pos); // sequence number
        reader.structure->oomrParams.push_back(readWordList(line, pos));
    }
}

void readOomrNetLines(StructureReader& reader, int count)
{
    for (int i = 0; i < count; ++i) {
        std::string line = readStructureLine(reader);
        if (line.empty()) break; // the text ends
        std::size_t pos = 0;
        readStructureToken(line, pos); // sequence number
        // "as=" and three digits: the access kind in the first two, the flow flag in the third.
        std::string access = readStructureToken(line, pos);
        auto net = std::make_unique<OomrNetDef>();
        net->asFirstDigitOne = characterIs(access, 3, '1');
        net->asDigitsTen = net->asFirstDigitOne && characterIs(access, 4, '0');
        net->asThirdDigitOne = characterIs(access, 5, '1');
        if (characterIs(access, 3, '1') && characterIs(access, 4, '1'))
            net->target = parseSexpr(line, pos);
        else
            net->target = readWordList(line, pos);
        net->netExpr = parseSexpr(line, pos);
        reader.structure->oomrNets.push_back(std::move(net));
    }
}

// The net depth of the line's parentheses outside double quotes.
int parenthesisDepth(const std::string& line)
{
    int depth = 0;
    bool quoted = false;
    for (char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == '(')
            ++depth;
        else if (!quoted && c == ')')
            --depth;
    }
    return depth;
}

bool contains(const std::string& line, const char* marker)
{
    return line.find(marker) != std::string::npos;
}

} // namespace

void readOomrSections(StructureReader& reader)
{
    readOomrParamLines(
        reader, readCountedSectionHeader(reader, "oomr_param", VLX_MSG(InvalidFormatOOMRParam)));
    readOomrNetLines(
        reader, readCountedSectionHeader(reader, "oomr_net", VLX_MSG(InvalidFormatOOMRNet)));
}

void readDefparamsSection(StructureReader& reader)
{
    ModuleStructure& structure = *reader.structure;
    int count =
        readCountedSectionHeader(reader, "defparams", VLX_MSG(InvalidFormatDefparamSection));
    for (int i = 0; i < count; ++i) {
        std::string line = readStructureLine(reader);
        if (line.empty()) break; // the text ends
        std::size_t pos = 0;
        readStructureToken(line, pos); // sequence number
        structure.defparamPaths.push_back(readWordList(line, pos));
        structure.defparamExprs.push_back(parseSexpr(line, pos));
    }
}

void readStructuralParamsSection(StructureReader& reader, const std::string& keyword)
{
    ModuleStructure& structure = *reader.structure;
    std::set<int>& positions = keyword == "structural_params" ? structure.structuralParams
                                                              : structure.structuralCondCtrlParams;
    int count = readCountedSectionHeader(reader, keyword, VLX_MSG(InvalidFormatStructuralParam));
    for (int i = 0; i < count; ++i) {
        std::string line = readStructureLine(reader);
        if (line.empty()) break; // the text ends
        std::size_t pos = 0;
        readStructureToken(line, pos); // sequence number
        int position = -1;
        if (!scanPrefixedInteger(readStructureToken(line, pos), "p", position) || position < 0)
            reader.formatError(VLX_MSG(InvalidParameterPositionValue));
        positions.insert(position);
    }
}

void readStructuralCondCtrlExprsSection(StructureReader& reader)
{
    ModuleStructure& structure = *reader.structure;
    int count = readCountedSectionHeader(
        reader, "structural_cond_ctrl_exprs", VLX_MSG(InvalidFormatStructuralExpr));
    for (int i = 0; i < count; ++i) {
        std::string line = readStructureLine(reader);
        if (line.empty()) break; // the text ends
        std::size_t pos = 0;
        readStructureToken(line, pos); // sequence number
        structure.structuralCondCtrlExprs.push_back(parseSexpr(line, pos));
    }
}

void readStaticCheckBlock(StructureReader& reader)
{
    const char* const message = VLX_MSG(InvalidFormatStaticCheck);
    std::string line = readStructureLine(reader);
    if (!contains(line, "static_check")) reader.formatError(message);
    if (line.empty()) return; // the text ended before the block
    for (;;) {
        line = readStructureLine(reader);
        if (line.empty()) {
            reader.formatError(message); // the text ends inside the block
            return;
        }
        if (contains(line, "static_check_end")) return;
        // A line that ends with an opening parenthesis continues on the next line.
        while (line.size() > 1 && line[line.size() - 2] == '(') {
            std::string next = readStructureLine(reader);
            if (next.empty()) break;
            line.pop_back();
            line += next;
        }
        std::size_t pos = 0;
        reader.structure->staticChecks.push_back(parseSexpr(line, pos));
    }
}

void readDisciplinesSection(StructureReader& reader)
{
    ModuleStructure& structure = *reader.structure;
    int count =
        readCountedSectionHeader(reader, "disciplines", VLX_MSG(InvalidFormatDisciplineSection));
    for (int i = 0; i < count; ++i) {
        std::string line = readStructureLine(reader);
        if (line.empty()) break; // the text ends
        std::size_t pos = 0;
        readStructureToken(line, pos); // the node name
        DisciplineBinding binding;
        binding.netName = readStructureToken(line, pos);
        binding.discipline = readStructureToken(line, pos);
        structure.disciplines.push_back(std::move(binding));
    }

    count =
        readCountedSectionHeader(reader, "ext_disciplines", VLX_MSG(InvalidFormatExtDiscipline));
    for (int i = 0; i < count; ++i) {
        std::string line = readStructureLine(reader);
        if (line.empty()) break; // the text ends
        std::size_t pos = 0;
        ExtDisciplineDef definition;
        definition.names = readWordList(line, pos);
        definition.discipline = readStructureToken(line, pos);
        structure.extDisciplines.push_back(std::move(definition));
        structure.extDisciplineExprs.push_back(parseSexpr(line, pos));
    }
}

void readFuncdefsSection(StructureReader& reader)
{
    ModuleStructure& structure = *reader.structure;
    int count = readCountedSectionHeader(reader, "funcdefs", VLX_MSG(InvalidFormatFuncSection));
    for (int i = 0; i < count; ++i) {
        std::string line = readStructureLine(reader);
        if (line.empty()) break; // the text ends
        std::size_t pos = 0;
        std::string first = readStructureToken(line, pos);
        std::string name = readStructureToken(line, pos);
        // The writer numbers the functions "fn0", "fn1", ...; a bare number reads as itself.
        if (first.compare(0, 2, "fn") == 0) first.erase(0, 2);
        structure.functions[name] = leadingInteger(first);
    }
}

void readGenerateRegionBlock(StructureReader& reader)
{
    const char* const message = VLX_MSG(InvalidFormatGenerateRegion);
    std::string line = readStructureLine(reader);
    if (!contains(line, "generate_region")) reader.formatError(message);
    if (line.empty()) return; // the text ended before the block
    for (;;) {
        // One group: lines joined without their newlines until the parentheses balance.
        std::string group;
        int depth = 0;
        do {
            line = readStructureLine(reader);
            if (line.empty()) {
                reader.formatError(message); // the text ends inside the block
                return;
            }
            if (contains(line, "end_generate_region")) return;
            if (!group.empty() && group.back() == '\n') group.pop_back();
            depth += parenthesisDepth(line);
            group += line;
        } while (depth != 0);
        std::size_t pos = 0;
        reader.structure->generateRegions.push_back(parseSexpr(group, pos));
    }
}

} // namespace VLX
