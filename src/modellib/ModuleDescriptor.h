// The record of one stored module as the model-library build hands it on: identity, header
// values taken from its structure, and the parameter lookup the simulator runtime calls.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace VLX {

class ModuleStructure;
struct ParamDef;
struct ModuleDescriptor;

// The simulator runtime's object for a module: it refers to the module's descriptor.
struct RuntimeModuleRef {
    const ModuleDescriptor* descriptor = nullptr;
};

// Finds a parameter of the module by its exact name; none when there is no such parameter.
using ParamLookup = const ParamDef* (*)(const RuntimeModuleRef* object, const char* name);

struct ModuleDescriptor {
    // Bit of `flags` set when the module's generated C text was stored.
    static constexpr unsigned hasCompiledCode = 0x10;

    int moduleId = 0;
    int fileId = 0;
    int libraryIndex = 0;
    std::optional<std::string> label; // shown before the module name in progress lines
    std::string name;
    std::optional<std::string> moduleWord;
    int kind = 0;
    std::string sourcePath;
    unsigned flags = 0;
    std::array<int, 6> allocs {};
    ParamLookup paramLookup = nullptr;
    ModuleStructure* structure = nullptr; // not owned; lives to the end of the run
    void** runtimeSlot = nullptr; // the structure's two runtime words
};

} // namespace VLX
