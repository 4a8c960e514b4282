// The small steps of the instantiation actions: instance entries from their names, and the
// ordered and named connection lists.
#pragma once

#include "module/ModuleInstanceRecords.h"

class ParseContext;

namespace VLX {

// An entry with the name and a copy of the attributes of the record, which it deletes.
InstanceEntry* newInstanceEntry(void* instanceName, RangePair* range);
// Appends the entry to the list (a new list for none) and returns the list.
InstanceList* appendInstance(void* list, void* entry);
// A position without expression, located where it was written.
ConnTerm* emptyConnection(ParseContext* context, const SourceLocation& location);
// Appends the term to the list (a new list for none) and returns the list.
ConnTermList* appendConnection(void* list, ConnTerm* term);
// Records `.port(term)` in the connections (new ones for none) and returns them.
NamedConnections* addNamedConnection(void* connections, const char* port, ConnTerm* term);

} // namespace VLX
