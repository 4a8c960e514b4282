// The assignment `.name = value;` of a module parameter inside a paramset.
#pragma once

#include <string>

#include "ast/stmt/StatementRep.h"

namespace VLX {

class ParamsetAssignStmnt : public StatementRep {
public:
    // Takes the value over.
    ParamsetAssignStmnt(ParseContext* context, const char* name, GenericExpr* value,
        const SourceLocation& location);
    ~ParamsetAssignStmnt() override;

    const char* parameterName() const { return name_; }
    GenericExpr* value() const { return value_; }
    // ".name" once the paramset check has stored it; empty before.
    const std::string& dottedName() const { return dottedName_; }

    const char* className() const override { return "ParamsetAssignStmnt"; }
    // Not copied.
    StatementRep* cloneSubstituted(const SubstitutionMap& /*map*/) const override
    {
        return nullptr;
    }
    bool inStaticContext() const override { return false; }
    // Nothing below it to reset.
    void resetFlowState() override { }

private:
    const char* name_;
    GenericExpr* value_;
    std::string dottedName_;
};

} // namespace VLX
