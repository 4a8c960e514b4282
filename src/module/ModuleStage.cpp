// The stages of a module and their order.
#include "module/ModuleStage.h"

#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/ModuleRep.h"

namespace VLX {

// Moves a module forward through its stages and stops steps that are asked for too early. The
// stages compare by their order in the enum, so a new enumerator must be placed where it falls in
// that order. enterStage records each advance, the requireStage overloads test it, and
// moduleAtStage adds the null test for callers that hold only a pointer.
const char* moduleStageName(ModuleStage stage)
{
    switch (stage) {
    case ModuleStage::items: return "with its items";
    case ModuleStage::declared: return "declared";
    case ModuleStage::checked: return "checked";
    case ModuleStage::derived: return "with its derivatives";
    case ModuleStage::completed: return "completed";
    }
    return "of no known stage";
}

void ModuleRep::enterStage(ModuleStage stage)
{
    // Entering the current stage or an earlier one is an error; skipping ahead, as from items to
    // checked, passes.
    if (stage <= stage_)
        raiseCompileError(headerLocation(), VLX_MSG(InternalModuleStageTwice),
            name() ? name() : "", moduleStageName(stage_), moduleStageName(stage));
    // The branches keep their answers only while the completion runs.
    if (stage == ModuleStage::completed)
        for (const auto& entry : branches_)
            if (entry.second) entry.second->forgetKeptAnswers();
    // Set before the observer runs, so that it sees the module at its new stage.
    stage_ = stage;
    if (stageObserver_) stageObserver_(*this);
}

void ModuleRep::requireStage(ModuleStage stage, const char* what) const
{
    // A later stage satisfies the demand too.
    if (stage_ < stage)
        raiseCompileError(headerLocation(), VLX_MSG(InternalModuleStageNotReached), what,
            name() ? name() : "", moduleStageName(stage), moduleStageName(stage_));
}

void ModuleRep::requireStage(ModuleStage stage, const char* what, const SourceLocation& where) const
{
    if (stage_ < stage)
        raiseCompileError(where, VLX_MSG(InternalModuleStageNotReached), what, name() ? name() : "",
            moduleStageName(stage), moduleStageName(stage_));
}

ModuleRep& moduleAtStage(
    ModuleRep* module, ModuleStage stage, const char* what, const SourceLocation& where)
{
    if (module == nullptr) raiseCompileError(where, VLX_MSG(InternalNeedsModuleOutside), what);
    module->requireStage(stage, what, where);
    return *module;
}

} // namespace VLX
