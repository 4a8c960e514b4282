// One parameter of a module structure, as its params line gives it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "modellib/AttrItem.h"
#include "modellib/PooledString.h"
#include "modellib/SexprNode.h"

namespace VLX {

struct ParamDef {
    // Type codes of the params lines.
    enum TypeCode { Integer = 0, Real = 1, String = 2, IntegerArray = 3, RealArray = 4, Other = 6 };

    ParamDef(const std::string& paramName, int typeCode, int offsetNumber, bool w);

    const char* nameText; // the character data of `name`, owned by the pool entry
    int type;
    int offset;
    PooledString name;
    SexprNode defaultExpr; // empty when absent
    std::unique_ptr<SexprPair> bounds; // none when absent
    std::vector<SexprNode> range;
    bool wFlag; // the line's kind token is "W"
    std::vector<AttrItem> attributes;
    std::vector<std::int64_t> dependents;
    std::size_t seq = 0;
    bool isInstanceParam;
    bool isTemperatureDependent = false;
};

// Stores the list as the parameter's attributes; a parameter that is not already an instance
// parameter becomes one when an item is named "vlx_instance_param".
void applyParamAttributes(ParamDef& param, std::vector<AttrItem> attributes);

// True when the tree holds a call form "($temperature" anywhere below an operator node.
bool hasTemperatureReference(const SexprNode& node);

} // namespace VLX
