// Reaching-definition tables of the data-flow pass.
#include "deriv/VarDefTable.h"

namespace VLX {

VarDefTable::Definitions VarDefTable::definitionsOf(const std::string& name) const
{
    auto found = entries_.find(name);
    return found == entries_.end() ? Definitions() : found->second;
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
