// How a digital net or register declaration declares its names in a module.
#include "parser/GramRegVarDecl.h"

#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/ModuleRep.h"
#include "module/PortNode.h"

namespace VLX {

// Declares the names of one digital net or register declaration in a module, and raises an error
// for a paramset. declareInModule reads the inherited connection from the item's attributes first,
// because the choice of call for each entry depends on it. The digital flag and the port
// directions follow once all entries are declared.
GramRegVarDecl::GramRegVarDecl(int type, RangePair* range, VarDeclList* variables,
    const SourceLocation& location, int direction)
    : GramVarDeclItem(variables, location), type_(type), direction_(direction), range_(range)
{
}

void GramRegVarDecl::declareInModule(ModuleRep* module, NamedBlock* block)
{
    connection_ = readInheritedConnection(&attributes());
    for (const VarDeclEntry& entry : variables_) {
        // The item's own range wins; without one, a range the module already has for that name
        // turns the entry into an array.
        const RangePair* range = range_ != nullptr ? range_ : module->findVectorRange(entry.name);
        if (range != nullptr || entry.ranges != nullptr)
            module->addRegArray(entry.name, type_, range, entry.ranges, attributes(), block);
        else if (connection_ == nullptr)
            module->declareNetOrReg(entry.name, type_, attributes(), block, false);
        else
            module->markInheritedConnection(entry.name, *connection_);
    }
    if (type_ != PortTypeWire) module->setDeclaresDigitalVariables();
    if (direction_ != PortDirNone)
        for (const VarDeclEntry& entry : variables_)
            module->declarePortDirection(entry.name, direction_, nullptr);
}

void GramRegVarDecl::declareInParamset(ParamsetRep* /*paramset*/)
{
    raiseError(VLX_MSG(RegVariablesNotSupported));
}

} // namespace VLX
