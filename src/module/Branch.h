// A branch of a module between one or two nodes: its names, the access names of its discipline,
// the probe and contribution marks that accesses and contributions leave on it, and the
// classification that decides how it is loaded into the circuit matrix.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "module/IfBranchGuard.h"

namespace VLX {

class ModuleRep;
class StatementRep;
class Symbol;

// Symbols ordered by key, never by address.
struct SymbolKeyOrder {
    bool operator()(const Symbol* a, const Symbol* b) const;
};
using SymbolKeySet = std::set<Symbol*, SymbolKeyOrder>;

// How a branch is loaded; the module summary prints the labels of `branchTypeLabel`.
enum BranchType {
    ImplicitCurrentBranch = 0, // contributions load the node equations directly
    CurrentBranch = 1, // the branch current is a solution variable
    VoltageBranch = 2, // potential-defined, its current a solution variable
    SwitchBranch = 3, // potential-defined on some paths, flow-defined on others
};
const char* branchTypeLabel(int type);

class Branch {
public:
    // A branch between the nodes (an empty name stands for ground) with the access names of
    // its discipline.
    Branch(std::string name, std::string firstNode, std::string secondNode,
        std::string potentialAccess, std::string flowAccess)
        : name_(std::move(name)), firstNode_(std::move(firstNode)),
          secondNode_(std::move(secondNode)), potentialAccess_(std::move(potentialAccess)),
          flowAccess_(std::move(flowAccess))
    {
    }
    Branch(const Branch&) = delete;
    Branch& operator=(const Branch&) = delete;

    const std::string& name() const { return name_; }
    // The node names; empty for ground.
    const std::string& firstNode() const { return firstNode_; }
    const std::string& secondNode() const { return secondNode_; }
    void setFirstNode(std::string node)
    {
        firstNode_ = std::move(node);
        forgetHeldShortedness();
    }
    void setSecondNode(std::string node)
    {
        secondNode_ = std::move(node);
        forgetHeldShortedness();
    }
    const std::string& flowAccessName() const { return flowAccess_; }
    const std::string& potentialAccessName() const { return potentialAccess_; }

    ModuleRep* module() const { return module_; }
    void setModule(ModuleRep* module)
    {
        module_ = module;
        forgetHeldShortedness();
    }
    // Made by a branch declaration, as element of a vector branch or as port branch.
    bool isDeclared() const { return declared_; }
    void setDeclared() { declared_ = true; }
    bool isPortBranch() const { return portBranch_; }
    void setPortBranch() { portBranch_ = true; }
    bool isUnnamed() const { return name_.compare(0, 4, "_ub_") == 0; }

    // 2 for the flow access name of the discipline, 1 for the potential access name, else 0.
    int accessKind(const char* accessName) const
    {
        if (!accessName) return 0;
        if (!flowAccess_.empty() && flowAccess_ == accessName) return 2;
        if (!potentialAccess_.empty() && potentialAccess_ == accessName) return 1;
        return 0;
    }

    // --- Probes and contributions ---------------------------------------------------------
    // A read of the flow by the statement (none for a read outside statements).
    void noteFlowProbe(StatementRep* statement);
    void notePotentialProbe() { potentialProbed_ = true; }
    // A contribution by the statement under the guard (none when unguarded).
    void addFlowContribution(StatementRep* statement, const IfBranchGuard* guard);
    void addPotentialContribution(StatementRep* statement, const IfBranchGuard* guard);
    void addZeroPotentialContribution(StatementRep* statement, const IfBranchGuard* guard);

    bool isPotentialProbed() const { return potentialProbed_; }
    bool isFlowProbed() const { return flowProbed_; }
    bool isFlowProbedElsewhere() const { return flowProbedElsewhere_; }
    bool hasFlowContribution() const { return hasFlowContribution_; }
    bool hasPotentialContribution() const { return hasPotentialContribution_; }
    // Makes the branch a switch branch whatever its contributions are.
    void forceBothContributions() { hasFlowContribution_ = hasPotentialContribution_ = true; }
    const GuardSet& flowContexts() const { return flowContexts_; }
    const GuardSet& potentialContexts() const { return potentialContexts_; }
    const GuardSet& zeroPotentialContexts() const { return zeroPotentialContexts_; }
    // Every statement recorded as a contribution, once, in the order first recorded.
    const std::vector<StatementRep*>& contributions() const { return contributions_; }

