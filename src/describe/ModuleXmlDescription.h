// The XML interface description of one module: source file, name, ports with directions,
// parameters with types, defaults and value ranges, instantiated modules, variables and whether
// the module is structural. Written beside the source file as "<source name>.xml".
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "driver/ground/MessageCatalogue.h"

namespace VLX {

class ModuleRep;
struct ModuleView;

// Receives a warning: its catalogue row and its text.
using XmlWarningSink = std::function<void(MessageId id, const std::string& text)>;

class ModuleXmlDescription {
public:
    struct Port {
        std::string name;
        std::string direction; // "input", "output", "inout" or empty
        std::string rangeText; // gathered, never written
    };
    struct Param {
        std::string name;
        std::string type; // "integer", "real", "string" or empty
        std::string defaultText;
        std::string valueRange;
    };
    struct Variable {
        std::string name;
        std::string type; // "real", "integer", "string" or empty
    };

    explicit ModuleXmlDescription(const ModuleView& module) : module_(module) { }

    void gather();
    // Builds the document and saves it; false when the file cannot be written.
    bool writeDocument() const;
    // The source file's directory joined with its file name and ".xml".
    std::string outputPath() const;

    // Adds a variable that the module entered after the description was gathered, at its
    // place in key order among the gathered ones; a key that is listed already is left alone.
    void addVariable(const std::string& key, const std::string& name, int kind);

    const std::vector<Port>& ports() const { return ports_; }
    const std::vector<Param>& params() const { return params_; }
    const std::vector<Variable>& variables() const { return variables_; }
    const std::vector<std::string>& children() const { return children_; }
    const std::string& structureType() const { return structureType_; }

private:
    void gatherPorts();
    void gatherParams();
    void gatherVariables();
    void gatherChildren();
    std::string portDirection(const std::string& name) const;
    std::string portRangeText(const std::string& name) const;

    const ModuleView& module_;
    std::vector<Port> ports_;
    std::vector<Param> params_;
    std::vector<Variable> variables_;
    std::vector<std::string> variableKeys_; // the symbol key of each variable, in key order
    std::vector<std::string> children_;
    std::string fileName_;
    std::string moduleName_;
    std::string structureType_;
};

// Gathers and writes the description of the module; a file that cannot be written gives a
// level-1 warning through the sink.
void writeModuleXml(const ModuleView& module, const XmlWarningSink& warn);
// The same for a module under compilation, warning through its session.
void writeModuleXml(ModuleRep& module);

// The description of a module under compilation, gathered when the module's declarations have
// been entered. The variables of named blocks are entered only when the module's statements are
// checked: they join the description afterwards, before it is written.
class ModuleXmlExport {
public:
    explicit ModuleXmlExport(ModuleRep& module);
    ~ModuleXmlExport();
    ModuleXmlExport(const ModuleXmlExport&) = delete;
    ModuleXmlExport& operator=(const ModuleXmlExport&) = delete;

    // Adds the variables declared in the module's named blocks.
    void addNamedBlockVariables();
    // Writes the file; a file that cannot be written gives a level-1 warning.
    void write();

private:
    ModuleRep& module_;
    std::unique_ptr<ModuleView> view_;
    std::unique_ptr<ModuleXmlDescription> description_;
};

} // namespace VLX
