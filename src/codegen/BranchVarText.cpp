// The C text of a solution variable of the module: a node, port or branch by its storage, an
// analog operator's state and an out-of-module net.
#include <string>

#include "codegen/ModuleCodeGen.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "functions/AnalogOperator.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// The C text of an analog operator's solution variable.
std::string operatorBranchVarText(const AnalogOperator& op, const std::string& stateName)
{
    return "VLX_getBranchVar_" + op.operatorName() + "(pPrivateInfo->_" + stateName + ")";
}

} // namespace

std::string branchVarText(const ModuleRep& module, const std::string& name)
{
    // A node whose ground name was dropped from its branch is empty: it is the ground too.
    if (name == "0" || name.empty()) return "0";
    if (Symbol* symbol = module.findSymbol(name)) {
        switch (symbol->kind()) {
        case SymbolScalarPort:
        case SymbolVectorPort:
        case SymbolRegPort:
        case SymbolRegVectorPort:
        case SymbolBranch:
        case SymbolInternalNode:
        case SymbolVectorNode:
        case SymbolReg:
        case SymbolRegArray:
            return module.getMangledSymbolName(name.c_str(), nullptr);
        default:
            break;
        }
    } else if (isOperatorTempName(name)) {
        if (AnalogOperator* op = module.findAnalogOperator(name))
            return operatorBranchVarText(*op, name);
    } else if (name.compare(0, 8, "_netoomr") == 0 && name.size() > 8 &&
        name.find_first_not_of("0123456789", 8) == std::string::npos) {
        return "pInst->netOOMR[" + name.substr(8) + "]";
    }
    raiseError(VLX_MSG(InternalSolutionVariableNoC), name.c_str());
}

} // namespace VLX
