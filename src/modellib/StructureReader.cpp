// The lexical layer of stored structure texts and the reading of one module's outer lines.
#include "modellib/StructureReader.h"

#include <algorithm>
#include <climits>
#include <utility>

#include <boost/lexical_cast.hpp>

#include "driver/ground/MessageCatalogue.h"
#include "modellib/RuntimeMessages.h"
#include "modellib/SectionReaders.h"

namespace VLX {

namespace {

// White space as the C library classifies it in the "C" locale.
bool isWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isStructureDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

void skipWhite(const std::string& line, std::size_t& pos)
{
    while (pos < line.size() && isWhite(line[pos])) ++pos;
}

// Passes one character, whatever it is, and does nothing at the end of the line. A position within
// the line therefore never moves beyond line.size(), which the substr calls need, since they throw
// for a start past the end.
void stepOver(const std::string& line, std::size_t& pos)
{
    if (pos < line.size()) ++pos;
}

// Accumulates decimal digits at the position, saturating at the int limits.
bool readDigits(const std::string& line, std::size_t& pos, bool negative, int& value)
{
    std::size_t start = pos;
    long long magnitude = 0;
    while (pos < line.size() && isStructureDigit(line[pos])) {
        // Growth stops once the magnitude exceeds INT_MAX + 1, so the long long cannot overflow
        // however long the number is. With a 32-bit int, 99999999999 stops growing at 9999999999
        // and is cut to 2147483647 below. The remaining digits are still passed, so the position
        // ends after the whole number.
        if (magnitude <= static_cast<long long>(INT_MAX) + 1)
            magnitude = magnitude * 10 + (line[pos] - '0');
        ++pos;
    }
    // Without a digit the value is left untouched, so a caller's preset stands: 0 in indexFromName
    // and leadingInteger, -1 in readCountedSectionHeader.
    if (pos == start) return false;
    if (negative) magnitude = -magnitude;
    if (magnitude > INT_MAX) magnitude = INT_MAX;
    if (magnitude < INT_MIN) magnitude = INT_MIN;
    value = static_cast<int>(magnitude);
    return true;
}

} // namespace

bool scanInteger(const std::string& line, std::size_t& pos, int& value)
{
    // Works on a copy of the position, so a failed scan gives back neither the white space nor the
    // sign as read. In "- 5" the sign is not directly followed by a digit, and the scan fails.
    std::size_t at = pos;
    skipWhite(line, at);
    bool negative = false;
    if (at < line.size() && (line[at] == '+' || line[at] == '-')) {
        negative = line[at] == '-';
        ++at;
    }
    if (!readDigits(line, at, negative, value)) return false;
    pos = at;
    return true;
}

namespace {

// An s-expression token that is neither ")" nor a string literal: up to the end of the line,
// white space, ")", or a "(" right after a "(".
std::string gatherSexprWord(const std::string& line, std::size_t& pos)
{
    std::size_t start = pos;
    while (pos < line.size()) {
        char c = line[pos];
        if (isWhite(c) || c == ')') break;
        // Splits "((a" into "(" and "(a", while "(a(b" stays one word because its second "("
        // follows a letter. The test pos > start lets the word's own first "(" through.
        if (c == '(' && pos > start && line[pos - 1] == '(') break;
        ++pos;
    }
    return line.substr(start, pos - start);
}

bool startsStringLiteral(const std::string& line, std::size_t pos)
{
    return pos + 1 < line.size() && line[pos] == 's' && line[pos + 1] == '{';
}

// A string literal "s{" length " " bytes "}" at the position. The length is itself read as an
// s-expression token, so "s{" right after "s{" opens a literal inside the length; such a length
// has no leading digits and counts 0. The bytes never reach past the end of the line.
std::string readStringLiteral(const std::string& line, std::size_t& pos)
{
    // Counts the openings "s{" met before a length was found; the loop further down closes them
    // from the innermost outwards.
    std::size_t levels = 0;
    std::string lengthToken;
    for (;;) {
        // The caller, or the test at the end of the previous pass, has already seen both
        // characters, so this stays within the line.
        pos += 2; // "s{"
        ++levels;
        skipWhite(line, pos);
        if (pos < line.size() && line[pos] == ')') {
            ++pos;
            lengthToken = ")";
            break;
        }
        if (!startsStringLiteral(line, pos)) {
            lengthToken = pos < line.size() ? gatherSexprWord(line, pos) : std::string();
            break;
        }
    }
    std::string bytes;
    for (std::size_t level = levels; level > 0; --level) {
        int length = 0;
        // Only the innermost literal has a length token; the outer ones keep length 0 and take no
        // bytes. In "s{3 a}b}" the token is "3", the blank is passed, "a}b" is taken by count, and
        // the result is "s{a}b}". Counting is what lets the bytes contain a brace or white space.
        if (level == levels) {
            std::size_t digitsAt = 0;
            readDigits(lengthToken, digitsAt, false, length);
        }
        stepOver(line, pos); // the blank after the length
        std::size_t take = 0;
        // The position is at most line.size() here, so the unsigned subtraction cannot wrap round,
        // and a length that is too large takes just the rest of the line.
        if (length > 0) take = std::min(static_cast<std::size_t>(length), line.size() - pos);
        std::string taken = line.substr(pos, take);
        pos += take;
        stepOver(line, pos); // the closing brace, whatever stands there
        if (level == 1) bytes = std::move(taken);
    }
    return "s{" + bytes + "}";
}

} // namespace

std::string readStructureLine(StructureReader& reader)
{
    std::string line;
    while (*reader.cursor != '\0') {
        char c = *reader.cursor;
        line += c;
        if (c == '\n') {
            // A size of 1 means the newline is the first character gathered, either left by the
            // previous call or an empty line, and both are dropped. A line of one blank and a
            // newline has size 2 and is returned.
            if (line.size() == 1) {
                line.clear();
                ++reader.cursor;
                continue;
            }
            return line; // the newline stays under the cursor and reads as a blank line next
        }
        ++reader.cursor;
    }
    return line;
}

std::string readStructureToken(const std::string& line, std::size_t& pos)
{
    skipWhite(line, pos);
    std::size_t start = pos;
    while (pos < line.size() && !isWhite(line[pos])) ++pos;
    std::string token = line.substr(start, pos - start);
    // One white-space character after the token is passed as well; further ones are skipped by the
    // next call.
    stepOver(line, pos);
    return token;
}

std::string readSexprToken(const std::string& line, std::size_t& pos)
{
    skipWhite(line, pos);
    if (pos >= line.size()) return std::string();
    if (line[pos] == ')') {
        ++pos;
        return ")";
    }
    if (startsStringLiteral(line, pos)) return readStringLiteral(line, pos);
    // The character here is neither white space nor ")", so the word holds at least one character.
    // An empty token thus means the end of the line, which parseSexpr relies on to end its loop.
    return gatherSexprWord(line, pos);
}

// Keeps the operators not yet closed on an explicit stack instead of recursing. For "(+ a (* b
// c))" the tokens are "(+", "a", "(*", "b", "c", ")" and ")": the first ")" moves the "(*" node
// into the children of "(+", the second returns the finished tree. The position then stands just
// after that ")", so the caller can read on in the same line.
SexprNode parseSexpr(const std::string& line, std::size_t& pos)
{
    std::vector<SexprNode> open;
    for (;;) {
        std::string token = readSexprToken(line, pos);
        if (token.empty()) return open.empty() ? SexprNode() : std::move(open.back());
        if (token[0] == '(') {
            // Checked before the push, so at most kMaxSexprDepth nodes are open at once.
            if (open.size() >= kMaxSexprDepth)
                return SexprNode("ERROR -- s-expression nested too deeply");
            open.emplace_back(std::move(token));
        } else if (token == ")") {
            if (open.empty()) return SexprNode("ERROR -- premature ')'");
            SexprNode closed = std::move(open.back());
            open.pop_back();
            if (open.empty()) return closed;
            open.back().children.push_back(std::move(closed));
        } else if (open.empty()) {
            // A leaf outside parentheses must be the last token of the line, so one more token is
            // read to find out.
            if (!readSexprToken(line, pos).empty())
                return SexprNode("<ERROR -- multiple leaves present.>");
            return SexprNode(std::move(token));
        } else {
            open.back().children.emplace_back(std::move(token));
        }
    }
}

void readAttributes(StructureReader& /*reader*/, const std::string& line, std::size_t& pos,
    std::vector<AttrItem>& items)
{
    for (;;) {
        skipWhite(line, pos);
        if (line.compare(pos, 6, "attr={") != 0 || line.size() - pos < 6) return;
        bool ok = true;
        AttrItem item = readAttributeItem(line, pos, ok);
        skipWhite(line, pos);
        // A rejected item is dropped without a format error and the loop goes on. It ends because
        // each item moves the position past at least its "attr={".
        if (ok) items.push_back(std::move(item));
    }
}

AttrItem readAttributeItem(const std::string& line, std::size_t& pos, bool& ok)
{
    ok = true;
    AttrItem item;
    pos = std::min(pos + 6, line.size()); // "attr={"
    std::size_t nameStart = pos;
    while (pos < line.size() && line[pos] != '}' && line[pos] != '=') ++pos;
    item.name = PooledString(line.substr(nameStart, pos - nameStart));
    // The value of an item that gives none: both "attr={a}" and "attr={a=}" keep 1.0.
    item.value = 1.0;
    if (pos >= line.size()) {
        ok = false;
        return item;
    }
    if (line[pos] == '}') {
        ++pos;
        return item;
    }
    ++pos; // "="
    std::size_t valueStart = pos;
    std::size_t valueEnd = std::string::npos;
    // A quoted value runs to the first closing quote followed by "}", so a "}" inside the
    // string does not end it.
    if (pos < line.size() && line[pos] == '"') {
        // The search includes the opening quote, and valueEnd lands on the "}" after the closing
        // one. For "x}y"} the value is the text "x}y" with both quotes, which are taken off
        // further down.
        std::size_t quoteBrace = line.find("\"}", pos);
        if (quoteBrace != std::string::npos) valueEnd = quoteBrace + 1;
    }
    if (valueEnd == std::string::npos) valueEnd = line.find('}', pos);
    if (valueEnd == std::string::npos) valueEnd = line.size();
    std::string value = line.substr(valueStart, valueEnd - valueStart);
    pos = valueEnd;
    if (pos >= line.size()) {
        ok = false;
        return item;
    }
    ++pos; // "}"
    if (value.empty()) return item;
    if (value[0] == '"') {
        // Three characters are the two quotes and at least one between them; a shorter value keeps
        // the 1.0.
        if (value.size() >= 3) item.value = value.substr(1, value.size() - 2);
        return item;
    }
    try {
        // The cast needs the whole text to be a number: "2.5" converts, "2.5x" throws and the item
        // is rejected. The position is already past the "}", so the caller can continue with the
        // next item.
        item.value = boost::lexical_cast<double>(value);
    } catch (const boost::bad_lexical_cast&) {
        ok = false;
    }
    return item;
}

std::string readKeywordValue(StructureReader& reader)
{
    std::string line = readStructureLine(reader);
    std::size_t pos = 0;
    readStructureToken(line, pos);
    return readStructureToken(line, pos);
}

int indexFromName(const std::string& name)
{
    // The first character is skipped unchecked and one more only if it is a letter, so t2 and tb2
    // both give 2, while abc2 stops at the "c" and gives 0.
    std::size_t pos = name.empty() ? 0 : 1;
    if (pos < name.size() && isLetter(name[pos])) ++pos;
    int value = 0;
    // As atoi: leading white space, an optional sign, digits; 0 when there are none.
    scanInteger(name, pos, value);
    return value;
}

// Entries past the converted ones keep what the caller put there. For the keyword "allocs" and a
// count of 6, "allocs 4 2 x" answers 2 and writes two entries. An answer of 0 covers both another
// keyword and a keyword without a number.
int scanKeywordIntegers(const std::string& line, const std::string& keyword, int* values, int count)
{
    if (line.compare(0, keyword.size(), keyword) != 0 || line.size() < keyword.size()) return 0;
    std::size_t pos = keyword.size();
    int converted = 0;
    while (converted < count && scanInteger(line, pos, values[converted])) ++converted;
    return converted;
}

int readCountedSectionHeader(
    StructureReader& reader, const std::string& keyword, const std::string& message)
{
    std::string line = readStructureLine(reader);
    int count = -1;
    if (scanKeywordIntegers(line, keyword, &count, 1) != 1 || count < 0)
        reader.formatError(message);
    return count;
}

int leadingInteger(const std::string& text)
{
    std::size_t pos = 0;
    int value = 0;
    scanInteger(text, pos, value);
    return value;
}

// Text after the digits is ignored: with the prefix "n", the token "n12x" matches and gives 12.
bool scanPrefixedInteger(const std::string& token, const std::string& prefix, int& value)
{
    if (token.compare(0, prefix.size(), prefix) != 0 || token.size() < prefix.size()) return false;
    std::size_t pos = prefix.size();
    return scanInteger(token, pos, value);
}

void readHeaderSection(StructureReader& reader)
{
    if (!reader.structure) reader.structure = std::make_unique<ModuleStructure>("");
    ModuleStructure& structure = *reader.structure;

    std::string path = readStructureLine(reader);
    // Removes the first and the last quote and then the newline, so quotes inside the path
    // survive.
    std::size_t quote = path.find('"');
    if (quote != std::string::npos) path.erase(quote, 1);
    quote = path.rfind('"');
    if (quote != std::string::npos) path.erase(quote, 1);
    std::size_t newline = path.rfind('\n');
    if (newline != std::string::npos) path.erase(newline, 1);
    structure.sourcePath = path;

    // The zeros stand in for numbers that are missing: "flags 1 0" reports an error and still
    // appends 1 0 0 0 0 0, so six entries are added either way. The allocs below work alike.
    int values[6] = {0, 0, 0, 0, 0, 0};
    if (scanKeywordIntegers(readStructureLine(reader), "flags", values, 6) < 6)
        reader.formatError(VLX_MSG(InvalidFormatFlagsSection));
    structure.flags.insert(structure.flags.end(), values, values + 6);

    int counts[6] = {0, 0, 0, 0, 0, 0};
    if (scanKeywordIntegers(readStructureLine(reader), "allocs", counts, 6) < 6)
        reader.formatError(VLX_MSG(InvalidFormatAllocsSection));
    structure.allocs.insert(structure.allocs.end(), counts, counts + 6);

    // This line is used up whatever its first word is; another word leaves the attributes
    // unchanged and reports nothing.
    std::string attrs = readStructureLine(reader);
    std::size_t pos = 0;
    if (readStructureToken(attrs, pos) == "attrs") {
        std::vector<AttrItem> items;
        readAttributes(reader, attrs, pos, items);
        structure.attributes = std::move(items);
    }
}

void readEndmodule(StructureReader& reader)
{
    std::string line = readStructureLine(reader);
    std::size_t pos = 0;
    if (readStructureToken(line, pos) != "endmodule") {
        reader.formatError(VLX_MSG(MissingEndmoduleMarker));
        return;
    }
    readStructureToken(line, pos); // the module name
}

void StructureReader::formatError(const std::string& message)
{
    // Counted in both modes, so formatErrors tells of errors even when only the first message is
    // kept.
    ++formatErrors;
    if (!collectErrors)
        reportStructureFormatError(console, message);
    else if (firstError.empty())
        firstError = message;
}

// Gives a structure even after format errors, so the caller must look at formatErrors before using
// it. The section readers share the reader's one forward-moving cursor, so their calls must follow
// the order of the sections in the text; a reader that takes a line too many or too few shifts the
// ones after it.
std::unique_ptr<ModuleStructure> readModuleStructure(StructureReader& reader)
{
    std::string line = readStructureLine(reader);
    std::size_t pos = 0;
    if (readStructureToken(line, pos) != "module") reader.formatError(VLX_MSG(InvalidDirective));
    std::string name = readStructureToken(line, pos);
    reader.structure = std::make_unique<ModuleStructure>(name);
    reader.structure->moduleWord = readStructureToken(line, pos);

    readHeaderSection(reader);
    readParamsSection(reader);
    readParamDependencySection(reader);
    readAliasParamsSection(reader);
    readOomrSections(reader);
    readDefparamsSection(reader);
    readStructuralParamsSection(reader, "structural_params");
    readStructuralParamsSection(reader, "structural_cond_ctrl_params");
    readStructuralCondCtrlExprsSection(reader);
    readStaticCheckBlock(reader);
    readExternalConnectionsSection(reader);
    readInheritedConnectionsSection(reader);
    readVectorsAndPortsSection(reader);
    readNodesSection(reader);
    readVectorConcatsSection(reader);
    readGroundsSection(reader);
    readDisciplinesSection(reader);
    readFuncdefsSection(reader);
    readChildrenSection(reader);
    readGenerateRegionBlock(reader);
    readEndmodule(reader);

    // Runs after the sections are read and before the pending list is emptied, which would
    // otherwise carry this module's parameters into a further read with the same reader.
    placeParamsByPosition(reader);
    reader.pendingParams.clear();
    // The structure is a member, not a local, so the move must be written out; it leaves
    // reader.structure empty.
    return std::move(reader.structure);
}

} // namespace VLX
