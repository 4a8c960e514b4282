// The item of a Verilog `initial` block: its statement, handed to the module when the item
// declares itself.
#pragma once

#include "parser/GramModuleItem.h"

namespace VLX {

class StatementRep;

class GramInitialBlockDecl : public GramModuleItem {
public:
    // Takes the statement over.
    GramInitialBlockDecl(StatementRep* statement, const SourceLocation& location)
        : GramModuleItem(location), statement_(statement)
    {
    }
    ~GramInitialBlockDecl() override;

    StatementRep* statement() const { return statement_; }

    void declareInModule(ModuleRep* module, NamedBlock* block) override;
    void declareInParamset(ParamsetRep* paramset) override;

private:
    StatementRep* statement_;
};

} // namespace VLX
