// The per-variable dependency state of one point of a statement tree: for each variable the
// unknowns (node and branch quantities) its value depends on, its noise sources and the names of
// the ddx derivative quantities recorded for it.
#pragma once

#include <map>
#include <set>
#include <string>

namespace VLX {

class TempNameRegistry;

// seam: the data-flow pass that fills the tables comes with its own subsystem; until then a
// state starts empty (or as a copy) and answers from what callers record.
class VarDepState {
public:
    // The registry receives the derivative variable names the state creates; copies the given
    // state's tables when there is one.
    VarDepState(TempNameRegistry* registry, const VarDepState* copyFrom) : registry_(registry)
    {
        if (copyFrom) {
            dependencies_ = copyFrom->dependencies_;
            noiseSources_ = copyFrom->noiseSources_;
            ddxDerivatives_ = copyFrom->ddxDerivatives_;
        }
    }
    VarDepState(const VarDepState&) = default;
    VarDepState& operator=(const VarDepState&) = delete;

    TempNameRegistry* registry() const { return registry_; }

    void addDependency(const std::string& variable, const std::string& unknown)
    {
        dependencies_[variable].insert(unknown);
    }
    void addNoiseSource(const std::string& variable, const std::string& source)
    {
        noiseSources_[variable].insert(source);
    }
    void addDdxDerivative(const std::string& variable, const std::string& derivative)
    {
        ddxDerivatives_[variable].insert(derivative);
    }

    bool hasNoDependencies(const std::string& variable) const
    {
        return lookup(dependencies_, variable).empty();
    }
    bool hasNoNoiseSources(const std::string& variable) const
    {
        return lookup(noiseSources_, variable).empty();
    }
    std::set<std::string> dependenciesOf(const std::string& variable) const
    {
        return lookup(dependencies_, variable);
    }
    std::set<std::string> ddxDerivativesOf(const std::string& variable) const
    {
        return lookup(ddxDerivatives_, variable);
    }

private:
    using Table = std::map<std::string, std::set<std::string>>;
    static std::set<std::string> lookup(const Table& table, const std::string& variable)
    {
        auto found = table.find(variable);
        return found == table.end() ? std::set<std::string>() : found->second;
    }

    TempNameRegistry* registry_ = nullptr;
    Table dependencies_;
    Table noiseSources_;
    Table ddxDerivatives_;
};

} // namespace VLX
