// The record of one stored nature, read back from its text block.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace VLX {

struct NatureDescriptor {
    std::string name;
    std::int32_t line = -1; // source line of the nature's name; -1 when the block gives none
    std::string file; // source file of the nature's name
    double abstol = -1.0; // -1.0 when the block gives none
    std::string access;
    std::string units; // first word of the units text
    std::string idtNature; // empty when there is none
    std::string ddtNature; // empty when there is none
};

// The natures of one source file by name.
using NatureTable = std::map<std::string, std::unique_ptr<NatureDescriptor>>;

} // namespace VLX
