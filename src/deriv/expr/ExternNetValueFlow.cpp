// The data flow and derivatives of accesses of nets outside the module.
#include "ast/expr/BinaryOperation.h"
#include "ast/expr/BranchValue.h"
#include "ast/expr/ExternNetValue.h"
#include "ast/expr/PortValue.h"
#include "ast/expr/ProxyExpr.h"
#include "ast/expr/QuestionColon.h"
#include "ast/expr/SmoothBooleanOperation.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/UnaryOperation.h"
#include "ast/expr/ddxOp.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "deriv/VarDepState.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

// Maps an access of an outside net to one linear unknown. The module supplies an index for the
// net's path, select index and access kind, and that index becomes the name from which the unknown
// is derived. Without a module, or for kinds other than 1 and 2, the answer is empty.
DependencyLevelMap ExternNetValue::dependencyLevels() const
{
    ModuleRep* module = enclosingModule(this);
    if (!module || (accessKind_ != 1 && accessKind_ != 2)) return {};
    int index =
        module->findNetOomr(path_, index_.get(), parameterNamed_ ? 2 : 1, accessKind_ == 2 ? 1 : 0);
    std::string name = "_netoomr" + std::to_string(index);
    return {{module->dependencyVarName(name.c_str()), 0}};
}

} // namespace VLX
