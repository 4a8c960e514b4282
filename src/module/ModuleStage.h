// How far a module has come on its way from the grammar's items to its C text. The end of the
// module (finishModule) advances it step by step; what a stage makes is asked for only once the
// module has reached that stage.
#pragma once

struct SourceLocation;

namespace VLX {

enum class ModuleStage {
    // The items as the grammar actions left them.
    items,
    // The header's parameters and ports, the system parameters and the items declared; the
    // overrides, ranges, defparams, aliases and child instances checked.
    declared,
    // Checked and analysed: from here on the branches, their nodes and the data flow stay as
    // they are until the completion ends (a change to a branch still reaches every answer kept
    // from them).
    checked,
    // The branches' equations and the analog operators' derivatives registered.
    derived,
    // The completion has ended, with the C text written where the settings are given.
    completed,
};

// The stage's name in messages.
const char* moduleStageName(ModuleStage stage);

class ModuleRep;

// The module of a tree node, for a step that needs the module at `stage` or later: an internal
// error at `where` when the node stands outside a module (`module` is null) or the module has
// not reached the stage. `what` names the step.
ModuleRep& moduleAtStage(
    ModuleRep* module, ModuleStage stage, const char* what, const SourceLocation& where);

} // namespace VLX
