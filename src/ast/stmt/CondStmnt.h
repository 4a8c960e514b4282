// The conditional statement `if (condition) then [else otherwise]`.
#pragma once

#include <cstddef>
#include <vector>

#include "ast/stmt/StatementRep.h"

namespace VLX {

class CondStmnt : public StatementRep {
public:
    void debugPrint(std::string& text, int depth) const override;
    // Takes the condition and both statements (the else part may be none) over.
    CondStmnt(TreeHost* context, GenericExpr* condition, StatementRep* thenPart,
        StatementRep* elsePart, const SourceLocation& location);
    ~CondStmnt() override;

    GenericExpr* condition() const override { return condition_; }
    StatementRep* thenPart() const { return then_; }
    StatementRep* elsePart() const { return else_; }
    // This conditional and those chained after it with "else if", in order, when they are more
    // than `arms`; empty otherwise.
    std::vector<CondStmnt*> elseIfChainLongerThan(std::size_t arms);
    CondStmnt* asConditional() override { return this; }

    const char* className() const override { return "CondStmnt"; }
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
    bool isCacheableContext() const override;
    bool isInvariant() const override;
    // What isInvariant() answers when the parent statement is known to be a cacheable context.
    bool isInvariantBelowCacheable() const;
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
    GenericExpr* condition_;
    StatementRep* then_;
    StatementRep* else_;
    mutable InvarianceMemo invarianceMemo_;
};

} // namespace VLX
