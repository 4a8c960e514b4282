// The data-flow context of one pass over a statement tree: per variable name how it is
// assigned (1 on every path, 2 on some path), whether the assignment is forced and whether the
// value is static.
#pragma once

#include <map>
#include <string>

class FlowContext {
public:
    struct VariableRecord {
        int assignKind = 0;  // 1 assigned on every path, 2 on some path
        bool forced = false;
        bool isStatic = false;
    };

    // The record of a variable; null when the context has none.
    const VariableRecord* findVariable(const std::string& name) const {
        auto found = variables_.find(name);
        return found == variables_.end() ? nullptr : &found->second;
    }
    void setVariable(const std::string& name, const VariableRecord& record) {
        variables_[name] = record;
    }

private:
    std::map<std::string, VariableRecord> variables_;
};
