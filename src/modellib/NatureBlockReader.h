// Reading the stored text blocks of natures and disciplines into their records; a discipline's
// natures are found among the natures of its own source file.
#pragma once

#include <memory>

#include "modellib/DisciplineDescriptor.h"
#include "modellib/NatureDescriptor.h"

namespace VLX {

class StructureReader;

// Reads one nature block; never none.
std::unique_ptr<NatureDescriptor> readNatureBlock(StructureReader& reader);
// Reads one discipline block; none, after an error report, when a nature it names is not in the
// table.
std::unique_ptr<DisciplineDescriptor> readDisciplineBlock(
    StructureReader& reader, const NatureTable& natures);

} // namespace VLX
