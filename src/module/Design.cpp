// The design container of one compilation unit: filing, lookup, storing and interning.
#include "module/Design.h"

#include <cstring>

namespace {

const char* keyOf(const char* name)
{
    return name ? name : "";
}

} // namespace

Design::~Design()
{
    for (VLX::ParamsetRep* paramset : paramsets_) delete paramset;
    for (VLX::ModuleRep* module : modules_) delete module;
    for (auto& entry : disciplines_) delete entry.second;
    for (auto& entry : natures_) delete entry.second;
}

void Design::addModule(VLX::ModuleRep* module)
{
    modules_.push_back(module);
    if (module->name()) moduleMap_.emplace(module->name(), module);
}

VLX::ModuleRep* Design::findModule(const std::string& name) const
{
    auto it = moduleMap_.find(name);
    return it == moduleMap_.end() ? nullptr : it->second;
}

void Design::addParamset(VLX::ParamsetRep* paramset)
{
    paramsets_.push_back(paramset);
    paramsetMap_.emplace(keyOf(paramset->name()), paramset);
}

VLX::ParamsetRep* Design::findParamset(const std::string& name) const
{
    auto it = paramsetMap_.find(name);
    return it == paramsetMap_.end() ? nullptr : it->second;
}

VLX::Nature* Design::findNature(const std::string& name) const
{
    auto it = natures_.find(name);
    return it == natures_.end() ? nullptr : it->second;
}

VLX::Discipline* Design::findDiscipline(const std::string& name) const
{
    auto it = disciplines_.find(name);
    return it == disciplines_.end() ? nullptr : it->second;
}

void Design::addNature(VLX::Nature* nature)
{
    VLX::Nature*& slot = natures_[keyOf(nature->name())];
    if (slot) replaced_.emplace_back(slot);
    slot = nature;
}

void Design::addDiscipline(VLX::Discipline* discipline)
{
    VLX::Discipline*& slot = disciplines_[keyOf(discipline->name())];
    if (slot) replaced_.emplace_back(slot);
    slot = discipline;
}

void Design::storeAll(WorkDatabase& database)
{
    if (unit_) {
        for (auto& entry : natures_)
            if (entry.second) entry.second->store(*unit_, database);
        for (auto& entry : disciplines_)
            if (entry.second) entry.second->store(*unit_, database);
    }
    // Modules are stored in name order.
    // seam: a module is stored once its structure text is written; until then only modules
    // with C text are stored (with an empty structure text), since a stored empty structure
    // would stop the model-library build of every design. Storing paramsets arrives with the
    // paramset code; until then they only go.
    for (auto& entry : moduleMap_)
        if (entry.second && entry.second->hasAnalogBehavior()) entry.second->store(database);
    for (VLX::ModuleRep* module : modules_) delete module;
    modules_.clear();
    moduleMap_.clear();
    for (VLX::ParamsetRep* paramset : paramsets_) delete paramset;
    paramsets_.clear();
    paramsetMap_.clear();
}

const char* Design::internString(const std::string& text)
{
    strings_.emplace_back(new char[text.size() + 1]);
    std::memcpy(strings_.back().get(), text.c_str(), text.size() + 1);
    return strings_.back().get();
}
