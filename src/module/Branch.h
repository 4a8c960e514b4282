// A branch of a module between one or two nodes: its names, the access names of its discipline
// and the probe and contribution marks that accesses leave on it.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "driver/SourceLocation.h"

namespace VLX {

class StatementRep;

class Branch {
public:
    Branch(std::string name, std::string firstNode, std::string secondNode,
        std::string potentialAccess, std::string flowAccess)
        : name_(std::move(name)), firstNode_(std::move(firstNode)),
          secondNode_(std::move(secondNode)), potentialAccess_(std::move(potentialAccess)),
          flowAccess_(std::move(flowAccess))
    {
    }

    const std::string& name() const { return name_; }
    const std::string& firstNode() const { return firstNode_; }
    // Empty for a branch to ground.
    const std::string& secondNode() const { return secondNode_; }
    // seam: branch classification comes with the module's end processing; 3 marks a switch
    // branch, 0 an unclassified one.
    int branchType() const { return branchType_; }
    void setBranchType(int type) { branchType_ = type; }

    // 1 for the potential access name of the discipline, 2 for the flow access name, else 0.
    int accessKind(const char* accessName) const
    {
        std::string name = accessName ? accessName : "";
        if (!potentialAccess_.empty() && name == potentialAccess_) return 1;
        if (!flowAccess_.empty() && name == flowAccess_) return 2;
        return 0;
    }

    void notePotentialProbe() { potentialProbed_ = true; }
    void noteFlowProbe(StatementRep* statement)
    {
        flowProbed_ = true;
        if (!contributions_.count(statement)) flowProbedOutside_ = true;
    }
    void addPotentialContribution(
        StatementRep* statement, const SourceLocation* location, int /*flag*/)
    {
        potentialContribution_ = true;
        contributions_.insert(statement);
        locations_.push_back(location ? *location : SourceLocation());
    }

    bool isPotentialProbed() const { return potentialProbed_; }
    bool isFlowProbed() const { return flowProbed_; }
    bool hasPotentialContribution() const { return potentialContribution_; }

private:
    std::string name_;
    std::string firstNode_;
    std::string secondNode_;
    std::string potentialAccess_;
    std::string flowAccess_;
    bool potentialProbed_ = false;
    bool flowProbed_ = false;
    bool flowProbedOutside_ = false;
    bool potentialContribution_ = false;
    int branchType_ = 0;
    std::set<StatementRep*> contributions_;
    std::vector<SourceLocation> locations_;
};

} // namespace VLX
