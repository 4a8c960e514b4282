// The describer of the runs: the module layer's requests forwarded to the writers of this
// folder.
#include "describe/ModuleDescriptions.h"

#include "describe/ModuleXmlDescription.h"
#include "describe/StructureWriter.h"

namespace VLX {

namespace {

// Adapts the two writers to the interface of the module layer: WriterDescriptions returns
// structure text directly, but for XML it hands out this object, which keeps one export alive
// between the calls that add to it and the one that writes it.
class XmlInterfaceDescription final : public ModuleDescriber::InterfaceDescription {
public:
    explicit XmlInterfaceDescription(ModuleRep& module) : export_(module) { }
    void addNamedBlockVariables() override { export_.addNamedBlockVariables(); }
    void write() override { export_.write(); }

private:
    ModuleXmlExport export_;
};

class WriterDescriptions final : public ModuleDescriber {
public:
    std::unique_ptr<InterfaceDescription> gatherInterface(ModuleRep& module) const override
    {
        return std::make_unique<XmlInterfaceDescription>(module);
    }
    std::string structureText(ModuleRep& module, bool compactModel) const override
    {
        return moduleStructureText(module, compactModel);
    }
};

} // namespace

const ModuleDescriber& moduleDescriptions()
{
    // Constructed on the first call and kept until the program ends, so callers may hold the
    // reference.
    static const WriterDescriptions describer;
    return describer;
}

} // namespace VLX
