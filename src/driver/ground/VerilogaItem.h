// The root of the syntax tree: every node knows its parse context, its owning top-level item
// and its location.
#pragma once

#include <string>

#include "driver/ground/SourceLocation.h"

class TreeHost;

namespace VLX {

class TopItem;
class ModuleRep;
class AnalogFunctionSpec;
class ParamsetRep;

class VerilogaItem {
public:
    VerilogaItem(TreeHost* context, TopItem* parent, const SourceLocation& location)
        : context_(context), parent_(parent), location_(location)
    {
    }
    VerilogaItem(const VerilogaItem&) = default;
    VerilogaItem& operator=(const VerilogaItem&) = default;
    virtual ~VerilogaItem() = default;

    virtual SourceLocation location() const { return location_; }
    virtual bool isModule() const { return false; }
    virtual bool isAnalogFunction() const { return false; }
    virtual bool isParamset() const { return false; }
    virtual bool isExpression() const { return false; }
    virtual bool isStatement() const { return false; }
    // The C storage text of a symbol; asked of the owning item unless a scope answers itself.
    virtual std::string getMangledSymbolName(const char* symbol, void* further) const;

    TreeHost* context() const { return context_; }
    TopItem* parent() const { return parent_; }
    void setParent(TopItem* parent) { parent_ = parent; }

private:
    TreeHost* context_;
    TopItem* parent_;
    SourceLocation location_;
};

// The module above the item, through any nesting of analog functions; none otherwise.
ModuleRep* enclosingModule(const VerilogaItem* item);
// The same module as a top-level item, for the stages below the module's own.
TopItem* enclosingModuleItem(const VerilogaItem* item);
// The item's parent when it is an analog function (one level only).
AnalogFunctionSpec* enclosingAnalogFunction(const VerilogaItem* item);
// The item's parent when it is a paramset (one level only).
ParamsetRep* enclosingParamset(const VerilogaItem* item);

} // namespace VLX
