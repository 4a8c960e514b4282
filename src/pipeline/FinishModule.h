// The end of a module at `endmodule`: the stages that take it from its items to its C text.
#pragma once

#include "module/CompletionRecords.h"

namespace VLX {

class ModuleRep;

// Declares the module's items, checks and analyses the module, registers its derivatives and
// has its C text written, in that order; messages come out as each step meets their cause. The
// records that the completion's steps handed on.
CompletionRecords finishModule(ModuleRep& module);

} // namespace VLX
