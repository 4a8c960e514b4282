// Module resolution through the library search: collects instantiated but undefined module
// names and compiles the library files and directory entries that can supply them.
#include "driver/run/ModuleResolver.h"

#include <algorithm>

#include "driver/session/CompilationUnit.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/PathHelpers.h"
#include "driver/session/Session.h"
#include "driver/session/SourceFile.h"
#include "driver/run/SourceSet.h"
#include "module/Design.h"

// Finds files for modules that a unit instantiates but does not define, and compiles them into a
// child source set. resolve() drives it: collectUnresolved() walks the design and queues missing
// names, then scanLibraries() compiles listed library files and, through scanDirectory(), files
// named after a queued module. Since each compiled file may instantiate further modules,
// collection runs again after it, and rounds repeat until one brings nothing new. The queue, the
// name states and the visited modules persist between calls.
ModuleResolver::ModuleResolver(CompilationUnit* unit, const LibrarySearch& search)
    : unit_(unit), search_(search)
{
}

// Returns how many names this call added, not the queue's length; the scans use that to tell
// whether a compiled file brought new work.
int ModuleResolver::collectUnresolved()
{
    if (search_.entries().empty() && search_.extensions().empty()) return 0;
    Design* design = unit_->design();
    if (!design) return 0;
    Session& session = unit_->session();
    int count = 0;
    for (VLX::ModuleRep* module : design->modules()) {
        if (visited_.count(module)) continue;
        // Marked by address, so a later call looks only at modules that joined the design since.
        visited_[module] = 1;
        const char* moduleName = module->name() ? module->name() : "";
        for (const VLX::ChildInstance* instance : module->childInstances()) {
            const std::string& name = instance->masterName;
            if (unit_->isKeywordName(name)) {
                session.status(2, VLX_MSG(ModuleIgnoringHDLKeyword), moduleName, name.c_str());
            } else if (nameStates_.count(name) || design->findModule(name)) {
                // known already, or defined in the unit
            } else {
                // The entry outlives the name's stay in the queue: a name instantiated twice is
                // queued once, and one already tried is not queued again even if its file did not
                // define it.
                nameStates_[name] = 0;
                unresolved_.push_back(name);
                session.status(2, VLX_MSG(ModuleUnresolved), static_cast<int>(unresolved_.size()),
                    moduleName, name.c_str());
                ++count;
            }
        }
    }
    return count;
}

// True means that a search ran, not that every name was found; unresolvedNames() may still hold
// some.
bool ModuleResolver::resolve()
{
    int found = collectUnresolved();
    if (found < 1) return false;
    SourceSet* set = unit_->sourceSet(true)->child(true);
    unit_->session().status(2, VLX_MSG(ResolvingModulesSize), found);
    // Every round that answers more than 0 compiled a file that was not in the set before;
    // a file is added once per set, so the rounds end.
    while (scanLibraries(set) != 0) {
    }
    return true;
}

int ModuleResolver::scanLibraries(SourceSet* set)
{
    if (search_.entries().empty()) return 0;
    Session& session = unit_->session();
    int sum = 0;
    for (const LibraryEntry& entry : search_.entries()) {
        if (unresolved_.empty()) break;
        if (entry.isFile) {
            session.status(2, VLX_MSG(ScanningFile), entry.path.c_str());
            if (unit_->isCompiledFile(entry.path)) {
                session.status(2, VLX_MSG(IgnoringCompiledFile), entry.path.c_str());
                continue;
            }
            SourceFile* file = set->add(entry.path);
            if (!file) {
                session.status(2, VLX_MSG(IgnoringFile), entry.path.c_str());
                continue;
            }
            file->setDependencyType(2);
            unit_->compileFile(file, true);
            sum += collectUnresolved();
        } else {
            session.status(2, VLX_MSG(ScanningDirectory), entry.path.c_str());
            while (scanDirectory(set, entry)) ++sum;
        }
    }
    // Adds new names and successful directory passes together (2 names from a file and 1 pass give
    // 3); resolve() only tests it against zero.
    return sum;
}

bool ModuleResolver::scanDirectory(SourceSet* set, const LibraryEntry& entry)
{
    Session& session = unit_->session();
    // A copy, because the loop body erases from unresolved_ and appends to it.
    const std::vector<std::string> names = unresolved_;
    for (const std::string& name : names) {
        for (const std::string& extension : search_.extensions()) {
            // The extension is appended as it stands, so it has to bring its own dot.
            std::string candidate = entry.path + "/" + name + extension;
            if (!regularFileExists(candidate.c_str())) continue;
            if (unit_->isCompiledFile(candidate)) {
                session.status(2, VLX_MSG(IgnoringCompiledFile), candidate.c_str());
                continue;
            }
            SourceFile* file = set->add(candidate);
            if (!file) {
                session.status(2, VLX_MSG(SourceFileAlreadyCompile), candidate.c_str());
                continue;
            }
            file->setDependencyType(1);
            unit_->compileFile(file, true);
            removeUnresolved(name);
            // New names are missing from the copy, so the caller starts another pass. With a and b
            // queued, an a that instantiates c leaves b and c for that pass.
            if (collectUnresolved() > 0) return true;
        }
    }
    return false;
}

void ModuleResolver::removeUnresolved(const std::string& name)
{
    auto state = nameStates_.find(name);
    if (state == nameStates_.end()) return;
    state->second = 1;
    auto it = std::find(unresolved_.begin(), unresolved_.end(), name);
    if (it != unresolved_.end()) unresolved_.erase(it);
}
