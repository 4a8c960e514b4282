// The data-flow context of one pass over a statement tree: per variable name how it is
// assigned (1 on every path, 2 on some path), whether the assignment is forced and whether the
// value is static.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace VLX {
class ModuleRep;
}

// seam: the data-flow pass fills the context; until it exists callers and tests set the
// analysis level, the module, the records and the memory states themselves.
class FlowContext {
public:
    FlowContext() = default;
    FlowContext(VLX::ModuleRep* module, int level) : module_(module), level_(level) { }
    // A child context of a branch or an event body: the parent's module and level.
    // seam: the records of the variables a child assigns and the reads still pending in it are
    // passed up once the data-flow pass exists; until then a child records only its own.
    FlowContext(FlowContext& parent, bool isStatic)
        : module_(parent.module_), level_(parent.level_), isStatic_(isStatic), parent_(&parent)
    {
    }
    // Static: control reaches the statements only through decisions fixed before simulation.
    bool isStatic() const { return isStatic_; }
    void setStatic(bool isStatic) { isStatic_ = isStatic; }
    FlowContext* parent() const { return parent_; }

    // 2 while the analog block is analysed; 0 in the analog initial block and initial_step bodies.
    int analysisLevel() const { return level_; }
    void setAnalysisLevel(int level) { level_ = level; }
    VLX::ModuleRep* module() const { return module_; }
    void setModule(VLX::ModuleRep* module) { module_ = module; }

    bool isMemoryState(const std::string& name) const { return memoryStates_.count(name) != 0; }
    void addMemoryState(const std::string& name) { memoryStates_[name] = true; }
    // One read of a variable, and whether it was fully initialised there.
    struct Read {
        std::string name;
        bool initialised;
    };
    void noteRead(const std::string& name, bool initialised)
    {
        reads_.push_back({name, initialised});
    }
    const std::vector<Read>& reads() const { return reads_; }

    struct VariableRecord {
        int assignKind = 0; // 1 assigned on every path, 2 on some path
        bool forced = false;
        bool isStatic = false;
    };

    // The record of a variable; null when the context has none.
    const VariableRecord* findVariable(const std::string& name) const
    {
        auto found = variables_.find(name);
        return found == variables_.end() ? nullptr : &found->second;
    }
    void setVariable(const std::string& name, const VariableRecord& record)
    {
        variables_[name] = record;
    }

private:
    VLX::ModuleRep* module_ = nullptr;
    int level_ = 2;
    bool isStatic_ = true;
    FlowContext* parent_ = nullptr;
    std::map<std::string, bool> memoryStates_;
    std::vector<Read> reads_;
    std::map<std::string, VariableRecord> variables_;
};
