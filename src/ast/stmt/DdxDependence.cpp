// The ddx requests of a module: a ddx operator whose operand reads a real variable that
// depends on the operator's unknown needs the variable's derivative where it was assigned, and
// every assignment that defines the variable, directly or through other variables, is told.
// The check runs with the statements' context checks, after the data-flow pass.
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/ddxOp.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/StatementFlow.h"
#include "ast/stmt/StatementRep.h"
#include "deriv/ddx/Differentiator.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"

namespace VLX {

void SymbolicIdentifier::checkDdxDependence(std::vector<ddxOp*> chain)
{
    // The name only a message shows.
    auto name = [this] { return symbol_ ? symbol_->hierarchicalName() : resolvedName_; };
    if (symbolKind_ == 16)
        raiseCompileError(location(), VLX_MSG(UnsupportedFeatureBiasDependendent), name().c_str());
    // The operators around the identifier differentiate first, innermost first, and the chain
    // handed on by the assignment the identifier's value feeds after them: the order in which
    // the operators' code reads the derivatives.
    std::vector<ddxOp*> own;
    for (ddxOp* op = ddxScope_; op != nullptr; op = op->enclosingDdx()) own.push_back(op);
    chain.insert(chain.begin(), own.begin(), own.end());
    StatementRep* statement = scope();
    if (statement == nullptr) return;
    DefinitionTable& definitions = statement->definedNames();
    auto found = definitions.find(resolvedName_);
    if (found == definitions.end()) return;
    // The set may grow while requests travel on; walk a copy.
    auto request = std::make_shared<const std::vector<ddxOp*>>(std::move(chain));
    std::vector<std::function<void()>> steps;
    for (StatementRep* definition : found->second.members())
        steps.push_back([this, definition, request, name] {
            if (definition == nullptr) return;
            auto* assignment = dynamic_cast<AssignStmnt*>(definition);
            if (assignment == nullptr)
                raiseCompileError(
                    location(), VLX_MSG(UnsupportedFeatureRealVariable), name().c_str());
            assignment->registerDdxRequest(*request);
        });
    runDdxSteps(*this, std::move(steps));
}

void SymbolicIdentifier::checkStatementContext(StatementRep*)
{
    // Inside a ddx operand a real variable or array that depends on the unknown of one of the
    // operators around it needs its derivatives where it was assigned: an outer operator
    // differentiates what the inner ones leave of it (the derivative by a of x V(a) is x).
    if (ddxScope_ == nullptr || (symbolKind_ != 10 && symbolKind_ != 16)) return;
    ModuleRep* module = enclosingModule(this);
    if (module == nullptr) return;
    for (ddxOp* op = ddxScope_; op != nullptr; op = op->enclosingDdx()) {
        const BranchDiff* quantity = op->branchDiff();
        if (quantity != nullptr &&
            module->variableDependsOn(symbol_, quantity->unknownName(), dataFlowState())) {
            checkDdxDependence({});
            return;
        }
    }
}

} // namespace VLX
