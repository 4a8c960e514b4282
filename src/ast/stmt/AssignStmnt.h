// The assignment of a value to a variable, an array element or a hierarchical name.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ast/expr/ExprList.h"
#include "ast/stmt/DdxRequests.h"
#include "ast/stmt/StatementRep.h"

namespace VLX {

class CodeValue;
struct DdxCodeMemo;
class Symbol;
class SymbolicIdentifier;
class ddxOp;

class AssignStmnt : public StatementRep {
public:
    void debugPrint(std::string& text, int depth) const override;
    // By name: takes the value and the index list (or none) over; the path is none.
    AssignStmnt(TreeHost* context, const char* target, GenericExpr* value, ExprList* indices,
        const SourceLocation& location, int mark);
    // A hierarchical target: the target name is the last name of the path, which is kept.
    AssignStmnt(TreeHost* context, NameList* path, GenericExpr* value, ExprList* indices,
        const SourceLocation& location);
    ~AssignStmnt() override;

    const char* targetName() const { return target_; }
    const std::string& targetKey() const { return targetKey_; }
    GenericExpr* value() const { return value_; }
    const ExprList* indices() const { return indices_; }
    const NameList* path() const { return path_; }
    Symbol* targetSymbol() const { return targetSymbol_; }
    int targetKind() const { return targetKind_; }
    // Records the target's symbol-table key, symbol and kind once the context check resolves it.
    void resolveTarget(std::string key, Symbol* symbol, int kind)
    {
        targetKey_ = std::move(key);
        targetSymbol_ = symbol;
        targetKind_ = kind;
    }
    unsigned usageMask1() const { return usageMask1_; }
    unsigned usageMask2() const { return usageMask2_; }

    const char* className() const override { return "AssignStmnt"; }
    // The mode form: the statement's part of a slice of the analog block (codegen/stmt).
    void emitModeText(EmitContext& ctx, int mode) override;
    // A generate index being expanded may not be assigned; the target is substituted.
    StatementRep* cloneSubstituted(const SubstitutionMap& map) const override;
    bool accept(StatementVisitor& visitor) override;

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
    bool isTrackedAssignment() const override;
    void classifyFlow(FlowContext& flow) override;
    void registerInvariance() override;
    VarDepState* propagateDependencies(VarDepState* entry) override;
    void trackDefinitions(VarDefTable& table, int pass) override;
    void propagateFlags() override;
    // The target's select ends in a range select (its two bounds are the last two indices).
    void setRangeSelect(bool range) { rangeSelect_ = range; }
    bool rangeSelect() const { return rangeSelect_; }
    // True when the assignment of a literal 0 clears the whole array.
    bool zeroesWholeArray() const { return zeroesWholeArray_; }
    // Adds usage bits; true when a bit was new.
    bool addUsage(unsigned mask1, unsigned mask2);
    AssignStmnt* asAssignment() override { return this; }
    // The -Xcminfo warnings about an assignment whose value nothing uses.
    void warnUnusedAssignment();
    // Registers a chain of ddx requests and its prefixes.
    void registerDdxRequest(const std::vector<ddxOp*>& chain);
    // The same for a chain of the run's table, within the running walk.
    void registerDdxRequest(const DdxChainEntry* chain);
    const DdxRequestSet& ddxRequests() const { return ddxRequests_; }
    // Registers one chain, when new, and hands it on.
    void takeDdxRequest(const DdxChainEntry* chain);
    // Registers one chain, when new, without handing it on (registerDdxClosure); false when held.
    bool addDdxRequest(const DdxChainEntry* chain) { return ddxRequests_.add(chain); }
    // Takes back a chain added above.
    void dropDdxRequest(const DdxChainEntry* chain) { ddxRequests_.remove(chain); }
    // Hands a newly registered chain to the definitions of the variables the value reads.
    void passDdxRequestOn(const DdxChainEntry* chain);
    // A bias-dependent real variable the value reads, with its definitions at the read.
    struct DdxReader {
        SymbolicIdentifier* identifier;
        const DefinitionSet* definitions;
        // A variable outside ddx whose definitions are all assignments (or none) hands a chain
        // on as it is and fails on nothing: its step ends at once when they all hold the chain.
        bool handsOnAsIs;
        // Those assignments when it does.
        std::vector<AssignStmnt*> assignments;
    };
    // Those variables in the order of the reads; kept once asked.
    const std::vector<DdxReader>& ddxReaders();
    // True when a request chain holds two or more ddx operators, or its operator lies outside
    // an assignment or in an assignment whose second usage mask is set.
    bool hasNestedDdxRequests() const;

    // --- Load code (codegen/stmt) ------------------------------------------------------------
    // The store of the value with its derivative, stimulus and noise variables; compiled out
    // with X_CMOPT when no DC or transient evaluation uses it.
    void emitLoadCode(EmitContext& ctx) override;
    void emitLoadBody(EmitContext& ctx);
    // The derivative variables of a real target after the store: one line per unknown of the
    // value, then zeroing lines for the unknowns the target depended on before.
    void emitDerivativeAssignments(
        std::string& text, CodeValue* value, const std::string& elementIndex);
    // The noise set-up of the value's sources and the noise coefficients of the target.
    void emitNoiseCode(EmitContext& ctx);
    // The stimulus derivative variables of a real scalar target, recomputed through auxiliary
    // temporaries so that the value still reads the old ones.
    void emitAcStimDerivatives(std::string& text);
    // The derivative variables of the ddx requests met by this assignment; the second pass
    // writes those inside compact-model operator blocks.
    void emitDdxCode(EmitContext& ctx, bool unknownDerivatives, bool secondPass);
    // The resets of the ddx variables of a real variable a scan in the value stores (the
    // scanned value is a constant, so every derivative a request asks of it is zero, with its
    // derivatives by the unknowns the variable carried before), joined by commas; empty when
    // the statement writes no ddx code or the variable has none. A reader the request reaches
    // through this assignment reads them rather than what an earlier assignment wrote.
    std::string scanTargetDdxResets(const SymbolicIdentifier& target, bool unknownDerivatives);

    // --- Evaluation code (codegen/stmt) ------------------------------------------------------
    // The value-only store with the tracking of the target's reactive companion variables.
    void emitEvalCode(EmitContext& ctx) override;

private:
    const char* target_;
    std::string targetKey_;
    Symbol* targetSymbol_ = nullptr;
    int targetKind_ = 0;
    // The unknowns of the value as the data flow last found them (a DependencyLevelMap), and
    // whether it has: the expression scan takes them over instead of asking the value again.
    std::map<std::string, int> valueLevels_;
    bool valueLevelsKnown_ = false;
    GenericExpr* value_;
    ExprList* indices_;
    NameList* path_;
    unsigned usageMask1_ = 0;
    unsigned usageMask2_ = 0;
    DdxRequestSet ddxRequests_;
    std::unique_ptr<std::vector<DdxReader>> ddxReaders_;
    bool zeroesWholeArray_ = false;
    bool rangeSelect_ = false;
    // The first ddx pass as last written (codegen/stmt): the load and the right-hand-side
    // functions write the same text.
    std::shared_ptr<DdxCodeMemo> ddxMemo_;
};

} // namespace VLX
