// The connectivity sections of a stored module structure: external and inherited connections,
// the vectors block with the ports, nodes, vector concatenations and grounds.
#include <algorithm>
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

// The length of the writer's "extName=" prefix in front of an external name.
constexpr std::size_t kExternalNamePrefix = 8;

// Moves pos past the token it reads, so the calls on one line must follow the order of its fields.
int numberToken(const std::string& line, std::size_t& pos)
{
    return leadingInteger(readStructureToken(line, pos));
}

// The id of a "<prefix><number>" word; -1 when it does not match.
int prefixedId(const std::string& word, const char* prefix)
{
    int id = -1;
    scanPrefixedInteger(word, prefix, id);
    return id;
}

// Parses up to `count` range s-expressions into pairs; an s-expression missing from the line
// gives an empty pair. A line cannot hold more ranges than it has characters, so a larger
// count stops there.
void readRanges(
    const std::string& line, std::size_t& pos, int count, std::vector<SexprPair>& ranges)
{
    // The cap of 1u << 20 (1,048,576) also keeps the cast to int in range. A zero or negative
    // count adds no pair.
    auto limit = static_cast<int>(std::min<std::size_t>(line.size(), 1u << 20));
    for (int k = 0; k < count && k < limit; ++k)
        ranges.push_back(toRangePair(parseSexpr(line, pos)));
}

// The branch-source code of a port line as the port's source flags.
int sourceFlagsOf(int code)
{
    // 68 is 64 + 4, so code 2 sets the flag of code 1 and one more.
    if (code == 1) return 4;
    if (code == 2) return 68;
    return 0;
}

// The length test keeps a lone quote from passing as both the opening and the closing one, so a
// caller may cut two characters off the token.
bool quotedName(const std::string& token)
{
    return token.size() >= 2 && token.front() == '"' && token.back() == '"';
}

} // namespace

// Accepts only a "(_vec" node with exactly two children, the two bounds. Any other node, such as
// one that was absent from the line, becomes an empty pair instead of an error.
SexprPair toRangePair(const SexprNode& node)
{
    if (node.text == "(_vec" && node.children.size() == 2)
        return SexprPair {node.children[0], node.children[1]};
    return SexprPair {};
}

std::string readEscapedStringToken(const std::string& line, std::size_t& pos)
{
    std::string token = readSexprToken(line, pos);
    // "s{" + bytes + "}"; a shorter token holds no bytes.
    std::string bytes = token.size() > 3 ? token.substr(2, token.size() - 3) : std::string();
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A backslash is dropped and the byte after it is taken as it stands, so the token s{a\}b}
        // gives a}b. A backslash that ends the bytes has nothing to escape and is kept.
        if (bytes[i] == '\\' && i + 1 < bytes.size()) ++i;
        text += bytes[i];
    }
    return text;
}

// Has to run before readVectorsAndPortsSection, whose last loop goes through the connections
// stored here to mark ports. The header's count limits the lines read, and an empty line ends the
// loop early, so a count larger than the section does no harm.
void readExternalConnectionsSection(StructureReader& reader)
{
    ModuleStructure& structure = *reader.structure;
    int count =
        readCountedSectionHeader(reader, "ext_conn", VLX_MSG(InvalidFormatExternalConnections));
    for (int i = 0; i < count; ++i) {
        std::string line = readStructureLine(reader);
        if (line.empty()) break; // the text ends
        std::size_t pos = 0;
        readStructureToken(line, pos); // sequence number
        std::string nameToken = readStructureToken(line, pos);
        ExtConnDef connection;
        // A token shorter than the prefix names nothing.
        if (nameToken.size() >= kExternalNamePrefix)
            connection.name = nameToken.substr(kExternalNamePrefix);
        assignNetConnection(connection, parseSexpr(line, pos));
        structure.externalConnections.push_back(std::move(connection));
    }
}

// Fills two maps that share the net number as key, one with names and one with expressions. A net
// that appears twice keeps the values of its later line.
void readInheritedConnectionsSection(StructureReader& reader)
{
    ModuleStructure& structure = *reader.structure;
    int count =
        readCountedSectionHeader(reader, "inh_conn", VLX_MSG(InvalidFormatInheritedConnections));
    for (int i = 0; i < count; ++i) {
        std::string line = readStructureLine(reader);
        if (line.empty()) break; // the text ends
        std::size_t pos = 0;
        int net = -1;
        bool matched = scanPrefixedInteger(readStructureToken(line, pos), "n", net);
        std::string name = readStructureToken(line, pos);
        std::string expression = readEscapedStringToken(line, pos);
        // The check comes after all three fields are read. A line without an "n<number>" word or a
        // quoted name is skipped whole, so neither map gets an entry without its partner.
        if (!matched || net < 0 || !quotedName(name)) continue;
        structure.inheritedConnNames[net] = name.substr(1, name.size() - 2);
        structure.inheritedConnExprs[net] = expression;
    }
}

