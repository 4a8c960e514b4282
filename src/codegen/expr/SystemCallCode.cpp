// System function calls: the code with derivatives, the plain text of the call; $temperature
// reads the evaluation data directly in the evaluation block.
#include "functions/SimulatorQuery.h"
#include "functions/SystemCall.h"

#include "codegen/expr/CodeValue.h"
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

} // namespace VLX
