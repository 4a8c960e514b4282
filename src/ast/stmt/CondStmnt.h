// The conditional statement `if (condition) then [else otherwise]`.
#pragma once

#include "ast/stmt/StatementRep.h"

namespace VLX {

class CondStmnt : public StatementRep {
public:
    // Takes the condition and both statements (the else part may be none) over.
    CondStmnt(ParseContext* context, GenericExpr* condition, StatementRep* thenPart,
        StatementRep* elsePart, const SourceLocation& location);
    ~CondStmnt() override;

    GenericExpr* condition() const override { return condition_; }
    StatementRep* thenPart() const { return then_; }
    StatementRep* elsePart() const { return else_; }

    const char* className() const override { return "CondStmnt"; }
    StatementRep* cloneSubstituted(const SubstitutionMap& map) const override;
    bool accept(StatementVisitor& visitor) override;
    void traverse(StmntAction& action) override;
    bool inStaticContext() const override;
    void resetFlowState() override;

private:
    GenericExpr* condition_;
    StatementRep* then_;
    StatementRep* else_;
};

} // namespace VLX
