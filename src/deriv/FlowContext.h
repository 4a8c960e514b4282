// The data-flow context of the memory-state analysis: at one point of a statement tree, per
// variable name how it has been assigned (1 on every path or under fixed control, 2 only on some
// solution-dependent paths), whether an assignment on every path has been seen and whether the
// value is static; the names read so far; and, shared by all contexts of one pass, the module's
// memory states and its statically initialised variables. Child contexts model branches and
// event bodies and hand what they touched and read back to the statement that made them.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "module/InitVariable.h"
#include "module/OrderedNameSet.h"

namespace VLX {
class GenericExpr;
class ModuleRep;
class StatementRep;
} // namespace VLX

class FlowContext {
public:
    struct VariableRecord {
        int assignKind = 0; // 1 assigned on every path or under fixed control, 2 on some path
        bool definite = false;
        bool isStatic = false;
    };
    // One variable touched in the branches of an if with else or of a case.
    struct MergeRecord {
        VariableRecord record;
        int count = 0;
    };
    // The names a pass meets are numbered once, in a table the module-level context and its
    // children share: the records, reads and merges go by number, so that a name is hashed once
    // per question however long the chain of contexts it is asked along.
    using NameNumber = unsigned;
    // The merges and the reads of the branches are hashed: what is done with each name does not
    // depend on the others.
    using MergeMap = std::unordered_map<NameNumber, MergeRecord>;
    using BranchReads = std::unordered_map<NameNumber, bool>;
    // The reads a child hands on, by name.
    using PendingReads = std::unordered_map<std::string, bool>;
    using InitVariables = std::map<std::string, InitVariable>;

    // A module-level context of its own (memory states and initialised variables kept here).
    FlowContext();
    // The module-level context of the module's analysis: it fills the module's memory states
    // and statically initialised variables; without a module the context keeps its own.
    FlowContext(VLX::ModuleRep* module, int level);
    // A child context of a branch or an event body.
    FlowContext(FlowContext& parent, bool isStatic);
    FlowContext(const FlowContext&) = delete;
    FlowContext& operator=(const FlowContext&) = delete;

    // Static: control reaches the statements only through decisions fixed before simulation.
    bool isStatic() const { return isStatic_; }
    void setStatic(bool isStatic) { isStatic_ = isStatic; }
    FlowContext* parent() const { return parent_; }
    // 2 while the analog block is analysed; 0 in the analog initial block and initial_step bodies.
    int analysisLevel() const { return level_; }
    void setAnalysisLevel(int level) { level_ = level; }
    VLX::ModuleRep* module() const { return module_; }
    void setModule(VLX::ModuleRep* module) { module_ = module; }
    // The MINIMIZE_MEMORY switch of the module's session.
    bool minimizeMemory() const;

    // --- Records --------------------------------------------------------------------------
    // A child context sees the records and reads of its parents and keeps only what it adds or
    // changes itself; the parents do not change while a child is in use.
    const VariableRecord* findVariable(const std::string& name) const
    {
        return findRecord(numberOf(name));
    }
    void setVariable(const std::string& name, const VariableRecord& record)
    {
        variables_[numberOf(name)] = record;
    }
    // Calls visit(name, record) for the records of this context itself: of a module-level
    // context, all of them (unordered).
    template <class Visit>
    void forEachVariable(Visit visit) const
    {
        for (const auto& entry : variables_) visit(nameOf(entry.first), entry.second);
    }
    void clearVariables() { variables_.clear(); }
    // 0 when the variable has no record.
    int assignKindOf(const std::string& name) const;
    void recordVariable(const std::string& name, int kind, bool definite, bool isStatic);
    void recordVariableFrom(
        const std::string& name, const VariableRecord& record, int kind, bool definite);
    // An assignment of the target from the read nodes (collected by collectReads).
    void recordAssignment(const std::string& name, const std::vector<VLX::GenericExpr*>& reads);
    // The target of a task or call that writes it without reading anything.
    void recordAssignmentNoDeps(const std::string& name) { recordAssignment(name, {}); }

    // --- Memory states and initialised variables -------------------------------------------
    bool isMemoryState(const std::string& name) const { return memoryStates_->count(name) != 0; }
    void addMemoryState(const std::string& name) { memoryStates_->insert(name); }
    const std::set<std::string>& memoryStates() const { return memoryStates_->ordered(); }
    InitVariables& initVariables() { return *initVariables_; }

    // --- Reads -----------------------------------------------------------------------------
    // A read of the name, and whether the variable was definitely assigned there.
    void noteRead(const std::string& name, bool definitelyAssigned)
    {
        noteRead(numberOf(name), definitelyAssigned);
    }
    void noteReadsFrom(const BranchReads& pending);
    // Whether the name was read here or, for a child, in its parents.
    bool hasRead(const std::string& name) const { return hasRead(numberOf(name)); }
    // The reads of this context itself (of a module-level context, all of them) in byte order,
    // gathered when asked.
    const std::set<std::string>& reads() const;
    // Reads made in this child, with their flags; the first read of a name wins.
    PendingReads pendingReads() const;
    // Calls visit(number, definitelyAssigned) for each of those reads.
    template <class Visit>
    void forEachPendingRead(Visit visit) const
    {
        for (const auto& entry : reads_)
            if (entry.second != kReadNotPending) visit(entry.first, entry.second == kReadAssigned);
    }

