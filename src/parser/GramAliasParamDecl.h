// The item of `aliasparam alias = target;`.
#pragma once

#include "parser/GramModuleItem.h"

namespace VLX {

// Holds the two names of an alias until the item is declared, then passes them to the module or
// paramset. The names are borrowed pointers that must outlive the item, which neither copies nor
// frees them.
class GramAliasParamDecl : public GramModuleItem {
public:
    GramAliasParamDecl(const char* alias, const char* target, const SourceLocation& location)
        : GramModuleItem(location), alias_(alias), target_(target)
    {
    }

    const char* alias() const { return alias_; }
    const char* target() const { return target_; }

    void declareInModule(ModuleRep* module, NamedBlock* block) override;
    void declareInParamset(ParamsetRep* paramset) override;

private:
    const char* alias_;
    const char* target_;
};

} // namespace VLX
