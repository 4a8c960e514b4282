// Reaching-definition tables of the data-flow pass.
#include "deriv/VarDefTable.h"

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
    auto found = entries_.find(name);
    return found == entries_.end() ? Definitions() : found->second;
}

namespace {

// A variable whose declaration settles its value (initialised there, or owned by the digital
// domain) is left out of the never-set warning and the initial-step-only set.
bool settledByDeclaration(const Symbol* symbol)
{
    return symbol != nullptr && (symbol->assignState() == 2 || symbol->domain() > 1);
}

} // namespace

void VarDefTable::initUndefined(const std::vector<std::string>& names)
{
    entries_.clear();
    order_.clear();
    for (const std::string& name : names)
        if (entries_.emplace(name, Definitions {nullptr}).second) order_.push_back(name);
}

void VarDefTable::reportNeverSet(ModuleRep& module) const
{
    for (const std::string& name : order_) {
        const Definitions& definitions = entries_.at(name);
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
    for (const auto& [name, definitions] : entries_) {
        if (settledByDeclaration(module.findSymbol(name))) continue;
        bool initialOnly = true;
        for (StatementRep* statement : definitions)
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
    entries_[name] = Definitions {statement};
}

void VarDefTable::addDefinition(const std::string& name, StatementRep* statement)
{
    entries_[name].insert(statement);
}

void VarDefTable::mergeFrom(const VarDefTable& other)
{
    for (const auto& [name, definitions] : other.entries_)
        entries_[name].insert(definitions.begin(), definitions.end());
}

void VarDefTable::setUnion(const VarDefTable& first, const VarDefTable& second)
{
    for (const VarDefTable* table : {&first, &second})
        for (const auto& [name, definitions] : table->entries_) entries_[name].clear();
    for (const VarDefTable* table : {&first, &second})
        for (const auto& [name, definitions] : table->entries_)
            entries_[name].insert(definitions.begin(), definitions.end());
}

} // namespace VLX
