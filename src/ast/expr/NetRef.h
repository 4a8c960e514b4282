// The grammar's records of the nets an access names: one net (a local name with an optional
// index, or the components of a hierarchical name) and an access with one or two nets.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "driver/ground/SourceLocation.h"

namespace VLX {

class GenericExpr;

// Components of a hierarchical name, each an interned text. The parse context's allocation
// registry owns every such list.
using NameList = std::vector<const char*>;
// Makes a new empty name list owned by the allocation registry.
using NameListFactory = std::function<NameList*()>;

struct NetRef {
    NetRef() = default;
    NetRef(const char* name, GenericExpr* index, NameList* path)
        : name(name), index(index), path(path)
    {
    }
    NetRef(const NetRef&) = delete;
    NetRef& operator=(const NetRef&) = delete;
    ~NetRef();

    const char* name = nullptr; // interned; the local net's identifier
    GenericExpr* index = nullptr; // owned until an access node takes it over
    NameList* path = nullptr; // not owned
};

struct BranchAccessRef {
    const char* accessName = nullptr; // interned
    std::unique_ptr<NetRef> first;
    std::unique_ptr<NetRef> second; // null for a one-net access
    SourceLocation firstLocation;
    SourceLocation secondLocation;
};

} // namespace VLX
