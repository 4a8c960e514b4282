// The readers of the sections between the header and the end marker of a stored module
// structure, called in the order the writer puts the sections.
#pragma once

#include <string>

namespace VLX {

class StructureReader;

void readParamsSection(StructureReader& reader);
void readParamDependencySection(StructureReader& reader);
void readAliasParamsSection(StructureReader& reader);
void readOomrSections(StructureReader& reader);
void readDefparamsSection(StructureReader& reader);
void readStructuralParamsSection(StructureReader& reader, const std::string& keyword);
void readStructuralCondCtrlExprsSection(StructureReader& reader);
void readStaticCheckBlock(StructureReader& reader);
void readExternalConnectionsSection(StructureReader& reader);
void readInheritedConnectionsSection(StructureReader& reader);
void readVectorsAndPortsSection(StructureReader& reader);
void readNodesSection(StructureReader& reader);
void readVectorConcatsSection(StructureReader& reader);
void readGroundsSection(StructureReader& reader);
void readDisciplinesSection(StructureReader& reader);
void readFuncdefsSection(StructureReader& reader);
void readChildrenSection(StructureReader& reader);
void readGenerateRegionBlock(StructureReader& reader);
// Places the read parameters in their position slots; the reader empties its pending list after.
void placeParamsByPosition(StructureReader& reader);

}  // namespace VLX
