// One instance of a module or paramset inside a module: the parser's record of its port
// connections, its parameter values by position and by name, the master's name, the C name
// and where it was declared.
#pragma once

#include <string>

#include "ast/expr/ExprList.h"
#include "driver/ground/SourceLocation.h"

namespace VLX {

class ModuleRep;
struct InstanceEntry;
struct NamedParamValue;

class ChildInstance {
public:
    // The lists and the instance record stay with the instantiation item that holds them.
    ChildInstance(ModuleRep* owner, const char* name, const InstanceEntry* instanceItem,
        const ExprList* orderedParams, std::vector<NamedParamValue>* namedParams,
        std::string masterName, std::string cName, int generateDepth,
        const SourceLocation& location)
        : instanceItem(instanceItem), orderedParams(orderedParams), namedParams(namedParams),
          masterName(std::move(masterName)), cName(std::move(cName)), owner(owner),
          name(name ? name : ""), generateDepth(generateDepth), location(location)
    {
    }
    ChildInstance(const ChildInstance&) = delete;
    ChildInstance& operator=(const ChildInstance&) = delete;

    // Binds the port connections in the owning module and makes the nets they need.
    void createImplicitConnectionNets();

    const InstanceEntry* instanceItem = nullptr;
    const ExprList* orderedParams = nullptr; // null when none were written
    std::vector<NamedParamValue>* namedParams = nullptr; // null when none were written
    std::string masterName;
    std::string cName;
    ModuleRep* owner = nullptr;
    const char* name = "";
    // The generate number of the instantiation; 0 outside generate constructs.
    int generateDepth = 0;
    SourceLocation location;
};

} // namespace VLX
