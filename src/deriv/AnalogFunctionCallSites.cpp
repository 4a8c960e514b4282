// The call sites of an analog function: the functions whose bodies call it and the arguments
// that make its real arguments bias dependent, which the data-flow states of the call sites
// tell; the module's check that each function is defined before the functions that call it,
// and the step after it that analyses the call sites and bodies of the module's functions: the
// data flow of each body and the load code written from it.
#include "ast/stmt/AnalogFunctionSpec.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ast/expr/SymbolicIdentifier.h"
#include "deriv/VarDepState.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"
#include "driver/ground/VerilogaItem.h"
#include "functions/UserFunctionCall.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// True when an actual argument carries a solution-dependent value: noise sources, an AC
// stimulus, or a real variable that AC stimuli reach in the state.
bool argumentDependsOnSolution(GenericExpr& expression, const VarDepState* state)
{
    if (!expression.noiseSources().empty()) return true;
    ExprCollection stimuli;
    expression.collectMatching(stimuli, [](const GenericExpr& node, const ExprCollection&) {
        return node.acStimName() != nullptr;
    });
    if (!stimuli.empty()) return true;
    if (!state) return false;
    ExprCollection variables;
    expression.collectMatching(variables, [](const GenericExpr& node, const ExprCollection&) {
        auto* identifier = exprAs<const SymbolicIdentifier>(&node);
        return identifier && identifier->symbolKind() == SymbolReal;
    });
    for (GenericExpr* node : variables) {
        const Symbol* symbol = static_cast<SymbolicIdentifier*>(node)->symbol();
        if (symbol && !state->acStimNamesOf(symbol).empty()) return true;
    }
    return false;
}

} // namespace

std::vector<AnalogFunctionSpec*> AnalogFunctionSpec::callingFunctions() const
{
    std::map<std::string, AnalogFunctionSpec*> callers;
    for (UserFunctionCall* call : callSites_) {
        StatementRep* scope = call ? call->scope() : nullptr;
        if (!scope) continue;
        if (AnalogFunctionSpec* caller = enclosingAnalogFunction(scope))
            callers.emplace(caller->name() ? caller->name() : "", caller);
    }
    std::vector<AnalogFunctionSpec*> result;
    for (const auto& entry : callers) result.push_back(entry.second);
    return result;
}

void AnalogFunctionSpec::checkCallSites()
{
    for (UserFunctionCall* call : callSites_) {
        if (call == nullptr) continue;
        if (call->scope() == nullptr) {
            warnOrStrictErrorAtLocation(context(), call->location(),
                VLX_MSG(AnalogFunctionCalledOutside), call->name().c_str());
            continue;
        }
        size_t count = std::min(argumentNames_.size(), call->arguments().size());
        for (size_t position = 0; position < count; ++position) {
            const std::string& formal = argumentNames_[position];
            if (ownSymbolKind(formal.c_str()) != SymbolRealFunctionArg) continue;
            GenericExpr* actual = call->effectiveArgument(position);
            if (actual &&
                (actual->isBiasDependent() ||
                    argumentDependsOnSolution(*actual, call->scope()->inputState())))
                addBiasDependentArgument(formal, static_cast<int>(position));
        }
    }
    markCallSitesAnalysed();
}

// The body's data flow from a fresh state of the module, then its load code, which the
// function's C text holds.
void AnalogFunctionSpec::analyzeBody()
{
    if (!body_) return;
    body_->propagateDependencies(owningModule().newVarDepState(scopeNameSets(), nullptr));
    body_->emitLoadCode(codeText_, 4);
}

// The declaration order, once each function is found declared before the functions that call
// it, is the order of the functions' analysis.
AnalogFunctionOrder ModuleRep::checkAnalogFunctionOrder()
{
    AnalogFunctionOrder order;
    std::map<const AnalogFunctionSpec*, std::vector<AnalogFunctionSpec*>> callees;
    for (AnalogFunctionSpec* function : functions_)
        for (AnalogFunctionSpec* caller : function->callingFunctions()) {
            callees[caller].push_back(function);
            ++order.calls;
        }
    std::set<const AnalogFunctionSpec*> passed;
    for (AnalogFunctionSpec* function : functions_) {
        for (AnalogFunctionSpec* callee : callees[function])
            if (!passed.count(callee))
                raiseError(VLX_MSG(AnalogFunctionDefinedPrior),
                    callee->name() ? callee->name() : "", function->name() ? function->name() : "");
        passed.insert(function);
    }
    order.calleesFirst = functions_;
    return order;
}

// Last function of the order first: the functions that call one come after it, so their
// bodies' data flow has reached the calls when its call sites are examined. Each body's load
// code is written with its data flow (AnalogFunctionSpec::analyzeBody above).
void ModuleRep::analyseAnalogFunctionBodies(const AnalogFunctionOrder& order)
{
    // The order is the one the check returned for this module's functions.
    if (order.calleesFirst != functions_)
        raiseCompileError(headerLocation(), VLX_MSG(InternalNotAvailable), "the checked order",
            "the module's analog functions");
    const std::vector<AnalogFunctionSpec*>& functions = order.calleesFirst;
    for (auto function = functions.rbegin(); function != functions.rend(); ++function) {
        (*function)->checkCallSites();
        (*function)->analyzeBody();
    }
}

} // namespace VLX
