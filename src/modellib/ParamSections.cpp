// The parameter sections of a stored module structure: params, param_dependency and
// aliasparams, and the placing of the parameters by position once the text is read.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <boost/lexical_cast.hpp>

#include "driver/ground/MessageCatalogue.h"
#include "modellib/ModuleStructure.h"
#include "modellib/RuntimeMessages.h"
#include "modellib/SectionReaders.h"
#include "modellib/StructureReader.h"

namespace VLX {

namespace {

// Turns the text lines of three sections into parameter records and lookup tables. Parameters wait
// in the reader's pending list in line order, where dependency lines reach them by index, until
// placing moves them to the slots of their positions. The params section must therefore come
// before the dependencies, and placing after both. Placing also needs the aliases read first,
// because their number enlarges the table.
struct TypeWord {
    const char* word;
    int code;
};

const TypeWord kTypeWords[] = {
    {"VLX_INT_PARAM_TYPE", ParamDef::Integer},
    {"VLX_REAL_PARAM_TYPE", ParamDef::Real},
    {"VLX_STRING_PARAM_TYPE", ParamDef::String},
    {"VLX_ARRAY_OF_INT_PARAM_TYPE", ParamDef::IntegerArray},
    {"VLX_ARRAY_OF_REAL_PARAM_TYPE", ParamDef::RealArray},
};

// Count element of each type code 0 to 4.
const int kCountSlots[] = {1, 0, 2, 4, 3};

// The value 2 means that instance parameters are counted one by one; a list with fewer than two
// flags reads as 0. The flags must be filled before the params section is read.
int secondFlag(const ModuleStructure& structure)
{
    return structure.flags.size() > 1 ? structure.flags[1] : 0;
}

// A "p<number>" token; reports a missing or negative number. Answers the value read, -1 when
// none could be read.
int readPositionToken(StructureReader& reader, const std::string& token)
{
    int position = -1;
    if (!scanPrefixedInteger(token, "p", position) || position < 0)
        reader.formatError(VLX_MSG(InvalidParameterPositionValue));
    return position;
}

// The line's tokens split at blanks and newlines only.
std::vector<std::string> splitAtBlanks(const std::string& line)
{
    // Runs of blanks give no empty tokens: "3  7 9" becomes 3, 7 and 9. A tab stays inside its
    // token, which then fails the number conversion.
    std::vector<std::string> tokens;
    std::string token;
    for (char c : line) {
        if (c == ' ' || c == '\n') {
            if (!token.empty()) tokens.push_back(std::move(token));
            // A moved-from string has an unspecified value, so it is emptied before the next token
            // is collected.
            token.clear();
        } else {
            token += c;
        }
    }
    if (!token.empty()) tokens.push_back(std::move(token));
    return tokens;
}

bool toInt64(const std::string& token, std::int64_t& value)
{
    // The whole token must be a number in range: "12x" throws and gives false, with value left as
    // it was.
    try {
        value = boost::lexical_cast<std::int64_t>(token);
        return true;
    } catch (const boost::bad_lexical_cast&) {
        return false;
    }
}

// Stores one expression of a params line by its operator. A default or bounds node with the wrong
// number of children is reported like an unknown operator, while a range takes any number.
void applyParamExpression(StructureReader& reader, ModuleStructure& structure, ParamDef& param,
    int position, SexprNode node)
{
    if (node.text == "(_default" && node.children.size() == 1) {
        param.defaultExpr = std::move(node.children[0]);
        // The test reads the stored expression because the node's child has already been moved
        // from.
        if (hasTemperatureReference(param.defaultExpr)) {
            param.isTemperatureDependent = true;
            structure.temperatureParamPositions.push_back(position);
        }
    } else if (node.text == "(_bounds" && node.children.size() == 2) {
        param.bounds = std::make_unique<SexprPair>(
            SexprPair {std::move(node.children[0]), std::move(node.children[1])});
    } else if (node.text == "(_range") {
        param.range = std::move(node.children);
    } else {
        reader.formatError(VLX_MSG(UnexpectedDataSFile));
    }
}

} // namespace

// Words must match exactly; an unknown one gives Other without a report, and its parameter is
// still kept.
int paramTypeCode(const std::string& typeWord)
{
    for (const TypeWord& entry : kTypeWords)
        if (typeWord == entry.word) return entry.code;
    return ParamDef::Other;
}

// Codes and slots are ordered differently: IntegerArray is code 3 but counts in slot 4. Other,
// code 6, gives -1 and is counted nowhere.
int paramCountSlot(int typeCode)
{
    if (typeCode < 0 || typeCode > 4) return -1;
    return kCountSlots[typeCode];
}

void readParamsSection(StructureReader& reader)
{
    ModuleStructure& structure = *reader.structure;
    int count = readCountedSectionHeader(reader, "params", VLX_MSG(InvalidFormatParamSection));
    for (int i = 0; i < count; ++i) {
        std::string line = readStructureLine(reader);
        if (line.empty()) break; // the text ends
        std::size_t pos = 0;
        readStructureToken(line, pos); // sequence number
        std::string positionToken = readStructureToken(line, pos);
        std::string name = readStructureToken(line, pos);
        std::string typeWord = readStructureToken(line, pos);
        std::string offsetToken = readStructureToken(line, pos);
        std::string kindToken = readStructureToken(line, pos);

        int position = readPositionToken(reader, positionToken);
        int offset = -1;
        if (!scanPrefixedInteger(offsetToken, "", offset) || offset < 0)
            reader.formatError(VLX_MSG(InvalidParameterOffsetValue));

        // The loop index serves as sequence number, not the number in the text, so it also indexes
        // paramPositions and pendingParams.
        auto seq = static_cast<std::size_t>(i);
        // Names that start with "$" are left out of the visible list.
        if (name.empty() || name[0] != '$') structure.visibleParamSeqs.push_back(seq);
        int code = paramTypeCode(typeWord);
        int slot = paramCountSlot(code);
        if (slot >= 0) ++structure.paramCounts[static_cast<std::size_t>(slot)];
        structure.paramPositions.push_back(position);
        structure.paramIndex.emplace(name, std::make_pair(seq, position));

        auto param = std::make_unique<ParamDef>(name, code, offset, kindToken == "W");
        param->seq = seq;
        std::vector<AttrItem> items;
        readAttributes(reader, line, pos, items);
        applyParamAttributes(*param, std::move(items));
        // This has to follow the attributes, since one of them can turn the parameter into an
        // instance parameter.
        if (secondFlag(structure) == 2 && param->isInstanceParam && slot >= 0)
            ++structure.instanceParamCounts[static_cast<std::size_t>(slot)];
        // The reference stays valid after the move because only the owning pointer changes hands,
        // not the object.
        ParamDef& added = *param;
        reader.pendingParams.push_back(std::move(param));

        for (SexprNode node = parseSexpr(line, pos); !node.text.empty();
             node = parseSexpr(line, pos))
            applyParamExpression(reader, structure, added, position, std::move(node));
    }
}

void readParamDependencySection(StructureReader& reader)
{
    int count =
        readCountedSectionHeader(reader, "param_dependency", VLX_MSG(InvalidFormatParamDependency));
    for (int i = 0; i < count; ++i) {
        std::string line = readStructureLine(reader);
        if (line.empty()) break; // the text ends
        std::vector<std::string> tokens = splitAtBlanks(line);
        std::int64_t index = 0;
        if (tokens.empty() || !toInt64(tokens[0], index)) {
            reader.formatError("Invalid format in param_dependency section: line " +
                std::to_string(i) +
                " indep index = " + (tokens.empty() ? std::string() : tokens[0]) + ".\n");
            index = 0;
        }
        // An index that selects no params line keeps none of the line's numbers.
        ParamDef* param = nullptr;
        // The index counts params lines, not positions; the test for a negative value must precede
        // the unsigned cast.
        if (index >= 0 && static_cast<std::uint64_t>(index) < reader.pendingParams.size())
            param = reader.pendingParams[static_cast<std::size_t>(index)].get();
        for (std::size_t k = 1; k < tokens.size(); ++k) {
            std::int64_t dependent = 0;
            if (!toInt64(tokens[k], dependent)) {
                reader.formatError("Invalid format in param_dependency section: line " +
                    std::to_string(i) + " dep index = " + tokens[k] + ".\n");
                // Only the unreadable number is dropped; the rest of the line is still read.
                continue;
            }
            if (param) param->dependents.push_back(dependent);
        }
    }
}

// Maps alias names to target positions and raises the type counts by the header's count: with two
// aliases, counts of 2, 1, 0, 0, 0 become 4, 3, 2, 2, 2.
void readAliasParamsSection(StructureReader& reader)
{
    ModuleStructure& structure = *reader.structure;
    int count =
        readCountedSectionHeader(reader, "aliasparams", VLX_MSG(InvalidFormatAliasparamSection));
    for (int i = 0; i < count; ++i) {
        std::string line = readStructureLine(reader);
        if (line.empty()) break; // the text ends
        std::size_t pos = 0;
        readStructureToken(line, pos); // sequence number
        std::string aliasPosition = readStructureToken(line, pos);
        std::string aliasName = readStructureToken(line, pos);
        std::string targetPosition = readStructureToken(line, pos);
        readPositionToken(reader, aliasPosition); // checked only
        structure.aliasParams.emplace(aliasName, readPositionToken(reader, targetPosition));
    }
    // Every alias counts once for each type; a malformed header adds nothing.
    if (count > 0)
        for (std::size_t& typeCount : structure.paramCounts)
            typeCount += static_cast<std::size_t>(count);
    // Copied last so that the aliases are included; when the second flag is 2, the counts gathered
    // from the params lines stand.
    if (secondFlag(structure) != 2) structure.instanceParamCounts = structure.paramCounts;
}

void placeParamsByPosition(StructureReader& reader)
{
    ModuleStructure& structure = *reader.structure;
    std::size_t lines = structure.paramPositions.size();
    // Aliases take up position numbers too: three parameters and two aliases give slots 0 to 4.
    structure.paramsByPosition.resize(lines + structure.aliasParams.size());
    for (std::size_t i = 0; i < lines && i < reader.pendingParams.size(); ++i) {
        int position = structure.paramPositions[i];
        // A position outside the table is not placed.
        if (position < 0 || static_cast<std::size_t>(position) >= structure.paramsByPosition.size())
            continue;
        // When two lines give the same position, the later parameter replaces the earlier one.
        structure.paramsByPosition[static_cast<std::size_t>(position)] =
            std::move(reader.pendingParams[i]);
    }
    // Parameters that were not placed are destroyed here, and dependency lines can no longer reach
    // any parameter.
    reader.pendingParams.clear();
}

} // namespace VLX
