// One attribute item attr={name=value} of a stored structure text.
#pragma once

#include <string>
#include <variant>

#include "modellib/PooledString.h"

namespace VLX {

struct AttrItem {
    PooledString name;
    // A number (alternative 0), 1.0 when the item has no usable value; or a string given in
    // double quotes, stored without them (alternative 1).
    std::variant<double, std::string> value = 1.0;
};

} // namespace VLX
