// Source locations of syntax items.
#include "driver/SourceLocation.h"

const std::string& SourceLocation::beginFileName() const
{
    static const std::string empty;
    return beginFile ? *beginFile : empty;
}
