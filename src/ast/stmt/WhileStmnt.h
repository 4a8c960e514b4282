// The loop `while (condition) body`.
#pragma once

#include "ast/stmt/StatementRep.h"

namespace VLX {

// Owns its condition and its body, and deletes both.
class WhileStmnt : public StatementRep {
public:
    // Takes the condition and the body over.
    WhileStmnt(ParseContext* context, GenericExpr* condition, StatementRep* body,
        const SourceLocation& location);
    ~WhileStmnt() override;

    GenericExpr* loopCondition() const { return condition_; }
    StatementRep* body() const { return body_; }

    const char* className() const override { return "WhileStmnt"; }
    // Makes a deep copy that has the original's parent.
    StatementRep* cloneSubstituted(const SubstitutionMap& map) const override;
    bool accept(StatementVisitor& visitor) override;
    void traverse(StmntAction& action) override;
    // The answer is false even directly inside an analog block, whose container answers true, so
    // the loop ends any static context around it.
    bool inStaticContext() const override { return false; }
    void resetFlowState() override;

private:
    GenericExpr* condition_;
    // Null for a loop without a body.
    StatementRep* body_;
};

} // namespace VLX
