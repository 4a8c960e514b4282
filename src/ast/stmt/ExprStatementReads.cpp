// What expressions read of the statements around them: the data-flow state in force at an
// expression, whether an identifier is a genvar expression (a variable when it is set only from
// genvar expressions), the binding of identifiers inside an analog function, and the usage masks
// that stimuli and noise sources hand to their arguments.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ast/expr/AC_Stim.h"
#include "ast/expr/ExprTexts.h"
#include "ast/expr/GenericExpr.h"
#include "ast/expr/IdentifierIndexBinding.h"
#include "ast/expr/NoiseContrib.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/StatementFlow.h"
#include "ast/stmt/StatementRep.h"
#include "ast/stmt/TopStmntContainer.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "module/SymbolKind.h"

namespace VLX {

VarDepState* GenericExpr::dataFlowState() const
{
    return scope() ? scope()->inputState() : nullptr;
}

bool SymbolicIdentifier::isGenvarExpression() const
{
    switch (symbolKind_) {
    case 15:
    case 20:
    case 21:
        return true;
    case 10:
    case 11:
        return isSetOnlyFromGenvarExpressions();
    default:
        return false;
    }
}

// A variable counts as a genvar expression once the reaching-definitions pass has run over its
// tree and every definition that reaches this read is an assignment whose value is fixed before
// the analog evaluation. Definitions that read each other in a loop would ask the same question
// again: a read already under question answers false.
//
// The tree's container keeps the reads that one outermost question walks through and the
// answers found for them. Every step of the walk is a conjunction and a read met again on the
// walk answers false, so the answer of a read is the same whichever read asked for it: a read
// that reaches a read under question lies on a loop of definitions and answers false on its own
// as well. A definition's answer is made of the answers of its own reads and of the statements
// around it, so it too is the same for every read that asks and is kept beside them. The
// answers live only while the outermost question is open, over which nothing changes.
bool SymbolicIdentifier::isSetOnlyFromGenvarExpressions() const
{
    StatementRep* statement = scope();
    if (statement == nullptr) return false;
    TopStmntContainer* top = statement->topContainer();
    if (top == nullptr || !top->staticAnalysisReady()) return false;
    const auto reaching = statement->outStateTable().find(resolvedName_);
    const auto firstPass = statement->definedNames().find(resolvedName_);
    if (reaching == statement->outStateTable().end() ||
        firstPass == statement->definedNames().end())
        return false;

    TopStmntContainer::GenvarReadWalk& walk = top->genvarReadWalk();
    const auto known = walk.answered.find(this);
    if (known != walk.answered.end()) return known->second;
    if (!walk.underQuestion.insert(this).second) return false;
    struct Release {
        TopStmntContainer::GenvarReadWalk& walk;
        const SymbolicIdentifier* read;
        ~Release()
        {
            walk.underQuestion.erase(read);
            if (walk.underQuestion.empty()) {
                walk.answered.clear();
                walk.trackedDefinitions.clear();
            }
        }
    } release {walk, this};

    // Both passes number the definitions alike, so that a first pass that holds every reaching
    // definition is one test of words; only otherwise is each definition looked up. The answer
    // does not depend on the order the definitions are asked in, so they are taken in the order
    // of their slots, without sorting the set (a read of a long chain of definitions is reached
    // by all of them, and a sorted copy per read grows with the square of the chain).
    const bool allInFirstPass = firstPass->second.includes(reaching->second);
    const std::vector<StatementRep*>* firstPassMembers =
        allInFirstPass ? nullptr : &firstPass->second.members();
    bool answer = reaching->second.everyMember([&](StatementRep* definition) {
        if (firstPassMembers != nullptr &&
            !std::binary_search(firstPassMembers->begin(), firstPassMembers->end(), definition,
                std::less<StatementRep*>()))
            return false;
        if (definition == nullptr || definition == statement) return true;
        // Many reads of one question share their definitions; each is asked once.
        const auto held = walk.trackedDefinitions.find(definition);
        if (held != walk.trackedDefinitions.end()) return held->second;
        const bool tracked = definition->isTrackedAssignment();
        walk.trackedDefinitions.emplace(definition, tracked);
        return tracked;
    });
    walk.answered.emplace(this, answer);
    return answer;
}

void SymbolicIdentifier::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    std::string name = name_ ? name_ : "";
    if (path_ && path_->size() != 1)
        errorAtName(VLX_MSG(HierarchicalPathsNotSupported), joinHierarchicalPath(*path_, "."));
    resolvedName_ = name;
    displayName_ = name;
    bindIndices([&](GenericExpr& e) { e.bindInAnalogFunction(scope, owner); });
    symbolKind_ = owner ? owner->getSymbolKind(name.c_str()) : 0;
    switch (symbolKind_) {
    case 16:
    case 17:
    case 23:
    case 24:
        if (!hasIndices()) errorAtName(VLX_MSG(MissingArrayIndexUsing), name);
        break;
    case 11:
    case 13:
    case 14:
    case 15:
    case 21:
        break;
    case 10:
    case 12:
    case 20:
    case 27:
    case 28:
    case 29:
        if (hasIndices()) errorAtName(VLX_MSG(AttemptIndexNonArray), name);
        break;
    case 0:
        errorAtName(VLX_MSG(SymbolNotDefined), name);
    case 22:
        errorAtName(VLX_MSG(StringParameterNotAllowed), name);
    default:
        errorAtName(VLX_MSG(SymbolNeitherFunctionParameter), name);
    }
    if (auto* function = dynamic_cast<AnalogFunctionSpec*>(owner))
        symbol_ = function->findVariable(resolvedName_);
    if (scope && isVariableSymbolKind(symbolKind_)) scope->addNamesOf(resolvedName_, this);
}

void AC_Stim::propagateFlagsToArguments(const DefinitionTable& definitions)
{
    for (auto& expression : expressions_)
        propagateDependencyFlags(expression.get(), definitions, 16u, 0u);
}

void FlickerNoise::propagateFlagsToArguments(const DefinitionTable& definitions)
{
    propagateDependencyFlags(power_.get(), definitions, 8u, 0u);
    propagateDependencyFlags(exponent_.get(), definitions, 8u, 0u);
}

void WhiteNoise::propagateFlagsToArguments(const DefinitionTable& definitions)
{
    propagateDependencyFlags(power_.get(), definitions, 8u, 0u);
}

} // namespace VLX