    // Cleared when the potential is contributed on some paths of the analog block only.
    bool potentialOnAllPaths() const { return potentialOnAllPaths_; }
    void clearPotentialOnAllPaths() { potentialOnAllPaths_ = false; }
    // -1 undetermined, 1 a contribution depends on the branch's controlling quantity, 0 none.
    int resistanceState() const { return resistanceState_; }
    void setResistanceState(int state) { resistanceState_ = state; }
    // The number among the branches without probe nodes; -1 for none.
    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }
    bool isPermanentlyShorted() const { return permanentlyShorted_; }
    void setPermanentlyShorted() { permanentlyShorted_ = true; }
    // Probe-node classes of the nodes: 0 not computed, 1 probe node, 2 not a probe node.
    int probeNode1() const { return probeNode1_; }
    int probeNode2() const { return probeNode2_; }
    void setProbeNodes(int first, int second)
    {
        probeNode1_ = first;
        probeNode2_ = second;
    }

    // --- Classification -------------------------------------------------------------------
    int branchType() const;
    bool isStaticallyShorted() const;
    // Writing a module's text asks each branch many times whether it is statically shorted, and
    // each contribution asks whether its branch is an independent source (which looks at all
    // the branch's contributions), over an analysis that no longer changes: once the module is
    // checked (ModuleStage::checked) and until its completion ends, each branch keeps the first
    // answers it gives.
    // Forgets the kept answers of the branches of the module (of this branch alone outside a
    // module): a change to one branch's nodes, probes or contributions, or a new branch, can
    // change the answer of another one.
    void forgetHeldShortedness() const;
    // Forgets this branch's kept answers only.
    void forgetKeptAnswers() const
    {
        heldShorted_ = -1;
        heldIndependentSource_ = -1;
    }
    bool isReactiveOnly() const;
    bool isIndependentSource() const;
    // Either node is a probe node (the classes are computed once).
    bool isBsourceProbe();

    // --- End-of-module steps --------------------------------------------------------------
    // Ground nodes become empty names.
    void dropGroundNodes(const ModuleRep& module);
    // A node with a port branch is replaced by the port's external node (not for port
    // branches themselves).
    void useExternalPortNodes(const ModuleRep& module);
    // Reading both flow and potential of a branch without contributions is an error.
    void checkProbeAccess(const ModuleRep& module) const;

    // --- Evaluation-optimised form (src/codegen) ------------------------------------------
    // The slots an access of the kind reads: the symbols of the named nodes for the potential
    // access (1), else the branch's own symbol.
    void collectSymbols(
        int access, ModuleRep& module, SymbolKeySet& nodes, SymbolKeySet& branches) const;
    // The lines that copy the solution values of an access into the evaluation slots; a name
    // already in `done` is not copied again.
    void genEvalSolutionInit(
        std::string& text, int access, ModuleRep& module, std::set<std::string>& done) const;

private:
    std::string name_;
    std::string firstNode_;
    std::string secondNode_;
    std::string potentialAccess_;
    std::string flowAccess_;
    ModuleRep* module_ = nullptr;
    bool flowProbed_ = false;
    bool potentialProbed_ = false;
    bool hasFlowContribution_ = false;
    bool hasPotentialContribution_ = false;
    bool declared_ = false;
    int resistanceState_ = -1;
    int index_ = -1;
    bool portBranch_ = false;
    bool permanentlyShorted_ = false;
    int probeNode1_ = 0;
    int probeNode2_ = 0;
    bool flowProbedElsewhere_ = false;
    bool potentialOnAllPaths_ = true;
    GuardSet flowContexts_;
    GuardSet potentialContexts_;
    GuardSet zeroPotentialContexts_;
    std::vector<StatementRep*> contributions_;
    // The kept answers of isStaticallyShorted and isIndependentSource (-1 none).
    mutable int heldShorted_ = -1;
    mutable int heldIndependentSource_ = -1;

    // The module is checked and its completion runs: the answers are kept.
    bool keepsAnswers() const;

    bool findIndependentSource() const;

    void addContribution(StatementRep* statement);
    bool findStaticallyShorted() const;
};

// Branches ordered by name, never by address.
struct BranchNameOrder {
    bool operator()(const Branch* a, const Branch* b) const { return a->name() < b->name(); }
};
using BranchSet = std::set<Branch*, BranchNameOrder>;

} // namespace VLX
