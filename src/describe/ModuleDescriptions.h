// The describer that a run hands its designs: the structure text of StructureWriter and the XML
// interface description of ModuleXmlExport.
#pragma once

#include "module/ModuleDescriber.h"

namespace VLX {

// The describer of every run; it holds no state.
const ModuleDescriber& moduleDescriptions();

} // namespace VLX