// Reads the parts in their fixed order: three count lines, the "r" lines, the "vector_regs" line,
// the "v" lines, then the ports. The "r" and "v" loops end on the first line that does not fit,
// and that line, already read, is the header the next step tests.
void readVectorsAndPortsSection(StructureReader& reader)
{
    ModuleStructure& structure = *reader.structure;

    structure.vectorCount = 0;
    int value = -1;
    // The count is only stored. How many vectors are read depends on the lines that start with "v"
    // further down.
    if (scanKeywordIntegers(readStructureLine(reader), "vectors", &value, 1) == 1 && value >= 0)
        structure.vectorCount = static_cast<std::size_t>(value);
    else
        reader.formatError(VLX_MSG(InvalidFormatVectorSection));

    value = -1;
    if (scanKeywordIntegers(readStructureLine(reader), "state_vars", &value, 1) == 1)
        structure.stateVarCount = static_cast<std::size_t>(value);
    else
        reader.formatError(VLX_MSG(InvalidFormatStateVar));

    value = -1;
    if (scanKeywordIntegers(readStructureLine(reader), "reg_vars", &value, 1) == 1)
        structure.regVarCount += static_cast<std::size_t>(value);
    else
        reader.formatError(VLX_MSG(InvalidFormatRegVar));

    std::string line = readStructureLine(reader);
    while (!line.empty() && line[0] == 'r') {
        // Starts behind the letter "r" that marks the line, so the first token is the line number.
        std::size_t pos = 1;
        auto vector = std::make_unique<RegVectorDef>();
        readStructureToken(line, pos); // line number
        vector->name = readStructureToken(line, pos);
        vector->kindCode = numberToken(line, pos);
        vector->digRef = numberToken(line, pos);
        int ranges = numberToken(line, pos);
        readRanges(line, pos, ranges, vector->ranges);
        readAttributes(reader, line, pos, vector->attributes);
        structure.regVectors.push_back(std::move(vector));
        line = readStructureLine(reader);
    }

    if (line != "vector_regs\n") reader.formatError(VLX_MSG(InvalidFormatVectorRegs));
    // The header itself starts with "v", so the next line must be fetched before the loop, or the
    // header would be read as a vector.
    line = readStructureLine(reader);

    while (!line.empty() && line[0] == 'v') {
        std::size_t pos = 1;
        auto vector = std::make_unique<VectorDef>();
        vector->name = readStructureToken(line, pos);
        vector->kindCode = numberToken(line, pos);
        vector->digRef = numberToken(line, pos);
        int ranges = numberToken(line, pos);
        // The id word stands between the number of ranges and the ranges themselves, so it has to
        // be read before readRanges.
        vector->vecId = prefixedId(readStructureToken(line, pos), "vecid_");
        readRanges(line, pos, ranges, vector->ranges);
        vector->vectorRange = toRangePair(parseSexpr(line, pos));
        // Taken before the push_back below, so the size is the index this vector is about to get:
        // the third vector is stored under 2. If an id repeats, the later vector wins.
        structure.vectorById[vector->vecId] = static_cast<int>(structure.vectors.size());
        readAttributes(reader, line, pos, vector->attributes);
        structure.vectors.push_back(std::move(vector));
        line = readStructureLine(reader);
    }

    int ports = -1;
    if (scanKeywordIntegers(line, "ports", &ports, 1) != 1 || ports < 0)
        reader.formatError(VLX_MSG(InvalidFormatPortSection));
    for (int i = 0; i < ports; ++i) {
        line = readStructureLine(reader);
        if (line.empty()) break; // the text ends
        std::size_t pos = 0;
        auto port = std::make_unique<PortDef>();
        readStructureToken(line, pos); // terminal token: the port's number is its position
        port->name = readStructureToken(line, pos);
        port->direction = numberToken(line, pos);
        port->digRef = numberToken(line, pos);
        port->kindCode = numberToken(line, pos);
        port->sourceFlags = sourceFlagsOf(numberToken(line, pos));
        std::string shape = readStructureToken(line, pos);
        // Only a port with a vector id is followed by a range. For a scalar the attributes come
        // next, so no s-expression may be parsed here.
        if (shape != "scalar") {
            port->vecId = prefixedId(shape, "vecid_");
            port->range = toRangePair(parseSexpr(line, pos));
        }
        readAttributes(reader, line, pos, port->attributes);
        structure.ports.push_back(std::move(port));
    }

    // An indexed external connection of a vector port marks that port.
    for (const ExtConnDef& connection : structure.externalConnections) {
        if (!isIndexedConnection(connection)) continue;
        // The net number serves as a position in the port list. A connection without a net id
        // becomes -1 and is skipped, as is a number past the last port.
        int number = connectionNetId(connection).value_or(-1);
        if (number < 0 || static_cast<std::size_t>(number) >= structure.ports.size()) continue;
        PortDef& port = *structure.ports[static_cast<std::size_t>(number)];
        if (port.vecId >= 0) port.indexedExternally = true;
    }
}

