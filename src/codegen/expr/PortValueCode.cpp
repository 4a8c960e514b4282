// The C text and the code with derivatives of a port access: the flow through the port branch.
#include "ast/expr/PortValue.h"
#include "codegen/expr/CTextHelpers.h"
#include "codegen/expr/CodeValue.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/ModuleRep.h"

namespace VLX {

std::string PortValue::toCText() const
{
    if (branchName_.empty()) return "0";
    ModuleRep* module = enclosingModule(this);
    if (module && module->isEmittingEvalBlock())
        return "realVars[_I_SOL" + symbolIdentifier(*module, branchName_, location()) + "]";
    return "VLX_I(" + storageText(*this, branchName_) + ", ldr, pInst)";
}

CodeValue* PortValue::generateCode(std::string& /*preCode*/, unsigned nextTemporary)
{
    int next = static_cast<int>(nextTemporary);
    if (branchName_.empty()) return new CodeValue("0", next);
    ModuleRep* module = enclosingModule(this);
    if (!module) raiseCompileError(location(), VLX_MSG(InternalPortAccessOutsideModule));
    // The evaluation block has no loader or instance: it reads the flow from its solution copy,
    // as the plain text does.
    auto* value = new CodeValue(toCText(), next);
    value->setDerivative(module->dependencyVarName(branchName_.c_str()), "1.0");
    return value;
}

} // namespace VLX
