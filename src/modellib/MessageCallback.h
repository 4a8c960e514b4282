// The progress sink of the model library build and the optional echo of a tool log: a callable
// that takes one text.
#pragma once

#include <functional>
#include <string>

namespace VLX {

// Receives each text unchanged (a text may hold several lines, or none).
using MessageCallback = std::function<void(const std::string&)>;

} // namespace VLX
