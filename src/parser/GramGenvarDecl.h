// The item of `genvar i, j;`.
#pragma once

#include "ast/expr/ParseAllocations.h"
#include "parser/GramModuleItem.h"

namespace VLX {

class GramGenvarDecl : public GramModuleItem {
public:
    // The name list belongs to the allocation registry; the item copies the names.
    GramGenvarDecl(const NameList* names, const SourceLocation& location) : GramModuleItem(location)
    {
        if (names != nullptr) names_ = *names;
    }

    const NameList& names() const { return names_; }

    void declareInModule(ModuleRep* module, NamedBlock* block) override;
    void declareInParamset(ParamsetRep* paramset) override;

private:
    NameList names_;
};

} // namespace VLX
