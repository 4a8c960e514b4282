// The pass-driven emission of the analog block: a first pass, repeat passes while names are
// queued, and a final pass whose text is the result. The static-check text and the analog-block
// description text are written this way.
#pragma once

#include <functional>
#include <string>

namespace VLX {

class ModuleRep;

// Writes the analog block into the text in the given mode word.
using ModeTextWriter = std::function<void(std::string& text, unsigned mode)>;

struct ModePasses {
    unsigned first; // 2 for C text, 3 for the description
    unsigned repeat; // 8 or 9
    unsigned final; // 16 or 17
};

// Runs the passes over the module's pending and done names and answers the text of the final
// pass; the module's mode word is 2 again afterwards, also when the writer throws.
std::string runModePasses(ModuleRep& module, const ModePasses& passes, const ModeTextWriter& write);

} // namespace VLX
