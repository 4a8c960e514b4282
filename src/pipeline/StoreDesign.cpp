// The end of the pipeline: a compilation unit's design stored in the work database when the
// unit ends, natures and disciplines first, then each finished module with its structure text
// and, when it has behaviour, its C text with the registration function; then the paramsets.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "codegen/ModuleCodeGen.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/CompilerSettings.h"
#include "driver/ground/Diagnostics.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/Design.h"
#include "module/ModuleDescriber.h"
#include "module/ModuleRep.h"
#include "module/ParamsetRep.h"
#include "workdb/WorkDatabase.h"

namespace {

const char* keyOf(const char* name)
{
    return name ? name : "";
}

} // namespace

void Design::storeAll(WorkDatabase& database, bool leaveModulesToExit)
{
    if (unit_) {
        // The build binds a module's ports only to the natures and disciplines stored under the
        // module's own file. A later file of the unit, or a library file, uses the unit's
        // definitions without reading them again (a header's guard skips them, or the file
        // includes none): each file with a module gets its own copy of every one.
        std::set<int> moduleFiles;
        for (const auto& entry : moduleMap_)
            if (entry.second) moduleFiles.insert(entry.second->fileId());
        auto storeEach = [&](auto& units) {
            for (auto& entry : units) {
                if (!entry.second) continue;
                entry.second->store(*unit_, database);
                for (int fileId : moduleFiles)
                    if (fileId != entry.second->fileId())
                        entry.second->storeUnder(*unit_, database, fileId);
            }
        };
        storeEach(natures_);
        storeEach(disciplines_);
    }
    // Modules in name order, each deleted (or left to the process's end) once stored. A module
    // left behind by a failing store stays listed, so the design deletes it.
    for (auto& entry : moduleMap_) {
        VLX::ModuleRep* module = entry.second;
        if (module == nullptr) continue;
        module->store(database, describer(*module));
        modules_.erase(std::find(modules_.begin(), modules_.end(), module));
        entry.second = nullptr;
        if (!leaveModulesToExit) delete module;
    }
    // Paramsets in name order, those sharing a name in creation order.
    std::vector<VLX::ParamsetRep*> ordered = paramsets_;
    std::stable_sort(
        ordered.begin(), ordered.end(), [](const VLX::ParamsetRep* a, const VLX::ParamsetRep* b) {
            return std::strcmp(keyOf(a->name()), keyOf(b->name())) < 0;
        });
    for (VLX::ParamsetRep* paramset : ordered) {
        paramset->generateAndStore(database);
        paramsets_.erase(std::find(paramsets_.begin(), paramsets_.end(), paramset));
        delete paramset;
    }
    // Modules filed under a name already taken were never stored; they go too.
    for (VLX::ModuleRep* module : modules_) delete module;
    modules_.clear();
    moduleMap_.clear();
    for (VLX::ParamsetRep* paramset : paramsets_) delete paramset;
    paramsets_.clear();
    paramsetMap_.clear();
}

namespace VLX {

void ModuleRep::store(WorkDatabase& database, const ModuleDescriber& describer)
{
    const CompilerSettings* settings = runSettings();
    if (settings && settings->debugMangling())
        consoleOf(context()).toOutput(symbolDumpText(), false);
    // The structure text tells the simulator where the C text reads the model parameters: on
    // the model only for a module that may use the compact-model optimisations.
    std::string structure = describer.structureText(*this, checkCompactModelEligibility());
    const std::string moduleName = name() ? name() : "";
    // The database error is on standard error already; the file must not count as compiled
    // without this module.
    auto stored = [&](const char* code) {
        if (database.insertModule(fileId(), moduleName, structure, code) < 0)
            raiseErrorAtName(
                context(), name(), VLX_MSG(UnableStoreWorkDatabase), "module", moduleName.c_str());
    };
    if (!hasBehaviour()) {
        stored(nullptr);
        return;
    }
    VLX::useRegisteredCText(*this, generated_.text, stored);
}

} // namespace VLX
