// The contribution `acc(a, b) <+ value;` and the indirect branch assignment
// `acc(a, b) : left == right;`.
#pragma once

#include "ast/stmt/StatementRep.h"

class ParseAllocations;

namespace VLX {

class Branch;
class ModuleRep;

// A net of the contributed branch: its name, its index (owned) and its hierarchical path.
struct ContribNet {
    const char* name = nullptr;
    GenericExpr* index = nullptr;
    NameList* path = nullptr;
};

class BranchContribStmnt final : public StatementRep {
public:
    void debugPrint(std::string& text, int depth) const override;
    // The direct form: copies the access name and the nets' names and paths and takes their
    // indices out of the records; takes the contributed value over.
    BranchContribStmnt(TreeHost* context, const char* accessName, NetRef* first, NetRef* second,
        GenericExpr* value, const SourceLocation& location);
    // The indirect form: contributes acc(target) + (left - right) to the target branch.
    BranchContribStmnt(TreeHost* context, const char* accessName, NetRef* first, NetRef* second,
        GenericExpr* left, GenericExpr* right, ParseAllocations* allocations,
        const SourceLocation& location);
    ~BranchContribStmnt() override;

    GenericExpr* value() const { return value_; }
    const ContribNet& firstNet() const { return first_; }
    const ContribNet& secondNet() const { return second_; }
    const char* accessName() const { return accessName_; }
    Branch* branch() const { return branch_; }
    int accessKind() const { return accessKind_; }

    const char* className() const override { return "BranchContribStmnt"; }
    // The mode form: the statement's part of a slice of the analog block (codegen/stmt).
    void emitModeText(EmitContext& ctx, int mode) override;
    // The copy keeps the nets' names and hierarchical paths and copies their indices.
    StatementRep* cloneSubstituted(const SubstitutionMap& map) const override;
    // Vector nets, ports and branches must be indexed, by genvar expressions; scalars must not.
    void checkVectorIndices(ModuleRep* module);
    bool accept(StatementVisitor& visitor) override;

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
    // Also through the ddt operators the value reads (BranchContribRegistration.cpp).
    void registerBranches(ModuleRep* module) override;
    void trackDefinitions(VarDefTable& table, int pass) override;
    void propagateFlags() override;
    // The guard the check handed to the branch; null outside a top-level `if`.
    const IfBranchGuard* guard() const { return guard_.statement ? &guard_ : nullptr; }
    void setNoiseEntry(void* entry) { noiseEntry_ = entry; }
    void* noiseEntry() const { return noiseEntry_; }

    // --- Load code (codegen/stmt) ------------------------------------------------------------
    // The additions of the value to the right-hand side and of its derivatives to the
    // Jacobian, resistive and reactive.
    void emitLoadCode(EmitContext& ctx) override;
    // --- Evaluation code (codegen/stmt) ------------------------------------------------------
    // The value added to the right-hand side and its reactive operator terms to the reactive
    // right-hand side.
    void emitEvalCode(EmitContext& ctx) override;
    // The run-time check of a statically shorted branch's collapse flag against this
    // contribution; empty in the evaluation block.
    std::string emitZeroResistanceCheck(const EmitContext& ctx) const;
    // The calls that hand the factor of each AC stimulus in the value to the runtime.
    void emitAcContributions(std::string& text) const;
    // "(branch,0)" for a named branch, else "(first, second)".
    std::string branchText() const;
    // The C index text of the branch: its state variable and 0 for a named branch, else the
    // state variables of its two nodes ("0" for ground).
    std::string branchIndexText() const;
    // The right-hand-side entry of the contribution; -1 when it is not registered.
    int rhsPairIndex() const;
    // The private-data handle of that entry; an unregistered entry is an internal error.
    std::string rhsPairArrayText() const;

private:
    GenericExpr* value_ = nullptr;
    ContribNet first_;
    ContribNet second_;
    const char* accessName_;
    Branch* branch_ = nullptr;
    int accessKind_ = 0;
    void* noiseEntry_ = nullptr;
    IfBranchGuard guard_;
};

} // namespace VLX
