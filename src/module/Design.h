// The container of one compilation unit's parsed items: modules in creation order and by name,
// natures and disciplines by name, and the strings interned for the unit's files. The unit
// creates it for every pass.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ast/expr/Discipline.h"
#include "ast/expr/Nature.h"
#include "module/ModuleRep.h"
#include "module/ParamsetRep.h"

class CompilationUnit;
class WorkDatabase;

class Design {
public:
    Design() = default;
    Design(const Design&) = delete;
    Design& operator=(const Design&) = delete;
    ~Design()
    {
        for (VLX::ModuleRep* module : modules_) delete module;
        for (VLX::ParamsetRep* paramset : paramsets_) delete paramset;
        for (auto& entry : disciplines_) delete entry.second;
        for (auto& entry : natures_) delete entry.second;
    }

    CompilationUnit* unit() const { return unit_; }
    void setUnit(CompilationUnit* unit) { unit_ = unit; }

    // Takes ownership of the module and lists it after the modules parsed before it.
    void addModule(VLX::ModuleRep* module)
    {
        modules_.push_back(module);
        if (module->name()) moduleMap_[module->name()] = module;
    }
    VLX::ModuleRep* findModule(const std::string& name) const
    {
        auto it = moduleMap_.find(name);
        return it == moduleMap_.end() ? nullptr : it->second;
    }
    const std::vector<VLX::ModuleRep*>& modules() const { return modules_; }

    // Takes ownership of the paramset and files it under its name; an existing entry of the
    // name stays the one found.
    void addParamset(VLX::ParamsetRep* paramset)
    {
        paramsets_.push_back(paramset);
        paramsetMap_.emplace(paramset->name() ? paramset->name() : "", paramset);
    }
    VLX::ParamsetRep* findParamset(const std::string& name) const
    {
        auto it = paramsetMap_.find(name);
        return it == paramsetMap_.end() ? nullptr : it->second;
    }
    // Paramsets in filing order.
    const std::vector<VLX::ParamsetRep*>& paramsets() const { return paramsets_; }

    // Natures and disciplines by name; the design owns them. A name is filed once (the
    // parser rejects a second definition before filing).
    // seam: the design's own source file, with paramsets, arrives with the module code; these
    // maps and their storing move there unchanged.
    VLX::Nature* findNature(const std::string& name) const
    {
        auto it = natures_.find(name);
        return it == natures_.end() ? nullptr : it->second;
    }
    VLX::Discipline* findDiscipline(const std::string& name) const
    {
        auto it = disciplines_.find(name);
        return it == disciplines_.end() ? nullptr : it->second;
    }
    // A unit filed under a name already taken replaces it; the earlier one stays alive (others
    // may point to it) until the design goes.
    void addNature(VLX::Nature* nature)
    {
        VLX::Nature*& slot = natures_[nature->name() ? nature->name() : ""];
        if (slot) replaced_.emplace_back(slot);
        slot = nature;
    }
    void addDiscipline(VLX::Discipline* discipline)
    {
        VLX::Discipline*& slot = disciplines_[discipline->name() ? discipline->name() : ""];
        if (slot) replaced_.emplace_back(slot);
        slot = discipline;
    }
    const VLX::NatureMap& natures() const { return natures_; }
    const std::map<std::string, VLX::Discipline*>& disciplines() const { return disciplines_; }

    // Stores natures, then disciplines, then modules and paramsets; each module and paramset
    // is deleted once it is stored. A failed store raises a compile error.
    // Modules are stored in name order. seam: storing paramsets arrives with the paramset code;
    // until then they only go.
    void storeAll(WorkDatabase& database)
    {
        if (unit_) {
            for (auto& entry : natures_)
                if (entry.second) entry.second->store(*unit_, database);
            for (auto& entry : disciplines_)
                if (entry.second) entry.second->store(*unit_, database);
        }
        // seam: a module is stored once its structure text is written; until then only modules
        // with C text are stored (with an empty structure text), since a stored empty structure
        // would stop the model-library build of every design.
        for (auto& entry : moduleMap_)
            if (entry.second && entry.second->hasAnalogBehavior()) entry.second->store(database);
        for (VLX::ModuleRep* module : modules_) delete module;
        modules_.clear();
        moduleMap_.clear();
        for (VLX::ParamsetRep* paramset : paramsets_) delete paramset;
        paramsets_.clear();
        paramsetMap_.clear();
    }

    // A copy of the text that lives as long as the design.
    const char* internString(const std::string& text)
    {
        strings_.emplace_back(new char[text.size() + 1]);
        std::memcpy(strings_.back().get(), text.c_str(), text.size() + 1);
        return strings_.back().get();
    }

private:
    CompilationUnit* unit_ = nullptr;
    std::vector<VLX::ModuleRep*> modules_;
    std::map<std::string, VLX::ModuleRep*> moduleMap_;
    std::vector<VLX::ParamsetRep*> paramsets_;
    std::map<std::string, VLX::ParamsetRep*> paramsetMap_;
    VLX::NatureMap natures_;
    std::map<std::string, VLX::Discipline*> disciplines_;
    std::vector<std::unique_ptr<VLX::DeclItem>> replaced_;
    std::vector<std::unique_ptr<char[]>> strings_;
};

namespace detail {
inline Design* g_currentDesign = nullptr;
}

// The design that string interning uses; the unit sets it at preparation.
inline void setCurrentDesign(Design* design)
{
    detail::g_currentDesign = design;
}
inline Design* currentDesign()
{
    return detail::g_currentDesign;
}
