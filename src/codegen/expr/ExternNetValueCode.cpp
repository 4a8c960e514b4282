// The C text and the code with derivatives of an access to a net outside the module, through
// its registered out-of-module reference.
#include <string>

#include "ast/expr/ExternNetValue.h"
#include "codegen/expr/CodeValue.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/ModuleRep.h"

namespace VLX {

// The registry index of an out-of-module net access; an unregistered reference is an
// internal error, never a text.
static int netOomrIndex(const ExternNetValue& node, const ModuleRep* module)
{
    int index = module ? module->findNetOomr(node.netPath(), node.index(),
                             node.isParameterNamed() ? 2 : 1, node.accessKind() == 2 ? 1 : 0)
                       : -1;
    if (index < 0) {
        std::string name;
        for (const char* part : *node.netPath()) {
            if (!name.empty()) name += ".";
            name += part ? part : "";
        }
        raiseCompileError(node.location(), VLX_MSG(InternalOutModuleReferenceNot), name.c_str());
    }
    return index;
}

std::string ExternNetValue::toCText() const
{
    if (!path_ || (accessKind_ != 1 && accessKind_ != 2)) return std::string();
    int index = netOomrIndex(*this, enclosingModule(this));
    return std::string(accessKind_ == 1 ? "VLX_V" : "VLX_I") + "(pInst->netOOMR[" +
        std::to_string(index) + "], ldr, pInst)";
}

CodeValue* ExternNetValue::generateCode(std::string& /*preCode*/, unsigned nextTemporary)
{
    ModuleRep* module = enclosingModule(this);
    if (!module || !path_ || (accessKind_ != 1 && accessKind_ != 2))
        raiseCompileError(location(), VLX_MSG(InternalOutModuleNetAccess));
    std::string text = toCText();
    std::string unknown = "_netoomr" +
        std::to_string(module->findNetOomr(
            path_, index_.get(), parameterNamed_ ? 2 : 1, accessKind_ == 2 ? 1 : 0));
    auto* value = new CodeValue("(" + text + ")", static_cast<int>(nextTemporary));
    value->setDerivative(module->dependencyVarName(unknown.c_str()), "1.0");
    return value;
}

} // namespace VLX
