// The assignment `.name = value;` of a module parameter inside a paramset.
#pragma once

#include <string>

#include "ast/stmt/StatementRep.h"

namespace VLX {

class ParamsetAssignStmnt : public StatementRep {
public:
    void debugPrint(std::string& text, int depth) const override;
    // Takes the value over.
    ParamsetAssignStmnt(
        TreeHost* context, const char* name, GenericExpr* value, const SourceLocation& location);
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

    // --- Statement passes: checks, classification, data flow and expansion -----------------
    void checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void checkInAnalogFunction(
        TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void classifyFlow(FlowContext&) override { }
    VarDepState* propagateDependencies(VarDepState*) override { return nullptr; }
    StatementRep* expandCallsInFunction(AnalogFunctionSpec*, bool& keep) override
    {
        keep = true;
        return this;
    }
    StatementRep* expandCallsInModule(ModuleRep*, bool& keep) override
    {
        keep = true;
        return this;
    }

    // --- Evaluation code (codegen/stmt) ------------------------------------------------------
    void emitEvalCode(EmitContext& ctx) override;

private:
    const char* name_;
    GenericExpr* value_;
    std::string dottedName_;
};

} // namespace VLX
