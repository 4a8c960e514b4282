// Binding the port connections of a module's children in the module's view: every net a
// connection names becomes a connected symbol, a parameter passed to a port becomes an
// expression connection, and each concatenation used as a connection gets an implicit net of
// its own so that the connection can be written as one token.
#pragma once

#include <string>

#include "describe/ModuleView.h"

namespace VLX {

// The name of the implicit net of the concatenation at a position of a child's connection list.
std::string implicitConnectionNetName(const std::string& childCName, std::size_t position);

// Binds the connections of every child, children by instance name (equal names in the order
// added), terms in list order.
void bindChildConnections(ModuleView& module);

} // namespace VLX
