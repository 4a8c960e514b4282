// The double-dispatch walker over statement trees: a statement's accept asks the visitor's
// filter and the enter hook of its class, then the visit hook of its class, whose default
// descends into the child statements and hands every expression to the optional expression
// visitor; a walk stops at the first refusal.
#pragma once

namespace VLX {

class AssignStmnt;
class BranchContribStmnt;
class CaseStmnt;
class CondStmnt;
class EventBlockStmnt;
class ExprVisitor;
class ForStmnt;
class GenericExpr;
class ModuleRep;
class RepeatStmnt;
class SequenceBlock;
class StatementRep;
class SystemTask;
class WhileStmnt;

class StatementVisitor {
public:
    // Neither the module nor the expression visitor is owned; both may be none.
    StatementVisitor(ModuleRep* module, ExprVisitor* expressionVisitor)
        : module_(module), expressionVisitor_(expressionVisitor)
    {
    }
    StatementVisitor(const StatementVisitor&) = delete;
    StatementVisitor& operator=(const StatementVisitor&) = delete;
    virtual ~StatementVisitor() = default;

    virtual bool filter(StatementRep& statement);

    virtual bool visitSystemTask(SystemTask& statement);
    virtual bool visitCase(CaseStmnt& statement);
    virtual bool visitRepeat(RepeatStmnt& statement);
    virtual bool visitWhile(WhileStmnt& statement);
    virtual bool visitFor(ForStmnt& statement);
    virtual bool visitBranchContrib(BranchContribStmnt& statement);
    virtual bool visitAssign(AssignStmnt& statement);
    virtual bool visitCond(CondStmnt& statement);
    // Sequence, named and expanded blocks.
    virtual bool visitSequenceBlock(SequenceBlock& statement);
    // Every other statement: no descent.
    virtual bool visitStatement(StatementRep& statement);
    virtual bool visitEventBlock(EventBlockStmnt& statement);

    virtual bool enterSystemTask(StatementRep& statement) { return onStatement(statement); }
    virtual bool enterReserved(StatementRep& statement) { return onStatement(statement); }
    virtual bool enterCase(StatementRep& statement) { return onStatement(statement); }
    virtual bool enterRepeat(StatementRep& statement) { return onStatement(statement); }
    virtual bool enterWhile(StatementRep& statement) { return onStatement(statement); }
    virtual bool enterFor(StatementRep& statement) { return onStatement(statement); }
    virtual bool enterBranchContrib(StatementRep& statement) { return onStatement(statement); }
    virtual bool enterEventBlock(StatementRep& statement) { return onStatement(statement); }
    virtual bool enterAssign(StatementRep& statement) { return onStatement(statement); }
    virtual bool enterCond(StatementRep& statement) { return onStatement(statement); }
    virtual bool enterNamedBlock(StatementRep& statement) { return onStatement(statement); }
    virtual bool enterSequenceBlock(StatementRep& statement) { return onStatement(statement); }
    virtual bool enterBlank(StatementRep& statement) { return onStatement(statement); }
    virtual bool enterStatement(StatementRep& statement) { return onStatement(statement); }
    virtual bool onStatement(StatementRep& /*statement*/) { return true; }

    ModuleRep* module() const { return module_; }
    ExprVisitor* expressionVisitor() const { return expressionVisitor_; }

protected:
    // Accepts a child statement or expression that may be absent; an absent one is accepted.
    bool acceptStatement(StatementRep* statement);
    bool acceptExpression(GenericExpr* expression);

private:
    ModuleRep* module_;
    ExprVisitor* expressionVisitor_;
};

} // namespace VLX
