// The module under compilation. Only what the driver and the parser use is here so far: the
// kind test, the names, the header and item lists handed over at `endmodule`, and the list of
// child instances that the module resolver reads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "driver/DeclItem.h"
#include "parser/AttributeList.h"
#include "parser/GramModuleItem.h"
#include "parser/ParseAllocations.h"
#include "parser/PortNode.h"

namespace VLX {

// One instance inside a module: the name of the instantiated master module.
struct ChildInstance {
    std::string masterName;
};

class ModuleRep : public DeclItem {
public:
    using DeclItem::DeclItem;

    // A module created at `endmodule`: takes the three lists over (each may be none) and the
    // parse context's allocation registry.
    ModuleRep(ParseContext* context, int fileId, std::string sourcePath, const char* designName,
              const char* plainName, ItemList* paramPorts, PortList* ports, ItemList* items,
              const SourceLocation& endLocation, const SourceLocation& itemsLocation,
              const SourceLocation& headerLocation, int reserved, int headerForm,
              std::unique_ptr<ParseAllocations> allocations)
        : DeclItem(context, designName, nullptr, headerLocation), fileId_(fileId),
          sourcePath_(std::move(sourcePath)), plainName_(plainName), paramPorts_(paramPorts),
          ports_(ports), items_(items), endLocation_(endLocation), itemsLocation_(itemsLocation),
          headerLocation_(headerLocation), reserved_(reserved), headerForm_(headerForm),
          allocations_(std::move(allocations)) {}

    ~ModuleRep() override {
        deleteItemList(paramPorts_);
        deletePortList(ports_);
        deleteItemList(items_);
    }

    bool isModule() const override { return true; }
    std::string getMangledSymbolName(const char* symbol, void*) const override {
        return symbol ? std::string(symbol) : std::string();
    }

    // seam: declaring the header lists and the items and completing the module arrive with
    // the module's own issue; the module keeps its lists and frees them with itself.
    void endModule() {}

    int fileId() const { return fileId_; }
    const std::string& sourcePath() const { return sourcePath_; }
    const char* plainName() const { return plainName_; }
    const std::string& cName() const { return cName_; }
    void setCName(const std::string& name) { cName_ = name; }
    const ItemList* paramPorts() const { return paramPorts_; }
    const PortList* ports() const { return ports_; }
    const ItemList* items() const { return items_; }
    int headerForm() const { return headerForm_; }
    const SourceLocation& endLocation() const { return endLocation_; }
    const SourceLocation& itemsLocation() const { return itemsLocation_; }
    const SourceLocation& headerLocation() const { return headerLocation_; }
    AttributeList& attributes() { return attributes_; }
    const AttributeList& attributes() const { return attributes_; }
    const ParseAllocations* allocations() const { return allocations_.get(); }

    const std::vector<ChildInstance>& childInstances() const { return childInstances_; }
    void addChildInstance(const std::string& masterName) { childInstances_.push_back({masterName}); }

private:
    int fileId_ = 0;
    std::string sourcePath_;
    const char* plainName_ = nullptr;
    ItemList* paramPorts_ = nullptr;
    PortList* ports_ = nullptr;
    ItemList* items_ = nullptr;
    SourceLocation endLocation_;
    SourceLocation itemsLocation_;
    SourceLocation headerLocation_;
    int reserved_ = 0;
    int headerForm_ = 0;
    std::string cName_;
    AttributeList attributes_;
    std::unique_ptr<ParseAllocations> allocations_;
    std::vector<ChildInstance> childInstances_;
};

}  // namespace VLX
