// The statement node interface: the common part of every statement (parent chain, flow
// states, read records, definitions, mark, flow class, attributes) and the operations the
// later passes fill in.
#pragma once

#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "ast/expr/NetRef.h"
#include "ast/stmt/DefinitionSet.h"
#include "module/IfBranchGuard.h"
#include "driver/ground/TopItem.h"
#include "driver/ground/VerilogaItem.h"
#include "ast/expr/AttributeList.h"

class FlowContext;

namespace VLX {

class AnalogFunctionSpec;
class BranchCensus;
class EmitContext;
class GenericExpr;
class ModuleRep;
class AssignStmnt;
class CondStmnt;
class StatementRep;
class Symbol;
class VarDefTable;
class StatementVisitor;
class StmntAction;
class TopStmntContainer;
class VarDepState;

// Statements in source order.
using StatementList = std::vector<StatementRep*>;
// A variable name to the statements that define it at a point.
using DefinitionTable = std::map<std::string, DefinitionSet>;
// Name to the expression that replaces it in a copy (the same alias as the expressions').
using SubstitutionMap = std::map<std::string, const GenericExpr*>;

// The class family of a statement node, set by the constructor of each class that has one: the
// passes that pick statements by class switch over it instead of trying casts. Other for the
// rest.
enum class StmtKind : unsigned char {
    Other,
    Assignment, // AssignStmnt
    ParamsetAssignment, // ParamsetAssignStmnt
    Contribution, // BranchContribStmnt
    TopContainer, // TopStmntContainer
    Case, // CaseStmnt
    ForLoop, // ForStmnt
};

class StatementRep : public VerilogaItem {
public:
    // The deepest nesting of blocks, conditionals, loops, cases and event blocks at and below a
    // statement, as built (a simple statement is 1); the conditional after an else continues
    // the chain of its conditional instead of nesting in it. The passes walk statements
    // recursively, so statements nested deeper than this are refused where they are built.
    static const unsigned kMaxNestingDepth;
    // The most conditionals chained with else if along one path down from a statement (chains
    // inside the arms of one another add up); a walk goes at most nesting depth + chain length
    // levels deep, and longer chains than this are refused where they are built.
    static const unsigned kMaxChainLength;

    // The common part of a statement built by the parser and the passes: no owner yet.
    StatementRep(TreeHost* context, const SourceLocation& location, int mark)
        : VerilogaItem(context, nullptr, location), mark_(mark)
    {
    }
    // A statement with an owner item (containers and stand-ins).
    StatementRep(TreeHost* context, TopItem* owner, const SourceLocation& location)
        : VerilogaItem(context, owner, location)
    {
    }
    StatementRep(const StatementRep&) = delete;
    StatementRep& operator=(const StatementRep&) = delete;
    ~StatementRep() override = default;

    bool isStatement() const override { return true; }
    StmtKind statementKind() const { return statementKind_; }

    // --- Parent and container chain ----------------------------------------------------------
    StatementRep* parentStatement() const { return parentStatement_; }
    void setParentStatement(StatementRep* parent);
    // The root container of the statement's tree; null for a statement that is not rooted.
    virtual TopStmntContainer* topContainer() const;
    TopStmntContainer* findTopContainer() const { return topContainer(); }
    // The nearest enclosing conditional statement (this one aside), or null.
    CondStmnt* enclosingConditional() const { return ancestry().conditional; }
    // True when the statement lies in an event block, itself or an enclosing one, below the
    // nearest enclosing analog block.
    bool inEventBlock() const;

    virtual bool isSequenceBlock() const { return false; }
    // The statement as an assignment, or null.
    virtual AssignStmnt* asAssignment() { return nullptr; }
    // The statement as a conditional, or null.
    virtual CondStmnt* asConditional() { return nullptr; }
    virtual bool isEventBlock() const { return false; }
    // The root container of a module's analog block.
    virtual bool isAnalogBlock() const { return false; }
    // True when the statement or an enclosing statement carries vlx_compact_model_op.
    virtual bool inCompactModelOpBlock() const;
    // True when control reaches the statement only through decisions fixed before simulation.
    virtual bool inStaticContext() const;
    // The condition of a conditional statement; null for the others.
    virtual GenericExpr* condition() const { return nullptr; }
    // The statement's class name.
    virtual const char* className() const = 0;

