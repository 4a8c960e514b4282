// Finds the library files that define modules a unit instantiates but does not define, and
// compiles them into the unit's child source set.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "driver/ground/LibrarySearch.h"

class CompilationUnit;
class SourceSet;
namespace VLX {
class ModuleRep;
}

class ModuleResolver {
public:
    ModuleResolver(CompilationUnit* unit, const LibrarySearch& search);

    bool resolve();
    int collectUnresolved();
    int scanLibraries(SourceSet* set);
    bool scanDirectory(SourceSet* set, const LibraryEntry& entry);
    void removeUnresolved(const std::string& name);

    const std::vector<std::string>& unresolvedNames() const { return unresolved_; }

private:
    CompilationUnit* unit_;
    const LibrarySearch& search_;
    std::vector<std::string> unresolved_;
    std::map<std::string, int> nameStates_;
    std::map<const VLX::ModuleRep*, int> visited_;
};
