// Attribute lists: ordered lists of shared attribute records, so that copies of a list share the
// records and the last holder releases them.
#pragma once

#include <memory>
#include <vector>

namespace VLX {
class GramAttribute;
using AttributeList = std::vector<std::shared_ptr<GramAttribute>>;
} // namespace VLX
