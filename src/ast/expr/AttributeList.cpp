// The name tests of attribute records.
#include "ast/expr/AttributeList.h"

#include <cstring>

namespace VLX {

bool AttributeEntry::hasName(const char* text) const
{
    const char* own = name();
    return own != nullptr && std::strcmp(own, text) == 0;
}

} // namespace VLX
