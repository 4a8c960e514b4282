// The loop `repeat (count) body`.
#pragma once

#include <string>

#include "ast/stmt/StatementRep.h"

namespace VLX {

class RepeatStmnt : public StatementRep {
public:
    void debugPrint(std::string& text, int depth) const override;
    // Takes the count and the body over.
    RepeatStmnt(
        TreeHost* context, GenericExpr* count, StatementRep* body, const SourceLocation& location);
    ~RepeatStmnt() override;

    GenericExpr* count() const { return count_; }
    // The loop's counter number; -1 until the context checks give it one.
    int counterNumber() const { return counterNumber_; }
    void setCounterNumber(int number) { counterNumber_ = number; }
    StatementRep* body() const { return body_; }
    // The C `for` header of the loop, without line end or brace.
    std::string loopHeader() const;

    const char* className() const override { return "RepeatStmnt"; }
    // The mode form: the statement's part of a slice of the analog block (codegen/stmt).
    void emitModeText(EmitContext& ctx, int mode) override;
    StatementRep* cloneSubstituted(const SubstitutionMap& map) const override;
    bool accept(StatementVisitor& visitor) override;
    void traverse(StmntAction& action) override;
    bool inStaticContext() const override { return false; }

    // --- Statement passes: checks, classification, data flow and expansion -----------------
    StatementRep* expandCallsInFunction(AnalogFunctionSpec* function, bool& keep) override;
    StatementRep* expandCallsInModule(ModuleRep* module, bool& keep) override;
    void checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void checkInAnalogFunction(
        TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void scanExpressions(ModuleRep* module) override;
    void classifyFlow(FlowContext& flow) override;
    void registerInvariance() override;
    void branchCensus(BranchCensus& census) override;
    VarDepState* propagateDependencies(VarDepState* entry) override;
    void registerBranches(ModuleRep* module) override;
    void trackDefinitions(VarDefTable& table, int pass) override;
    void propagateFlags() override;

    // --- Load code (codegen/stmt) ------------------------------------------------------------
    void emitLoadCode(EmitContext& ctx) override;
    // --- Evaluation code (codegen/stmt) ------------------------------------------------------
    void emitEvalCode(EmitContext& ctx) override;

private:
    GenericExpr* count_;
    StatementRep* body_;
    int counterNumber_ = -1;
};

} // namespace VLX
