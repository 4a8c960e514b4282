// System function calls and the simulator-environment queries: the code with derivatives and
// the plain text of the call; $temperature reads the evaluation data directly in the
// evaluation block.
#include "functions/SimulatorQuery.h"
#include "functions/SystemCall.h"

#include "codegen/expr/CodeValue.h"
#include "driver/ground/TextHelpers.h"
#include "module/ModuleRep.h"

namespace VLX {

CodeValue* SystemCallBase::generateCode(std::string&, unsigned nextTemporary)
{
    return new CodeValue(toCText(), static_cast<int>(nextTemporary));
}

CodeValue* SysCall_temperature::generateCode(std::string&, unsigned nextTemporary)
{
    ModuleRep* module = boundModule();
    std::string text = !inParamset_ && module != nullptr && module->evalOptimisation()
        ? std::string("evalData->_systemTemp")
        : toCText();
    return new CodeValue(text, static_cast<int>(nextTemporary));
}

// The port test binding wrote (it names the port's mangled symbol).
std::string SysCallPortConnected::toCText() const
{
    return portTestText_;
}

std::string SysCall_time::toCText() const
{
    return "((ldr->pGetTime)(ldr, pInst))";
}

std::string SysCall_realfreq::toCText() const
{
    return "((ldr->pGetFreq)(ldr, pInst))";
}

std::string AnalysisQuery::toCText() const
{
    return "( (_globalMask & pPrivateInfo->_queryMask_" + intToString(queryIndex_) + ") ? 1 : 0)";
}

std::string SysCallParamGiven::toCText() const
{
    return "VLX_GET_BIT_IN_POS(" + intToString(givenFlagPosition()) + ", pInst->givenFlag)";
}

std::string SysCall_temperature::toCText() const
{
    if (inParamset_) return "((pSimInterface->pGetTemperature)(0, pSimInterface, pContext))";
    ModuleRep* module = boundModule();
    if (module != nullptr && module->evalOptimisation()) return "(evalData->_systemTemp)";
    return "(pPrivateInfo->_systemTemp)";
}

std::string SysCall_system_time::toCText() const
{
    return "VLX_system_time(" + (optionalArg_ != nullptr ? optionalArg_->toCText() : "0.0") + ")";
}

std::string AnalysisQuery::maskArgumentsText() const
{
    std::string text = intToString(argumentCount());
    for (int i = 0; i < argumentCount(); ++i) {
        text += ", ";
        if (argument(i) != nullptr) text += argument(i)->toCText();
    }
    return text;
}

} // namespace VLX
