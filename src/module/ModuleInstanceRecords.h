// The records the grammar collects for a module instantiation: the module type with its '#',
// instance names, connections (ordered and named), named parameter values and the instances.
#pragma once

#include <memory>
#include <vector>

#include "ast/expr/AttributeList.h"
#include "ast/expr/ConnTerm.h"
#include "ast/expr/ParseAllocations.h"
#include "driver/ground/SourceLocation.h"

namespace VLX {

class GenericExpr;

// Connections in position order; an empty position holds a term without expression.
using ConnTermList = std::vector<std::unique_ptr<ConnTerm>>;

// `m #`: the module name and where the '#' stands.
struct ModuleTypeRef {
    const char* name = nullptr;
    SourceLocation hashLocation;
};

// An instance name with the attributes written in front of it.
struct InstanceName {
    const char* name = nullptr;
    std::unique_ptr<AttributeList> attributes;
};

// `.port(term)` connections; a port written without a term is not recorded.
struct NamedConnections {
    std::vector<const char*> ports;
    ConnTermList terms; // parallel to the ports
};

// `.name(value)` in a parameter value list.
struct NamedParamValue {
    const char* name = nullptr;
    std::unique_ptr<GenericExpr> value;
    const char* spare = nullptr;
};
using NamedParamValueList = std::vector<NamedParamValue>;

// One instance of an instantiation. Named instances keep the default location; an instance
// without name is located at its opening parenthesis.
struct InstanceEntry {
    const char* name = nullptr;
    AttributeList attributes;
    std::unique_ptr<ConnTermList> ordered;
    std::unique_ptr<NamedConnections> named;
    RangePair* range = nullptr; // owned by the allocation registry
    SourceLocation location;
};
using InstanceList = std::vector<std::unique_ptr<InstanceEntry>>;

} // namespace VLX
