// The container of one compilation unit's parsed items: modules in creation order and by name,
// natures and disciplines by name, and the strings interned for the unit's files. The unit
// creates it for every pass.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ast/expr/Discipline.h"
#include "ast/expr/Nature.h"
#include "module/ModuleDescriber.h"
#include "module/ModuleRep.h"
#include "module/ParamsetRep.h"

class CompilationUnit;
class WorkDatabase;

class Design {
public:
    Design() = default;
    Design(const Design&) = delete;
    Design& operator=(const Design&) = delete;
    // Deletes every remaining paramset, module, discipline and nature and the interned texts.
    ~Design();

    CompilationUnit* unit() const { return unit_; }
    void setUnit(CompilationUnit* unit) { unit_ = unit; }

    // The writers of the modules' descriptions (the structure text and the XML interface
    // description), given by the run; the design does not own them.
    void setDescriber(const VLX::ModuleDescriber* describer) { describer_ = describer; }
    // The describer for the module; a design without one raises an internal error at the
    // module's name.
    const VLX::ModuleDescriber& describer(const VLX::ModuleRep& module) const;

    // Takes ownership of the module and lists it after the modules parsed before it.
    // An existing entry of the name stays the one found.
    void addModule(VLX::ModuleRep* module);
    VLX::ModuleRep* findModule(const std::string& name) const;
    const std::vector<VLX::ModuleRep*>& modules() const { return modules_; }

    // Takes ownership of the paramset and files it under its name; an existing entry of the
    // name stays the one found, and a second paramset of a name is kept too (paramsets may
    // share a name).
    void addParamset(VLX::ParamsetRep* paramset);
    VLX::ParamsetRep* findParamset(const std::string& name) const;
    // Paramsets in filing order, every one of a shared name included.
    const std::vector<VLX::ParamsetRep*>& paramsets() const { return paramsets_; }
    size_t paramsetCount() const { return paramsets_.size(); }

    // Natures and disciplines by name; the design owns them. A name is filed once (the
    // parser rejects a second definition before filing).
    VLX::Nature* findNature(const std::string& name) const;
    VLX::Discipline* findDiscipline(const std::string& name) const;
    // A unit filed under a name already taken replaces it; the earlier one stays alive (others
    // may point to it) until the design goes.
    void addNature(VLX::Nature* nature);
    void addDiscipline(VLX::Discipline* discipline);
    const VLX::NatureMap& natures() const { return natures_; }
    const std::map<std::string, VLX::Discipline*>& disciplines() const { return disciplines_; }

    // Stores natures, then disciplines, then modules and paramsets; each module and paramset
    // is deleted once it is stored. A failed store raises a compile error. A run that ends its
    // process right after this store may leave the stored modules to the process's end instead
    // (they are no longer listed, and the design does not delete them): taking a compiled
    // module apart costs more than a percent of its compile, and nothing in it acts as it goes.
    void storeAll(WorkDatabase& database, bool leaveModulesToExit = false);

    // A copy of the text that lives as long as the design; every call makes its own copy.
    const char* internString(std::string_view text);

private:
    CompilationUnit* unit_ = nullptr;
    const VLX::ModuleDescriber* describer_ = nullptr;
    std::vector<VLX::ModuleRep*> modules_;
    std::map<std::string, VLX::ModuleRep*> moduleMap_;
    std::vector<VLX::ParamsetRep*> paramsets_;
    std::map<std::string, VLX::ParamsetRep*> paramsetMap_;
    VLX::NatureMap natures_;
    std::map<std::string, VLX::Discipline*> disciplines_;
    std::vector<std::unique_ptr<VLX::DeclItem>> replaced_;
    // The interned copies, packed into blocks: a name token is interned at every use, so a copy
    // takes no allocation of its own. A long text gets a block to itself.
    static constexpr std::size_t kStringBlockBytes = 16384;
    std::vector<std::unique_ptr<char[]>> strings_;
    char* stringSpace_ = nullptr;
    std::size_t stringSpaceLeft_ = 0;
};