    // --- Walks -------------------------------------------------------------------------------
    // Applies the action before (phase 0) and after (phase 1) the statement's children.
    virtual void traverse(StmntAction& action);
    // The visitor's filter, the enter hook of the statement's class, then its visit hook;
    // false as soon as one refuses.
    virtual bool accept(StatementVisitor& visitor);

    // The symbol-table key of a name as seen from the statement: the innermost enclosing named
    // block that declares the name qualifies it; empty when the owner knows no such symbol.
    virtual std::string resolveScopedName(const char* name, const TopItem* owner) const;
    // The key a module gives the name as seen from the statement, whether or not it knows it:
    // qualified by the innermost enclosing named block that declares it; empty for none.
    std::string scopedModuleKey(const char* name) const;
    // The same key in a module, with the module's record of it, found by the one look-up that
    // decides the key; empty and no record when the module knows no such symbol.
    std::string resolveModuleKey(const char* name, const ModuleRep& module, Symbol*& symbol) const;
    // True when the statement is a named block that declares the name.
    virtual bool hasSymbol(const char* /*name*/) const { return false; }
    // The names of the enclosing named blocks joined by the separator; empty outside them.
    virtual std::string scopePath(const char* separator) const;
    // The scope path followed by the separator; empty outside named blocks.
    std::string scopePrefix(const char* separator) const;
    // The named block that declares the last name of the block path; none for statements
    // other than blocks.
    virtual StatementRep* findNamedBlock(const NameList& /*names*/) const { return nullptr; }

    // --- Common records ----------------------------------------------------------------------
    int mark() const { return mark_; }
    void setMarked() { mark_ = 1; }
    // The emission mark of the mode form: set while the statement belongs to the slice that
    // the passes over the analog block are finding.
    bool emissionMark() const { return emissionMark_; }
    void setEmissionMark(bool on) { emissionMark_ = on; }
    int flowClass() const { return flowClass_; }
    VarDepState* entryState() const { return entryState_; }
    VarDepState* exitState() const { return exitState_; }
    const AttributeList& attributes() const { return attributes_; }
    // The statement's list becomes a copy of the given one; none, or the statement's own list,
    // changes nothing.
    void setAttributes(const AttributeList* attributes)
    {
        if (attributes != nullptr && attributes != &attributes_) attributes_ = *attributes;
    }

    // Records a variable name the statement reads.
    void addName(std::string name) { namesRead_.emplace(std::move(name), nullptr); }
    // Records a variable identifier the statement reads, under its key.
    void addNamesOf(const std::string& key, GenericExpr* identifier)
    {
        namesRead_.emplace(key, identifier);
        if (identifier != nullptr && isNewIdentifier(identifier))
            identifiersRead_.push_back(identifier);
    }
    const std::multimap<std::string, GenericExpr*>& namesRead() const { return namesRead_; }
    // The identifier nodes recorded, each once, in the order they were first recorded (the walks
    // over them raise messages, which must not depend on where the nodes lie in memory).
    const std::vector<GenericExpr*>& identifiersRead() const { return identifiersRead_; }
    DefinitionTable& definedNames() { return firstPassDefinitions_; }
    DefinitionTable& outStateTable() { return reachingDefinitions_; }

    // The variable dependency states that reach the statement and that it leaves (owned by
    // the module or analog function); null until the dependency pass has run.
    VarDepState* inputState() const { return entryState_; }
    void setInputState(VarDepState* state) { entryState_ = state; }
    VarDepState* outputState() const { return exitState_; }
    void setOutputState(VarDepState* state) { exitState_ = state; }

