// The container of one compilation unit's parsed items: modules in creation order and by name,
// and the strings interned for the unit's files. The unit creates it for every pass.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "module/ModuleRep.h"

class CompilationUnit;
class WorkDatabase;

class Design {
public:
    Design() = default;
    Design(const Design&) = delete;
    Design& operator=(const Design&) = delete;
    ~Design() {
        for (VLX::ModuleRep* module : modules_) delete module;
    }

    CompilationUnit* unit() const { return unit_; }
    void setUnit(CompilationUnit* unit) { unit_ = unit; }

    // Takes ownership of the module and lists it after the modules parsed before it.
    void addModule(VLX::ModuleRep* module) {
        modules_.push_back(module);
        if (module->name()) moduleMap_[module->name()] = module;
    }
    VLX::ModuleRep* findModule(const std::string& name) const {
        auto it = moduleMap_.find(name);
        return it == moduleMap_.end() ? nullptr : it->second;
    }
    const std::vector<VLX::ModuleRep*>& modules() const { return modules_; }

    // Stores natures, disciplines, modules and paramsets; each module and paramset is deleted
    // once it is stored. Storing arrives with the module code; until then modules only go.
    void storeAll(WorkDatabase& /*database*/) {
        for (VLX::ModuleRep* module : modules_) delete module;
        modules_.clear();
        moduleMap_.clear();
    }

    // A copy of the text that lives as long as the design.
    const char* internString(const std::string& text) {
        strings_.emplace_back(new char[text.size() + 1]);
        std::memcpy(strings_.back().get(), text.c_str(), text.size() + 1);
        return strings_.back().get();
    }

private:
    CompilationUnit* unit_ = nullptr;
    std::vector<VLX::ModuleRep*> modules_;
    std::map<std::string, VLX::ModuleRep*> moduleMap_;
    std::vector<std::unique_ptr<char[]>> strings_;
};

namespace detail {
inline Design* g_currentDesign = nullptr;
}

// The design that string interning uses; the unit sets it at preparation.
inline void setCurrentDesign(Design* design) { detail::g_currentDesign = design; }
inline Design* currentDesign() { return detail::g_currentDesign; }
