// Identifiers: construction, copy with substitution and the net reference of an access
// argument; the rules that need the resolved symbol come with binding.
#include "ast/expr/SymbolicIdentifier.h"

#include <algorithm>
#include <functional>
#include <set>
#include <unordered_map>

#include "ast/expr/ExprPredicates.h"
#include "ast/expr/ExprTexts.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/StatementRep.h"
#include "ast/stmt/TopStmntContainer.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "module/ModuleRep.h"
#include "module/ParamsetRep.h"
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

// The kind and the symbol rule most reads out before the module's name sets are asked.
bool SymbolicIdentifier::isInvariant() const
{
    if (!symbol_ || symbol_->assignState() == 2) return false;
    switch (symbolKind_) {
    case 10:
    case 11:
    case 15:
    case 20:
    case 21:
    case 23:
    case 24:
        break;
    default:
        return false;
    }
    if (ModuleRep* module = enclosingModule(this)) {
        if (module->hasNonInvariantAssignment(resolvedName_) ||
            module->isMemoryState(resolvedName_))
            return false;
    }
    if (symbolKind_ == 10) {
        // A real variable is invariant when its data-flow entry at the reading statement has
        // neither dependencies nor noise sources; without a state nothing is known.
        const VarDepState* state = dataFlowState();
        return state != nullptr && flowStateHasNoDependencies(*state, symbol_) &&
            flowStateHasNoNoiseSources(*state, symbol_);
    }
    return everyIndex(indices_.get(), [](const GenericExpr& e) { return e.isInvariant(); });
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

bool SymbolicIdentifier::isDeclaredAsNet() const
{
    auto* module = dynamic_cast<ModuleRep*>(parent());
    if (!module) return false;
    const Symbol* symbol = module->findSymbol(resolvedName_);
    return symbol && symbol->assignState() == 2;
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

template <typename Bind>
void SymbolicIdentifier::bindIndices(Bind bind)
{
    if (!indices_ || !indices_->indices()) return;
    for (GenericExpr* index : *indices_->indices()) {
        if (!index) continue;
        bind(*index);
        if (index->valueType() != ValueInteger)
            raiseErrorAtName(context(), name_, VLX_MSG(NonIntegerTypeArray));
    }
}

void SymbolicIdentifier::bindInParamset(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    std::string name = name_ ? name_ : "";
    if (path_)
        errorAtName(
            VLX_MSG(HierarchicalPathsNotSupportedInside), joinHierarchicalPath(*path_, "."));
    resolvedName_ = name;
    displayName_ = name;
    bindIndices([&](GenericExpr& e) { e.bindInParamset(scope, owner); });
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
    case 20:
    case 27:
    case 28:
        if (hasIndices()) errorAtName(VLX_MSG(AttemptIndexNonArray), name);
        break;
    case 0:
        errorAtName(VLX_MSG(SymbolNotDefined), name);
    case 22:
        errorAtName(VLX_MSG(StringParameterNotAllowed), name);
    default:
        errorAtName(VLX_MSG(SymbolNeitherFunctionParameter), name);
    }
    auto* paramset = dynamic_cast<ParamsetRep*>(owner);
    if (paramset) {
        paramset->checkOutvarDependentUse(name_, scope);
        symbol_ = paramset->findSymbol(resolvedName_);
    }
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

void SymbolicIdentifier::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    ModuleRep* module = owner != nullptr ? owner->asModule() : nullptr;

    // Key and display name; in a module the scoped key comes with its symbol record. The key is
    // built where the identifier keeps it.
    std::string display;
    bool displaySet = false;
    Symbol* scopedSymbol = nullptr;
    bool symbolKnown = false;
    if (!path_ || path_->size() <= 1) {
        if (scope && module) {
            resolvedName_ = scope->resolveModuleKey(name_, *module, scopedSymbol);
            symbolKnown = true;
        } else {
            resolvedName_ =
                scope ? scope->resolveScopedName(name_, owner) : std::string(name_ ? name_ : "");
        }
    } else {
        StatementRep* block = nullptr;
        StatementRep* parentStatement = scope ? scope->parentStatement() : nullptr;
        if (parentStatement && parentStatement->isSequenceBlock())
            block = parentStatement->findNamedBlock(*path_);
        if (block) {
            const char* last = path_->back() ? path_->back() : "";
            resolvedName_ = block->scopePrefix(" ") + last;
            display = block->scopePrefix(".") + last;
            displaySet = true;
        } else {
            resolvedName_ = joinHierarchicalPath(*path_, " ");
        }
    }
    // Nothing below changes the key.
    const std::string& key = resolvedName_;
    if (displaySet)
        displayName_ = std::move(display);
    else
        displayName_ = key;
    if (key.empty())
        raiseCompileError(location(), VLX_MSG(SymbolNameUndefined), name_ ? name_ : "");

    // Kind, with parameter out-of-module references. In a module the symbol found here is the
    // record below unless the table has grown in between (its entries are only ever added).
    Symbol* found = nullptr;
    std::size_t tableSize = 0;
    if (module) {
        found = symbolKnown ? scopedSymbol : module->findSymbol(key);
        tableSize = module->symbols().size();
        symbolKind_ = found ? found->kind() : 0;
    } else {
        symbolKind_ = owner ? owner->getSymbolKind(key.c_str()) : 0;
    }
    if (module && path_) {
        if (module->bindingQueuedExpressions()) {
            if (symbolKind_ == 0) {
                std::string joined = joinHierarchicalPath(*path_, " ");
                if (!module->getSymbolKind(joined.c_str()))
                    module->defineSymbol(joined, SymbolParamOomr);
                symbolKind_ = module->getSymbolKind(key.c_str());
            }
        } else if (symbolKind_ == 0 || symbolKind_ == SymbolParamOomr) {
            module->addParamOomr(*path_);
            if (symbolKind_ == 0) symbolKind_ = module->getSymbolKind(key.c_str());
        }
    }

    bindIndices([&](GenericExpr& e) { e.bindInModule(scope, owner); });

    // Kind rules.
    int kind = symbolKind_;
    bool checked = false;
    if ((kind >= 16 && kind <= 19) || kind == 23 || kind == 24) {
        if (!hasIndices()) errorAtName(VLX_MSG(MissingArrayIndexUsing), displayName_);
        checked = true;
    } else if ((kind == 1 || kind == 2) && scope) {
        if (module && !module->nodeDiscipline(key.c_str())) module->setSymbolAssignState(key, 2);
        checked = true;
    } else if (kind == 2 || kind == 5 || kind == 11 || kind == 13 || kind == 14 || kind == 15 ||
        kind == 21) {
        checked = true;
    } else if (kind == 10 || kind == 12 || kind == 20 || kind == 22 || kind == 34 ||
        (kind != 0 && !scope)) {
        if (hasIndices()) errorAtName(VLX_MSG(AttemptIndexNonArray), displayName_);
        checked = true;
    } else if (module && module->symbolDomain(key) == 2) {
        checked = true;
    }
    if (!checked) {
        if (kind == SymbolAliasParam) {
            std::string target = module ? module->aliasTarget(key) : std::string();
            raiseCompileError(
                location(), VLX_MSG(AliasparamMayNotUsed), displayName_.c_str(), target.c_str());
        }
        if (kind == 0) errorAtName(VLX_MSG(SymbolNotDefined), displayName_);
        raiseErrorAtName(
            context(), name_, VLX_MSG(SymbolNeitherParameterNor), displayName_.c_str(), kind);
    }

    // Symbol record and its marks.
    if (module)
        symbol_ = module->symbols().size() == tableSize ? found : module->findSymbol(key);
    else
        symbol_ = nullptr;
    if (symbol_ && module) {
        if (scope && isVariableSymbolKind(kind)) scope->addNamesOf(key, this);
        if (scope) symbol_->markUsed();
        // The mark is only ever cleared: once it is, where this read stands changes nothing.
        if (symbol_->isEventOnly()) {
            bool inEvent = false;
            for (StatementRep* s = scope; s && !s->isAnalogBlock(); s = s->parentStatement()) {
                if (s->isEventBlock()) {
                    inEvent = true;
                    break;
                }
            }
            if (!inEvent) symbol_->clearEventOnly();
        }
    }
    ddxScope_ = module ? module->currentDdxScope() : nullptr;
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