    // --- Context checks (StatementChecks.cpp) ------------------------------------------------
    // Each stores the owner and the parent in the statement, then applies the class's rule;
    // children are checked with this statement as their parent. Only module code reads the
    // guard that an enclosing top-level `if` hands down.
    virtual void checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard);
    virtual void checkInAnalogFunction(
        TopItem* owner, StatementRep* parent, const IfBranchGuard* guard);
    virtual void checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard);
    // Checks the expressions and event blocks of a module tree against their enclosing
    // statements, after the context checks.
    virtual void scanExpressions(ModuleRep* module);
    // The owner item the check stored (a module, an analog function or a paramset).
    TopItem* ownerItem() const { return parent(); }

    // --- Classification ----------------------------------------------------------------------
    // Static (1) or dynamic (2) flow of the memory-state analysis; the base sets the class
    // (deriv/StatementFlowClass.cpp).
    virtual void classifyFlow(FlowContext& flow);
    // Fills the census of the branches contributed below the statement (StatementClassify.cpp).
    virtual void branchCensus(BranchCensus& /*census*/) { }
    // Files the variables the statement reads and writes with the module's block cache; blocks
    // also number the runs of their invariant statements. Classes without expressions do
    // nothing (deriv/stmt/StatementInvariance.cpp).
    virtual void registerInvariance() { }

    // --- Data flow (deriv/StatementDataFlow.cpp; branches, usage masks: StatementFlow.cpp) ---
    // Keeps the entry state and returns (and keeps) the exit state.
    virtual VarDepState* propagateDependencies(VarDepState* entry);
    virtual void registerBranches(ModuleRep* /*module*/) { }
    // Reaching definitions on pass 0 or 1, or on a dry walk (a negative pass) that only works
    // out the table the statement leaves; classes without a rule do nothing.
    virtual void trackDefinitions(VarDefTable& /*table*/, int /*pass*/) { }
    // The reaching definitions of every name the statement reads, after which the statement
    // hands its usage masks on (propagateFlags) unless `handOn` is false; nothing on a dry walk.
    void recordReads(VarDefTable& table, int pass, bool handOn = true);
    // Hands the usage masks of the statement's own uses to the definitions that reach it.
    virtual void propagateFlags() { }
    // The flow class the classification stored.
    void setFlowClass(int flowClass) { flowClass_ = flowClass; }

    // The value-only C of the statement onto the context's text, in the context's block
    // (codegen/stmt); containers, blank statements and generate constructs write nothing.
    virtual void emitEvalCode(EmitContext& /*context*/) { }
    // The load text (codegen/stmt); blank statements, generate constructs (expanded before code
    // is written), paramset statements and containers write none.
    virtual void emitLoadCode(EmitContext& /*context*/) { }
    // The same onto a text, in the block the enclosing module is writing (a function body when
    // there is none); the number is not used (codegen/stmt/StatementEmit.cpp).
    void emitEvalCode(std::string& text, int unused);
    void emitLoadCode(std::string& text, int unused);
    virtual void emitModeText(EmitContext& /*context*/, int /*mode*/) { }
    // Appends the statement's source-like debug text at the nesting depth; the enclosing
    // block writes the indent of the first line (StatementDebugText.cpp).
    virtual void debugPrint(std::string& /*text*/, int /*depth*/) const { }
    // Classification answers: the block cache's in deriv/stmt/StatementInvariance.cpp, the
    // others in StatementClassify.cpp.
    virtual bool isCacheableContext() const { return false; }
    virtual bool isInvariant() const { return false; }
    // The two invariance questions whose answers blocks and conditionals keep.
    enum InvarianceQuestion { CacheableContext = 0, InvariantBelowCacheable = 1 };
    // What a block or a conditional answered to each question while its module's block cache
    // was registered, and when (deriv/stmt/StatementInvariance.h): -1 where there is no
    // answer.
    struct InvarianceMemo {
        unsigned long long registration = 0;
        size_t variantVariables = 0;
        signed char answers[2] = {-1, -1};
    };
    virtual bool inInitialStep() const;
    // Whether the statement answers inInitialStep itself rather than asking its parent.
    virtual bool decidesInitialStep() const { return false; }
    // Whether the statement may declare names (answer hasSymbol and scopePath itself).
    virtual bool declaresNames() const { return false; }
    virtual bool isAtTopLevel() const;
    virtual bool isTrackedAssignment() const { return false; }
    // Inline expansion (CallExpansion.cpp): the statement to use in place of this one; keep
    // tells whether this statement is still in use (the caller deletes it otherwise).
    virtual StatementRep* expandCallsInFunction(AnalogFunctionSpec* function, bool& keep);
    virtual StatementRep* expandCallsInModule(ModuleRep* module, bool& keep);
    // The drivers: expand, and delete this statement when it was replaced and not kept.
    StatementRep* applyFunctionCallExpansion(AnalogFunctionSpec* function);
    StatementRep* applyCallExpansion(ModuleRep* module);
    // A new copy of the statement tree with the names of the map replaced by copies of their
    // expressions; none for statements that are not copied. The caller owns the copy.
    virtual StatementRep* cloneSubstituted(const SubstitutionMap& map) const;

