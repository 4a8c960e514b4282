// The children section of a stored module structure: one child group per instance with its
// range, terminals, inherited-connection attributes, parameter assignments and attributes.
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "driver/ground/MessageCatalogue.h"
#include "modellib/ChildDef.h"
#include "modellib/ModuleStructure.h"
#include "modellib/RuntimeMessages.h"
#include "modellib/SectionReaders.h"
#include "modellib/StructureReader.h"

namespace VLX {

namespace {

// The text without its first and last character (the quotes of a written string); empty for
// a text too short to have both.
std::string withoutQuotes(const std::string& text)
{
    // The characters dropped are not checked to be quotes. A text of four characters, "ab" with
    // its quotes, gives substr(1, 2), which is ab; a pair of quotes alone gives the empty string.
    return text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
}

// Reads a count line "<keyword> <n>"; the count stays -1 and the message is reported when no
// integer is converted.
int readCountLine(StructureReader& reader, const char* keyword, const char* message)
{
    // With -1 left in place, the callers' loops over the count run zero times.
    int count = -1;
    if (scanKeywordIntegers(readStructureLine(reader), keyword, &count, 1) != 1)
        reader.formatError(message);
    return count;
}

} // namespace

// Each helper takes its lines from the same reader, so the calls must follow the order of the
// text: child line, range, terminals with inherited connections, parameters, attributes. Reading
// one line too many or too few would shift everything after it.
void readChildrenSection(StructureReader& reader)
{
    ModuleStructure& structure = *reader.structure;
    const char* const message = VLX_MSG(InvalidFormatSubdeviceSection);
    int count = readCountedSectionHeader(reader, "children", message);
    // Guards childMasters against duplicates while that list keeps the order of first appearance:
    // masters r, c, r are listed as r, c.
    std::set<std::string> masters;
    for (int i = 0; i < count; ++i) {
        std::string line = readStructureLine(reader);
        if (line.empty()) break; // the text ends
        std::size_t pos = 0;
        readStructureToken(line, pos); // "ch" and the child's number
        std::string master = readStructureToken(line, pos);
        std::string instance = readStructureToken(line, pos);
        auto child = std::make_unique<ChildDef>(instance, master);
        if (!scanPrefixedInteger(readStructureToken(line, pos), "", child->headerNumber))
            reader.formatError(message);
        // The reference is taken before ownership passes to the structure. Only the owning pointer
        // moves, so the readers below can go on filling the same object.
        ChildDef& added = *child;
        structure.children.push_back(std::move(child));

        readChildRange(reader, added);
        readChildTerminals(reader, added);
        readChildParameters(reader, added);

        // This line is consumed whatever its first word is; without "attrs" the child's attributes
        // stay empty. Otherwise pos already stands behind the keyword when readAttributes takes
        // over.
        line = readStructureLine(reader);
        pos = 0;
        if (readStructureToken(line, pos) == "attrs")
            readAttributes(reader, line, pos, added.attributes);

        if (masters.insert(master).second) structure.childMasters.push_back(master);
    }
}

void readChildRange(StructureReader& reader, ChildDef& child)
{
    std::string line = readStructureLine(reader);
    std::size_t pos = 0;
    std::string word = readStructureToken(line, pos);
    if (word == "inst_array") {
        SexprNode range = parseSexpr(line, pos);
        // The opening parenthesis is part of the node's text. The first child is the msb and the
        // second the lsb, so a range with 7 and 0 as its children gives rangeMsb 7 and rangeLsb 0.
        if (range.text == "(_range" && range.children.size() == 2) {
            child.rangeMsb = std::move(range.children[0]);
            child.rangeLsb = std::move(range.children[1]);
        } else {
            reader.formatError(VLX_MSG(InvalidInstanceRangeSpecification));
        }
    } else if (word != "inst_scalar") {
        reader.formatError(VLX_MSG(InvalidSpecificationChildSection));
    }
}

// Tries the terminal header as "ordterms" first and then tests the same line as "namedterms",
// without reading another. The inherited-connection block follows the terminals in either form.
void readChildTerminals(StructureReader& reader, ChildDef& child)
{
    child.termNames.reset();
    child.termExprs.clear();
    std::string line = readStructureLine(reader);
    int count = 0;
    // A count of 0 is accepted in this form, whereas the named form reports any count below 1.
    if (scanKeywordIntegers(line, "ordterms", &count, 1) == 1) {
        child.termCount = count;
        for (int j = 0; j < count; ++j) {
            line = readStructureLine(reader);
            if (line.empty()) break; // the text ends
            std::size_t pos = 0;
            readStructureToken(line, pos); // position number
            child.termExprs.push_back(parseSexpr(line, pos));
        }
    } else {
        count = -1;
        if (scanKeywordIntegers(line, "namedterms", &count, 1) != 1 || count < 1)
            reader.formatError(VLX_MSG(InvalidFormat));
        child.termCount = count;
        // An engaged list marks the named form. The loop below dereferences it, and runs only for
        // a count above 0, when the list exists.
        if (count > 0) child.termNames.emplace();
        for (int j = 0; j < count; ++j) {
            line = readStructureLine(reader);
            if (line.empty()) break; // the text ends
            std::size_t pos = 0;
            readStructureToken(line, pos); // position number
            // Name and expression are added together, so the same index in termNames and termExprs
            // belongs to one terminal.
            child.termNames->push_back(readStructureToken(line, pos));
            child.termExprs.push_back(parseSexpr(line, pos));
        }
    }

    count = readCountLine(reader, "inh_conn_attrib", VLX_MSG(InvalidFormatInhConn));
    for (int j = 0; j < count; ++j) {
        line = readStructureLine(reader);
        if (line.empty()) break; // the text ends
        std::size_t pos = 0;
        std::string key = readEscapedStringToken(line, pos);
        std::string kind = readStructureToken(line, pos);
        std::string first = withoutQuotes(readEscapedStringToken(line, pos));
        std::string second;
        // Only kind 2 carries a second text; for any other kind the second part of the pair stays
        // empty.
        if (kind == "2") second = withoutQuotes(readEscapedStringToken(line, pos));
        // A key that occurs again replaces the earlier pair.
        child.inheritedConnAttribs[key] = std::make_pair(std::move(first), std::move(second));
    }
}

// Reads two counted blocks in fixed order, named assignments before ordered parameters. The
// position number on each line is skipped, so the order of the lines alone decides the index in
// the arrays.
void readChildParameters(StructureReader& reader, ChildDef& child)
{
    child.assignCount = readCountLine(reader, "assn", VLX_MSG(InvalidFormatParameterAssignment));
    for (int j = 0; j < child.assignCount; ++j) {
        std::string line = readStructureLine(reader);
        // An early end leaves assignCount at the number announced, so it can exceed the size of
        // the arrays: a count of 3 with two lines present gives two elements.
        if (line.empty()) break; // the text ends
        std::size_t pos = 0;
        readStructureToken(line, pos); // position number
        child.assignNames.emplace_back(readStructureToken(line, pos));
        child.assignExprs.push_back(parseSexpr(line, pos));
    }

    child.orderedParamCount =
        readCountLine(reader, "ordprm", VLX_MSG(InvalidFormatOrderedParameter));
    for (int j = 0; j < child.orderedParamCount; ++j) {
        std::string line = readStructureLine(reader);
        if (line.empty()) break; // the text ends
        std::size_t pos = 0;
        readStructureToken(line, pos); // position number
        child.orderedParamExprs.push_back(parseSexpr(line, pos));
    }
}

} // namespace VLX
