// The declaration item of `ground n1, n2;`: the names of the nets that are ground.
#pragma once

#include "ast/expr/ParseAllocations.h"
#include "parser/GramModuleItem.h"

namespace VLX {

class GramGroundDecl : public GramModuleItem {
public:
    // The name list belongs to the allocation registry.
    GramGroundDecl(NameList* names, const SourceLocation& location)
        : GramModuleItem(location), m_names(names)
    {
    }

    const NameList* names() const { return m_names; }

    void declareInModule(ModuleRep* module, NamedBlock* block) override;
    void declareInParamset(ParamsetRep* paramset) override;

private:
    NameList* m_names;
};

} // namespace VLX
