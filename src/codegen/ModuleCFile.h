// The C file of one stored module: the runtime include lines, the stored module text and the
// exported entry that hands the module descriptor to the module's registration function.
#pragma once

#include <string>

namespace VLX {

// The whole C file for the stored text (module text with its registration function). The entry
// is "registerCallbacks_" + entrySuffix; the model-library build passes the module file name.
std::string moduleCFileText(const std::string& storedText, const std::string& entrySuffix);

} // namespace VLX
