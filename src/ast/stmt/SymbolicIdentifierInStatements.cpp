// What an identifier reads of the statements around it: whether it is a genvar expression (a
// variable when it is set only from genvar expressions), its binding inside an analog function,
// and the ddx requests it hands on. A ddx operator whose operand reads a real variable that
// depends on the operator's unknown needs the variable's derivative where it was assigned, and
// every assignment that defines the variable, directly or through other variables, is told. The
// check runs with the statements' context checks, after the data-flow pass.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ast/expr/ExprTexts.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/ddxOp.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/DdxRequests.h"
#include "ast/stmt/StatementFlow.h"
#include "ast/stmt/StatementRep.h"
#include "ast/stmt/SystemTask.h"
#include "ast/stmt/TopStmntContainer.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/session/Session.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"

namespace VLX {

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
    // A read answered already passed the look-ups below.
    TopStmntContainer::GenvarReadWalk& walk = top->genvarReadWalk();
    const auto known = walk.answered.find(this);
    if (known != walk.answered.end()) return known->second;
    const auto reaching = statement->outStateTable().find(resolvedName_);
    const auto firstPass = statement->definedNames().find(resolvedName_);
    if (reaching == statement->outStateTable().end() ||
        firstPass == statement->definedNames().end())
        return false;

    if (!walk.underQuestion.insert(this).second) return false;
    struct Release {
        TopStmntContainer::GenvarReadWalk& walk;
        const SymbolicIdentifier* read;
        ~Release()
        {
            walk.underQuestion.erase(read);
            if (walk.underQuestion.empty()) walk.clearAnswers();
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
    const DefinitionSet* definitions = ddxDefinitions();
    if (definitions == nullptr) return;
    const DdxChainEntry* entry = ddxChainTableOf(*this).intern(chain);
    // Outside a running walk the request's closure is registered at once; when the walk would
    // fail on the way it runs in its order, which reports the failure it meets first.
    if (flowWalksOf(*this).ddxWalk == nullptr &&
        registerDdxClosure(*definitions, ddxRequestAt(*this, entry)))
        return;
    requestDdxOf(*definitions, entry);
}

void SymbolicIdentifier::checkDdxDependence(
    const DdxChainEntry* chain, const DefinitionSet* definitions)
{
    if (symbolKind_ == 16)
        raiseCompileError(
            location(), VLX_MSG(UnsupportedFeatureBiasDependendent), ddxMessageName().c_str());
    if (definitions != nullptr) requestDdxOf(*definitions, chain);
}

void SymbolicIdentifier::requestDdxOf(const DefinitionSet& definitions, const DdxChainEntry* chain)
{
    // The operators around the identifier differentiate first, innermost first, and the chain
    // handed on by the assignment the identifier's value feeds after them: the order in which
    // the operators' code reads the derivatives. Outside ddx the request is the chain itself.
    const DdxChainEntry* request = ddxRequestAt(*this, chain);
    const std::vector<StatementRep*>& members = definitions.members();
    // One definition: its step would be the only one and would run next, so the definition is
    // asked here (it ends at once when it holds the request already).
    if (members.size() == 1) {
        requestDdxFrom(members.front(), request);
        return;
    }
    // A definition that holds the request already would make a step that ends at once: a held
    // request passed the depth check when it was registered, and only assignments hold. The
    // chains an assignment holds only grow, so it still holds the request when the step would
    // run; so for a scan task that holds it. Any other definition keeps its step, which fails.
    auto needsStep = [request](StatementRep* definition) {
        if (definition == nullptr) return false;
        if (AssignStmnt* assignment = definition->asAssignment())
            return !assignment->ddxRequests().holds(request);
        auto* scan = dynamic_cast<ScanTask*>(definition);
        return scan == nullptr || !scan->ddxRequests().holds(request);
    };
    auto first = std::find_if(members.begin(), members.end(), needsStep);
    if (first == members.end()) return;
    DdxStepBatch steps(*this);
    for (auto definition = first; definition != members.end(); ++definition)
        if (definition == first || needsStep(*definition))
            steps.add({DdxStep::Kind::Definition, this, *definition, nullptr, request, nullptr});
    steps.run();
}

void SymbolicIdentifier::requestDdxFrom(StatementRep* definition, const DdxChainEntry* request)
{
    if (definition == nullptr) return;
    AssignStmnt* assignment = definition->asAssignment();
    if (assignment != nullptr) {
        assignment->registerDdxRequest(request);
        return;
    }
    // A scan task keeps the definitions before it: they take the request as well.
    if (auto* scan = dynamic_cast<ScanTask*>(definition)) {
        if (!request->chain.empty()) scan->addDdxRequest(request);
        return;
    }
    raiseCompileError(location(), VLX_MSG(UnsupportedFeatureRealVariable), ddxMessageName().c_str());
}

} // namespace VLX
