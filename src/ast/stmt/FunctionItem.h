// One item line of an analog-function declaration: the keyword that opens it and the names it
// declares.
#pragma once

#include <string>
#include <vector>

#include "ast/stmt/VarDeclEntry.h"

namespace VLX {

struct FunctionItem {
    std::string keyword; // "input", "output", "inout", "real", "integer" or "string"
    std::vector<VarDeclEntry> names;
};

using FunctionItemList = std::vector<FunctionItem>;

} // namespace VLX
