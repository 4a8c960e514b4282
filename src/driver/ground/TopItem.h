// The base of top-level items (modules, analog functions, paramsets): a name and the scope
// operations that give symbol kinds, array sizes and data-flow tables.
#pragma once

#include <string>

#include "driver/ground/VerilogaItem.h"

namespace VLX {

class Symbol;
class TempNameRegistry;
class VarDepState;

class TopItem : public VerilogaItem {
public:
    TopItem(TreeHost* context, const char* name, TopItem* parent, const SourceLocation& location)
        : VerilogaItem(context, parent, location), name_(name)
    {
    }
    ~TopItem() override = default;

    const char* name() const { return name_; }

    // The item as a module, an analog function or a paramset; null for every other kind.
    virtual ModuleRep* asModule() { return nullptr; }
    virtual AnalogFunctionSpec* asAnalogFunction() { return nullptr; }
    virtual ParamsetRep* asParamset() { return nullptr; }

    virtual TempNameRegistry* scopeNameSets() { return nullptr; }
    virtual VarDepState* cloneVarDepState(const VarDepState* /*state*/) { return nullptr; }
    virtual VarDepState* newVarDepState(
        TempNameRegistry* /*registry*/, const VarDepState* /*copyFrom*/)
    {
        return nullptr;
    }
    // Symbol kind of the name in this scope; 0 when there is no such symbol.
    virtual int getSymbolKind(const char* /*name*/) const { return 0; }
    virtual int arraySize(const char* /*name*/) const { return 0; }
    // The symbol record of a key in this scope; null when there is none.
    virtual Symbol* findSymbol(const std::string& /*key*/) const { return nullptr; }

private:
    const char* name_; // interned per compilation unit; not owned
};

} // namespace VLX
