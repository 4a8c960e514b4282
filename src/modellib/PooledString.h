// The interned string of the module structure model: equal texts share one pool entry, and
// copies compare by identity. One process-wide pool lives to the end of the run.
#pragma once

#include <string>

#include <boost/flyweight.hpp>

namespace VLX {

using PooledString = boost::flyweight<std::string>;

} // namespace VLX