    // The reads of the expression (variables, parameters, branch accesses and $temperature
    // calls), each checked against the context, appended to `found`.
    void collectReads(VLX::GenericExpr* expression, std::vector<VLX::GenericExpr*>& found);
    void visitExpression(VLX::GenericExpr* expression);

    // --- Branches --------------------------------------------------------------------------
    // Runs one branch of an if with else or of a case in a child and folds what it touched and
    // read into the merge map and the pending reads.
    void runBranch(
        VLX::StatementRep* statement, MergeMap& merge, BranchReads& pending, bool isStatic);
    // Folds a child that has run one branch into the merge map and the pending reads.
    void foldBranch(const FlowContext& child, MergeMap& merge, BranchReads& pending) const;
    // Records the variables of the branches after all of them ran.
    void mergeBranchVariables(
        const MergeMap& merge, int branchCount, bool staticCondition, const BranchReads& pending);
    // Folds a child that ran the only branch of an if without else: what it touched may or may
    // not have happened (assigned on every path only under a static condition), and at the
    // analysis level its reads of variables it had not assigned are reads here.
    void foldOneSidedBranch(const FlowContext& child, bool staticCondition);
    // Folds a child that ran an event body that may or may not run: what it touched is assigned
    // on some paths only, and its reads as above.
    void foldEventBody(const FlowContext& child);
    // Hands the assignments of a purely initial-step event body (this child) to its parent's
    // statically initialised variables and its reads to the parent.
    void mergeIntoParent();

private:
    VLX::ModuleRep* module_ = nullptr;
    int level_ = 2;
    bool isStatic_ = true;
    FlowContext* parent_ = nullptr;
    // Notes the read in the module's evaluation-optimisation read table (the first node of a
    // name stays). `owner` is the symbol or branch the name belongs to, if any: the reads of
    // one owner are then recognised without hashing the name again.
    void noteEvalRead(const std::string& name, VLX::GenericExpr* node, const void* owner);

    // The numbers of the names met in this pass; the last name asked for is remembered, since
    // a read or an assignment asks several questions of the same name in a row.
    struct NameNumbers {
        std::unordered_map<std::string, NameNumber> numbers;
        std::vector<const std::string*> names;
        const std::string* lastName = nullptr;
        NameNumber lastNumber = 0;
    };
    NameNumber numberOf(const std::string& name) const;
    const std::string& nameOf(NameNumber number) const { return *names_->names[number]; }
    const VariableRecord* findRecord(NameNumber name) const;
    bool hasRead(NameNumber name) const;
    void noteRead(NameNumber name, bool definitelyAssigned);
    void recordNumbered(NameNumber name, int kind, bool definite, bool isStatic);
    void touch(NameNumber name)
    {
        if (parent_ != nullptr) touched_.insert(name);
    }

    std::unordered_map<NameNumber, VariableRecord> variables_;
    std::unordered_set<NameNumber> touched_;
    // The names read here, asked for once per read at every level of the chain of contexts, so
    // hashed. A child also hands its own reads on to the statement that made it, with whether
    // the first of them saw the variable definitely assigned; the names its own children handed
    // up to it as plain reads are not handed on.
    static constexpr signed char kReadUnassigned = 0;
    static constexpr signed char kReadAssigned = 1;
    static constexpr signed char kReadNotPending = 2;
    std::unordered_map<NameNumber, signed char> reads_;
    // What findVariable and hasRead found for a name in the parents of this context (a record
    // of a parent, or none), kept while the context is in use.
    mutable std::unordered_map<NameNumber, const VariableRecord*> inheritedRecords_;
    mutable std::unordered_map<NameNumber, bool> inheritedReads_;
    mutable std::set<std::string> orderedReads_;
    VLX::OrderedNameSet ownMemoryStates_;
    InitVariables ownInitVariables_;
    VLX::OrderedNameSet* memoryStates_ = &ownMemoryStates_;
    InitVariables* initVariables_ = &ownInitVariables_;
    // The names this analysis has seen in the read table of the module, shared by all contexts
    // of one pass: the table only grows, so a name found here needs no search of it.
    struct EvalReadIndex {
        const VLX::ModuleRep* module = nullptr;
        std::unordered_set<std::string_view> names;
        // The name last noted for each symbol or branch, as the read table holds it; the names
        // above are those noted without one.
        std::unordered_map<const void*, std::string_view> owners;
    };
    EvalReadIndex ownEvalReads_;
    EvalReadIndex* evalReads_ = &ownEvalReads_;
    NameNumbers ownNames_;
    NameNumbers* names_ = &ownNames_;
};
