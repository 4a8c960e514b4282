// The ddx requests of a module: a ddx operator whose operand reads a real variable that
// depends on the operator's unknown needs the variable's derivative where it was assigned, and
// every assignment that defines the variable, directly or through other variables, is told.
// The check runs with the statements' context checks, after the data-flow pass.
#include <string>
#include <vector>

#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/ddxOp.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/StatementRep.h"
#include "deriv/ddx/Differentiator.h"
#include "driver/CompilerError.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"

namespace VLX {

void SymbolicIdentifier::checkDdxDependence(std::vector<ddxOp*> chain)
{
    const std::string name = symbol_ ? symbol_->hierarchicalName() : resolvedName_;
    if (symbolKind_ == 16)
        raiseCompileError(location(),
            "Unsupported feature: bias-dependendent arrays (%s) are not yet\nsupported inside "
            "ddx operators. Please use real scalar variables instead.",
            name.c_str());
    for (ddxOp* op = ddxScope_; op != nullptr; op = op->enclosingDdx()) chain.push_back(op);
    StatementRep* statement = scope();
    if (statement == nullptr) return;
    DefinitionTable& definitions = statement->definedNames();
    auto found = definitions.find(resolvedName_);
    if (found == definitions.end()) return;
    // The set may grow while requests travel on; walk a copy.
    std::vector<StatementRep*> defining(found->second.begin(), found->second.end());
    for (StatementRep* definition : defining) {
        if (definition == nullptr) continue;
        auto* assignment = dynamic_cast<AssignStmnt*>(definition);
        if (assignment == nullptr)
            raiseCompileError(location(),
                "Unsupported feature: real variable '%s' inside operator ddx\ndepends on a "
                "looping construct.",
                name.c_str());
        assignment->registerDdxRequest(chain);
    }
}

void SymbolicIdentifier::checkStatementContext(StatementRep*)
{
    // Inside a ddx operand a real variable or array that depends on the operator's unknown
    // needs its derivative where it was assigned.
    if (ddxScope_ == nullptr || (symbolKind_ != 10 && symbolKind_ != 16)) return;
    const BranchDiff* quantity = ddxScope_->branchDiff();
    ModuleRep* module = enclosingModule(this);
    if (quantity == nullptr || module == nullptr) return;
    if (!module->variableDependsOn(symbol_, quantity->name(), dataFlowState())) return;
    checkDdxDependence({});
}

} // namespace VLX
