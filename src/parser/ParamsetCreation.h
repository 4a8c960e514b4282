// What the grammar does at `endparamset`: creates the paramset, files it in the design and
// elaborates it at once.
#pragma once

#include "module/ParamsetRep.h"

class ParseContext;

namespace VLX {

// The declaration list (or none) and the statement list pass into the paramset; the
// paramset's index is the number of paramsets filed before it.
ParamsetRep* createParamset(ParseContext& context, const char* name, const char* moduleName,
    ItemList* declarations, ParamsetStatementList* statements);

} // namespace VLX
