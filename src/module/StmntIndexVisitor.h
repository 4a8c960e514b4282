// Numbers the symbols that the statements of an analog block write (assignment targets and
// the nodes or names of contributed branches), with the running counter that the expression
// index visitor uses for what the expressions read; a symbol keeps its first number.
#pragma once

#include "ast/stmt/StatementVisitor.h"

namespace VLX {

class ExprIndexVisitor;
class Symbol;

class StmntIndexVisitor : public StatementVisitor {
public:
    // The counter is the expression visitor's.
    StmntIndexVisitor(ModuleRep* module, ExprIndexVisitor* expressionVisitor);

    bool visitEventBlock(EventBlockStmnt& statement) override;
    bool enterBranchContrib(StatementRep& statement) override;
    bool enterAssign(StatementRep& statement) override;

private:
    void number(Symbol* symbol);

    ExprIndexVisitor* indices_;
};

} // namespace VLX
