// The statements `case`, `casex` and `casez` with their items.
#pragma once

#include <vector>

#include "ast/expr/ExprList.h"
#include "ast/stmt/StatementRep.h"

namespace VLX {

// One item: its values (none for `default`) and its statement.
struct CaseItem {
    ExprList* values = nullptr;
    StatementRep* statement = nullptr;
};

using CaseItemList = std::vector<CaseItem*>;

// Deletes every item with its values and statement, and the list; nothing for none.
void deleteCaseItemList(CaseItemList* items);

class CaseStmnt : public StatementRep {
public:
    void debugPrint(std::string& text, int depth) const override;
    // Takes the selector and the item list over; kind 0 `case`, 1 `casex`, 2 `casez`.
    CaseStmnt(TreeHost* context, GenericExpr* selector, CaseItemList* items, int kind,
        const SourceLocation& location);
    ~CaseStmnt() override;

    GenericExpr* selector() const { return selector_; }
    const CaseItemList* items() const { return items_; }
    int caseKind() const { return kind_; }

    const char* className() const override { return "CaseStmnt"; }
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
    // The C text of the case statement: form 0 with the items' load forms, 1 with their
    // evaluation forms, 2 with their mode texts under the mode word.
    void emitCaseCode(EmitContext& ctx, int form, int modeWord);

private:
    // The description passes of the mode texts: the item statements in their order, the
    // default last, with no C text built.
    void walkCaseItemsForDescription(const EmitContext& ctx, int modeWord);

    GenericExpr* selector_;
    CaseItemList* items_;
    int kind_;
};

} // namespace VLX
