// One slot of the evaluation arrays of the evaluation-optimised form: the module symbol it
// holds, the enumerator that names the slot, the comment written beside it and whether the
// symbol's C identifier records the slot's index.
#pragma once

#include <string>
#include <vector>

namespace VLX {

class Symbol;

struct EvalVarEntry {
    Symbol* symbol = nullptr;
    std::string name;
    std::string comment;
    bool recordsIndex = false;
};

using EvalVarEntryList = std::vector<EvalVarEntry>;

} // namespace VLX
