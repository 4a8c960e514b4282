// The event-controlled statement `@(event or event ...) statement`.
#pragma once

#include "ast/stmt/Event.h"
#include "ast/stmt/StatementRep.h"

namespace VLX {

class EventBlockStmnt : public StatementRep {
public:
    void debugPrint(std::string& text, int depth) const override;
    // Takes the event list and the statement over.
    EventBlockStmnt(
        TreeHost* context, EventList* events, StatementRep* body, const SourceLocation& location);
    ~EventBlockStmnt() override;

    const EventList& events() const { return *events_; }
    StatementRep* body() const { return body_; }
    // True when any event is not an initial_step or final_step event.
    bool hasNonStepEvent() const;

    bool isEventBlock() const override { return true; }
    const char* className() const override { return "EventBlockStmnt"; }
    // The mode form: the statement's part of a slice of the analog block (codegen/stmt).
    void emitModeText(EmitContext& ctx, int mode) override;
    StatementRep* cloneSubstituted(const SubstitutionMap& map) const override;
    bool accept(StatementVisitor& visitor) override;
    void traverse(StmntAction& action) override;
    bool inStaticContext() const override;

    // --- Statement passes: checks, classification, data flow and expansion -----------------
    StatementRep* expandCallsInFunction(AnalogFunctionSpec* function, bool& keep) override;
    StatementRep* expandCallsInModule(ModuleRep* module, bool& keep) override;
    void checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void checkInAnalogFunction(
        TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void scanExpressions(ModuleRep* module) override;
    bool inInitialStep() const override;
    bool decidesInitialStep() const override { return true; }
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
    // Appends "_evt<n> = <signal call>;" per event ("int " first with the initial-step flag,
    // which keeps only the initial-step events that apply in DC); true when one of them does.
    bool emitEventFlags(std::string& text, bool withoutDerivatives, bool initialStepOnly);

private:
    EventList* events_;
    StatementRep* body_;
    bool resolving_ = false;
};

} // namespace VLX
