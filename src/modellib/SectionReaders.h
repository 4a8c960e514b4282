// The readers of the sections between the header and the end marker of a stored module
// structure, called in the order the writer puts the sections. Each consumes exactly the lines
// its section announces, reports format errors and reads on; a section whose count runs past
// the end of the text stops there.
#pragma once

#include <cstddef>
#include <string>

#include "modellib/SexprNode.h"

namespace VLX {

class StructureReader;
class ChildDef;

// Parameter sections.
void readParamsSection(StructureReader& reader);
void readParamDependencySection(StructureReader& reader);
void readAliasParamsSection(StructureReader& reader);
// Places the read parameters in their position slots; the reader empties its pending list after.
void placeParamsByPosition(StructureReader& reader);
// The code of a params line's type word: 0 integer, 1 real, 2 string, 3 integer array, 4 real
// array, 6 any other word.
int paramTypeCode(const std::string& typeWord);
// The element of the five per-type parameter counts that holds a type code's count (real,
// integer, string, real array, integer array); -1 for a code that counts nowhere.
int paramCountSlot(int typeCode);

// Module-level sections.
void readOomrSections(StructureReader& reader);
void readDefparamsSection(StructureReader& reader);
void readStructuralParamsSection(StructureReader& reader, const std::string& keyword);
void readStructuralCondCtrlExprsSection(StructureReader& reader);
void readStaticCheckBlock(StructureReader& reader);
void readDisciplinesSection(StructureReader& reader);
void readFuncdefsSection(StructureReader& reader);
void readGenerateRegionBlock(StructureReader& reader);

// Connection, vector and node sections.
void readExternalConnectionsSection(StructureReader& reader);
void readInheritedConnectionsSection(StructureReader& reader);
void readVectorsAndPortsSection(StructureReader& reader);
void readNodesSection(StructureReader& reader);
void readVectorConcatsSection(StructureReader& reader);
void readGroundsSection(StructureReader& reader);
// The pair of the two children of a "(_vec" node of exactly two children; two empty nodes for
// any other node.
SexprPair toRangePair(const SexprNode& node);
// One string-literal token at the position without its "s{" and "}", backslash escapes removed.
std::string readEscapedStringToken(const std::string& line, std::size_t& pos);

// Child sections.
void readChildrenSection(StructureReader& reader);
void readChildRange(StructureReader& reader, ChildDef& child);
void readChildTerminals(StructureReader& reader, ChildDef& child);
void readChildParameters(StructureReader& reader, ChildDef& child);

} // namespace VLX