protected:
    // Called by the constructors of the classes that have a kind of their own.
    void setStatementKind(StmtKind kind) { statementKind_ = kind; }
    // What every check stores first.
    void attach(TopItem* owner, StatementRep* parent)
    {
        setParent(owner);
        parentStatement_ = parent;
    }
    // Sets this statement as the parent of a present child.
    void adopt(StatementRep* child)
    {
        if (child != nullptr) child->setParentStatement(this);
    }
    // Records a present statement nested in this one as it is built; past kMaxNestingDepth
    // levels the statement is refused at its location.
    void nestStatement(const StatementRep* child);
    // Records the conditional that follows this conditional's else; past kMaxChainLength the
    // statement is refused at its location.
    void chainStatement(const StatementRep* child);

private:
    // Whether the identifier is not yet among those recorded.
    bool isNewIdentifier(GenericExpr* identifier);

    // The nearest enclosing statements that answer the questions the others hand up to their
    // parents (the top container, the initial-step question, named blocks, conditionals and
    // event blocks), remembered until a statement anywhere in the run changes its parent (the
    // session's statement-tree generation): the statements of a chain or nest N deep would
    // otherwise each walk up to N parents for every name they look up. A statement made
    // outside a run remembers nothing.
    struct Ancestry {
        unsigned long long generation = 0;
        TopStmntContainer* top = nullptr;
        const StatementRep* initialStep = nullptr;
        const StatementRep* namedBlock = nullptr;
        CondStmnt* conditional = nullptr;
        const StatementRep* eventBlock = nullptr;
    };
    const Ancestry& ancestry() const;

    unsigned nestingDepth_ = 1;
    mutable Ancestry ancestry_;
    unsigned chainLength_ = 1;
    StatementRep* parentStatement_ = nullptr;
    VarDepState* entryState_ = nullptr;
    VarDepState* exitState_ = nullptr;
    std::multimap<std::string, GenericExpr*> namesRead_;
    std::vector<GenericExpr*> identifiersRead_;
    // Empty while the list is short enough to be searched; past that it holds every recorded
    // identifier.
    std::unordered_set<GenericExpr*> recordedIdentifiers_;
    DefinitionTable firstPassDefinitions_;
    DefinitionTable reachingDefinitions_;
    int mark_ = 0;
    bool emissionMark_ = false;
    StmtKind statementKind_ = StmtKind::Other;
    int flowClass_ = 0;
    AttributeList attributes_;
};

// Deletes every statement of the list and the list; nothing for none.
void deleteStatementList(StatementList* list);

// A copy of the statement tree without substitutions; none for none.
StatementRep* cloneStatement(const StatementRep* statement);

} // namespace VLX
