// The root container of one statement tree: an analog block, an analog initial block, an
// analog-function body or a paramset body. Its owner item owns the tree.
#pragma once

#include <set>
#include <unordered_map>

#include "ast/stmt/StatementRep.h"

namespace VLX {

class SymbolicIdentifier;

// 0 paramset, 1 analog block or analog-function body, 2 analog initial block.
using TopStmntKind = int;

class TopStmntContainer : public StatementRep {
public:
    void debugPrint(std::string& text, int depth) const override;
    TopStmntContainer(
        TreeHost* context, const SourceLocation& location, TopStmntKind kind, TopItem* owner)
        : StatementRep(context, owner, location), kind_(kind)
    {
        setStatementKind(StmtKind::TopContainer);
    }

    TopStmntKind kind() const { return kind_; }
    bool staticAnalysisReady() const { return staticAnalysisReady_; }
    void setStaticAnalysisReady() { staticAnalysisReady_ = true; }

    // The reads of the tree that one outermost question "is this variable set only from genvar
    // expressions" walks through, the answers found for them, for the definitions that reach
    // them and for the conditional and case statements around those definitions (every
    // definition below one asks whether it is a static context); all are empty between
    // questions (see SymbolicIdentifier::isSetOnlyFromGenvarExpressions).
    struct GenvarReadWalk {
        std::set<const SymbolicIdentifier*> underQuestion;
        std::unordered_map<const SymbolicIdentifier*, bool> answered;
        std::unordered_map<const StatementRep*, bool> trackedDefinitions;
        std::unordered_map<const StatementRep*, bool> staticContexts;
        void clearAnswers()
        {
            answered.clear();
            trackedDefinitions.clear();
            staticContexts.clear();
        }
        // The statement's answer, kept while a question is open; outside one it is found anew.
        template <typename Find>
        bool staticContext(const StatementRep* statement, Find find)
        {
            if (underQuestion.empty()) return find();
            const auto kept = staticContexts.find(statement);
            if (kept != staticContexts.end()) return kept->second;
            const bool answer = find();
            staticContexts.emplace(statement, answer);
            return answer;
        }
    };
    GenvarReadWalk& genvarReadWalk() const { return genvarReadWalk_; }

    const char* className() const override { return "TopStmntContainer"; }
    // Not copied.
    StatementRep* cloneSubstituted(const SubstitutionMap& /*map*/) const override
    {
        return nullptr;
    }
    TopStmntContainer* topContainer() const override
    {
        return const_cast<TopStmntContainer*>(this);
    }
    bool isAnalogBlock() const override { return kind_ == 1 && parent() && parent()->isModule(); }
    // True for the analog block of a module.
    bool inStaticContext() const override { return isAnalogBlock(); }

    // --- Statement passes: checks, classification, data flow and expansion -----------------
    void checkInParamset(TopItem*, StatementRep*, const IfBranchGuard*) override { }
    void checkInAnalogFunction(TopItem*, StatementRep*, const IfBranchGuard*) override { }
    void checkInModule(TopItem*, StatementRep*, const IfBranchGuard*) override { }
    bool isCacheableContext() const override;
    bool isInvariant() const override { return isCacheableContext(); }
    bool inInitialStep() const override { return kind_ == 2; }
    bool decidesInitialStep() const override { return true; }
    bool inCompactModelOpBlock() const override { return false; }
    void classifyFlow(FlowContext&) override { }
    VarDepState* propagateDependencies(VarDepState*) override { return nullptr; }

private:
    TopStmntKind kind_;
    bool staticAnalysisReady_ = false;
    mutable GenvarReadWalk genvarReadWalk_;
};

} // namespace VLX
