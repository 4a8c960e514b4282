// The small steps of the instantiation actions.
#include "parser/ModuleInstanceBuilding.h"

namespace VLX {

// Builds the instance entries and connection lists of an instantiation piece by piece. A list
// starts as null and is created by the first append, so the caller must carry on with the returned
// pointer. Lists travel as void pointers and must come from the matching function.
InstanceEntry* newInstanceEntry(void* instanceName, RangePair* range)
{
    // The record is freed on return, hence the copy of its attributes. It must not be null.
    std::unique_ptr<InstanceName> name(static_cast<InstanceName*>(instanceName));
    auto* entry = new InstanceEntry;
    entry->name = name->name;
    if (name->attributes) entry->attributes = *name->attributes;
    entry->range = range;
    return entry;
}

InstanceList* appendInstance(void* list, void* entry)
{
    auto* instances = list ? static_cast<InstanceList*>(list) : new InstanceList;
    instances->emplace_back(static_cast<InstanceEntry*>(entry));
    return instances;
}

ConnTerm* emptyConnection(ParseContext* context, const SourceLocation& location)
{
    return new ConnTerm(context, nullptr, location, location);
}

ConnTermList* appendConnection(void* list, ConnTerm* term)
{
    auto* terms = list ? static_cast<ConnTermList*>(list) : new ConnTermList;
    terms->emplace_back(term);
    return terms;
}

NamedConnections* addNamedConnection(void* connections, const char* port, ConnTerm* term)
{
    auto* named = connections ? static_cast<NamedConnections*>(connections) : new NamedConnections;
    // Port i belongs to term i, so both lists must grow together.
    named->ports.push_back(port);
    named->terms.emplace_back(term);
    return named;
}

} // namespace VLX
