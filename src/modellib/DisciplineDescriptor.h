// The record of one stored discipline, read back from its text block; its natures are records
// of the same source file's natures.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "modellib/NatureDescriptor.h"

namespace VLX {

struct DisciplineDescriptor {
    std::string name;
    std::int32_t line = -1; // source line of the discipline's name; -1 when the block gives none
    std::string file;
    std::int32_t domain = 0; // 0 unspecified, 1 continuous, 2 discrete
    const NatureDescriptor* potentialNature = nullptr; // not owned
    const NatureDescriptor* flowNature = nullptr; // not owned
};

// The disciplines of one source file by name.
using DisciplineTable = std::map<std::string, std::unique_ptr<DisciplineDescriptor>>;

} // namespace VLX
