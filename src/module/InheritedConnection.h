// The inherited connection of a net or port: a property name and its default value, read from
// the attributes inh_conn_prop_name and inh_conn_def_value. The module keeps one per net that
// carries it; the reading of the attributes is in parser/InheritedConnection.cpp.
#pragma once

#include <memory>
#include <string>

#include "ast/expr/AttributeList.h"

namespace VLX {

struct InheritedConnection {
    std::string propertyName;
    std::string defaultValue;
};

// The inherited connection written in the attributes (the last of each attribute wins); none
// when no property name is given.
std::unique_ptr<InheritedConnection> readInheritedConnection(const AttributeList* attributes);

} // namespace VLX
