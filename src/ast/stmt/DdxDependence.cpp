// The ddx requests of a module: a ddx operator whose operand reads a real variable that
// depends on the operator's unknown needs the variable's derivative where it was assigned, and
// every assignment that defines the variable, directly or through other variables, is told.
// The check runs with the statements' context checks, after the data-flow pass.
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

std::string SymbolicIdentifier::ddxMessageName() const
{
    return symbol_ ? symbol_->hierarchicalName() : resolvedName_;
}

const DefinitionSet* SymbolicIdentifier::ddxDefinitions() const
{
    StatementRep* statement = scope();
    if (statement == nullptr) return nullptr;
    DefinitionTable& definitions = statement->definedNames();
    auto found = definitions.find(resolvedName_);
    return found != definitions.end() ? &found->second : nullptr;
}

void SymbolicIdentifier::checkDdxDependence(const std::vector<ddxOp*>& chain)
{
    if (symbolKind_ == 16)
        raiseCompileError(
            location(), VLX_MSG(UnsupportedFeatureBiasDependendent), ddxMessageName().c_str());
    if (const DefinitionSet* definitions = ddxDefinitions())
        requestDdxOf(*definitions, chain, nullptr);
}

void SymbolicIdentifier::checkDdxDependence(
    const std::vector<ddxOp*>* keptChain, const DefinitionSet* definitions)
{
    if (symbolKind_ == 16)
        raiseCompileError(
            location(), VLX_MSG(UnsupportedFeatureBiasDependendent), ddxMessageName().c_str());
    if (definitions != nullptr) requestDdxOf(*definitions, *keptChain, keptChain);
}

void SymbolicIdentifier::requestDdxOf(const DefinitionSet& definitions,
    const std::vector<ddxOp*>& chain, const std::vector<ddxOp*>* keptChain)
{
    // The operators around the identifier differentiate first, innermost first, and the chain
    // handed on by the assignment the identifier's value feeds after them: the order in which
    // the operators' code reads the derivatives. Outside ddx the request is the chain itself,
    // and a chain the walk keeps serves as the request as it is.
    std::vector<ddxOp*> own;
    const std::vector<ddxOp*>* request = ddxScope_ == nullptr ? keptChain : nullptr;
    if (request == nullptr) {
        for (ddxOp* op = ddxScope_; op != nullptr; op = op->enclosingDdx()) own.push_back(op);
        own.insert(own.end(), chain.begin(), chain.end());
    }
    const std::vector<ddxOp*>& asked = request != nullptr ? *request : own;
    const std::vector<StatementRep*>& members = definitions.members();
    // A chain the walk keeps, to one definition: the definition's step would be the only one
    // and would run next, so the definition is asked here (it ends at once when it holds the
    // request already).
    if (request != nullptr && members.size() == 1) {
        requestDdxFrom(members.front(), request);
        return;
    }
    // A request that every definition holds already would make steps that each end at once: a
    // held request passed the depth check when it was registered, and only assignments hold.
    bool allHeld = true;
    for (StatementRep* definition : members) {
        if (definition == nullptr) continue;
        AssignStmnt* assignment = definition->asAssignment();
        if (assignment == nullptr || assignment->ddxRequests().count(asked) == 0) {
            allHeld = false;
            break;
        }
    }
    if (allHeld) return;
    DdxStepBatch steps(*this);
    if (request == nullptr) request = steps.keep(std::move(own));
    for (StatementRep* definition : members)
        steps.add({DdxStep::Kind::Definition, this, definition, nullptr, request, nullptr});
    steps.run();
}

void SymbolicIdentifier::requestDdxFrom(
    StatementRep* definition, const std::vector<ddxOp*>* request)
{
    if (definition == nullptr) return;
    AssignStmnt* assignment = definition->asAssignment();
    if (assignment == nullptr)
        raiseCompileError(
            location(), VLX_MSG(UnsupportedFeatureRealVariable), ddxMessageName().c_str());
    assignment->registerDdxRequest(*request, request);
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
