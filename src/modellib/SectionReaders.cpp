// Section readers of a stored module structure that are not built yet: each reads nothing.
#include "modellib/SectionReaders.h"

#include "modellib/StructureReader.h"

namespace VLX {

// seam: the params section reader is not built yet; it reads no lines.
void readParamsSection(StructureReader&) {}
// seam: the param_dependency section reader is not built yet; it reads no lines.
void readParamDependencySection(StructureReader&) {}
// seam: the aliasparams section reader is not built yet; it reads no lines.
void readAliasParamsSection(StructureReader&) {}
// seam: the oomr_param and oomr_net section readers are not built yet; they read no lines.
void readOomrSections(StructureReader&) {}
// seam: the defparams section reader is not built yet; it reads no lines.
void readDefparamsSection(StructureReader&) {}
// seam: the structural parameter list readers are not built yet; they read no lines.
void readStructuralParamsSection(StructureReader&, const std::string&) {}
// seam: the structural_cond_ctrl_exprs section reader is not built yet; it reads no lines.
void readStructuralCondCtrlExprsSection(StructureReader&) {}
// seam: the static_check block reader is not built yet; it reads no lines.
void readStaticCheckBlock(StructureReader&) {}
// seam: the ext_conn section reader is not built yet; it reads no lines.
void readExternalConnectionsSection(StructureReader&) {}
// seam: the inh_conn section reader is not built yet; it reads no lines.
void readInheritedConnectionsSection(StructureReader&) {}
// seam: the vectors and ports block reader is not built yet; it reads no lines.
void readVectorsAndPortsSection(StructureReader&) {}
// seam: the nodes section reader is not built yet; it reads no lines.
void readNodesSection(StructureReader&) {}
// seam: the vector_concats section reader is not built yet; it reads no lines.
void readVectorConcatsSection(StructureReader&) {}
// seam: the grounds section reader is not built yet; it reads no lines.
void readGroundsSection(StructureReader&) {}
// seam: the disciplines and ext_disciplines section reader is not built yet; it reads no lines.
void readDisciplinesSection(StructureReader&) {}
// seam: the funcdefs section reader is not built yet; it reads no lines.
void readFuncdefsSection(StructureReader&) {}
// seam: the children section reader is not built yet; it reads no lines.
void readChildrenSection(StructureReader&) {}
// seam: the generate_region block reader is not built yet; it reads no lines.
void readGenerateRegionBlock(StructureReader&) {}
// seam: placing parameters by position is not built yet; nothing is placed.
void placeParamsByPosition(StructureReader&) {}

}  // namespace VLX
