// The descriptions of a module that the layer above the modules writes: the structure text that
// is stored with the module, and the XML interface description of a module being finished. A
// module reaches them through its design, which the run hands the describer it was started with;
// the module layer itself knows no writer.
#pragma once

#include <memory>
#include <string>

namespace VLX {

class ModuleRep;

class ModuleDescriber {
public:
    // The interface description of one module, gathered from the module's declarations before
    // the module is completed; the variables of named blocks, which the completion enters, join
    // it afterwards, before it is written.
    class InterfaceDescription {
    public:
        virtual ~InterfaceDescription() = default;
        // Adds the variables declared in the module's named blocks.
        virtual void addNamedBlockVariables() = 0;
        // Writes the file; a file that cannot be written gives a level-1 warning.
        virtual void write() = 0;
    };

    virtual ~ModuleDescriber() = default;

    // Gathers the interface description of the module from its declarations.
    virtual std::unique_ptr<InterfaceDescription> gatherInterface(ModuleRep& module) const = 0;
    // The structure text stored with the module; compactModel chooses the parameter storage of
    // the compact-model C text.
    virtual std::string structureText(ModuleRep& module, bool compactModel) const = 0;
};

} // namespace VLX
