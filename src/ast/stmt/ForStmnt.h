// The loop `for (target = value; condition; target = value) body`, with the record of a loop
// target the grammar passes to it.
#pragma once

#include <string>

#include "ast/expr/ExprList.h"
#include "ast/stmt/StatementRep.h"

namespace VLX {

class Symbol;
struct LoopTarget;

class ForStmnt : public StatementRep {
public:
    void debugPrint(std::string& text, int depth) const override;
    // Takes the names and index lists out of both target records and deletes the records;
    // takes the three expressions and the body over.
    ForStmnt(TreeHost* context, LoopTarget* initTarget, GenericExpr* initValue,
        GenericExpr* condition, LoopTarget* stepTarget, GenericExpr* stepValue, StatementRep* body,
        const SourceLocation& location);
    ~ForStmnt() override;

    const char* initName() const { return initName_; }
    const ExprList* initIndices() const { return initIndices_; }
    GenericExpr* initValue() const { return initValue_; }
    GenericExpr* loopCondition() const { return condition_; }
    const char* stepName() const { return stepName_; }
    const ExprList* stepIndices() const { return stepIndices_; }
    GenericExpr* stepValue() const { return stepValue_; }
    StatementRep* body() const { return body_; }
    StatementRep* unrolled() const { return unrolled_; }

    const char* className() const override { return "ForStmnt"; }
    // The mode form: the statement's part of a slice of the analog block (codegen/stmt).
    void emitModeText(EmitContext& ctx, int mode) override;

    // --- Genvar loops ------------------------------------------------------------------------
    // Unrolls a genvar loop whose body holds state: the expansion becomes a block of copies of
    // the body, one per value of the loop variable. A stateless body, bounds not known at
    // compile time or more iterations than the limit leave the loop as it is.
    void unrollGenvarLoop();
    // The copy of the expansion when there is one, else a copy of the loop.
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
    Symbol* initSymbol() const { return initSymbol_; }
    Symbol* stepSymbol() const { return stepSymbol_; }
    const std::string& initKey() const { return initKey_; }
    const std::string& stepKey() const { return stepKey_; }
    // The keys that name the loop variables' storage: the checked key (which carries the
    // named-block path of a block-local variable), else the name as written.
    std::string initStorageKey() const;
    std::string stepStorageKey() const;
    int initKind() const { return initKind_; }
    int stepKind() const { return stepKind_; }
    // A genvar loop whose condition is no genvar expression.
    bool isGenvarLoopWithDynamicCondition() const { return genvarLoopFlag_; }
    // The dependency state the condition is tested in (the loop's head) and the one the step
    // runs in (what the body leaves); null before the dependency pass and for an unrolled loop.
    VarDepState* conditionState() const { return conditionState_; }
    VarDepState* stepState() const { return stepState_; }
    // Runs `part` with the loop's input state set to `state` when there is one, so that the
    // condition or the step reads the variables as they are where it runs; the input state is
    // restored afterwards.
    template <class Part>
    auto inPartState(VarDepState* state, Part part) -> decltype(part())
    {
        struct Restore {
            ForStmnt& loop;
            VarDepState* state;
            ~Restore() { loop.setInputState(state); }
        } restore {*this, inputState()};
        if (state != nullptr) setInputState(state);
        return part();
    }

    // --- Evaluation code (codegen/stmt) ------------------------------------------------------
    void emitEvalCode(EmitContext& ctx) override;

private:
    const char* initName_;
    std::string initKey_;
    ExprList* initIndices_;
    GenericExpr* initValue_;
    GenericExpr* condition_;
    const char* stepName_;
    std::string stepKey_;
    ExprList* stepIndices_;
    GenericExpr* stepValue_;
    StatementRep* body_;
    StatementRep* unrolled_ = nullptr;
    Symbol* initSymbol_ = nullptr;
    Symbol* stepSymbol_ = nullptr;
    int initKind_ = 0;
    int stepKind_ = 0;
    bool genvarLoopFlag_ = false;
    VarDepState* conditionState_ = nullptr;
    VarDepState* stepState_ = nullptr;
};

} // namespace VLX
