// The agreement of a stored module's parameter records with its stored C text. A simulator
// places each parameter's value at the offset the structure text gives it, and the generated
// code reads it at the index its C parameter enumeration gives it: the two must be the same
// number, or values land in the slots of other parameters.
#pragma once

#include <string>

namespace VLX {

class ModuleStructure;

// Empty when every parameter of the structure has, as its offset, the index of its enumerator
// in the C enumeration of its type (real, integer, string, real array, integer array) and each
// enumeration counts as many parameters as the structure lists of that type. Otherwise the
// internal error that names the module, its source file and the first difference found.
std::string paramOffsetMismatch(const ModuleStructure& structure, const std::string& cText);

} // namespace VLX
