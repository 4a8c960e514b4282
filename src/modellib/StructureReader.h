// Reading a stored module structure text back: lines, tokens, s-expression tokens and trees,
// attribute items, counted section headers, and the module line, header and end marker of one
// module. Format errors are reported and reading goes on.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "driver/ground/Console.h"
#include "modellib/AttrItem.h"
#include "modellib/ModuleStructure.h"
#include "modellib/ParamDef.h"
#include "modellib/SexprNode.h"

namespace VLX {

// The state of reading one module text (or one nature or discipline block).
class StructureReader {
public:
    // The cursor points into a zero-terminated text that outlives the reader; reading moves it
    // forward. The reader's reports go to the console given (by default the run's).
    explicit StructureReader(const char*& textCursor, const Console& console = Console())
        : cursor(textCursor), console(console)
    {
    }

    // Reports a format error of the text (reportStructureFormatError) and counts it: a reader
    // with errors made no module to take. With collectErrors the first message is kept in
    // firstError instead, for the caller to tell.
    void formatError(const std::string& message);

    const char*& cursor;
    Console console;
    int formatErrors = 0;
    bool collectErrors = false;
    std::string firstError;
    std::unique_ptr<ModuleStructure> structure; // made at the module line
    std::vector<std::unique_ptr<ParamDef>> pendingParams; // params lines in order
};

// Deepest nesting of open operator nodes that one s-expression may have.
constexpr std::size_t kMaxSexprDepth = 1000;

// Reads one module text into a new structure (never none).
std::unique_ptr<ModuleStructure> readModuleStructure(StructureReader& reader);
// The next line that is not a newline alone, with its newline; empty at the end of the text.
std::string readStructureLine(StructureReader& reader);
// The next white-space delimited token of the line; empty at the end of the line.
std::string readStructureToken(const std::string& line, std::size_t& pos);
// The next s-expression token of the line; empty at the end of the line.
std::string readSexprToken(const std::string& line, std::size_t& pos);
// One tree or leaf; a node with empty text when the line holds no further token. The error
// results are nodes whose text is the error.
SexprNode parseSexpr(const std::string& line, std::size_t& pos);
// Appends the attr={...} items found at the position.
void readAttributes(StructureReader& reader, const std::string& line, std::size_t& pos,
    std::vector<AttrItem>& items);
// One item at "attr={"; `ok` says whether the caller keeps it.
AttrItem readAttributeItem(const std::string& line, std::size_t& pos, bool& ok);
// Reads the next line and gives its second token.
std::string readKeywordValue(StructureReader& reader);
// The source path, flags, allocs and attributes of the structure.
void readHeaderSection(StructureReader& reader);
// Checks the end marker.
void readEndmodule(StructureReader& reader);
// The number after the one- or two-letter prefix of a name such as t2 or tb2.
int indexFromName(const std::string& name);

// The decimal integer at the position as the C scanner reads "%d": white space, an optional
// sign and at least one digit (saturating at the int limits). The position moves past it only
// when one is read.
bool scanInteger(const std::string& line, std::size_t& pos, int& value);
// Matches the keyword at the very start of the line followed by up to `count` decimal integers
// (each after optional white space, with an optional sign); answers how many were converted.
int scanKeywordIntegers(
    const std::string& line, const std::string& keyword, int* values, int count);
// Reads a counted section's header line "<keyword> <count>". Answers the count; when no count
// is converted or it is negative the message is reported and the answer is -1 or that count,
// so the section reads no lines.
int readCountedSectionHeader(
    StructureReader& reader, const std::string& keyword, const std::string& message);
// The number at the start of the text as C atoi reads it: white space, an optional sign and
// digits; 0 when there are none.
int leadingInteger(const std::string& text);
// Matches the token against the prefix followed by a decimal integer, as the C scanner reads
// "<prefix>%d"; the value is written only when it is converted.
bool scanPrefixedInteger(const std::string& token, const std::string& prefix, int& value);

} // namespace VLX
