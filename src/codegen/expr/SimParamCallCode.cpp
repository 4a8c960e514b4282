// $simparam and $simprobe: the runtime calls through the callback and the simulator interface.
#include "functions/SimParamCall.h"

#include "driver/ground/TextHelpers.h"

namespace VLX {

std::string SysCallSimParam::toCText() const
{
    return "pPrivateInfo->_sim_param_" + intToString(simParamIndex_) + "->pGetValue(pInst, " +
        (defaultArg_ != nullptr ? defaultArg_->toCText() : std::string("0.0")) + ")";
}

std::string SysCallSimProbe::toCText() const
{
    return "pInst->pSimInterface->pSimProbe(" + intToString(probeIndex_) + ", " +
        probeArg1_->toCText() + ", " + probeArg2_->toCText() + ", " +
        (defaultArg_ != nullptr ? "1" : "0") + ", " +
        (defaultArg_ != nullptr ? defaultArg_->toCText() : std::string("0")) + ", ldr, pInst)";
}

} // namespace VLX
