// Identifiers: construction, copy with substitution and the net reference of an access
// argument; the rules that need the resolved symbol come with binding.
#include "ast/expr/SymbolicIdentifier.h"

#include <algorithm>
#include <functional>
#include <set>
#include <unordered_map>

#include "ast/expr/ExprPredicates.h"
#include "ast/expr/ExprTexts.h"
#include "ast/expr/IdentifierIndexBinding.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/StatementRep.h"
#include "ast/stmt/TopStmntContainer.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "module/SymbolKind.h"

namespace VLX {

SymbolicIdentifier::SymbolicIdentifier(TreeHost* context, const char* name, SelectList* indices,
    const SourceLocation& location, TopItem* owner)
    : GenericValue(context, owner, location), name_(name), indices_(indices)
{
}

SymbolicIdentifier::SymbolicIdentifier(TreeHost* context, NameList* path, SelectList* indices,
    const SourceLocation& location, TopItem* owner)
    : GenericValue(context, owner, location),
      name_(path && !path->empty() ? path->back() : nullptr), indices_(indices), path_(path)
{
}

ValueType SymbolicIdentifier::valueType() const
{
    return valueTypeOfSymbolKind(symbolKind_);
}

// An identifier is never a numeric literal, so nothing folds it.
double SymbolicIdentifier::evaluateConstant() const
{
    return 0.0;
}

namespace {

template <typename Test>
bool everyIndex(const SelectList* indices, Test test)
{
    if (!indices || !indices->indices()) return true;
    for (const GenericExpr* index : *indices->indices())
        if (index && !test(*index)) return false;
    return true;
}

} // namespace

bool SymbolicIdentifier::isStaticUnder(StaticQuery query) const
{
    switch (symbolKind_) {
    case 20:
    case 21:
    case 23:
    case 24:
        return everyIndex(
            indices_.get(), [query](const GenericExpr& e) { return e.isStaticUnder(query); });
    case 22:
        return true;
    case 34:
        return query.oomrCountsAsStatic;
    case 27:
    case 28:
        return parent() && parent()->isAnalogFunction();
    default:
        return false;
    }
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

bool SymbolicIdentifier::isBiasDependent() const
{
    switch (symbolKind_) {
    case 10:
    case 16:
        // The unknowns a variable depends on come from the data-flow state of the enclosing
        // statement; a variable outside any statement has none.
        if (!scope() || !symbol_) return false;
        if (VarDepState* state = dataFlowState())
            return !flowStateHasNoDependencies(*state, symbol_);
        return false;
    case 27:
        if (auto* function = dynamic_cast<AnalogFunctionSpec*>(parent()))
            return function->isBiasDependentArgument(resolvedName_);
        return false;
    default:
        return false;
    }
}

void SymbolicIdentifier::collectMatching(ExprCollection& found, const ExprPredicate& predicate)
{
    collectNode(found, predicate);
    if (indices_ && indices_->indices())
        for (GenericExpr* index : *indices_->indices())
            if (index) index->collectMatching(found, predicate);
}

void SymbolicIdentifier::errorAtName(const char* format, const std::string& argument) const
{
    raiseErrorAtName(context(), name_, format, argument.c_str());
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

NoiseSourceSet SymbolicIdentifier::noiseSources() const
{
    // Real variables and real arrays carry the noise sources their data-flow state records.
    if (symbolKind_ == 10 || symbolKind_ == 16) {
        VarDepState* state = dataFlowState();
        if (state && symbol_) return flowStateNoiseSources(*state, symbol_);
    }
    return {};
}

GenericExpr* SymbolicIdentifier::clone(const SubstitutionMap& map) const
{
    const GenericExpr* replacement = nullptr;
    if (name_) {
        auto found = map.find(name_);
        if (found != map.end()) replacement = found->second;
    }
    if (replacement) {
        if (!indices_) return cloneExpr(replacement);
        auto* named = dynamic_cast<const SymbolicIdentifier*>(replacement);
        if (!named) return cloneExpr(replacement);
        if (!named->indices_) {
            // An indexed reference under the new name.
            std::unique_ptr<SelectList> indices(SelectList::cloneWith(indices_.get(), map));
            auto* copy = new SymbolicIdentifier(
                context(), named->name_, indices.get(), location(), parent());
            indices.release();
            return copy;
        }
    }
    std::unique_ptr<SelectList> indices(SelectList::cloneWith(indices_.get(), map));
    SymbolicIdentifier* copy = path_
        ? new SymbolicIdentifier(context(), path_, indices.get(), location(), parent())
        : new SymbolicIdentifier(context(), name_, indices.get(), location(), parent());
    indices.release();
    return copy;
}

NetRef* SymbolicIdentifier::toNetReference(TopItem*) const
{
    if (indices_ && indices_->size() > 1)
        raiseErrorAtName(context(), name_, VLX_MSG(MultiDimensionalNetAccess));
    GenericExpr* index = nullptr;
    if (indices_ && indices_->size() == 1) index = cloneExpr(indices_->indices()->front());
    if (path_) return new NetRef(nullptr, index, path_);
    return new NetRef(name_, index, nullptr);
}

} // namespace VLX
