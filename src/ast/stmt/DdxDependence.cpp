// The ddx requests of a module: a ddx operator whose operand reads a real variable that
// depends on the operator's unknown needs the variable's derivative where it was assigned, and
// every assignment that defines the variable, directly or through other variables, is told.
// The check runs with the statements' context checks, after the data-flow pass; it asks the
// module's data flow and is defined with the modules.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/ddxOp.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/DdxRequests.h"
#include "ast/stmt/StatementFlow.h"
#include "ast/stmt/StatementRep.h"
#include "ast/stmt/SystemTask.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "driver/Session.h"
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

std::size_t DdxChainTable::StepHash::operator()(const StepKey& key) const
{
    std::size_t base = std::hash<const void*>()(key.base);
    return base ^ (std::hash<const void*>()(key.op) + 0x9e3779b97f4a7c15ull + (base << 6) +
                      (base >> 2));
}

DdxChainTable::DdxChainTable()
{
    entries_.push_back({{}, nullptr, 0});
}

const DdxChainEntry* DdxChainTable::extend(const DdxChainEntry* base, ddxOp* op)
{
    auto found = extensions_.find({base, op});
    if (found != extensions_.end()) return found->second;
    std::vector<ddxOp*> chain;
    chain.reserve(base->chain.size() + 1);
    chain = base->chain;
    chain.push_back(op);
    entries_.push_back({std::move(chain), base, entries_.size()});
    const DdxChainEntry* entry = &entries_.back();
    extensions_.emplace(StepKey {base, op}, entry);
    return entry;
}

const DdxChainEntry* DdxChainTable::intern(const std::vector<ddxOp*>& chain)
{
    const DdxChainEntry* entry = empty();
    for (ddxOp* op : chain) entry = extend(entry, op);
    return entry;
}

bool DdxRequestSet::add(const DdxChainEntry* entry)
{
    if (holds(entry)) return false;
    std::size_t word = entry->number / 64;
    if (word >= held_.size()) held_.resize(word + 1, 0);
    held_[word] |= std::uint64_t(1) << (entry->number % 64);
    chains_.push_back(entry);
    ordered_ = false;
    return true;
}

void DdxRequestSet::remove(const DdxChainEntry* entry)
{
    if (!holds(entry)) return;
    held_[entry->number / 64] &= ~(std::uint64_t(1) << (entry->number % 64));
    // Taken back soon after its addition: it lies near the end.
    for (std::size_t at = chains_.size(); at-- > 0;) {
        if (chains_[at] != entry) continue;
        chains_.erase(chains_.begin() + static_cast<std::ptrdiff_t>(at));
        return;
    }
}

void DdxRequestSet::putInOrder() const
{
    // The order of a std::set of the chains. No chain is empty, and most differ in their first
    // operator.
    std::sort(chains_.begin(), chains_.end(), [](const DdxChainEntry* x, const DdxChainEntry* y) {
        const std::vector<ddxOp*>& a = x->chain;
        const std::vector<ddxOp*>& b = y->chain;
        if (a.front() != b.front()) return a.front() < b.front();
        return a < b;
    });
    ordered_ = true;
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
