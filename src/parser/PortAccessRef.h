// The grammar's record of a port access acc(<p>): the access name and the port's net.
#pragma once

#include <memory>

#include "ast/expr/NetRef.h"

namespace VLX {

struct PortAccessRef {
    const char* accessName = nullptr; // interned
    std::unique_ptr<NetRef> port;
};

} // namespace VLX
