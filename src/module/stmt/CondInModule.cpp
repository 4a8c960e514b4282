// How an `if` statement expands in module code: a condition that folds to a numeric literal
// under the module's parameter overrides picks its branch, any other has its calls expanded.
#include <memory>

#include "ast/expr/GenericExpr.h"
#include "ast/stmt/BlankStmnt.h"
#include "ast/stmt/CondStmnt.h"
#include "ast/stmt/ModuleCallExpansionSteps.h"
#include "module/ModuleRep.h"

namespace VLX {

StatementRep* CondStmnt::expandCallsInModule(ModuleRep* module, bool& keep)
{
    keep = false;
    expandChildInModule(then_, module);
    expandChildInModule(else_, module);
    adopt(then_);
    adopt(else_);

    SubstitutionMap overrides;
    for (const auto& entry : module->paramOverrides()) overrides.emplace(entry.first, entry.second);
    std::unique_ptr<GenericExpr> clone;
    if (!overrides.empty()) clone.reset(cloneExprWith(condition_, overrides));
    const GenericExpr* tested = clone ? clone.get() : condition_;
    if (tested != nullptr && tested->isNumericLiteral()) {
        // Any value but 0.0 (NaN included) selects the then-branch.
        bool takeThen = tested->evaluateConstant() != 0.0;
        StatementRep*& chosen = takeThen ? then_ : else_;
        StatementRep* result = chosen;
        chosen = nullptr;
        if (result == nullptr) {
            auto* blank = new BlankStmnt(context(), location(), std::string(), std::string());
            blank->setParent(module);
            result = blank;
        }
        result->setParentStatement(nullptr);
        return result;
    }
    clone.reset();
    keep = true;
    CallList calls;
    gatherCalls(condition_, *this, module, calls);
    return hoistInModule(calls, *this, module);
}

} // namespace VLX
