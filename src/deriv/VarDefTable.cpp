// Reaching-definition tables of the data-flow pass.
#include "deriv/VarDefTable.h"

#include <algorithm>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/StatementRep.h"
#include "driver/Messages.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"
#include "parser/ParseContext.h"

namespace VLX {

VarDefTable::Definitions VarDefTable::definitionsOf(const std::string& name) const
{
    if (!names_) return Definitions();
    auto found = names_->numbers.find(name);
    if (found == names_->numbers.end() || found->second >= entries_.size()) return Definitions();
    const SharedDefinitions& definitions = entries_[found->second];
    return definitions ? *definitions : Definitions();
}

void VarDefTable::clear()
{
    names_.reset();
    entries_.clear();
    order_.reset();
}

size_t VarDefTable::numberOf(const std::string& name)
{
    if (!names_) names_ = std::make_shared<Names>();
    auto [found, added] = names_->numbers.emplace(name, names_->names.size());
    if (added) names_->names.push_back(name);
    return found->second;
}

VarDefTable::SharedDefinitions& VarDefTable::slot(size_t number)
{
    if (number >= entries_.size()) entries_.resize(number + 1);
    return entries_[number];
}

template <class Visit>
void VarDefTable::forEachOf(const VarDefTable& other, Visit visit)
{
    bool shared = names_ != nullptr && names_ == other.names_;
    for (size_t number = 0; number < other.entries_.size(); ++number) {
        const SharedDefinitions& definitions = other.entries_[number];
        if (!definitions) continue;
        visit(shared ? number : numberOf(other.names_->names[number]), definitions);
    }
}

namespace {

// True when every definition of `part` is one of `whole`.
bool includes(const VarDefTable::Definitions& whole, const VarDefTable::Definitions& part)
{
    if (part.size() > whole.size()) return false;
    for (StatementRep* statement : part)
        if (whole.count(statement) == 0) return false;
    return true;
}

// The set `into` with the definitions of `from` added; shared, not copied, where one of the
// two holds the other.
std::shared_ptr<const VarDefTable::Definitions> unionOf(
    const std::shared_ptr<const VarDefTable::Definitions>& into,
    const std::shared_ptr<const VarDefTable::Definitions>& from)
{
    if (into == from || includes(*into, *from)) return into;
    if (includes(*from, *into)) return from;
    auto merged = std::make_shared<VarDefTable::Definitions>(*into);
    merged->insert(from->begin(), from->end());
    return merged;
}

// A variable whose declaration settles its value (initialised there, or owned by the digital
// domain) is left out of the never-set warning and the initial-step-only set.
bool settledByDeclaration(const Symbol* symbol)
{
    return symbol != nullptr && (symbol->assignState() == 2 || symbol->domain() > 1);
}

} // namespace

void VarDefTable::initUndefined(const std::vector<std::string>& names)
{
    clear();
    auto order = std::make_shared<std::vector<std::string>>();
    auto undefined = std::make_shared<const Definitions>(Definitions {nullptr});
    for (const std::string& name : names) {
        SharedDefinitions& definitions = slot(numberOf(name));
        if (definitions) continue;
        definitions = undefined;
        order->push_back(name);
    }
    order_ = std::move(order);
}

void VarDefTable::reportNeverSet(ModuleRep& module) const
{
    if (!order_) return;
    for (const std::string& name : *order_) {
        const Definitions definitions = definitionsOf(name);
        if (definitions.size() != 1 || *definitions.begin() != nullptr) continue;
        const Symbol* symbol = module.findSymbol(name);
        if (settledByDeclaration(symbol)) continue;
        if (symbol != nullptr && (symbol->initialExpression() != nullptr || symbol->digRef() != 0))
            continue;
        // A genvar takes its values from loop control alone, also from generate loops among
        // the module items, which no statement pass sees.
        if (symbol != nullptr && symbol->kind() == SymbolGenvar) continue;
        warn(1, module.context(), "Variable '%s' in module '%s' is never set.", name.c_str(),
            module.name() ? module.name() : "");
    }
}

std::set<std::string> VarDefTable::collectInitialStepOnly(const ModuleRep& module) const
{
    std::set<std::string> names;
    for (size_t number = 0; number < entries_.size(); ++number) {
        const SharedDefinitions& definitions = entries_[number];
        if (!definitions) continue;
        const std::string& name = names_->names[number];
        if (settledByDeclaration(module.findSymbol(name))) continue;
        bool initialOnly = true;
        for (StatementRep* statement : *definitions)
            if (statement != nullptr && !statement->inInitialStep()) initialOnly = false;
        if (initialOnly) names.insert(name);
    }
    return names;
}

void VarDefTable::recordExprTargets(GenericExpr* expression, StatementRep* statement)
{
    if (expression == nullptr) return;
    ExprCollection written;
    expression->collectWrittenVariables(written);
    for (GenericExpr* target : written) {
        auto* identifier = dynamic_cast<SymbolicIdentifier*>(target);
        const Symbol* symbol = identifier ? identifier->symbol() : nullptr;
        if (symbol == nullptr || symbol->assignState() == 2) continue;
        int kind = symbol->kind();
        if (kind != SymbolReal && kind != SymbolInteger && kind != SymbolString &&
            kind != SymbolRealArray && kind != SymbolIntegerArray)
            continue;
        const SelectList* indices = identifier->indexList();
        if (indices != nullptr && indices->size() != 0)
            addDefinition(symbol->key(), statement);
        else
            setDefinition(symbol->key(), statement);
    }
}

void VarDefTable::setDefinition(const std::string& name, StatementRep* statement)
{
    slot(numberOf(name)) = std::make_shared<const Definitions>(Definitions {statement});
}

void VarDefTable::addDefinition(const std::string& name, StatementRep* statement)
{
    SharedDefinitions& definitions = slot(numberOf(name));
    if (!definitions) {
        definitions = std::make_shared<const Definitions>(Definitions {statement});
        return;
    }
    if (definitions->count(statement) != 0) return;
    auto added = std::make_shared<Definitions>(*definitions);
    added->insert(statement);
    definitions = std::move(added);
}

void VarDefTable::mergeFrom(const VarDefTable& other)
{
    forEachOf(other, [this](size_t number, const SharedDefinitions& definitions) {
        SharedDefinitions& ours = slot(number);
        ours = ours ? unionOf(ours, definitions) : definitions;
    });
}

bool VarDefTable::covers(const VarDefTable& other) const
{
    bool shared = names_ != nullptr && names_ == other.names_;
    for (size_t number = 0; number < other.entries_.size(); ++number) {
        const SharedDefinitions& theirs = other.entries_[number];
        if (!theirs || theirs->empty()) continue;
        size_t ours = number;
        if (!shared) {
            if (!names_) return false;
            auto found = names_->numbers.find(other.names_->names[number]);
            if (found == names_->numbers.end()) return false;
            ours = found->second;
        }
        if (ours >= entries_.size() || !entries_[ours]) return false;
        if (entries_[ours] != theirs && !includes(*entries_[ours], *theirs)) return false;
    }
    return true;
}

void VarDefTable::setUnion(const VarDefTable& first, const VarDefTable& second)
{
    // The names of the first take its sets, then the second's are added to the names of
    // either; the names of neither keep theirs.
    if (names_ != nullptr && first.names_ == names_ && second.names_ == names_) {
        // Copies of one walk number their names alike: no name needs looking up.
        const auto& ours = first.entries_;
        const auto& theirs = second.entries_;
        if (entries_.size() < std::max(ours.size(), theirs.size()))
            entries_.resize(std::max(ours.size(), theirs.size()));
        for (size_t number = 0; number < ours.size(); ++number)
            if (ours[number]) entries_[number] = ours[number];
        for (size_t number = 0; number < theirs.size(); ++number) {
            if (!theirs[number]) continue;
            bool inFirst = number < ours.size() && ours[number];
            entries_[number] = inFirst ? unionOf(entries_[number], theirs[number]) : theirs[number];
        }
        return;
    }
    std::vector<bool> fromFirst(first.entries_.size());
    forEachOf(first, [this, &fromFirst](size_t number, const SharedDefinitions& definitions) {
        slot(number) = definitions;
        if (number >= fromFirst.size())
            fromFirst.resize(std::max(number + 1, 2 * fromFirst.size()));
        fromFirst[number] = true;
    });
    forEachOf(second, [this, &fromFirst](size_t number, const SharedDefinitions& definitions) {
        SharedDefinitions& ours = slot(number);
        bool inFirst = number < fromFirst.size() && fromFirst[number];
        ours = inFirst ? unionOf(ours, definitions) : definitions;
    });
}

} // namespace VLX
