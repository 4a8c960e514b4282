// The item of an `analog` or `analog initial` block: the block's statement, handed to the
// module when the item declares itself.
#pragma once

#include "parser/GramModuleItem.h"

namespace VLX {

class StatementRep;

class GramAnalogBlockDecl : public GramModuleItem {
public:
    // Takes the statement over; kind is "analog_initial" or none.
    GramAnalogBlockDecl(StatementRep* statement, const char* kind, const SourceLocation& location)
        : GramModuleItem(location), statement_(statement), kind_(kind)
    {
    }
    ~GramAnalogBlockDecl() override;

    StatementRep* statement() const { return statement_; }
    const char* kind() const { return kind_; }
    bool isInitial() const { return kind_ != nullptr; }

    void declareInModule(ModuleRep* module, NamedBlock* block) override;
    void declareInParamset(ParamsetRep* paramset) override;

private:
    StatementRep* statement_;
    const char* kind_;
};

} // namespace VLX