// Each line becomes one node, either scalar or vector. The first letter of its id word decides
// which, but only after the optional flag fields and the attributes have been read, because these
// lie between the id and the range.
void readNodesSection(StructureReader& reader)
{
    ModuleStructure& structure = *reader.structure;
    int count = readCountedSectionHeader(reader, "nodes", VLX_MSG(InvalidFormatNodeSection));
    for (int i = 0; i < count; ++i) {
        std::string line = readStructureLine(reader);
        if (line.empty()) break; // the text ends
        std::size_t pos = 0;
        auto node = std::make_unique<NodeDef>();
        readStructureToken(line, pos); // node number
        node->name = readStructureToken(line, pos);
        node->nodeFlags = numberToken(line, pos);
        std::string idWord = readStructureToken(line, pos);
        if (node->nodeFlags & 1) {
            std::string expression = readStructureToken(line, pos);
            std::size_t at = 0;
            // The expression is parsed from its own token with its own position, so pos stays
            // behind that token whatever the parser consumes.
            node->flagExpr = parseSexpr(expression, at);
            node->flagText = readStructureToken(line, pos);
            // A node that is also in a shorted group carries "i{1}" and the group's node next.
            std::size_t next = pos;
            // Looks ahead with a separate position. When the word is something else, pos has not
            // moved and readAttributes still sees that word.
            if (readStructureToken(line, next) == "i{1}") {
                readStructureToken(line, next);
                pos = next;
            }
        }
        readAttributes(reader, line, pos, node->attributes);
        SexprNode trailing = parseSexpr(line, pos);
        // scalarid_5 gives scalarId 5 and vecId -1, while vecid_2 gives vecId 2 and scalarId 0. An
        // empty word takes the vector branch and ends with vecId -1.
        if (!idWord.empty() && idWord[0] == 's') {
            node->scalarId = prefixedId(idWord, "scalarid_");
            node->vecId = -1;
        } else {
            node->vecId = prefixedId(idWord, "vecid_");
            node->range = toRangePair(trailing);
            node->scalarId = 0;
        }
        structure.nodes.push_back(std::move(node));
    }
}

// Fills three parallel lists, where one index gives the id, name and expression of a line, so all
// three must grow together. The map leads from an id to that index, which equals i as long as the
// lists were empty at the start.
void readVectorConcatsSection(StructureReader& reader)
{
    ModuleStructure& structure = *reader.structure;
    int count =
        readCountedSectionHeader(reader, "vector_concats", VLX_MSG(InvalidFormatVectorConcat));
    for (int i = 0; i < count; ++i) {
        std::string line = readStructureLine(reader);
        if (line.empty()) break; // the text ends
        std::size_t pos = 0;
        readStructureToken(line, pos); // line number
        std::string name = readStructureToken(line, pos);
        int id = prefixedId(readStructureToken(line, pos), "vecid_");
        structure.vectorConcatIds.push_back(id);
        structure.vectorConcatNames.push_back(std::move(name));
        structure.vectorConcatExprs.push_back(parseSexpr(line, pos));
        structure.vectorConcatById.emplace(id, i); // the first line of an id keeps it
    }
}

void readGroundsSection(StructureReader& reader)
{
    ModuleStructure& structure = *reader.structure;
    int count = readCountedSectionHeader(reader, "grounds", VLX_MSG(InvalidFormatGroundSection));
    for (int i = 0; i < count; ++i) {
        std::string line = readStructureLine(reader);
        if (line.empty()) break; // the text ends
        std::size_t pos = 0;
        // The number is not kept, but reading it moves pos on to the ground's name.
        readStructureToken(line, pos); // line number
        structure.grounds.insert(readStructureToken(line, pos));
    }
}

} // namespace VLX
