// The item of `defparam a.b.p = 2, q = 3;`: the assignments in source order.
#pragma once

#include <vector>

#include "ast/expr/ParseAllocations.h"
#include "parser/GramModuleItem.h"

namespace VLX {

class GenericExpr;

// One defparam assignment: the target path (owned by the allocation registry) and the value.
struct DefparamAssign {
    NameList* path = nullptr;
    GenericExpr* value = nullptr; // owned by the item until the module takes it over
};
using DefparamAssignList = std::vector<DefparamAssign>;

class GramDefparam : public GramModuleItem {
public:
    // Takes the list and the values over.
    GramDefparam(DefparamAssignList* assignments, const SourceLocation& location);
    ~GramDefparam() override;

    const DefparamAssignList& assignments() const { return assignments_; }

    void declareInModule(ModuleRep* module, NamedBlock* block) override;
    void declareInParamset(ParamsetRep* paramset) override;

private:
    DefparamAssignList assignments_;
};

} // namespace VLX
