// Reading the inherited connection from an attribute list.
#include "module/InheritedConnection.h"

#include <cstring>

#include "parser/GramAttribute.h"

namespace VLX {

// Picks the two inherited-connection attributes out of an attribute list and returns them as one
// record. Without a property name the result is null, even if a default value was given; when an
// attribute is repeated, the last one wins.
std::unique_ptr<InheritedConnection> readInheritedConnection(const AttributeList* attributes)
{
    if (attributes == nullptr) return nullptr;
    InheritedConnection connection;
    for (const auto& attribute : *attributes) {
        // strcmp needs a real string, so empty entries and unnamed attributes are skipped.
        if (!attribute || attribute->name() == nullptr) continue;
        if (std::strcmp(attribute->name(), "inh_conn_prop_name") == 0)
            connection.propertyName = attribute->stringValue();
        else if (std::strcmp(attribute->name(), "inh_conn_def_value") == 0)
            connection.defaultValue = attribute->stringValue();
    }
    if (connection.propertyName.empty()) return nullptr;
    return std::make_unique<InheritedConnection>(std::move(connection));
}

} // namespace VLX
