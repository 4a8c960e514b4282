// $simparam and $simprobe: the runtime calls through the callback and the simulator interface.
#include "functions/SimParamCall.h"

#include "driver/ground/TextHelpers.h"

namespace VLX {

// Calls through the callback member that emitSetupCode fills, so the set-up code must run before
// this text is evaluated. The default travels with each call and is not stored at set-up.
std::string SysCallSimParam::toCText() const
{
    return "pPrivateInfo->_sim_param_" + intToString(simParamIndex_) + "->pGetValue(pInst, " +
        (defaultArg_ != nullptr ? defaultArg_->toCText() : std::string("0.0")) + ")";
}

// The flag before the default tells a missing default from a default of zero: a default of 0 ends
// in "1, 0, ldr, pInst", a missing one in "0, 0, ldr, pInst".
std::string SysCallSimProbe::toCText() const
{
    return "pInst->pSimInterface->pSimProbe(" + intToString(probeIndex_) + ", " +
        probeArg1_->toCText() + ", " + probeArg2_->toCText() + ", " +
        (defaultArg_ != nullptr ? "1" : "0") + ", " +
        (defaultArg_ != nullptr ? defaultArg_->toCText() : std::string("0")) + ", ldr, pInst)";
}

// Emits the lookup of the callback and the branch for a parameter the simulator does not supply.
// With a default, the pass-through callback replaces the null pointer, so later calls have
// something to call. Without one, the code reports an error and requests an exit.
std::string SysCallSimParam::emitSetupCode() const
{
    const std::string member = "pPrivateInfo->_sim_param_" + intToString(simParamIndex_);
    const std::string name = nameArg_ != nullptr ? nameArg_->toCText() : std::string("\"\"");
    std::string text = member + "= VLX_getSimParamCallback(pInst, " + name + ");\n";
    text += "if(" + member + "==0)\n";
    text += "{\n";
    if (defaultArg_ != nullptr) {
        text += "    /* A default has been specified so we provide a pass through callback */\n";
        text += "    " + member + "= VLX_getSimParamPassThroughCallback();\n";
    } else {
        text += "    char buf[1024];\n";
        // Bounded: a long parameter name must not overrun the message buffer.
        text += "    snprintf(buf, sizeof(buf), \"The environment parameter '%s' is not supported "
                "by the simulator and no default value was passed to $simparam()\", " +
            name + ");\n";
        text += "    VLX_Message(pInst->pSimInterface, pInst, 0, MessageTypeE_ERROR, buf);\n";
        text += "    (pInst->pSimInterface->pSystemRequest)(\"exit\", 1, pInst, 0, "
                "pInst->pSimInterface);\n";
    }
    text += "}\n\n";
    return text;
}

} // namespace VLX
