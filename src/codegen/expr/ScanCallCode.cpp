// $fscanf and $sscanf: the value of the call, the runtime scan with the resets of its targets'
// derivatives.
#include "functions/ScanCall.h"

namespace VLX {

std::string SysCall_scanf::toCText() const
{
    return withTargetResets(fdArg_ != nullptr ? fscanfText() : sscanfText());
}

} // namespace VLX
